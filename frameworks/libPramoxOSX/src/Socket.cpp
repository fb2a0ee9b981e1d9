/*
 * Opens, listens on and writes to IPv4 TCP sockets, and accepts addresses given as text only in
 * the 127 range. Fd owns each descriptor, so an early return closes it. Failures come back as an
 * invalid Fd, false or an empty optional, except that Waker's constructor throws. The functions
 * with a deadline pass it through pollTimeout() before each poll, so interrupted or repeated waits
 * do not add up beyond it.
 */
#include "frameworks/libPramoxOSX/src/Socket.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <limits>
#include <stdexcept>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace pramox {

// Closes the held descriptor before storing the new one, so the argument must not be the
// descriptor already held.
void Fd::reset(int fd)
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
}

std::optional<sockaddr_in> loopbackAddress(std::string_view text)
{
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0 || text.size() - colon > 6)
        return std::nullopt;
    const std::string host(text.substr(0, colon));
    const std::string_view portText = text.substr(colon + 1);
    unsigned port = 0;
    const auto [end, error]
        = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    // The whole port text must be consumed: for "80x" parsing stops at the x and end falls short.
    // An empty port is reported through error.
    if (error != std::errc() || end != portText.data() + portText.size() || port == 0
        || port > 65535)
        return std::nullopt;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1
        || (ntohl(address.sin_addr.s_addr) >> 24) != 127)
        return std::nullopt;
    return address;
}

std::string addressText(const sockaddr_in &address)
{
    char host[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address.sin_addr, host, sizeof host);
    return std::string(host) + ":" + std::to_string(ntohs(address.sin_port));
}

Fd connectTo(const sockaddr_in &address)
{
    Fd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd.valid())
        return fd;
    int result = 0;
    do {
        result = ::connect(fd.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address);
    } while (result != 0 && errno == EINTR);
    if (result != 0)
        fd.reset();
    else
        setNoDelay(fd.get());
    return fd;
}

// Connects without blocking past the deadline. The returned socket stays non-blocking, unlike the
// one from the overload above.
Fd connectTo(const sockaddr_in &address, std::chrono::steady_clock::time_point deadline)
{
    Fd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd.valid())
        return fd;
    setNoDelay(fd.get());
    if (::connect(fd.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
        return fd;
    // Both codes mean that the attempt goes on in the background, so its end is awaited with poll
    // instead of calling connect again.
    if (errno != EINPROGRESS && errno != EINTR)
        return Fd();
    for (;;) {
        pollfd p{fd.get(), POLLOUT, 0};
        const int ready = ::poll(&p, 1, pollTimeout(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return Fd();
        break;
    }
    int error = 0;
    socklen_t length = sizeof error;
    // A socket also turns writable when its connect failed; SO_ERROR tells the two apart.
    if (::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
        return Fd();
    return fd;
}

// The address is read and written: after a bind to port 0, getsockname fills in the port the
// system chose.
Fd listenOn(sockaddr_in &address)
{
    Fd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd.valid())
        return fd;
    // Lets a restarted listener bind while old connections on the port are still in TIME_WAIT.
    const int on = 1;
    ::setsockopt(fd.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    socklen_t length = sizeof address;
    if (::bind(fd.get(), reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
        || ::listen(fd.get(), 64) != 0
        || ::getsockname(fd.get(), reinterpret_cast<sockaddr *>(&address), &length) != 0)
        fd.reset();
    return fd;
}

bool sendAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error return where SIGPIPE would otherwise end the process.
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

bool sendAllBy(int fd, std::string_view bytes, std::chrono::steady_clock::time_point deadline)
{
    while (!bytes.empty()) {
        // MSG_DONTWAIT makes this one call non-blocking whatever the socket's mode. The deadline
        // matters only once the buffer is full, so bytes that fit go out even after it has passed.
        // A false may follow a partial send.
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(sent));
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            return false;
        pollfd p{fd, POLLOUT, 0};
        const int ready = ::poll(&p, 1, pollTimeout(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
    }
    return true;
}

int pollTimeout(std::chrono::steady_clock::time_point deadline)
{
    using namespace std::chrono;
    const auto left = deadline - steady_clock::now();
    if (left <= steady_clock::duration::zero())
        return 0;
    // Rounds up, so 0.3 ms left waits 1 ms and does not time out early as 0. The cap keeps the
    // value within int, since a negative timeout would make poll wait forever.
    return static_cast<int>(
        std::min<int64_t>(ceil<milliseconds>(left).count(), std::numeric_limits<int>::max()));
}

void setNoDelay(int fd)
{
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

bool setNonBlocking(int fd, bool on)
{
    const int flags = ::fcntl(fd, F_GETFL);
    // Changes only O_NONBLOCK and writes the other status flags back as read.
    return flags >= 0 && ::fcntl(fd, F_SETFL, on ? flags | O_NONBLOCK : flags & ~O_NONBLOCK) == 0;
}

Waker::Waker()
    : m_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (!m_fd.valid())
        throw std::runtime_error("no eventfd for the service line");
}

void Waker::wake() const
{
    const uint64_t one = 1;
    // Adds to the eventfd's counter, so several wakes before a drain merge into one. If the
    // counter is full the write fails, but the descriptor is then readable anyway.
    [[maybe_unused]] const ssize_t written = ::write(m_fd.get(), &one, sizeof one);
}

void Waker::drain() const
{
    uint64_t count = 0;
    // One read returns the whole count and resets it to zero, so three wakes need one drain. With
    // nothing pending it returns at once, because the descriptor is non-blocking.
    [[maybe_unused]] const ssize_t read = ::read(m_fd.get(), &count, sizeof count);
}

} // namespace pramox
