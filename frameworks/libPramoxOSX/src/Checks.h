#pragma once

#include "frameworks/libPramoxOSX/src/Limits.h"
#include "frameworks/libPramoxOSX/src/Utf8.h"

#include <cstdint>
#include <string_view>

namespace pramox {

// Input checks the class service applies before it stores or forwards anything.

// Keys and ids: 1 to KeyBytes bytes of clean one-line text.
inline bool validKey(std::string_view key)
{
    return !key.empty() && key.size() <= limits::KeyBytes && isCleanText(key, false);
}

// Free text such as chat, announcements and room data: valid UTF-8 within the limit.
inline bool validText(std::string_view text, std::size_t maxBytes = limits::TextBytes)
{
    return isTextWithin(text, maxBytes);
}

// A vote paper's title, stem or option text: valid UTF-8 of at most VoteTextUnits UTF-16 units.
inline bool validVoteText(std::string_view text)
{
    return isTextWithinUnits(text, limits::VoteTextUnits);
}

// Names: 1 to NameBytes bytes of one-line text.
inline bool validName(std::string_view name)
{
    return !name.empty() && name.size() <= limits::NameBytes && isCleanText(name, false);
}

// Addresses: one-line text within UrlBytes.
inline bool validUrl(std::string_view url)
{
    return url.size() <= limits::UrlBytes && isCleanText(url, false);
}

} // namespace pramox
