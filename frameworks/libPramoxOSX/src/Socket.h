#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <netinet/in.h>

namespace pramox {

// A file descriptor that closes itself.
class Fd
{
public:
    Fd() = default;
    explicit Fd(int fd)
        : m_fd(fd)
    {}
    ~Fd() { reset(); }
    Fd(Fd &&other) noexcept
        : m_fd(other.release())
    {}
    Fd &operator=(Fd &&other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    void reset(int fd = -1);

private:
    int m_fd = -1;
};

// "a.b.c.d:port" with a loopback address (127.0.0.0/8) and a port from 1 to 65535. The class
// service is reached only on this machine: launch codes cross the line in clear.
std::optional<sockaddr_in> loopbackAddress(std::string_view text);
std::string addressText(const sockaddr_in &address);

// A blocking stream socket connected to address, or an invalid one.
Fd connectTo(const sockaddr_in &address);
// A non-blocking stream socket connected to address before deadline, or an invalid one.
Fd connectTo(const sockaddr_in &address, std::chrono::steady_clock::time_point deadline);
// A non-blocking listening socket on address (port 0: any free port); address gets the port.
Fd listenOn(sockaddr_in &address);
// Writes all of bytes to a blocking socket; false when the line broke.
bool sendAll(int fd, std::string_view bytes);
// Writes all of bytes to a socket, waiting for room while the deadline allows; false when the
// line broke or the deadline passed first (some of the bytes may have gone out).
bool sendAllBy(int fd, std::string_view bytes, std::chrono::steady_clock::time_point deadline);
// Milliseconds from now until deadline for poll: 0 once it has passed, rounded up before.
int pollTimeout(std::chrono::steady_clock::time_point deadline);
// Reads and writes that wait (or not) for the socket; false when the mode cannot be set.
bool setNonBlocking(int fd, bool on = true);
// Small frames go out at once, even while earlier bytes wait for the other end's
// acknowledgement: a request, an answer or an event is never held back to be sent with more.
void setNoDelay(int fd);

// An eventfd that wakes a poll loop from another thread.
class Waker
{
public:
    Waker();
    int fd() const { return m_fd.get(); }
    void wake() const;
    // Empties the counter after poll reported it.
    void drain() const;

private:
    Fd m_fd;
};

} // namespace pramox
