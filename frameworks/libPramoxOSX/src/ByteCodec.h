#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace pramox {

// Little-endian writer and bounds-checked reader for the wire forms of messages and records.
class ByteWriter
{
public:
    explicit ByteWriter(std::string &out)
        : m_out(out)
    {}
    void u8(uint8_t v) { m_out += static_cast<char>(v); }
    void u16(uint16_t v) { raw(&v, sizeof v); }
    void u32(uint32_t v) { raw(&v, sizeof v); }
    void i32(int32_t v) { raw(&v, sizeof v); }
    void i64(int64_t v) { raw(&v, sizeof v); }
    void f32(float v) { raw(&v, sizeof v); }
    // Any number or enum in its own width.
    template<class T>
    void value(T v)
    {
        raw(&v, sizeof v);
    }
    void str(std::string_view s)
    {
        u32(static_cast<uint32_t>(s.size()));
        m_out.append(s.data(), s.size());
    }

private:
    void raw(const void *p, std::size_t n) { m_out.append(static_cast<const char *>(p), n); }
    std::string &m_out;
};

class ByteReader
{
public:
    explicit ByteReader(std::string_view in)
        : m_in(in)
    {}
    bool u8(uint8_t &v) { return raw(&v, sizeof v); }
    bool u16(uint16_t &v) { return raw(&v, sizeof v); }
    bool u32(uint32_t &v) { return raw(&v, sizeof v); }
    bool i32(int32_t &v) { return raw(&v, sizeof v); }
    bool i64(int64_t &v) { return raw(&v, sizeof v); }
    bool f32(float &v) { return raw(&v, sizeof v); }
    template<class T>
    bool value(T &v)
    {
        return raw(&v, sizeof v);
    }
    bool str(std::string &s)
    {
        std::string_view view;
        if (!str(view))
            return false;
        s.assign(view);
        return true;
    }
    // The string's bytes where they lie in the input.
    bool str(std::string_view &s)
    {
        uint32_t n = 0;
        if (!u32(n) || n > remaining())
            return false;
        s = std::string_view(m_in.data() + m_pos, n);
        m_pos += n;
        return true;
    }
    // A count of items that each take at least minItemBytes: never more than the bytes left
    // could hold, so a forged count cannot make the reader reserve memory it has no data for.
    bool count(uint32_t &n, std::size_t minItemBytes)
    {
        return u32(n) && static_cast<std::size_t>(n) * minItemBytes <= remaining();
    }
    std::size_t remaining() const { return m_in.size() - m_pos; }
    bool atEnd() const { return m_pos == m_in.size(); }

private:
    bool raw(void *p, std::size_t n)
    {
        if (n > remaining())
            return false;
        std::memcpy(p, m_in.data() + m_pos, n);
        m_pos += n;
        return true;
    }
    std::string_view m_in;
    std::size_t m_pos = 0;
};

} // namespace pramox
