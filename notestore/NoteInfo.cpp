/*
 * Builds an entry from the library's record of a document or media file and steps through its
 * pages. A document's non-null pages are wrapped in order, and the record's type picks the icon
 * name. The lookups share one current page number: setPage, nextPage and prevPage move it, and
 * queryPage finds the page whose id equals it.
 */
#include "notestore/NoteInfo.h"

#include "platform/ImageCatalogue.h"

NoteInfo::NoteInfo(RtDocument *doc)
    : m_doc(doc)
{
    if (!doc)
        return;
    m_docid = doc->m_docId;
    m_imageName = imageNameForDocumentType(doc->m_type);
    for (RtPage *page : doc->m_pages) {
        if (page)
            m_pages.append(std::make_shared<NotePage>(page));
    }
}

NoteInfo::NoteInfo(LiveodItem *lod)
    : m_lod(lod)
{
    if (!lod)
        return;
    m_lodid = QString::fromUtf8(lod->m_id);
    m_name = QString::fromUtf8(lod->m_name);
    m_imageName = imageNameForLodKind(lod->m_type);
}

QPixmap NoteInfo::image() const
{
    return m_imageName.isEmpty() ? QPixmap() : ImageCatalogue::imageNamed(m_imageName);
}

QString NoteInfo::imageNameForDocumentType(int32_t type)
{
    switch (type) {
    case 1:
    case 10:
        return QStringLiteral("RT_PD_DOCUMENT_PPT");
    case 2:
        return QStringLiteral("RT_PD_DOCUMENT_WORD");
    case 3:
        return QStringLiteral("RT_PD_DOCUMENT_TXT");
    case 4:
        return QStringLiteral("RT_PD_DOCUMENT_EXCEL");
    case 7:
        return QStringLiteral("RT_PD_DOCUMENT_PDF");
    case 5:
    case 6:
    case 8:
        return QStringLiteral("RT_PD_DOCUMENT_JPEG");
    default:
        return QStringLiteral("RT_PD_WHITEBOARD");
    }
}

QString NoteInfo::imageNameForLodKind(int32_t kind)
{
    switch (kind) {
    case 1:
        return QStringLiteral("RT_LOD_LOCAL");
    case 2:
    case 3:
        return QStringLiteral("RT_LOD_SERVER");
    default:
        return {};
    }
}

NotePagePtr NoteInfo::queryPage(int64_t pageId) const
{
    for (const NotePagePtr &page : m_pages) {
        if (int64_t(page->pageid()) == pageId)
            return page;
    }
    return nullptr;
}

NotePagePtr NoteInfo::defaultPage()
{
    if (m_pages.isEmpty())
        return nullptr;
    // A negative number, which setCurrentPage lets in, counts as the first page.
    if (m_currentPage < 0)
        m_currentPage = 0;
    return queryPage(m_currentPage);
}

NotePagePtr NoteInfo::setPage(int64_t pageId)
{
    if (m_pages.isEmpty() || pageId < 0)
        return nullptr;
    // Kept even when no page has this id: with three pages, setPage(9) returns null and leaves 9
    // as the current page.
    m_currentPage = pageId;
    return queryPage(pageId);
}

NotePagePtr NoteInfo::nextPage()
{
    const int64_t c = m_currentPage;
    // Of three pages, 1 steps to 2, and 2 stays and is returned again; -1 steps to 0.
    if (c >= -1 && c + 1 < m_pages.size())
        m_currentPage = c + 1;
    return queryPage(m_currentPage);
}

NotePagePtr NoteInfo::prevPage()
{
    const int64_t c = m_currentPage;
    // Also steps back from one past the end: 3 of three pages goes to 2.
    if (c > 0 && c - 1 < m_pages.size())
        m_currentPage = c - 1;
    return queryPage(m_currentPage);
}
