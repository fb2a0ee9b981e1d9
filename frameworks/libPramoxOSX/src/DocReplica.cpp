/*
 * Turns document events into records whose addresses last: open fills a Held entry, close and
 * clear only mark it closed, and find hides closed entries. The pages are owned by held.pages,
 * while m_pages lists just those the document has now. Annotations are clones held by raw pointer,
 * so freeAnnos must run before a list is dropped.
 */
#include "frameworks/libPramoxOSX/src/DocReplica.h"

namespace pramox {

DocReplica::~DocReplica()
{
    for (auto &[id, held] : m_documents) {
        for (auto &page : held.pages)
            freeAnnos(*page);
    }
}

void DocReplica::freeAnnos(RtPage &page)
{
    for (RtAnnoBase *anno : page.m_annos)
        delete anno;
    page.m_annos.clear();
}

RtDocument *DocReplica::find(uint32_t docId)
{
    const auto it = m_documents.find(docId);
    return it == m_documents.end() || !it->second.open ? nullptr : it->second.document.get();
}

// pageId is used as a position in m_pages, so a spare record left from an earlier, longer opening
// is not reachable.
RtPage *DocReplica::page(uint32_t docId, uint32_t pageId)
{
    RtDocument *document = find(docId);
    if (!document || pageId >= document->m_pages.size())
        return nullptr;
    return document->m_pages[pageId];
}

RtDocument *DocReplica::open(const msg::DocumentHeader &header)
{
    Held &held = m_documents[header.id];
    if (!held.document)
        held.document = std::make_unique<RtDocument>();
    RtDocument &document = *held.document;
    document.m_docId = header.id;
    document.m_type = header.type;
    document.m_name = header.name;
    document.m_ownerId = header.owner;
    document.m_saved = header.saved;
    document.m_published = header.published;
    // A document opened again starts from its new pages; their annotations follow anew.
    for (auto &page : held.pages)
        freeAnnos(*page);
    // Page records only grow in number: after an opening with 3 pages and another with 1,
    // held.pages keeps 3 and m_pages lists 1.
    while (held.pages.size() < header.pages.size())
        held.pages.push_back(std::make_unique<RtPage>());
    document.m_pages.clear();
    for (std::size_t i = 0; i < header.pages.size(); ++i) {
        RtPage &page = *held.pages[i];
        page.m_pageId = header.pages[i].id;
        page.m_width = header.pages[i].width;
        page.m_height = header.pages[i].height;
        page.m_xml = header.pages[i].xml;
        page.m_step = 0;
        page.m_swf.clear();
        document.m_pages.push_back(&page);
    }
    held.open = true;
    return &document;
}

void DocReplica::close(uint32_t docId)
{
    const auto it = m_documents.find(docId);
    if (it == m_documents.end())
        return;
    it->second.open = false;
    for (auto &page : it->second.pages)
        freeAnnos(*page);
    if (m_current == docId)
        m_current = 0;
}

void DocReplica::addAnno(RtPage &page, const RtAnnoBase &anno)
{
    page.m_annos.push_back(anno.Clone());
}

// The new record goes to the end of the list. anno must not be one of the page's own records,
// since those of its id are deleted before the clone is made.
void DocReplica::modifyAnno(RtPage &page, const RtAnnoBase &anno)
{
    removeAnno(page, anno.m_annoId);
    addAnno(page, anno);
}

void DocReplica::removeAnno(RtPage &page, int64_t annoId)
{
    if (annoId == 0) {
        freeAnnos(page);
        return;
    }
    // The whole list is searched because several records may share an id: removing 7 from 7, 9, 7
    // leaves 9.
    for (auto it = page.m_annos.begin(); it != page.m_annos.end();) {
        if ((*it)->m_annoId == annoId) {
            delete *it;
            it = page.m_annos.erase(it);
        } else {
            ++it;
        }
    }
}

void DocReplica::clear()
{
    for (auto &[id, held] : m_documents) {
        held.open = false;
        for (auto &page : held.pages)
            freeAnnos(*page);
    }
    m_current = 0;
}

std::vector<uint32_t> DocReplica::openIds() const
{
    std::vector<uint32_t> ids;
    for (const auto &[id, held] : m_documents) {
        if (held.open)
            ids.push_back(id);
    }
    return ids;
}

} // namespace pramox
