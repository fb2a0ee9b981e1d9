#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quellum {

// A bounded reader over a tag body: little-endian numbers, zero-ended strings and SWF's bit fields
// (most significant bit first). Reading past the end never touches memory outside the body: it sets
// the failure flag and answers zeros, so a parser checks ok() once after a group of fields.
class SwfBits
{
public:
    explicit SwfBits(std::string_view bytes)
        : m_bytes(bytes)
    {}

    bool ok() const { return !m_failed; }
    bool atEnd() const { return m_pos >= m_bytes.size(); }
    std::size_t position() const { return m_pos; }
    std::size_t remaining() const { return m_failed ? 0 : m_bytes.size() - m_pos; }

    // Drops the rest of a partly read byte: byte fields start on a byte boundary.
    void align()
    {
        if (m_bit != 0) {
            m_bit = 0;
            ++m_pos;
        }
    }

    uint8_t u8()
    {
        align();
        if (m_pos + 1 > m_bytes.size())
            return fail<uint8_t>();
        return static_cast<uint8_t>(m_bytes[m_pos++]);
    }
    uint16_t u16()
    {
        const uint16_t low = u8();
        return static_cast<uint16_t>(low | (u8() << 8));
    }
    uint32_t u32()
    {
        const uint32_t low = u16();
        return low | (static_cast<uint32_t>(u16()) << 16);
    }
    // The next n bytes; fewer than n is a failure.
    std::string_view bytes(std::size_t n)
    {
        align();
        if (n > m_bytes.size() - m_pos)
            return fail<std::string_view>();
        const std::string_view out = m_bytes.substr(m_pos, n);
        m_pos += n;
        return out;
    }
    std::string_view rest() { return bytes(m_bytes.size() - m_pos); }
    // A zero-ended string, without its zero; a string without one is a failure.
    std::string_view string()
    {
        align();
        const std::size_t end = m_bytes.find('\0', m_pos);
        if (end == std::string_view::npos)
            return fail<std::string_view>();
        const std::string_view out = m_bytes.substr(m_pos, end - m_pos);
        m_pos = end + 1;
        return out;
    }

    // Unsigned and signed bit fields of 0 to 32 bits.
    uint32_t ub(int bits)
    {
        if (bits < 0 || bits > 32)
            return fail<uint32_t>();
        uint32_t value = 0;
        for (int i = 0; i < bits; ++i) {
            if (m_pos >= m_bytes.size())
                return fail<uint32_t>();
            const auto byte = static_cast<uint8_t>(m_bytes[m_pos]);
            value = (value << 1) | ((byte >> (7 - m_bit)) & 1u);
            if (++m_bit == 8) {
                m_bit = 0;
                ++m_pos;
            }
        }
        return value;
    }
    int32_t sb(int bits)
    {
        uint32_t raw = ub(bits);
        if (bits > 0 && bits < 32 && (raw & (1u << (bits - 1))))
            raw |= ~((1u << bits) - 1);
        return static_cast<int32_t>(raw);
    }
    bool flag() { return ub(1) != 0; }

private:
    template<typename T>
    T fail()
    {
        m_failed = true;
        m_pos = m_bytes.size();
        m_bit = 0;
        return T{};
    }

    std::string_view m_bytes;
    std::size_t m_pos = 0;
    int m_bit = 0;
    bool m_failed = false;
};

} // namespace quellum
