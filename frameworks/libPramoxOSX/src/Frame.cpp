/*
 * Turns messages and pictures into length-prefixed frames and cuts a received byte stream back
 * into them. The append functions add one whole frame to the end of an outgoing string. On the
 * receiving side bytes enter a FrameReader through add, or through space and then commit, and next
 * hands out one complete frame at a time without its length word; a picture frame's bytes then go
 * to decodePicture. An oversized length fails the reader for good.
 */
#include "frameworks/libPramoxOSX/src/Frame.h"

#include "frameworks/libPramoxOSX/src/ByteCodec.h"
#include "frameworks/libPramoxOSX/src/Limits.h"

#include <algorithm>
#include <cstring>

namespace pramox {

namespace {
constexpr std::size_t HeaderBytes = 4;
}

void appendFrame(std::string &out, const Message &message)
{
    const std::size_t start = out.size();
    // Four bytes are held back for the length, which is known only once the message is encoded.
    // With 100 bytes already in out and a 10-byte message, out ends at 114 and the length is 114 -
    // 100 - 4 = 10.
    out.append(HeaderBytes, '\0');
    out += encodeMessage(message);
    std::string header;
    ByteWriter(header).u32(static_cast<uint32_t>(out.size() - start - HeaderBytes));
    out.replace(start, HeaderBytes, header);
}

void appendPicture(std::string &out, const RoutedFrame &frame)
{
    // frame.picture must be set. frame.coded is not looked at: to send the coded form, the caller
    // puts it in picture.
    const Picture &picture = *frame.picture;
    const bool coded = picture.coding == PictureCoding::Vp8;
    ByteWriter writer(out);
    // The length leaves out its own four bytes: an uncoded 2 × 2 picture gives 25 + 8 = 33, sent
    // as 0x80000021.
    writer.u32(static_cast<uint32_t>(PictureHeaderBytes + (coded ? CodedHeaderBytes : 0)
                                     + picture.bytes.size())
               | PictureFlag);
    writer.u8(static_cast<uint8_t>(frame.kind) | (coded ? CodedKindFlag : 0));
    writer.i64(frame.userId);
    writer.i64(static_cast<int64_t>(frame.shareSerial));
    writer.i32(picture.width);
    writer.i32(picture.height);
    if (coded) {
        writer.u32(picture.sequence);
        writer.u8(picture.keyFrame ? 1 : 0);
    }
    out.append(reinterpret_cast<const char *>(picture.bytes.data()), picture.bytes.size());
}

const char *decodePicture(std::string_view bytes, RoutedFrame &frame)
{
    if (bytes.size() < PictureHeaderBytes)
        return "shorter than a picture header";
    ByteReader reader(bytes.substr(0, PictureHeaderBytes));
    uint8_t kind = 0;
    int64_t userId = 0;
    int64_t serial = 0;
    int32_t width = 0;
    int32_t height = 0;
    reader.u8(kind);
    reader.i64(userId);
    reader.i64(serial);
    reader.i32(width);
    reader.i32(height);
    const bool coded = (kind & CodedKindFlag) != 0;
    // The range check below needs the bare kind: 0x81 is a coded camera picture, kind 1.
    kind &= static_cast<uint8_t>(~CodedKindFlag);
    if (kind < static_cast<uint8_t>(FrameKind::Camera)
        || kind > static_cast<uint8_t>(FrameKind::Share))
        return "unknown picture kind";
    const auto frameKind = static_cast<FrameKind>(kind);
    const int64_t maxPixels = frameKind == FrameKind::Share ? frameLimits::MaxSharePixels
                                                            : frameLimits::MaxCameraPixels;
    // The size is checked before it is multiplied or memory is taken for it.
    if (const char *fault = pictureSizeFault(width, height, maxPixels))
        return fault;
    const std::size_t pixelBytes
        = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 2;
    std::shared_ptr<Picture> picture;
    if (coded) {
        if (bytes.size() < PictureHeaderBytes + CodedHeaderBytes)
            return "shorter than a coded picture's header";
        ByteReader codedHeader(bytes.substr(PictureHeaderBytes, CodedHeaderBytes));
        uint32_t sequence = 0;
        uint8_t key = 0;
        codedHeader.u32(sequence);
        codedHeader.u8(key);
        const std::string_view data = bytes.substr(PictureHeaderBytes + CodedHeaderBytes);
        if (data.empty() || data.size() > pixelBytes)
            return "coded length outside what the size allows";
        picture = std::make_shared<Picture>();
        picture->width = width;
        picture->height = height;
        picture->coding = PictureCoding::Vp8;
        picture->sequence = sequence;
        picture->keyFrame = key != 0;
        picture->bytes.assign(data.begin(), data.end());
    } else {
        const std::string_view pixels = bytes.substr(PictureHeaderBytes);
        if (pixels.size() != pixelBytes)
            return "length does not match the size";
        picture = Picture::make(width, height);
        std::copy(pixels.begin(), pixels.end(), reinterpret_cast<char *>(picture->bytes.data()));
    }
    // frame is written only from here on, after the last check, so a refused picture leaves it as
    // it was; frame.coded is not touched at all.
    frame.kind = frameKind;
    frame.userId = userId;
    frame.shareSerial = static_cast<uint64_t>(serial);
    frame.picture = std::move(picture);
    return nullptr;
}

void FrameReader::add(const char *data, std::size_t size)
{
    if (m_failed)
        return;
    std::memcpy(space(size), data, size);
    commit(size);
}

char *FrameReader::space(std::size_t size)
{
    if (m_start == m_end) {
        // Everything is read: the next bytes go to the front.
        trim();
        m_start = 0;
        m_end = 0;
    }
    // The frame that has begun goes into the buffer whole, without being moved again as the
    // rest of it arrives: its length says how much room it takes.
    std::size_t frameBytes = 0;
    if (m_end - m_start >= HeaderBytes) {
        uint32_t length = 0;
        ByteReader(std::string_view(m_buffer.data() + m_start, HeaderBytes)).u32(length);
        const bool picture = (length & PictureFlag) != 0;
        length &= ~PictureFlag;
        // A length over its limit reserves nothing; next fails the reader when it gets to it.
        if (length <= (picture ? m_pictureLimit : m_messageLimit))
            frameBytes = HeaderBytes + length;
    }
    // Room for the frame begun, whole, and for size bytes after it: the rest of a long frame
    // never finds the buffer full.
    const std::size_t waiting = m_end - m_start;
    // With 10 bytes held of a frame of 4 + 100 and a size of 64, wanted is 104 + 64 = 168.
    const std::size_t wanted = std::max(waiting, frameBytes) + size;
    if (m_buffer.size() - m_start < wanted) {
        if (m_start > 0) {
            // What earlier frames used makes room: the bytes of the frame begun move to the
            // front, once.
            std::memmove(m_buffer.data(), m_buffer.data() + m_start, waiting);
            m_start = 0;
            m_end = waiting;
        }
        if (m_buffer.size() < wanted) {
            m_buffer.reserve(wanted); // just that: a grown buffer is not doubled
            m_buffer.resize(wanted);
        }
    }
    return m_buffer.data() + m_end;
}

void FrameReader::commit(std::size_t size)
{
    // m_end stays inside the buffer even if more is reported than space made room for.
    m_end = std::min(m_end + size, m_buffer.size());
}

void FrameReader::trim()
{
    if (m_start == m_end && m_buffer.capacity() > KeptBytes) {
        // Clearing the vector would keep its storage; the swap with an empty one gives it back.
        decltype(m_buffer)().swap(m_buffer);
        m_start = 0;
        m_end = 0;
    }
}

bool FrameReader::next(std::string &frame, bool &picture)
{
    std::string_view view;
    if (!next(view, picture))
        return false;
    frame.assign(view);
    return true;
}

bool FrameReader::next(std::string_view &frame, bool &picture)
{
    if (m_failed || m_end - m_start < HeaderBytes)
        return false;
    uint32_t length = 0;
    ByteReader(std::string_view(m_buffer.data() + m_start, HeaderBytes)).u32(length);
    picture = (length & PictureFlag) != 0;
    length &= ~PictureFlag;
    if (length > (picture ? m_pictureLimit : m_messageLimit)) {
        // Where the next frame starts is now unknown, so m_failed stays set; the emptied range
        // makes midFrame false.
        m_failed = true;
        m_start = 0;
        m_end = 0;
        return false;
    }
    // The frame is incomplete: nothing is consumed, and the length is read again on the next call.
    if (m_end - m_start - HeaderBytes < length)
        return false;
    frame = std::string_view(m_buffer.data() + m_start + HeaderBytes, length);
    // Only the start moves, so the view stays good until space or trim reuses or frees the buffer.
    m_start += HeaderBytes + length;
    return true;
}

} // namespace pramox
