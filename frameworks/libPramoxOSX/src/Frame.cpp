#include "frameworks/libPramoxOSX/src/Frame.h"

#include "frameworks/libPramoxOSX/src/ByteCodec.h"
#include "frameworks/libPramoxOSX/src/Limits.h"

namespace pramox {

namespace {
constexpr std::size_t HeaderBytes = 4;
}

void appendFrame(std::string &out, const Message &message)
{
    const std::size_t start = out.size();
    out.append(HeaderBytes, '\0');
    out += encodeMessage(message);
    std::string header;
    ByteWriter(header).u32(static_cast<uint32_t>(out.size() - start - HeaderBytes));
    out.replace(start, HeaderBytes, header);
}

void FrameReader::add(const char *data, std::size_t size)
{
    if (m_failed)
        return;
    // Drop what earlier frames used once it is most of the buffer.
    if (m_start > 0 && m_start >= m_buffer.size() / 2) {
        m_buffer.erase(0, m_start);
        m_start = 0;
    }
    m_buffer.append(data, size);
}

bool FrameReader::next(std::string &frame)
{
    if (m_failed || m_buffer.size() - m_start < HeaderBytes)
        return false;
    uint32_t length = 0;
    ByteReader(std::string_view(m_buffer).substr(m_start, HeaderBytes)).u32(length);
    if (length > limits::MessageBytes) {
        m_failed = true;
        m_buffer.clear();
        m_start = 0;
        return false;
    }
    if (m_buffer.size() - m_start - HeaderBytes < length)
        return false;
    frame.assign(m_buffer, m_start + HeaderBytes, length);
    m_start += HeaderBytes + length;
    if (m_start == m_buffer.size()) {
        m_buffer.clear();
        m_start = 0;
    }
    return true;
}

} // namespace pramox
