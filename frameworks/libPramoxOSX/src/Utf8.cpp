#include "frameworks/libPramoxOSX/src/Utf8.h"

#include <array>
#include <cstdint>

namespace pramox {

bool isValidUtf8(std::string_view text)
{
    const auto *p = reinterpret_cast<const unsigned char *>(text.data());
    const auto *end = p + text.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int length = 0;
        uint32_t codePoint = 0;
        if ((c & 0xE0) == 0xC0) {
            length = 2;
            codePoint = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3;
            codePoint = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4;
            codePoint = c & 0x07;
        } else {
            return false;
        }
        if (end - p < length)
            return false;
        for (int i = 1; i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (p[i] & 0x3F);
        }
        static constexpr uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (codePoint < smallest[length] || codePoint > 0x10FFFF
            || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        p += length;
    }
    return true;
}

namespace {

// What each byte is, for the clean-text check: one table look-up a byte, no branches.
enum ByteKind : unsigned char {
    Plain = 0,
    Control = 1,   // never allowed
    LineBreak = 2, // line feed, carriage return, tab: allowed in multiline text
    NonAscii = 4,  // part of a multi-byte UTF-8 sequence, checked as UTF-8
};

constexpr std::array<unsigned char, 256> byteKinds()
{
    std::array<unsigned char, 256> kinds{};
    for (int c = 0; c < 256; ++c) {
        if (c == '\n' || c == '\r' || c == '\t')
            kinds[c] = LineBreak;
        else if (c < 0x20 || c == 0x7F)
            kinds[c] = Control;
        else if (c >= 0x80)
            kinds[c] = NonAscii;
    }
    return kinds;
}

constexpr auto ByteKinds = byteKinds();

} // namespace

bool isCleanText(std::string_view text, bool multiline)
{
    unsigned char seen = 0;
    for (const char ch : text)
        seen |= ByteKinds[static_cast<unsigned char>(ch)];
    const unsigned char refused = multiline ? Control : Control | LineBreak;
    return (seen & refused) == 0 && ((seen & NonAscii) == 0 || isValidUtf8(text));
}

bool isTextWithin(std::string_view text, std::size_t maxBytes)
{
    return text.size() <= maxBytes && isValidUtf8(text);
}

bool isTextWithinUnits(std::string_view text, std::size_t maxUnits)
{
    // No character takes fewer bytes than units, so a text of few bytes needs no count.
    if (text.size() <= maxUnits)
        return isValidUtf8(text);
    std::size_t units = 0;
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        // Every character's first byte counts one unit; a four-byte character counts two.
        if ((byte & 0xC0) != 0x80)
            units += byte >= 0xF0 ? 2 : 1;
        if (units > maxUnits)
            return false;
    }
    return isValidUtf8(text);
}

} // namespace pramox
