#include "frameworks/libPramoxOSX/src/JpegHeader.h"

#include <cstddef>
#include <cstdint>

namespace pramox {

namespace {

constexpr uint8_t MarkerPrefix = 0xFF;
constexpr uint8_t StartOfImage = 0xD8;
constexpr uint8_t EndOfImage = 0xD9;
constexpr uint8_t StartOfScan = 0xDA;

// Markers that stand alone, without a length: the restart markers and TEM.
bool standsAlone(uint8_t marker)
{
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

// The start-of-frame markers (SOF0 to SOF15), less DHT, JPG and DAC, which share their range.
bool startsFrame(uint8_t marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

} // namespace

bool jpegSize(std::string_view bytes, int &width, int &height)
{
    const auto at = [&](std::size_t i) { return static_cast<uint8_t>(bytes[i]); };
    const auto word = [&](std::size_t i) { return (at(i) << 8) | at(i + 1); };
    if (bytes.size() < 2 || at(0) != MarkerPrefix || at(1) != StartOfImage)
        return false;
    std::size_t i = 2;
    while (i < bytes.size()) {
        if (at(i) != MarkerPrefix)
            return false;
        // A marker may be preceded by any number of fill bytes.
        while (i < bytes.size() && at(i) == MarkerPrefix)
            ++i;
        if (i >= bytes.size())
            return false;
        const uint8_t marker = at(i++);
        if (standsAlone(marker))
            continue;
        if (marker == EndOfImage || marker == StartOfScan || marker == StartOfImage)
            return false; // no frame header before the picture's data
        if (i + 2 > bytes.size())
            return false;
        const std::size_t length = word(i);
        if (length < 2 || i + length > bytes.size())
            return false;
        if (startsFrame(marker)) {
            // Length, sample precision, then the number of lines and of samples per line.
            if (length < 7)
                return false;
            height = word(i + 3);
            width = word(i + 5);
            return true;
        }
        i += length;
    }
    return false;
}

} // namespace pramox
