#pragma once

#include "frameworks/libPramoxOSX/include/RtAnno.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace pramox {

// The annotations of every page of a class, in arrival order, each kept in its wire form under
// the id the service gave it.
//
// Ids: the service issues 1, 2, 3 … A record gets a new id when it carries 0, an id the service
// never issued, or when it is the first step of a stepped free-pen stroke; any other record
// keeps its id (later steps of a stroke, a moved picture, a pointer) and is stored as one more
// entry of that id. Modifying replaces every entry of an id with the one new record, at the
// place of the first; removing drops every entry of the id.
class AnnotationArea
{
public:
    struct Entry
    {
        int64_t id = 0;
        std::string record;
    };

    // Writes the id the record keeps into it and answers it.
    int64_t assignId(RtAnnoBase &anno);

    // false when the page holds its limit of entries.
    bool add(uint32_t doc, uint32_t page, int64_t id, std::string record);
    // false when the page has no entry of the id.
    bool modify(uint32_t doc, uint32_t page, int64_t id, std::string record);
    bool remove(uint32_t doc, uint32_t page, int64_t id);
    void removeAll(uint32_t doc, uint32_t page);
    void removeDocument(uint32_t doc);
    const std::vector<Entry> &entries(uint32_t doc, uint32_t page) const;

private:
    std::map<std::pair<uint32_t, uint32_t>, std::vector<Entry>> m_pages;
    int64_t m_nextId = 1;
};

} // namespace pramox
