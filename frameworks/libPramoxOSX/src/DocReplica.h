#pragma once

#include "frameworks/libPramoxOSX/include/DocRecords.h"
#include "frameworks/libPramoxOSX/src/AnnoCodec.h"
#include "frameworks/libPramoxOSX/src/DocMessages.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace pramox {

// A client's documents as the events delivered so far describe them, as the library's records.
// Used on the heart-beat thread only. A record keeps its address for the client's life, also
// after its document closes, so a pointer a receiver kept never dangles; a document opened again
// is updated in place.
class DocReplica
{
public:
    DocReplica() = default;
    ~DocReplica();
    DocReplica(const DocReplica &) = delete;
    DocReplica &operator=(const DocReplica &) = delete;

    RtDocument *find(uint32_t docId);
    RtPage *page(uint32_t docId, uint32_t pageId);
    // Adds or refreshes an open document; answers its record.
    RtDocument *open(const msg::DocumentHeader &header);
    void close(uint32_t docId);
    // The page's annotations: a copy of a received record joins the list; a record with the
    // same id as kept ones is kept besides them (strokes arrive step by step).
    void addAnno(RtPage &page, const RtAnnoBase &anno);
    void modifyAnno(RtPage &page, const RtAnnoBase &anno);
    void removeAnno(RtPage &page, int64_t annoId); // 0: all
    void clear();
    // The documents open now, by id.
    std::vector<uint32_t> openIds() const;

    uint32_t current() const { return m_current; }
    void setCurrent(uint32_t docId) { m_current = docId; }

private:
    struct Held
    {
        std::unique_ptr<RtDocument> document;
        std::vector<std::unique_ptr<RtPage>> pages;
        bool open = false;
    };
    static void freeAnnos(RtPage &page);

    std::map<uint32_t, Held> m_documents;
    uint32_t m_current = 0;
};

} // namespace pramox
