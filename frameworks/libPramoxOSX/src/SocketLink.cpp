#include "frameworks/libPramoxOSX/src/SocketLink.h"

#include "frameworks/libPramoxOSX/src/AllMessages.h"
#include "frameworks/libPramoxOSX/src/Log.h"

#include <cerrno>

#include <poll.h>
#include <sys/socket.h>

namespace pramox {

namespace {
constexpr std::size_t LinkReadChunk = 64 * 1024;
}

std::unique_ptr<SocketLink> SocketLink::open(const sockaddr_in &address,
                                             std::shared_ptr<EventQueue> queue,
                                             std::shared_ptr<FrameReceiver> frames)
{
    Fd socket = connectTo(address);
    if (!socket.valid()) {
        logLine("the class service at " + addressText(address) + " cannot be reached");
        return nullptr;
    }
    return std::make_unique<SocketLink>(
        address, std::move(queue), std::move(frames), std::move(socket));
}

SocketLink::SocketLink(const sockaddr_in &address,
                       std::shared_ptr<EventQueue> queue,
                       std::shared_ptr<FrameReceiver> frames,
                       Fd socket)
    : m_address(address)
    , m_queue(std::move(queue))
    , m_frames(std::move(frames))
    , m_socket(std::move(socket))
{
    m_thread = std::thread([this] { run(); });
}

SocketLink::~SocketLink()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_waker.wake();
    m_thread.join();
}

void SocketLink::shutdownLocked()
{
    if (m_socket.valid())
        ::shutdown(m_socket.get(), SHUT_RDWR);
}

Message SocketLink::call(const Message &request)
{
    std::lock_guard callLock(m_callMutex);
    std::string bytes;
    appendFrame(bytes, request);
    {
        std::lock_guard lock(m_mutex);
        if (!m_up || m_stopping)
            return reply(false);
        m_reply.reset();
        m_awaiting = true;
    }
    bool sent = false;
    {
        // A picture that has begun to go out is finished first, so that frames never interleave.
        std::lock_guard sendLock(m_sendMutex);
        if (m_socket.valid()) {
            const bool finished
                = m_pictureSent == m_picture.size()
                  || sendAll(m_socket.get(), std::string_view(m_picture).substr(m_pictureSent));
            m_picture.clear();
            m_pictureSent = 0;
            sent = finished && sendAll(m_socket.get(), bytes);
        }
    }
    std::unique_lock lock(m_mutex);
    const bool answered = sent && m_changed.wait_for(lock, CallTimeout, [this] {
        return m_reply.has_value() || !m_up || m_stopping;
    });
    m_awaiting = false;
    if (m_reply) {
        Message answer = std::move(*m_reply);
        m_reply.reset();
        return answer;
    }
    if (!answered && m_up && !m_stopping) {
        // A late reply would answer the next call: start the line afresh.
        logLine("the class service did not answer in time; the line is reconnecting");
        shutdownLocked();
    }
    return reply(false);
}

bool SocketLink::sendFrame(FrameKind kind, const PicturePtr &picture)
{
    if (!picture)
        return false;
    {
        std::lock_guard lock(m_mutex);
        if (!m_up || m_stopping)
            return false;
    }
    {
        // Replaces a picture that has not begun to go out: only the newest one is worth sending.
        std::lock_guard slotLock(m_slotMutex);
        m_nextPicture = RoutedFrame{kind, 0, 0, picture};
    }
    m_waker.wake();
    return true;
}

SocketLink::Flush SocketLink::flushPictures(int fd)
{
    // A request that goes out holds the send lock; the I/O thread comes back when it is done.
    std::unique_lock sendLock(m_sendMutex, std::try_to_lock);
    if (!sendLock.owns_lock())
        return Flush::Pending;
    for (;;) {
        if (m_pictureSent == m_picture.size()) {
            RoutedFrame next;
            {
                std::lock_guard slotLock(m_slotMutex);
                next = std::move(m_nextPicture);
                m_nextPicture = RoutedFrame();
            }
            m_picture.clear();
            m_pictureSent = 0;
            if (!next.picture)
                return Flush::Done;
            appendPicture(m_picture, next);
        }
        const ssize_t sent = ::send(fd,
                                    m_picture.data() + m_pictureSent,
                                    m_picture.size() - m_pictureSent,
                                    MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            return errno == EAGAIN || errno == EWOULDBLOCK ? Flush::Pending : Flush::Broken;
        }
        m_pictureSent += static_cast<std::size_t>(sent);
    }
}

void SocketLink::cut()
{
    std::lock_guard lock(m_mutex);
    m_held = true;
    shutdownLocked();
}

void SocketLink::letBack()
{
    {
        std::lock_guard lock(m_mutex);
        m_held = false;
    }
    m_changed.notify_all();
}

void SocketLink::run()
{
    for (;;) {
        int fd = -1;
        {
            std::unique_lock lock(m_mutex);
            if (m_stopping)
                return;
            if (!m_up) {
                m_changed.wait_for(lock, RetryInterval, [this] { return m_stopping; });
                if (m_stopping)
                    return;
                if (m_held)
                    continue;
                lock.unlock();
                if (reconnect())
                    m_queue->post(msg::EvLineBack{});
                continue;
            }
            fd = m_socket.get();
        }
        const Flush flushed = flushPictures(fd);
        if (flushed == Flush::Broken) {
            lineLost();
            continue;
        }
        const short events = flushed == Flush::Pending ? POLLIN | POLLOUT : POLLIN;
        pollfd fds[2] = {{fd, events, 0}, {m_waker.fd(), POLLIN, 0}};
        const int ready = ::poll(fds, 2, -1);
        if (ready < 0 && errno != EINTR) {
            lineLost();
            continue;
        }
        if (fds[1].revents != 0)
            m_waker.drain();
        if ((fds[0].revents & ~POLLOUT) != 0 && !readSocket(fd))
            lineLost();
    }
}

bool SocketLink::readSocket(int fd)
{
    char buffer[LinkReadChunk];
    const ssize_t got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (got < 0)
        return errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK;
    if (got == 0) {
        if (m_reader.midFrame())
            logLine("the class service's line ended inside a frame; the rest is dropped");
        return false;
    }
    m_reader.add(buffer, static_cast<std::size_t>(got));
    std::string frame;
    bool picture = false;
    while (m_reader.next(frame, picture)) {
        if (picture)
            takePicture(frame);
        else
            take(frame);
    }
    if (m_reader.failed()) {
        logLine("the class service sent a frame longer than the limit; the line is reconnecting");
        return false;
    }
    return true;
}

void SocketLink::take(std::string &frame)
{
    Message message;
    if (!decodeMessage(frame, message)) {
        logLine("dropped a malformed frame from the class service");
        return;
    }
    if (!isAnswer(message.type())) {
        m_queue->post(std::move(message));
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        if (!m_awaiting || m_reply) {
            logLine("dropped an answer of the class service that no call waits for");
            return;
        }
        m_reply = std::move(message);
    }
    m_changed.notify_all();
}

void SocketLink::takePicture(const std::string &frame)
{
    RoutedFrame routed;
    if (const char *fault = decodePicture(frame, routed)) {
        logLine(std::string("dropped a picture from the class service: ") + fault);
        return;
    }
    if (m_frames)
        m_frames->receive(routed);
}

void SocketLink::lineLost()
{
    {
        std::lock_guard sendLock(m_sendMutex);
        std::lock_guard lock(m_mutex);
        m_socket.reset();
        m_up = false;
        m_reader = FrameReader();
        m_picture.clear();
        m_pictureSent = 0;
    }
    {
        std::lock_guard slotLock(m_slotMutex);
        m_nextPicture = RoutedFrame();
    }
    m_changed.notify_all();
    m_queue->post(msg::EvLineLost{});
}

bool SocketLink::reconnect()
{
    Fd socket = connectTo(m_address);
    if (!socket.valid())
        return false;
    std::lock_guard sendLock(m_sendMutex);
    std::lock_guard lock(m_mutex);
    if (m_stopping || m_held)
        return false;
    m_socket = std::move(socket);
    m_up = true;
    return true;
}

} // namespace pramox
