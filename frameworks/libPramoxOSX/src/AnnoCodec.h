#pragma once

#include "frameworks/libPramoxOSX/include/DocRecords.h"
#include "frameworks/libPramoxOSX/include/RtAnno.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pramox {

// Wire form of an annotation record: its type code, the base fields, then the kind's own
// fields. Point lists are limited to AnnoPoints points. Decoding answers nothing for an unknown
// code, truncated or trailing bytes or a list over the limit.
std::string encodeAnno(const RtAnnoBase &anno);
std::unique_ptr<RtAnnoBase> decodeAnno(std::string_view bytes);

// What a client learns when a document opens: the document record's fields and, per page, its
// id, size and description. The pages' SWF data follows in page-ready events.
struct PageHeader
{
    uint32_t id = 0;
    int16_t width = 0;
    int16_t height = 0;
    std::string xml;
};

struct DocumentHeader
{
    uint32_t id = 0;
    int32_t type = 0;
    std::string name;
    int64_t owner = 0;
    uint8_t saved = 0;
    uint8_t published = 0;
    std::vector<PageHeader> pages;
};

std::string encodeDocument(const DocumentHeader &document);
bool decodeDocument(std::string_view bytes, DocumentHeader &document);

} // namespace pramox
