#pragma once

#include "frameworks/libPramoxOSX/src/Message.h"

#include <cstddef>
#include <string>

namespace pramox {

// The socket between a client and the class service carries frames: a 32-bit little-endian
// length, then that many bytes of one encoded message (encodeMessage). A length above
// limits::MessageBytes ends the line: nothing after it can be trusted to start a frame.
void appendFrame(std::string &out, const Message &message);

// Cuts received bytes into frames.
class FrameReader
{
public:
    // Takes bytes as they arrive.
    void add(const char *data, std::size_t size);
    // Moves the next whole frame's message bytes into frame; false when none is complete or
    // the reader has failed.
    bool next(std::string &frame);
    // A length above the limit arrived: the line must end.
    bool failed() const { return m_failed; }
    // Bytes of an unfinished frame wait (a line that ends now ended inside a frame).
    bool midFrame() const { return m_start < m_buffer.size(); }

private:
    std::string m_buffer;
    std::size_t m_start = 0;
    bool m_failed = false;
};

} // namespace pramox
