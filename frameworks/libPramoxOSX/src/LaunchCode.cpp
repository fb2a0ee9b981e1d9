/*
 * Reads a launch code into a LaunchCode, and holds the helpers for role words and percent-encoding
 * that go with its form. parseLaunchCode cuts the text after the prefix at & and =, decodes each
 * value only then, and hands it to the check its key calls for. The first value that fails voids
 * the whole code, with no partial result and no reason given. Class, user, name and role must be
 * there; the other fields keep their defaults.
 */
#include "frameworks/libPramoxOSX/src/LaunchCode.h"

#include "frameworks/libPramoxOSX/include/UserInfo.h"
#include "frameworks/libPramoxOSX/src/CodeSigner.h"
#include "frameworks/libPramoxOSX/src/Limits.h"
#include "frameworks/libPramoxOSX/src/Socket.h"
#include "frameworks/libPramoxOSX/src/Utf8.h"

#include <charconv>
#include <set>

namespace pramox {

namespace {

constexpr std::string_view Prefix = "vantixorva?";

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Takes digits only, so it never answers a negative number and callers need check only the upper
// end. The largest int64_t has 19 digits; a 19-digit number above it, such as 9999999999999999999,
// is caught by from_chars as out of range.
std::optional<int64_t> decimalNumber(std::string_view text)
{
    if (text.empty() || text.size() > 19 || text[0] == '-' || text[0] == '+')
        return std::nullopt;
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<int64_t> positiveNumber(std::string_view text)
{
    const auto value = decimalNumber(text);
    if (!value || *value <= 0)
        return std::nullopt;
    return value;
}

// Two digits make one byte: 4a gives 4 * 16 + 10 = 74. On failure out may hold the bytes decoded
// so far.
bool hexDecode(std::string_view text, std::string &out)
{
    out.clear();
    if (text.size() % 2 != 0)
        return false;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = hexValue(text[i]);
        const int low = hexValue(text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        out += static_cast<char>(high * 16 + low);
    }
    return true;
}

} // namespace

std::optional<int32_t> roleBits(std::string_view role)
{
    if (role == "teacher")
        return UserRole::Teacher;
    if (role == "assistant")
        return UserRole::Assistant;
    if (role == "student")
        return 0;
    return std::nullopt;
}

// Asks roleBits for each word, so the bits stand in one place; a new role word must be added to
// both functions.
std::optional<std::string> roleWord(int32_t bits)
{
    for (const char *word : {"teacher", "assistant", "student"}) {
        if (roleBits(word) == bits)
            return std::string(word);
    }
    return std::nullopt;
}

std::string percentEncode(std::string_view text)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Unsigned, because where char is signed a byte from 0x80 up would index digits below
        // zero: 0xC3 must give %C3.
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
                           || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.'
                           || c == '~';
        if (plain) {
            out += ch;
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 0xF];
        }
    }
    return out;
}

bool percentDecode(std::string_view text, std::string &out)
{
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must lie within text: for %4, i + 2 and the size are both 2, so it is
        // refused.
        if (i + 2 >= text.size())
            return false;
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0)
            return false;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

std::optional<LaunchCode> parseLaunchCode(std::string_view code)
{
    if (code.size() > limits::LaunchCodeBytes || code.substr(0, Prefix.size()) != Prefix)
        return std::nullopt;
    LaunchCode result;
    std::set<std::string, std::less<>> seen;
    bool haveRole = false;
    std::string_view rest = code.substr(Prefix.size());
    for (bool more = true; more;) {
        const std::size_t amp = rest.find('&');
        // Without a further & the count is npos and substr takes all that is left. A trailing &
        // leaves one more, empty pair, which the check for = refuses.
        const std::string_view pair = rest.substr(0, amp);
        more = amp != std::string_view::npos;
        rest = more ? rest.substr(amp + 1) : std::string_view();
        const std::size_t eq = pair.find('=');
        if (eq == std::string_view::npos || eq == 0)
            return std::nullopt;
        const std::string_view key = pair.substr(0, eq);
        std::string value;
        // The text was split before decoding, so an escaped & or = stays part of its value, and
        // isCleanText sees the decoded form.
        if (!percentDecode(pair.substr(eq + 1), value) || !isCleanText(value, false))
            return std::nullopt;
        // Unknown keys are remembered too, so repeating one of them also voids the code.
        if (!seen.emplace(key).second)
            return std::nullopt;
        if (key == "class") {
            const auto id = positiveNumber(value);
            if (!id)
                return std::nullopt;
            result.classId = *id;
        } else if (key == "user") {
            const auto id = positiveNumber(value);
            if (!id)
                return std::nullopt;
            result.userId = *id;
        } else if (key == "name") {
            if (value.empty() || value.size() > limits::NameBytes)
                return std::nullopt;
            result.name = value;
        } else if (key == "role") {
            const auto bits = roleBits(value);
            if (!bits)
                return std::nullopt;
            result.role = *bits;
            haveRole = true;
        } else if (key == "classname") {
            if (value.size() > limits::NameBytes)
                return std::nullopt;
            result.className = value;
        } else if (key == "client") {
            const auto type = decimalNumber(value);
            if (!type || *type > 255)
                return std::nullopt;
            result.clientType = static_cast<int32_t>(*type);
        } else if (key == "service") {
            if (!loopbackAddress(value))
                return std::nullopt;
            result.service = value;
        } else if (key == "mac") {
            if (!hexDecode(value, result.mac) || result.mac.size() != MacBytes)
                return std::nullopt;
        } else if (key == "demo") {
            result.demo = value;
        }
    }
    // Ids that were given are above zero, so 0 here means absent. The role needs its own flag,
    // because student is 0 as well.
    if (result.classId == 0 || result.userId == 0 || result.name.empty() || !haveRole)
        return std::nullopt;
    return result;
}

} // namespace pramox
