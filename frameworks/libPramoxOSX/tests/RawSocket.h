#pragma once

#include "frameworks/libPramoxOSX/src/AllMessages.h"
#include "frameworks/libPramoxOSX/src/ByteCodec.h"
#include "frameworks/libPramoxOSX/src/Frame.h"
#include "frameworks/libPramoxOSX/src/Socket.h"
#include "testsupport/TestWait.h"

#include <string>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

// A test's own end of the line between a client and the class service: raw sockets that write
// and read frames by hand, and a listening socket that plays the service.
namespace rawsocket {

// A frame's length word alone.
inline std::string header(uint32_t length)
{
    std::string out;
    pramox::ByteWriter(out).u32(length);
    return out;
}

// Reads frames from a raw socket until one is whole or the line ends; false on an end or when
// the deadline of a wait passed first.
inline bool readFrame(int fd, pramox::Message &message)
{
    pramox::FrameReader reader;
    std::string frame;
    char buffer[4096];
    while (!reader.next(frame)) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, TestWait::deadlineMs()) <= 0)
            return false;
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0)
            return false;
        reader.add(buffer, static_cast<std::size_t>(got));
    }
    return pramox::decodeMessage(frame, message);
}

// True when the other end closes the socket before the deadline of a wait (what it sends before
// is read and dropped).
inline bool closedByPeer(int fd, int timeoutMs = TestWait::deadlineMs())
{
    char buffer[4096];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0)
            return false;
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0)
            return true;
    }
}

// Bytes that have arrived on a socket and wait to be read.
inline int waitingBytes(int fd)
{
    int bytes = 0;
    return ::ioctl(fd, FIONREAD, &bytes) == 0 ? bytes : 0;
}

// A client that speaks the line's bytes itself.
struct RawClient
{
    RawClient() = default;
    explicit RawClient(pramox::Fd fd)
        : socket(std::move(fd))
    {}

    pramox::Fd socket;
    pramox::FrameReader reader;

    // The next answer the service sends (events and pictures are passed over); false when the
    // line ends or the deadline of a wait passed first.
    bool answer(pramox::Message &message)
    {
        std::string frame;
        bool picture = false;
        char buffer[4096];
        for (;;) {
            while (reader.next(frame, picture)) {
                if (!picture && pramox::decodeMessage(frame, message)
                    && pramox::isAnswer(message.type()))
                    return true;
            }
            pollfd p{socket.get(), POLLIN, 0};
            if (::poll(&p, 1, TestWait::deadlineMs()) <= 0)
                return false;
            const ssize_t got = ::recv(socket.get(), buffer, sizeof buffer, 0);
            if (got <= 0)
                return false;
            reader.add(buffer, static_cast<std::size_t>(got));
        }
    }

    // Sends a request and reads its answer; a refused reply when none comes.
    pramox::Message call(const pramox::Message &request)
    {
        std::string bytes;
        pramox::appendFrame(bytes, request);
        pramox::Message message;
        if (!pramox::sendAll(socket.get(), bytes) || !answer(message))
            return pramox::reply(false);
        return message;
    }
};

// A listening socket on 127.0.0.1 that plays the class service: the test accepts the client's
// connections and reads and writes them by hand.
class ListeningService
{
public:
    ListeningService()
    {
        m_address.sin_family = AF_INET;
        m_address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_listener = pramox::listenOn(m_address);
    }

    bool valid() const { return m_listener.valid(); }
    const sockaddr_in &address() const { return m_address; }

    // The next connection, or an invalid one when none comes within timeoutMs.
    pramox::Fd accept(int timeoutMs = TestWait::deadlineMs())
    {
        pollfd p{m_listener.get(), POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0)
            return pramox::Fd();
        return pramox::Fd(::accept4(m_listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
    }

private:
    sockaddr_in m_address{};
    pramox::Fd m_listener;
};

} // namespace rawsocket
