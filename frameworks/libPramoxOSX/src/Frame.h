#pragma once

#include "frameworks/libPramoxOSX/src/FrameRelay.h"
#include "frameworks/libPramoxOSX/src/Limits.h"
#include "frameworks/libPramoxOSX/src/Message.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pramox {

// The socket between a client and the class service carries frames: a 32-bit little-endian
// length, then that many bytes of one encoded message (encodeMessage). A length above
// limits::MessageBytes ends the line: nothing after it can be trusted to start a frame.
void appendFrame(std::string &out, const Message &message);

// Pictures travel beside the messages as picture frames: the length word with its top bit set
// (PictureFlag), then the kind (1 byte), the user id and the share serial (8 bytes each), width
// and height (4 bytes each) and width × height × 2 bytes of packed 4:2:2. A picture frame longer
// than PictureFrameBytes ends the line like an oversized message. From a client the user id and
// serial are 0: the service decides whose picture it is by the connection.
//
// A coded picture (PictureCoding::Vp8) has CodedKindFlag set in its kind, and after the height
// its number in the stream (4 bytes) and whether it is a key frame (1 byte), then the coded
// bytes: at least one, and no more than the pixels would take.
constexpr uint32_t PictureFlag = 0x80000000u;
constexpr uint8_t CodedKindFlag = 0x80;
constexpr std::size_t PictureHeaderBytes = 1 + 8 + 8 + 4 + 4;
constexpr std::size_t CodedHeaderBytes = 4 + 1;
constexpr std::size_t PictureFrameBytes
    = PictureHeaderBytes + static_cast<std::size_t>(frameLimits::MaxSharePixels) * 2;
void appendPicture(std::string &out, const RoutedFrame &frame);
// A picture frame's bytes (after the length) back into frame: null when they make a picture,
// else why not (an unknown kind, a size outside the kind's limit, bytes that are not
// width × height × 2).
const char *decodePicture(std::string_view bytes, RoutedFrame &frame);

// Cuts received bytes into frames. Its buffer grows to the largest frame it holds and goes back
// to KeptBytes once what it holds is read, so that a peak of large pictures does not stay.
class FrameReader
{
public:
    static constexpr std::size_t KeptBytes = 4 * 1024 * 1024 + PictureHeaderBytes + 4;

    // The longest message and picture frame it takes; longer ones fail it. By default
    // limits::MessageBytes and PictureFrameBytes.
    void setLimits(std::size_t messageBytes, std::size_t pictureBytes)
    {
        m_messageLimit = messageBytes;
        m_pictureLimit = pictureBytes;
    }
    // Takes bytes as they arrive.
    void add(const char *data, std::size_t size);
    // Room for size bytes after what the reader holds, for a read straight into its buffer;
    // commit then says how many of them arrived. Together they take bytes without a copy, and a
    // long frame gets the room it takes once its length has arrived.
    char *space(std::size_t size);
    void commit(std::size_t size);
    // Moves the next whole frame's bytes into frame; false when none is complete or the reader
    // has failed. picture tells a picture frame from a message.
    bool next(std::string &frame, bool &picture);
    bool next(std::string &frame)
    {
        bool picture = false;
        return next(frame, picture);
    }
    // The same without a copy: frame views the reader's buffer until the next add.
    bool next(std::string_view &frame, bool &picture);
    // Lets a buffer grown by a peak go once everything in it is read (views of it end).
    void trim();
    // Bytes the reader's buffer holds on to.
    std::size_t capacity() const { return m_buffer.capacity(); }
    // A length above its limit arrived: the line must end.
    bool failed() const { return m_failed; }
    // Bytes of an unfinished frame wait (a line that ends now ended inside a frame).
    bool midFrame() const { return m_start < m_end; }

private:
    // Bytes received and not yet read are [m_start, m_end); what lies past m_end is room.
    std::vector<char, UninitialisedAllocator<char>> m_buffer;
    std::size_t m_start = 0;
    std::size_t m_end = 0;
    std::size_t m_messageLimit = limits::MessageBytes;
    std::size_t m_pictureLimit = PictureFrameBytes;
    bool m_failed = false;
};

} // namespace pramox
