/*
 * Keeps each page's annotations as encoded records in a map keyed by document and page, and hands
 * out their ids. assignId() writes the id into the record itself, while add() and modify() take id
 * and bytes separately, so a record must get its id before it is encoded or the stored bytes carry
 * the old one.
 */
#include "frameworks/libPramoxOSX/src/AnnotationArea.h"

#include "frameworks/libPramoxOSX/src/Limits.h"

#include <algorithm>

namespace pramox {

namespace {

bool firstStep(const RtAnnoBase &anno)
{
    switch (anno.GetType()) {
    case AnnoType::FreepenEx:
        return static_cast<const RtAnnoFreepenEx &>(anno).m_step == 1;
    case AnnoType::FreepenF:
        return static_cast<const RtAnnoFreepenF &>(anno).m_step == 1;
    default:
        return false;
    }
}

} // namespace

int64_t AnnotationArea::assignId(RtAnnoBase &anno)
{
    const int64_t id = anno.m_annoId;
    // With m_nextId at 4, the ids 0, -3 and 4 would each become 4 and move the counter to 5, while
    // id 2 stays 2 unless the record starts a stroke.
    if (id <= 0 || id >= m_nextId || firstStep(anno))
        anno.m_annoId = m_nextId++;
    return anno.m_annoId;
}

bool AnnotationArea::add(uint32_t doc, uint32_t page, int64_t id, std::string record)
{
    auto &entries = m_pages[{doc, page}];
    if (entries.size() >= limits::PageAnnotations)
        return false;
    entries.push_back({id, std::move(record)});
    return true;
}

bool AnnotationArea::modify(uint32_t doc, uint32_t page, int64_t id, std::string record)
{
    const auto it = m_pages.find({doc, page});
    if (it == m_pages.end())
        return false;
    auto &entries = it->second;
    const auto first
        = std::find_if(entries.begin(), entries.end(), [id](const Entry &e) { return e.id == id; });
    if (first == entries.end())
        return false;
    // Entries 5, 7, 5 modified under id 5 become the new 5, then 7. Erasing starts behind first,
    // so the entry just written survives.
    first->record = std::move(record);
    entries.erase(std::remove_if(
                      std::next(first), entries.end(), [id](const Entry &e) { return e.id == id; }),
                  entries.end());
    return true;
}

bool AnnotationArea::remove(uint32_t doc, uint32_t page, int64_t id)
{
    const auto it = m_pages.find({doc, page});
    if (it == m_pages.end())
        return false;
    auto &entries = it->second;
    const auto before = entries.size();
    entries.erase(
        std::remove_if(entries.begin(), entries.end(), [id](const Entry &e) { return e.id == id; }),
        entries.end());
    return entries.size() != before;
}

void AnnotationArea::removeAll(uint32_t doc, uint32_t page)
{
    m_pages.erase({doc, page});
}

void AnnotationArea::removeDocument(uint32_t doc)
{
    for (auto it = m_pages.begin(); it != m_pages.end();) {
        if (it->first.first == doc)
            it = m_pages.erase(it);
        else
            ++it;
    }
}

const std::vector<AnnotationArea::Entry> &AnnotationArea::entries(uint32_t doc, uint32_t page) const
{
    // One shared empty list lets an unknown page be answered by reference without adding it to the
    // map. A reference to a stored page must not be kept across changes to that page.
    static const std::vector<Entry> none;
    const auto it = m_pages.find({doc, page});
    return it == m_pages.end() ? none : it->second;
}

} // namespace pramox
