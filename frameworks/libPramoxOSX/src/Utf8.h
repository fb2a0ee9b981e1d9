#pragma once

#include <string_view>

namespace pramox {

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view text);

// Valid UTF-8 without control characters; line breaks and tabs allowed when multiline is set.
bool isCleanText(std::string_view text, bool multiline);

// Valid UTF-8 of at most maxBytes bytes.
bool isTextWithin(std::string_view text, std::size_t maxBytes);

// Valid UTF-8 that takes at most maxUnits UTF-16 units (a character beyond U+FFFF takes two), the
// measure the clients' text fields count in.
bool isTextWithinUnits(std::string_view text, std::size_t maxUnits);

} // namespace pramox
