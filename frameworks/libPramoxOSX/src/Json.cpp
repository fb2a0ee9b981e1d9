/*
 * Turns JSON text into a tree of JsonValue nodes, and writes single strings back in quoted form.
 * parseJson checks the encoding first; then a recursive parser walks the text once, each routine
 * starting at the shared position and on success leaving it just past what it read. A refusal
 * anywhere passes up the whole chain as false, and the half-built tree is dropped. The accessors
 * work on the finished tree and answer a kind that does not fit with null, empty text or the
 * fallback, not with an error.
 */
#include "frameworks/libPramoxOSX/src/Json.h"

#include "frameworks/libPramoxOSX/src/Utf8.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace pramox {

JsonValue::JsonValue() = default;
JsonValue::JsonValue(const JsonValue &) = default;
JsonValue::JsonValue(JsonValue &&) noexcept = default;
JsonValue &JsonValue::operator=(const JsonValue &) = default;
JsonValue &JsonValue::operator=(JsonValue &&) noexcept = default;
JsonValue::~JsonValue() = default;

namespace {

// Holds only a view of the text, which must outlive the parser; the strings put in the tree are
// copies.
class Parser
{
public:
    Parser(std::string_view text, int maxDepth)
        : m_text(text)
        , m_maxDepth(maxDepth)
    {}

    bool parseDocument(JsonValue &out)
    {
        if (!parseValue(out, 0))
            return false;
        // Space may follow the value but nothing else: "1 2" stops at the 2 and is refused.
        skipSpace();
        return m_pos == m_text.size();
    }

private:
    void skipSpace()
    {
        while (m_pos < m_text.size()
               && (m_text[m_pos] == ' ' || m_text[m_pos] == '\n' || m_text[m_pos] == '\r'
                   || m_text[m_pos] == '\t'))
            ++m_pos;
    }

    // Moves on only when the whole word matches. What follows is left to the caller, so truex
    // passes here and fails at the x.
    bool literal(std::string_view word)
    {
        if (m_text.substr(m_pos, word.size()) != word)
            return false;
        m_pos += word.size();
        return true;
    }

    bool parseValue(JsonValue &out, int depth)
    {
        // The document's own value is at depth 0 and each container adds one, which bounds the
        // recursion and so the stack. With maxDepth 1, [[1]] fails at the number, which is at
        // depth 2.
        if (depth > m_maxDepth)
            return false;
        skipSpace();
        if (m_pos >= m_text.size())
            return false;
        const char c = m_text[m_pos];
        if (c == '{')
            return parseObject(out, depth);
        if (c == '[')
            return parseArray(out, depth);
        if (c == '"') {
            out.kind = JsonValue::Kind::String;
            return parseString(out.string);
        }
        if (c == 't' || c == 'f') {
            out.kind = JsonValue::Kind::Bool;
            out.boolean = c == 't';
            return literal(c == 't' ? "true" : "false");
        }
        if (c == 'n') {
            out.kind = JsonValue::Kind::Null;
            return literal("null");
        }
        // Whatever is left is tried as a number, so a stray character, such as the ] in [1,], is
        // refused there for want of digits.
        return parseNumber(out);
    }

    bool parseObject(JsonValue &out, int depth)
    {
        out.kind = JsonValue::Kind::Object;
        ++m_pos;
        skipSpace();
        if (m_pos < m_text.size() && m_text[m_pos] == '}') {
            ++m_pos;
            return true;
        }
        while (true) {
            skipSpace();
            std::string key;
            if (m_pos >= m_text.size() || m_text[m_pos] != '"' || !parseString(key))
                return false;
            skipSpace();
            if (m_pos >= m_text.size() || m_text[m_pos] != ':')
                return false;
            ++m_pos;
            JsonValue value;
            if (!parseValue(value, depth + 1))
                return false;
            // A repeated key is kept as a further entry, in the order of the text; find then
            // answers the first.
            out.object.emplace_back(std::move(key), std::move(value));
            skipSpace();
            if (m_pos >= m_text.size())
                return false;
            // Going round again demands a new key, so a comma right before the closing brace is
            // refused.
            if (m_text[m_pos] == ',') {
                ++m_pos;
                continue;
            }
            if (m_text[m_pos] != '}')
                return false;
            ++m_pos;
            return true;
        }
    }

    bool parseArray(JsonValue &out, int depth)
    {
        out.kind = JsonValue::Kind::Array;
        ++m_pos;
        skipSpace();
        if (m_pos < m_text.size() && m_text[m_pos] == ']') {
            ++m_pos;
            return true;
        }
        while (true) {
            JsonValue value;
            if (!parseValue(value, depth + 1))
                return false;
            out.array.push_back(std::move(value));
            skipSpace();
            if (m_pos >= m_text.size())
                return false;
            if (m_text[m_pos] == ',') {
                ++m_pos;
                continue;
            }
            if (m_text[m_pos] != ']')
                return false;
            ++m_pos;
            return true;
        }
    }

    // Reads exactly four hex digits, shifting each in as the low four bits: 00e9 becomes 0xE9.
    bool parseHex4(uint32_t &value)
    {
        if (m_pos + 4 > m_text.size())
            return false;
        value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = m_text[m_pos++];
            value <<= 4;
            if (c >= '0' && c <= '9')
                value |= c - '0';
            else if (c >= 'a' && c <= 'f')
                value |= c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                value |= c - 'A' + 10;
            else
                return false;
        }
        return true;
    }

    // Splits a code point into a lead byte, whose high bits tell the length, and further bytes of
    // six bits each: 0xE9 gives C3 A9. The caller must rule out surrogates, as the three-byte
    // branch would encode them.
    static void appendUtf8(std::string &out, uint32_t cp)
    {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    // Expects the position on the opening quote, which the callers have checked. Bytes outside
    // escapes are copied as they are, so the result is UTF-8 only because parseJson checked the
    // whole text before.
    bool parseString(std::string &out)
    {
        ++m_pos; // opening quote
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos++];
            if (c == '"')
                return true;
            // The cast matters where char is signed: bytes from 0x80 up would compare as negative
            // and be taken for control characters.
            if (static_cast<unsigned char>(c) < 0x20)
                return false;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (m_pos >= m_text.size())
                return false;
            const char e = m_text[m_pos++];
            switch (e) {
            case '"':
            case '\\':
            case '/':
                out += e;
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                uint32_t cp = 0;
                if (!parseHex4(cp))
                    return false;
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    uint32_t low = 0;
                    if (!literal("\\u") || !parseHex4(low) || low < 0xDC00 || low > 0xDFFF)
                        return false;
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                    return false;
                }
                appendUtf8(out, cp);
                break;
            }
            default:
                return false;
            }
        }
        return false;
    }

    bool parseNumber(JsonValue &out)
    {
        const std::size_t start = m_pos;
        if (m_pos < m_text.size() && m_text[m_pos] == '-')
            ++m_pos;
        const std::size_t digits = m_pos;
        // Gathers loosely whatever may occur in a number and leaves it to strtod to tell whether
        // it forms one: 1-2 is gathered whole, then refused.
        while (m_pos < m_text.size()
               && ((m_text[m_pos] >= '0' && m_text[m_pos] <= '9') || m_text[m_pos] == '.'
                   || m_text[m_pos] == 'e' || m_text[m_pos] == 'E' || m_text[m_pos] == '+'
                   || m_text[m_pos] == '-'))
            ++m_pos;
        if (m_pos == digits)
            return false;
        const std::string number(m_text.substr(start, m_pos - start));
        char *end = nullptr;
        out.number = std::strtod(number.c_str(), &end);
        // The conversion must use up the whole copy, and a number too large for a double, such as
        // 1e999, comes back infinite and is refused.
        if (end != number.c_str() + number.size() || !std::isfinite(out.number))
            return false;
        out.kind = JsonValue::Kind::Number;
        return true;
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
    int m_maxDepth;
};

} // namespace

const JsonValue *JsonValue::find(std::string_view key) const
{
    if (kind != Kind::Object)
        return nullptr;
    for (const auto &[name, value] : object) {
        if (name == key)
            return &value;
    }
    return nullptr;
}

std::string JsonValue::text() const
{
    if (kind == Kind::String)
        return string;
    // The bound lies just under 2^63 (about 9.223e18), past which the cast to int64_t would be
    // undefined. 12.0 gives "12", while 1.5 gives empty text.
    if (kind == Kind::Number && std::floor(number) == number && std::fabs(number) < 9.2e18)
        return std::to_string(static_cast<int64_t>(number));
    return {};
}

int64_t JsonValue::integer(int64_t fallback) const
{
    // A fraction is cut off towards zero: 2.7 gives 2 and -2.7 gives -2.
    if (kind == Kind::Number && std::fabs(number) < 9.2e18)
        return static_cast<int64_t>(number);
    if (kind == Kind::String) {
        int64_t value = 0;
        const auto [end, error]
            = std::from_chars(string.data(), string.data() + string.size(), value);
        // The whole string must be used up: "12a" stops at the a, and a number out of range sets
        // error, so both give the fallback.
        if (error == std::errc() && end == string.data() + string.size())
            return value;
    }
    return fallback;
}

std::optional<JsonValue> parseJson(std::string_view text, int maxDepth)
{
    if (!isValidUtf8(text))
        return std::nullopt;
    JsonValue value;
    Parser parser(text, maxDepth);
    if (!parser.parseDocument(value))
        return std::nullopt;
    return value;
}

void appendJsonString(std::string &out, std::string_view text)
{
    out += '"';
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (ch) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                out += buffer;
            } else {
                out += ch;
            }
        }
    }
    out += '"';
}

} // namespace pramox
