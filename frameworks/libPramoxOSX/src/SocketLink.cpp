#include "frameworks/libPramoxOSX/src/SocketLink.h"

#include "frameworks/libPramoxOSX/src/AllMessages.h"
#include "frameworks/libPramoxOSX/src/Log.h"
#include "frameworks/libPramoxOSX/src/SoundThreadPriority.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>

#include <poll.h>
#include <sys/socket.h>

namespace pramox {

namespace {
constexpr std::size_t LinkReadChunk = 64 * 1024;
// How long the reader thread tries one connection when it brings the line back by itself.
constexpr std::chrono::milliseconds RetryConnectTime = SocketLink::RetryInterval * 4;

// Writes what the socket takes of bytes until the deadline; how much went out. broken is set when
// the line broke. (The socket taking bytes says nothing of the service: the system takes them
// for a stopped one too.)
std::size_t
sendBy(int fd, std::string_view bytes, SocketLink::Clock::time_point deadline, bool &broken)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n
            = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            broken = true;
            return sent;
        }
        const int wait = pollTimeout(deadline);
        if (wait == 0)
            return sent;
        pollfd ready{fd, POLLOUT, 0};
        if (::poll(&ready, 1, wait) < 0 && errno != EINTR) {
            broken = true;
            return sent;
        }
    }
    return sent;
}
} // namespace

std::unique_ptr<SocketLink> SocketLink::open(const sockaddr_in &address,
                                             std::shared_ptr<EventQueue> queue,
                                             std::shared_ptr<FrameReceiver> frames)
{
    Fd socket = connectTo(address, Clock::now() + ConnectTimeout);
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
    // The reader waits in its reads; every write says itself that it may not wait.
    setNonBlocking(m_socket.get(), false);
    m_readerThread = std::thread([this] { readLoop(); });
    m_writerThread = std::thread([this] { writeLoop(); });
}

SocketLink::~SocketLink()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        if (m_socket.valid())
            ::shutdown(m_socket.get(), SHUT_RDWR); // ends the reader's wait
    }
    m_changed.notify_all();
    m_waker.wake();
    m_readerThread.join();
    m_writerThread.join();
    m_decoding.stop();
}

void SocketLink::shutdownLocked()
{
    if (m_up && !m_ending && m_socket.valid()) {
        ::shutdown(m_socket.get(), SHUT_RDWR);
        m_ending = true;
    }
}

Message SocketLink::call(const Message &request)
{
    return callFor(request, m_callTimeout, false);
}

Message SocketLink::callWaiting(const Message &request, std::chrono::milliseconds wait)
{
    return callFor(request, std::min<std::chrono::milliseconds>(wait, CallCap), true);
}

Message SocketLink::callFor(const Message &request, std::chrono::milliseconds wait, bool patient)
{
    const Clock::time_point start = Clock::now();
    const Clock::time_point deadline = start + wait;
    const Clock::time_point cap = start + CallCap;
    // Held while the request goes out, so that the answers come in the order of the claims.
    std::unique_lock callLock(m_callMutex, deadline);
    if (!callLock.owns_lock() || (m_faultHook && m_faultHook(Fault::CallLockTimedOut, request)))
        return msg::NotSent{};
    std::string bytes;
    appendFrame(bytes, request);
    uint64_t id = 0;
    {
        std::unique_lock lock(m_mutex);
        // A service that left a call unanswered and has said nothing since is stalled: the caller
        // is not held for another deadline. A patient caller (not a window's) waits for it.
        if (m_unanswered && !patient)
            return msg::NotSent{};
        // A line that is being shut down is as good as gone: the reader thread lets it go first.
        if (!m_changed.wait_until(lock, deadline, [this] { return !m_ending || m_stopping; })
            || m_stopping || m_held)
            return reply(false);
        if (!m_up) {
            // In a class the reader thread brings the line back, and the client joins again:
            // until then a call is refused at once rather than wait for a connection.
            if (m_stayConnected)
                return reply(false);
            lock.unlock();
            if (!reconnect(deadline))
                return reply(false);
            lock.lock();
            if (!m_up || m_ending || m_stopping)
                return reply(false);
        }
        id = m_nextCall++;
        m_claims.push_back(id);
    }
    const Sent sent = sendRequest(bytes, std::min(cap, deadline));
    // Other calls may go out while this one waits for its answer: theirs come after it.
    callLock.unlock();
    std::unique_lock lock(m_mutex);
    if (sent == Sent::Whole) {
        m_changed.wait_until(
            lock, deadline, [&] { return m_answers.contains(id) || !m_up || m_stopping; });
    }
    if (const auto answer = m_answers.find(id); answer != m_answers.end()) {
        Message taken = std::move(answer->second);
        m_answers.erase(answer);
        return taken;
    }
    if (sent == Sent::Whole) // its answer, when it comes, is dropped
        std::replace(m_claims.begin(), m_claims.end(), id, uint64_t{0});
    else // no answer comes for it
        std::erase(m_claims, id);
    if (m_up && !m_ending && !m_stopping) {
        if (sent == Sent::Part) {
            // The rest of the request would reach the service inside the next frame.
            logLine("a request could not go out to the class service in time; the line starts "
                    "afresh");
            shutdownLocked();
        } else if (!m_unanswered) {
            // The line stays: the late reply is dropped when it comes, and calls are refused
            // until the service is heard from again (in a class, its silence ends the line).
            m_unanswered = true;
            // The request's type names the call that waited, for whoever reads why a window
            // was held.
            logLine(std::string(sent == Sent::Whole ? "the class service did not answer"
                                                    : "the class service took no request")
                    + " (request " + std::to_string(request.type()) + ") and was silent for "
                    + std::to_string(wait.count())
                    + " ms; calls are refused until it is heard from again");
        }
        // The service has the whole request and may still do it: the caller learns that the
        // answer is unknown, not that it was refused.
        if (sent == Sent::Whole)
            return msg::Unanswered{};
    }
    return reply(false);
}

SocketLink::Sent SocketLink::sendRequest(const std::string &bytes, Clock::time_point deadline)
{
    std::size_t requestSent = 0;
    bool broken = false;
    bool begun = false;
    {
        // A picture that has begun to go out is finished first, so that frames never interleave.
        std::lock_guard sendLock(m_sendMutex);
        if (!m_socket.valid())
            broken = true;
        else {
            const int fd = m_socket.get();
            m_pictureSent
                += sendBy(fd, std::string_view(m_picture).substr(m_pictureSent), deadline, broken);
            if (m_pictureSent == m_picture.size()) {
                m_picture.clear();
                m_pictureSent = 0;
                bool pingWaiting = false;
                {
                    std::lock_guard slotLock(m_slotMutex);
                    pingWaiting = std::exchange(m_pingWaiting, false);
                }
                // A waiting ping goes before the request, so that their answers come in order.
                if (pingWaiting) {
                    appendFrame(m_picture, msg::IdcGet{});
                    m_pictureSent = sendBy(fd, m_picture, deadline, broken);
                    if (m_pictureSent == m_picture.size()) {
                        m_picture.clear();
                        m_pictureSent = 0;
                    }
                }
                if (m_picture.empty())
                    requestSent = sendBy(fd, bytes, deadline, broken);
            }
        }
        begun = !m_picture.empty();
    }
    // The writer thread finishes what is left of a ping begun here.
    if (m_flushDeferred.exchange(false) || begun)
        m_waker.wake();
    if (requestSent == bytes.size())
        return Sent::Whole;
    return requestSent > 0 || broken ? Sent::Part : Sent::None;
}

void SocketLink::post(const Message &request)
{
    const Clock::time_point deadline = Clock::now() + m_callTimeout;
    const Clock::time_point cap = Clock::now() + CallCap;
    std::unique_lock callLock(m_callMutex, deadline);
    if (!callLock.owns_lock()) {
        logLine("a request could not go out to the class service in time; it is dropped");
        return;
    }
    std::string bytes;
    appendFrame(bytes, request);
    {
        std::lock_guard lock(m_mutex);
        // A line that is down comes back by itself (posting EvLineBack) or with the next call.
        if (!m_up || m_ending || m_stopping || m_held)
            return;
        m_claims.push_back(0);
    }
    if (sendRequest(bytes, std::min(cap, deadline)) != Sent::Whole) {
        // The posted request is not sent again: the line comes back afresh, and the client with
        // it (a join is posted again when the line is back).
        logLine("a request could not go out to the class service in time; the line starts afresh");
        std::lock_guard lock(m_mutex);
        shutdownLocked();
    }
}

bool SocketLink::sendFrame(FrameKind kind, const PicturePtr &picture)
{
    if (!picture)
        return false;
    {
        std::lock_guard lock(m_mutex);
        if (!m_up || m_ending || m_stopping)
            return false;
    }
    {
        // Replaces its stream's picture that has not begun to go out: only the newest one is worth
        // sending.
        std::lock_guard slotLock(m_slotMutex);
        m_nextPictures.put(RoutedFrame{kind, 0, 0, picture});
    }
    m_waker.wake();
    return true;
}

bool SocketLink::sendAudio(const AudioPacket &packet)
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_up || m_ending || m_stopping)
            return false;
    }
    std::string frame;
    appendFrame(frame, msg::AudioSend{.packet = packet});
    {
        std::lock_guard slotLock(m_slotMutex);
        if (m_audio.size() >= WaitingAudioFrames)
            m_audio.pop_front();
        m_audio.push_back(std::move(frame));
    }
    // Out at once on this (sound) thread where nothing else is being written: the sound never
    // waits for the writer thread, which codes pictures and runs at the ordinary priority.
    if (flushPictures(-1, true) != Flush::Done || m_flushDeferred.exchange(false))
        m_waker.wake();
    return true;
}

SocketLink::Flush SocketLink::flushPictures(int fd, bool soundOnly)
{
    // A request that goes out holds the send lock; it wakes the writer thread when it is done. The
    // flag is raised before the second try, so that a request finishing in between sees it.
    std::unique_lock sendLock(m_sendMutex, std::try_to_lock);
    if (!sendLock.owns_lock() && soundOnly)
        return Flush::Deferred; // whoever writes now takes the sound next
    if (soundOnly) {
        // The socket is replaced only under the send lock. A picture begun goes on with the
        // writer thread.
        if (!m_socket.valid() || m_pictureSent != m_picture.size())
            return Flush::Pending;
        fd = m_socket.get();
    }
    if (!sendLock.owns_lock()) {
        m_flushDeferred = true;
        if (!sendLock.try_lock())
            return Flush::Deferred;
        m_flushDeferred = false;
    }
    for (;;) {
        if (m_pictureSent == m_picture.size()) {
            RoutedFrame next;
            m_picture.clear();
            m_pictureSent = 0;
            {
                std::lock_guard slotLock(m_slotMutex);
                // A ping first, then sound: both are small, and late sound is no use.
                if (std::exchange(m_pingWaiting, false)) {
                    appendFrame(m_picture, msg::IdcGet{});
                } else if (!m_audio.empty()) {
                    m_picture.swap(m_audio.front());
                    m_audio.pop_front();
                } else if (m_codedFrame.empty() && !soundOnly) {
                    m_nextPictures.take(next);
                }
            }
            if (m_picture.empty() && soundOnly)
                return Flush::Done;
            if (m_picture.empty()) {
                if (!m_codedFrame.empty()) {
                    m_picture.swap(m_codedFrame);
                } else if (!next.picture) {
                    return Flush::Done;
                } else {
                    // Coding takes a while: requests go out meanwhile, without the send lock.
                    // The coded picture waits for what came in the meantime (a ping, sound), and
                    // goes only on the line it was coded for.
                    const uint64_t line = m_lineNumber;
                    sendLock.unlock();
                    next.picture = coded(next);
                    if (!next.picture) {
                        sendLock.lock();
                        continue;
                    }
                    m_coding.clear();
                    appendPicture(m_coding, next);
                    sendLock.lock();
                    if (m_lineNumber != line)
                        return Flush::Done;
                    m_codedFrame.swap(m_coding);
                    continue;
                }
            }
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

SocketLink::Outgoing *SocketLink::outgoing(FrameKind kind)
{
    switch (kind) {
    case FrameKind::Camera:
        return &m_camera;
    case FrameKind::Share:
        return &m_share;
    case FrameKind::MediaFile:
        break;
    }
    return nullptr;
}

PicturePtr SocketLink::coded(const RoutedFrame &frame)
{
    Outgoing *stream = outgoing(frame.kind);
    if (!stream || frame.picture->coding != PictureCoding::Packed422)
        return frame.picture;
    // Viewers that ask at about the same time get one key frame between them.
    const Clock::time_point now = Clock::now();
    if (stream->keyWanted && now - stream->lastKeyFrame >= KeyFrameAskInterval) {
        stream->keyWanted = false;
        stream->lastKeyFrame = now;
        stream->encoder.requestKeyFrame();
    }
    // A still desktop's same picture again goes nowhere.
    if (!stream->encoder.worthCoding(*frame.picture))
        return nullptr;
    // A picture the coder cannot take goes as it is: the receivers take both.
    PicturePtr picture = stream->encoder.encode(*frame.picture);
    return picture ? picture : frame.picture;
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

void SocketLink::stayConnected(bool on)
{
    {
        std::lock_guard lock(m_mutex);
        m_stayConnected = on;
    }
    m_changed.notify_all();
}

void SocketLink::rest()
{
    std::lock_guard lock(m_mutex);
    if (m_stayConnected || m_held || !m_up || m_ending)
        return;
    m_resting = true;
    shutdownLocked();
}

void SocketLink::readLoop()
{
    // The sound the service passes on goes from here to the playing thread: only a sound thread
    // comes before it. Pictures are decoded on a thread of their own, at the ordinary priority.
    raiseThisLineThread();
    for (;;) {
        int fd = -1;
        {
            std::unique_lock lock(m_mutex);
            if (m_stopping)
                return;
            if (!m_up) {
                if (m_held || !m_stayConnected) {
                    // Nobody is in a class on the line: the next call brings it back.
                    m_changed.wait(lock, [this] {
                        return m_stopping || m_up || (m_stayConnected && !m_held);
                    });
                    continue;
                }
                m_changed.wait_for(lock, RetryInterval, [this] { return m_stopping || m_up; });
                if (m_stopping || m_up || m_held || !m_stayConnected)
                    continue;
                lock.unlock();
                reconnect(Clock::now() + RetryConnectTime);
                continue;
            }
            fd = m_socket.get();
        }
        if (!awaitService(fd)) {
            logLine("the class service has been silent for "
                    + std::to_string(SilenceLimit.count() / 1000) + " s; the line starts afresh");
        } else if (readSocket(fd)) {
            continue;
        }
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping)
                return;
        }
        lineLost();
    }
}

void SocketLink::writeLoop()
{
    for (;;) {
        int fd = -1;
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping)
                return;
            // The writer waits on none of the sockets let go now: they may close.
            m_retired.clear();
            if (m_up && !m_ending)
                fd = m_socket.get();
        }
        Flush flushed = fd >= 0 ? flushPictures(fd) : Flush::Done;
        if (flushed == Flush::Broken) {
            // The reader sees the line end and lets it go.
            std::lock_guard lock(m_mutex);
            shutdownLocked();
            flushed = Flush::Done;
        }
        pollfd fds[2]
            = {{m_waker.fd(), POLLIN, 0}, {flushed == Flush::Pending ? fd : -1, POLLOUT, 0}};
        if (::poll(fds, 2, -1) > 0 && fds[0].revents != 0)
            m_waker.drain();
    }
}

bool SocketLink::awaitService(int fd)
{
    // The shortest wait: a line just come up is given it before its silence is judged, and a
    // ping that could not go out (a request was being written) is tried again after it.
    static constexpr std::chrono::milliseconds ShortestWait{250};
    // Whether the line is in a class, and whether a call waits for its answer; nothing when the
    // line is ending.
    const auto lineState = [this]() -> std::optional<std::pair<bool, bool>> {
        std::lock_guard lock(m_mutex);
        if (m_stopping || !m_up || m_ending)
            return std::nullopt;
        const bool awaiting = std::any_of(
            m_claims.begin(), m_claims.end(), [](uint64_t call) { return call != 0; });
        return std::make_pair(m_stayConnected && !m_held, awaiting);
    };
    // Until the next step of the line's heart beat: the ping after a quiet PingAfter, the end of
    // a silent SilenceLimit; out of a class, PingAfter, so that entering one starts the count.
    const auto untilDue = [this](bool inClass, bool awaiting) {
        if (!inClass)
            return std::chrono::milliseconds(PingAfter);
        const auto due = m_lastHeard + (m_pinged || awaiting ? SilenceLimit : PingAfter);
        return std::clamp(std::chrono::ceil<std::chrono::milliseconds>(due - Clock::now()),
                          ShortestWait,
                          std::chrono::milliseconds(PingAfter));
    };
    const auto first = lineState();
    if (!first)
        return true; // the read finds the end
    std::chrono::milliseconds wait = untilDue(first->first, first->second);
    for (;;) {
        // No wake-up before something comes or the heart beat is due: stopping the line shuts
        // its socket, which ends the wait at once.
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(wait.count())) != 0)
            return true; // something to read, or an error the read reports
        const auto state = lineState();
        if (!state)
            return true;
        const auto [inClass, awaiting] = *state;
        if (!inClass) {
            m_pinged = false;
            m_lastHeard = Clock::now();
        } else {
            const auto silent = Clock::now() - m_lastHeard;
            if (silent >= SilenceLimit && (m_pinged || awaiting))
                return false;
            if (silent >= PingAfter && !m_pinged && !awaiting)
                ping();
        }
        wait = untilDue(inClass, awaiting);
    }
}

void SocketLink::ping()
{
    // Not while a request goes out: its answer's claim stands where its bytes go.
    std::unique_lock callLock(m_callMutex, std::try_to_lock);
    if (!callLock.owns_lock())
        return;
    {
        std::lock_guard lock(m_mutex);
        if (!m_up || m_ending || m_stopping || m_held)
            return;
        m_claims.push_back(0);
    }
    {
        // It goes out ahead of the next picture and of the next request, whichever is first: a
        // full socket (a share's pictures) delays it no more than the picture begun.
        std::lock_guard slotLock(m_slotMutex);
        m_pingWaiting = true;
    }
    m_pinged = true;
    m_waker.wake();
}

bool SocketLink::readSocket(int fd)
{
    // Straight into the reader's buffer, where the frames are then taken.
    const ssize_t got = ::recv(fd, m_reader.space(LinkReadChunk), LinkReadChunk, 0);
    if (got < 0)
        return errno == EINTR;
    if (got == 0) {
        if (m_reader.midFrame())
            logLine("the class service's line ended inside a frame; the rest is dropped");
        return false;
    }
    m_lastHeard = Clock::now();
    m_pinged = false;
    m_unanswered = false;
    m_reader.commit(static_cast<std::size_t>(got));
    // Frames are taken where they lie in the reader's buffer, without a copy of their own.
    std::string_view frame;
    bool picture = false;
    while (m_reader.next(frame, picture)) {
        if (picture)
            takePicture(frame);
        else
            take(frame);
    }
    if (m_reader.failed()) {
        logLine("the class service sent a frame longer than the limit; the line starts afresh");
        return false;
    }
    m_reader.trim();
    return true;
}

void SocketLink::take(std::string_view frame)
{
    Message message;
    if (!decodeMessage(frame, message)) {
        logLine("dropped a malformed frame from the class service");
        return;
    }
    if (message.type() == msg::EvKeyFrameWanted::Type) {
        if (Outgoing *stream
            = outgoing(static_cast<FrameKind>(message.as<msg::EvKeyFrameWanted>().kind))) {
            stream->keyWanted = true;
            m_waker.wake();
        }
        return;
    }
    if (message.type() == msg::EvAudio::Type) {
        if (m_frames)
            m_frames->receiveAudio(message.as<msg::EvAudio>().packet);
        return;
    }
    if (!isAnswer(message.type())) {
        m_queue->post(std::move(message));
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        if (m_claims.empty()) {
            logLine("dropped an answer of the class service that no call waits for");
            return;
        }
        const uint64_t call = m_claims.front();
        m_claims.pop_front();
        // 0: the answer of a posted request, a ping or a call that gave up.
        if (call == 0)
            return;
        m_answers.emplace(call, std::move(message));
    }
    m_changed.notify_all();
}

void SocketLink::takePicture(std::string_view frame)
{
    RoutedFrame routed;
    if (const char *fault = decodePicture(frame, routed)) {
        logLine(std::string("dropped a picture from the class service: ") + fault);
        return;
    }
    // Decoding waits on a thread of its own: sound that comes after the picture goes on at once.
    m_decoding.take(std::move(routed));
}

void SocketLink::askKeyFrame(int64_t userId, FrameKind kind)
{
    std::string frame;
    appendFrame(frame, msg::KeyFrameWanted{.userId = userId, .kind = static_cast<uint8_t>(kind)});
    {
        // With the sound: small, and ahead of every picture.
        std::lock_guard slotLock(m_slotMutex);
        m_audio.push_back(std::move(frame));
    }
    m_waker.wake();
}

void SocketLink::lineLost()
{
    {
        std::lock_guard sendLock(m_sendMutex);
        std::lock_guard lock(m_mutex);
        // The writer may still wait on the socket: it is shut and closed once the writer has let
        // go of it, so that its number is not taken by another in the meantime.
        if (m_socket.valid())
            ::shutdown(m_socket.get(), SHUT_RDWR);
        m_retired.push_back(std::move(m_socket));
        m_socket = Fd();
        m_up = false;
        m_ending = false;
        // No answer comes on the line any more; the ones taken wait for their calls.
        m_claims.clear();
        m_unanswered = false;
        // The next line is watched from its start.
        m_lastHeard = Clock::now();
        m_pinged = false;
        m_reader = FrameReader();
        // The next line begins each coded stream afresh.
        m_camera.keyWanted = true;
        m_share.keyWanted = true;
        m_picture.clear();
        m_pictureSent = 0;
        m_codedFrame.clear();
        ++m_lineNumber;
    }
    {
        std::lock_guard slotLock(m_slotMutex);
        m_nextPictures.clear();
        m_audio.clear();
        m_pingWaiting = false;
    }
    // The next line begins each stream it decodes afresh.
    m_decoding.restart();
    m_changed.notify_all();
    m_waker.wake();
    bool resting = false;
    {
        std::lock_guard lock(m_mutex);
        resting = std::exchange(m_resting, false);
    }
    if (!resting)
        m_queue->post(msg::EvLineLost{});
}

bool SocketLink::reconnect(Clock::time_point deadline)
{
    Fd socket = connectTo(m_address, deadline);
    if (!socket.valid())
        return false;
    bool lineBack = false;
    {
        std::lock_guard sendLock(m_sendMutex);
        std::lock_guard lock(m_mutex);
        if (m_stopping || m_held)
            return false;
        if (m_up)
            return !m_ending; // another thread brought it back first
        setNonBlocking(socket.get(), false);
        m_socket = std::move(socket);
        m_up = true;
        lineBack = m_stayConnected;
    }
    m_changed.notify_all();
    if (lineBack)
        m_queue->post(msg::EvLineBack{});
    return true;
}

} // namespace pramox
