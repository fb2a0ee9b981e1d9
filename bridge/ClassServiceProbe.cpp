/*
 * Tells whether something accepts TCP connections at the service address carried in a launch code.
 * The code's text goes through serviceAddress, which extracts and decodes the entry, then
 * parseAddress, which admits only numeric loopback addresses, and reach then tries a non-blocking
 * connect bounded by poll. No state is kept between calls, and no data is sent over the
 * connection.
 */
#include "bridge/ClassServiceProbe.h"

#include <QByteArray>

#include <cerrno>
#include <charconv>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ClassServiceProbe {
namespace {

// A loopback IPv4 address and port, as the library takes them.
bool parseAddress(const std::string &text, sockaddr_in &address)
{
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    unsigned port = 0;
    const char *first = text.data() + colon + 1;
    const char *last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, port);
    // The whole text after the colon must be the number: "80x" stops before the end and is
    // refused, as is an empty port.
    if (error != std::errc() || end != last || port == 0 || port > 65535)
        return false;
    address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    const std::string host = text.substr(0, colon);
    // inet_pton resolves no names, so "localhost:9000" fails, while the top-byte test admits all
    // of 127.x.x.x.
    return inet_pton(AF_INET, host.c_str(), &address.sin_addr) == 1
           && (ntohl(address.sin_addr.s_addr) >> 24) == 127;
}

} // namespace

std::string serviceAddress(const std::string &launchCode)
{
    const std::size_t query = launchCode.find('?');
    if (query == std::string::npos)
        return {};
    std::size_t start = query + 1;
    while (start <= launchCode.size()) {
        std::size_t end = launchCode.find('&', start);
        if (end == std::string::npos)
            end = launchCode.size();
        const std::string_view entry(launchCode.data() + start, end - start);
        if (entry.starts_with("service="))
            return QByteArray::fromPercentEncoding(
                       QByteArray(entry.data() + 8, qsizetype(entry.size() - 8)))
                .toStdString();
        // After the last entry end is the size, so this steps past it and ends the loop.
        start = end + 1;
    }
    return {};
}

Reach reach(const std::string &launchCode, std::chrono::milliseconds deadline)
{
    sockaddr_in address{};
    if (!parseAddress(serviceAddress(launchCode), address))
        return Reach::NoService;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Reach::NotListening;
    bool connected
        = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    if (!connected && errno == EINPROGRESS) {
        pollfd wait{fd, POLLOUT, 0};
        int ready = -1;
        do {
            ready = ::poll(&wait, 1, int(deadline.count()));
        } while (ready < 0 && errno == EINTR);
        int error = 0;
        socklen_t length = sizeof error;
        // A refused connection also wakes poll, so SO_ERROR decides; a timeout leaves ready at 0.
        connected = ready == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0
                    && error == 0;
    }
    ::close(fd);
    return connected ? Reach::Listening : Reach::NotListening;
}

} // namespace ClassServiceProbe
