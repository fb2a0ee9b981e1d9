#pragma once

#include <string_view>

namespace pramox {

// The picture size a JPEG file's frame header gives, read from its markers alone: nothing is
// decoded and no library is called, so the class service can check a picture on any of its
// threads. False when bytes do not start a JPEG file or end before its frame header.
bool jpegSize(std::string_view bytes, int &width, int &height);

} // namespace pramox
