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

} // namespace pramox
