/*
 * Sends sets of page thumbnails to a picture server on this machine, one at a time, from a worker
 * thread of its own. publish queues a set and starts the worker when there is none; run takes sets
 * in order, has uploadPicture post each picture over HTTP, and reports the set through m_finished.
 * m_mutex guards the queue and the stopping flag and is not held during an upload or the report.
 * The destructor wakes the worker both from its wait for work and from a wait on a socket, then
 * joins it.
 */
#include "frameworks/libPramoxOSX/src/ThumbnailPublisher.h"

#include "frameworks/libPramoxOSX/src/Log.h"

#include <cerrno>
#include <optional>
#include <random>

#include <poll.h>
#include <sys/socket.h>

namespace pramox {

namespace {

constexpr const char *UploadPath = "/info/upload/doc";
// The answer's status line and headers are read up to this many bytes.
constexpr std::size_t AnswerHeadBytes = 16 * 1024;

std::string base64Of(std::string_view bytes)
{
    static constexpr char Alphabet[]
        = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    // Three bytes make four letters, and a last group of one or two is filled up with "=": the
    // single byte "M" (0x4D) gives 19 and 16, so "TQ==".
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t group = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size())
            group |= static_cast<unsigned char>(bytes[i + 2]);
        text += Alphabet[(group >> 18) & 63];
        text += Alphabet[(group >> 12) & 63];
        text += i + 1 < bytes.size() ? Alphabet[(group >> 6) & 63] : '=';
        text += i + 2 < bytes.size() ? Alphabet[group & 63] : '=';
    }
    return text;
}

// Waits until the socket is ready for events or stop wakes or the deadline passes; true when
// the socket is ready.
bool waitFor(int fd,
             short events,
             const Waker &stop,
             std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        pollfd p[2] = {{fd, events, 0}, {stop.fd(), POLLIN, 0}};
        const int ready = ::poll(p, 2, pollTimeout(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        // A wake of stop wins over a ready socket, and a timeout gives false. An error on the
        // socket counts as ready, so that the next send or recv reports it.
        return ready > 0 && p[1].revents == 0 && p[0].revents != 0;
    }
}

// A boundary that occurs nowhere in the picture.
std::string boundaryFor(std::string_view picture)
{
    // The boundary marks where a part of the form ends, so one that occurred in the picture would
    // cut the file short there.
    std::mt19937_64 random(std::random_device{}());
    for (;;) {
        const std::string boundary = "----OrvandaleThumbnail" + std::to_string(random());
        if (picture.find(boundary) == std::string_view::npos)
            return boundary;
    }
}

} // namespace

std::string ThumbnailPublisher::imageKey(uint32_t docId, uint32_t page, const std::string &flag)
{
    // Document 12, page 0 and flag "ab" give "12_0_ab"; page counts from 0, while the log message
    // in run adds 1.
    return std::to_string(docId) + "_" + std::to_string(page) + "_" + flag;
}

std::string ThumbnailPublisher::extInfo(const std::string &flag)
{
    return base64Of("{\"flag\":\"" + flag + "\"}");
}

ThumbnailPublisher::ThumbnailPublisher(Finished finished)
    : m_finished(std::move(finished))
{}

ThumbnailPublisher::~ThumbnailPublisher()
{
    {
        // The flag changes under the lock so that the worker cannot miss it between testing its
        // condition and going to sleep. The lock is released before the join, as the worker needs
        // it to finish.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_waiting.clear();
    }
    m_stop.wake();
    m_wake.notify_all();
    // There is no thread to join if nothing was published. The object must not be destroyed from
    // its own Finished call, where the worker would join itself.
    if (m_worker.joinable())
        m_worker.join();
}

void ThumbnailPublisher::publish(std::string server, ThumbnailSet set)
{
    std::lock_guard lock(m_mutex);
    if (m_stopping)
        return;
    m_waiting.emplace_back(std::move(server), std::move(set));
    // Tested under the lock, so two callers cannot both start a worker; the new thread waits for
    // the lock before it looks at the queue.
    if (!m_worker.joinable())
        m_worker = std::thread([this] { run(); });
    m_wake.notify_one();
}

void ThumbnailPublisher::clear()
{
    std::lock_guard lock(m_mutex);
    // A set already being uploaded is not in the queue any more: it goes on and is still reported.
    m_waiting.clear();
}

void ThumbnailPublisher::run()
{
    for (;;) {
        std::pair<std::string, ThumbnailSet> next;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_waiting.empty(); });
            if (m_stopping)
                return;
            // Moved out of the queue, so that publish and clear can go on while the uploads run.
            next = std::move(m_waiting.front());
            m_waiting.pop_front();
        }
        const auto &[server, set] = next;
        bool ok = true;
        for (const auto &[page, picture] : set.pictures) {
            std::string why;
            // The time limit is for one picture, not for the whole set.
            const auto deadline = std::chrono::steady_clock::now() + UploadTime;
            if (!uploadPicture(
                    server, imageKey(set.docId, page, set.flag), picture, deadline, m_stop, why)) {
                // The key is the picture's address: it stays out of the log.
                logLine("documents: the thumbnail of page " + std::to_string(page + 1)
                        + " of document " + std::to_string(set.docId)
                        + " did not reach the picture server: " + why);
                // The first failure ends the set; pictures sent before it stay on the server.
                ok = false;
                break;
            }
        }
        {
            std::lock_guard lock(m_mutex);
            // An upload broken off by the destructor is not reported as a failure.
            if (m_stopping)
                return;
        }
        // Runs on the worker thread without the lock, so the callback may call publish or clear.
        m_finished(set, ok);
    }
}

bool uploadPicture(const std::string &server,
                   const std::string &imageKey,
                   const std::string &jpeg,
                   std::chrono::steady_clock::time_point deadline,
                   const Waker &stop,
                   std::string &why)
{
    // "http://host:port" with an optional path before the upload's own.
    constexpr std::string_view Scheme = "http://";
    if (server.compare(0, Scheme.size(), Scheme) != 0) {
        why = "the picture server's address is not an http address on this machine";
        return false;
    }
    const std::string rest = server.substr(Scheme.size());
    // "host:8080/pics/" splits into "host:8080" and "/pics", and the post goes to
    // "/pics/info/upload/doc". Without a slash, all of it is the host.
    const std::size_t slash = rest.find('/');
    const std::string host = rest.substr(0, slash);
    std::string prefix = slash == std::string::npos ? std::string() : rest.substr(slash);
    while (!prefix.empty() && prefix.back() == '/')
        prefix.pop_back();
    const std::optional<sockaddr_in> address = loopbackAddress(host);
    // The prefix goes into the request line as it is: a space or line break would end the path
    // early, and "?" or "#" would leave the upload's path outside it.
    if (!address || prefix.find_first_of(" \r\n?#") != std::string::npos) {
        why = "the picture server's address is not an http address on this machine";
        return false;
    }

    const std::string boundary = boundaryFor(jpeg);
    std::string body;
    body.reserve(jpeg.size() + 512);
    body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"imageKey\"\r\n\r\n";
    body += imageKey + "\r\n";
    body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"";
    body += imageKey + ".jpg\"\r\nContent-Type: image/jpeg\r\n\r\n";
    body += jpeg;
    body += "\r\n--" + boundary + "--\r\n";
    // Content-Length counts the body alone, so the body has to be complete before the head is
    // written.
    std::string request = "POST " + prefix + UploadPath + " HTTP/1.1\r\nHost: " + host
                          + "\r\nContent-Type: multipart/form-data; boundary=" + boundary
                          + "\r\nContent-Length: " + std::to_string(body.size())
                          + "\r\nConnection: close\r\n\r\n";
    request += body;

    const Fd fd = connectTo(*address, deadline);
    if (!fd.valid()) {
        why = "no connection";
        return false;
    }
    // A view into request, which must stay unchanged until all of it is sent.
    std::string_view unsent = request;
    while (!unsent.empty()) {
        // The call does not block, so waiting happens in waitFor, where stop and the deadline
        // count; MSG_NOSIGNAL turns a closed connection into an error instead of a signal that
        // would end the process.
        const ssize_t sent
            = ::send(fd.get(), unsent.data(), unsent.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            unsent.remove_prefix(static_cast<std::size_t>(sent));
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        if ((sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK) || sent == 0
            || !waitFor(fd.get(), POLLOUT, stop, deadline)) {
            why = "the upload was cut short";
            return false;
        }
    }

    std::string answer;
    // The status line is all that is needed, so reading stops at the first line end.
    while (answer.find("\r\n") == std::string::npos) {
        char buffer[4096];
        const ssize_t got = ::recv(fd.get(), buffer, sizeof buffer, MSG_DONTWAIT);
        if (got > 0) {
            answer.append(buffer, static_cast<std::size_t>(got));
            if (answer.size() > AnswerHeadBytes)
                break;
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        // Leaving the loop early is not yet a failure; the test below judges whatever has arrived.
        if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)
            || !waitFor(fd.get(), POLLIN, stop, deadline))
            break;
    }
    // "HTTP/1.1 200 OK"
    const std::size_t space = answer.find(' ');
    if (answer.compare(0, 5, "HTTP/") != 0 || space == std::string::npos
        || answer.find("\r\n") == std::string::npos) {
        why = "no answer";
        return false;
    }
    // The three characters after the first space: "HTTP/1.1 404 Not Found" gives "404". Other
    // success codes, such as 201, count as failures too.
    const std::string status = answer.substr(space + 1, 3);
    if (status != "200") {
        why = "the server answered " + status;
        return false;
    }
    return true;
}

} // namespace pramox
