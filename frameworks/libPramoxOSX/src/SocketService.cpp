#include "frameworks/libPramoxOSX/src/SocketService.h"

#include "frameworks/libPramoxOSX/src/AllMessages.h"
#include "frameworks/libPramoxOSX/src/Log.h"
#include "frameworks/libPramoxOSX/src/PictureSlots.h"
#include "frameworks/libPramoxOSX/src/SoundThreadPriority.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>

namespace pramox {

namespace {

constexpr std::size_t ServiceReadChunk = 64 * 1024;
// Bytes read from one client before the others get their turn.
constexpr std::size_t ReadPerTurn = 1024 * 1024;
// What a client's outgoing buffer keeps once it is empty; a larger one, grown by a peak, goes.
constexpr std::size_t KeptOutBytes = 256 * 1024;

std::string clientName(const int64_t connection)
{
    return "client " + std::to_string(connection);
}

} // namespace

// The pictures the service relays to one client, taken up by the I/O thread when the client's
// socket has room and nothing else waits. receive is called with the service's lock held, on
// whatever thread sent the picture. Sound goes into the client's event queue instead, so that it
// goes out with the events, ahead of every picture.
class SocketService::PictureOutbox : public FrameReceiver
{
public:
    PictureOutbox(SocketService &owner, std::shared_ptr<EventQueue> events)
        : m_owner(owner)
        , m_events(std::move(events))
    {}

    void receiveAudio(const AudioPacket &packet) override
    {
        // The times go in the order of the events: both under the same lock.
        std::lock_guard lock(m_soundMutex);
        m_soundPassed.push_back(Clock::now());
        m_events->post(msg::EvAudio{.packet = packet});
    }

    // When the service passed on the oldest sound packet not taken yet; false when none waits.
    bool takeSoundTime(Clock::time_point &passed)
    {
        std::lock_guard lock(m_soundMutex);
        if (m_soundPassed.empty())
            return false;
        passed = m_soundPassed.front();
        m_soundPassed.pop_front();
        return true;
    }

    void receive(const RoutedFrame &frame) override
    {
        {
            std::lock_guard lock(m_mutex);
            // The line takes a picture's coded form where there is one.
            m_slots.put(frame.coded
                            ? RoutedFrame{frame.kind, frame.userId, frame.shareSerial, frame.coded}
                            : frame);
        }
        m_owner.wakeFromElsewhere();
    }

    bool take(RoutedFrame &frame)
    {
        std::lock_guard lock(m_mutex);
        return m_slots.take(frame);
    }

private:
    SocketService &m_owner;
    const std::shared_ptr<EventQueue> m_events;
    std::mutex m_mutex;
    PictureSlots m_slots;
    std::mutex m_soundMutex;
    std::deque<Clock::time_point> m_soundPassed;
};

std::unique_ptr<SocketService>
SocketService::start(ClassService &service, sockaddr_in address, SocketServiceLimits limits)
{
    Fd listener = listenOn(address);
    if (!listener.valid()) {
        logLine("the class service cannot listen on " + addressText(address));
        return nullptr;
    }
    return std::make_unique<SocketService>(service, std::move(listener), address, limits);
}

SocketService::SocketService(ClassService &service,
                             Fd listener,
                             const sockaddr_in &address,
                             SocketServiceLimits limits)
    : m_service(service)
    , m_listener(std::move(listener))
    , m_address(address)
    , m_limits(limits)
{
    m_service.setServedOnLine();
    m_thread = std::thread([this] { run(); });
}

SocketService::~SocketService()
{
    m_stopping = true;
    m_waker.wake();
    m_thread.join();
    for (const auto &client : m_clients)
        m_service.disconnect(client->connection);
}

void SocketService::wakeFromElsewhere()
{
    if (std::this_thread::get_id() != m_ioThread.load(std::memory_order_relaxed))
        m_waker.wake();
}

int SocketService::nextTimeout() const
{
    Clock::time_point next = Clock::time_point::max();
    if (m_acceptPausedUntil > Clock::now())
        next = m_acceptPausedUntil;
    for (const auto &client : m_clients) {
        // A client that is closing goes at once: its leave is news for the others.
        if (client->closing)
            return 0;
        if (!client->joined)
            next = std::min(next, client->joinBy);
    }
    return next == Clock::time_point::max() ? -1 : pollTimeout(next);
}

void SocketService::run()
{
    m_ioThread = std::this_thread::get_id();
    // Sound goes through this thread: it runs ahead of ordinary threads where the system allows.
    raiseThisServiceThread();
    // Named after the raise, so that whoever finds it by its name sees its scheduling.
    pthread_setname_np(pthread_self(), "classd-socket");
    std::vector<pollfd> fds;
    while (!m_stopping) {
        fds.clear();
        // While accepting pauses the listener is left out (poll skips a negative descriptor).
        const bool accepting = Clock::now() >= m_acceptPausedUntil;
        fds.push_back({accepting ? m_listener.get() : -1, POLLIN, 0});
        fds.push_back({m_waker.fd(), POLLIN, 0});
        for (const auto &client : m_clients) {
            const short events = hasOutput(*client) ? POLLIN | POLLOUT : POLLIN;
            fds.push_back({client->socket.get(), events, 0});
        }
        if (::poll(fds.data(), fds.size(), nextTimeout()) < 0 && errno != EINTR) {
            logLine("the class service's socket loop failed; it stops");
            return;
        }
        if (fds[1].revents != 0)
            m_waker.drain();
        // Clients accepted below have no entry in fds yet: only the first ones are looked at.
        const std::size_t polled = fds.size() - 2;
        if (fds[0].revents != 0)
            accept();
        for (std::size_t i = 0; i < polled; ++i) {
            Client &client = *m_clients[i];
            const short revents = fds[i + 2].revents;
            if (revents & (POLLIN | POLLHUP | POLLERR))
                read(client);
            if ((revents & POLLOUT) && !client.closing)
                flush(client);
        }
        sendAwayLateJoiners();
        // Clients that go leave their class first, so that the others hear of it below. One that
        // a flush drops goes in the next round, which then comes at once (nextTimeout).
        std::erase_if(m_clients, [this](const std::unique_ptr<Client> &client) {
            if (!client->closing)
                return false;
            --(client->joined ? m_joined : m_waiting);
            if (client->garbage > 1 && client->garbage < limits::GarbageFrames)
                logLine(clientName(client->connection) + " sent " + std::to_string(client->garbage)
                        + " malformed frames in all");
            m_service.disconnect(client->connection);
            return true;
        });
        for (const auto &client : m_clients) {
            collectEvents(*client);
            flush(*client);
        }
        m_wires.prune();
        m_bufferedBytes.store(countBufferedBytes(), std::memory_order_relaxed);
    }
}

std::size_t SocketService::countBufferedBytes() const
{
    std::size_t bytes = m_wires.keptBytes();
    for (const auto &client : m_clients)
        bytes += client->out.capacity() + client->reader.capacity();
    return bytes;
}

void SocketService::accept()
{
    // Connections sent away in this round; a flood of them waits for the next round, so that the
    // ones sent away are let go first.
    std::size_t sentAway = 0;
    for (;;) {
        if (sentAway >= std::max<std::size_t>(m_limits.waitingConnections, 1))
            return;
        Fd socket(::accept4(m_listener.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!socket.valid()) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return;
            // Out of descriptors (or memory): the waiting connection keeps the listener readable,
            // so asking again at once would only spin. Accepting pauses and resumes later.
            if (!m_acceptFailing) {
                logLine(std::string("cannot accept connections: ") + std::strerror(errno)
                        + "; accepting pauses and resumes until it can");
                m_acceptFailing = true;
            }
            m_acceptPausedUntil = Clock::now() + m_limits.acceptPause;
            return;
        }
        if (m_acceptFailing) {
            logLine("accepting connections again");
            m_acceptFailing = false;
        }
        // A full waiting list sends its oldest connection away to take the newcomer: a client
        // joins within moments of connecting, so idle connections, however many are opened and
        // opened again, cannot keep a join out.
        Client *oldest = nullptr;
        std::size_t open = 0;
        for (const auto &waiting : m_clients) {
            if (waiting->joined || waiting->closing)
                continue;
            if (!oldest)
                oldest = waiting.get(); // in the order they came
            ++open;
        }
        if (open >= m_limits.waitingConnections) {
            if (!oldest) {
                // The socket closes as it goes. One line for a run of refusals, however long.
                if (m_refused++ == 0)
                    logLine("refused a connection: no connection may wait to join");
                continue;
            }
            oldest->closing = true;
            ++sentAway;
            // One line for a run of them, however long.
            if (m_madeWay++ == 0)
                logLine(clientName(oldest->connection)
                        + " sent away: the waiting list is full and a newer connection takes its "
                          "place; further ones are counted");
        } else if (m_madeWay > 1) {
            logLine("sent " + std::to_string(m_madeWay)
                    + " waiting connections away to make room for newer ones");
            m_madeWay = 0;
        } else {
            m_madeWay = 0;
        }
        m_refused = 0;
        setNoDelay(socket.get());
        auto client = std::make_unique<Client>();
        client->socket = std::move(socket);
        client->reader.setLimits(limits::JoinFrameBytes, 0);
        client->joinBy = Clock::now() + m_limits.joinTime;
        client->queue = std::make_shared<EventQueue>(false, [this] { wakeFromElsewhere(); });
        client->pictures = std::make_shared<PictureOutbox>(*this, client->queue);
        client->connection = m_service.connect(client->queue, client->pictures);
        m_clients.push_back(std::move(client));
        ++m_waiting;
    }
}

void SocketService::sendAwayLateJoiners()
{
    const Clock::time_point now = Clock::now();
    std::size_t late = 0;
    for (const auto &client : m_clients) {
        if (!client->joined && !client->closing && now >= client->joinBy) {
            client->closing = true;
            ++late;
        }
    }
    // One line for all of them: a client that keeps connecting must not fill the log.
    if (late > 0)
        logLine("sent " + std::to_string(late) + " connection" + (late > 1 ? "s" : "")
                + " away: it did not join in time");
}

void SocketService::read(Client &client)
{
    char buffer[ServiceReadChunk];
    std::size_t total = 0;
    while (!client.closing && total < ReadPerTurn) {
        // Before its join a connection is read one byte past what it may send, no further.
        std::size_t chunk = sizeof buffer;
        if (!client.joined)
            chunk = std::min(chunk, limits::BytesBeforeJoin + 1 - client.bytesBeforeJoin);
        const ssize_t got = ::recv(client.socket.get(), buffer, chunk, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                drop(client, "");
            return;
        }
        if (got == 0) {
            drop(client,
                 client.reader.midFrame() ? "its line ended inside a frame (a truncated request)"
                                          : "");
            return;
        }
        total += static_cast<std::size_t>(got);
        if (!client.joined)
            client.bytesBeforeJoin += static_cast<std::size_t>(got);
        client.reader.add(buffer, static_cast<std::size_t>(got));
        std::string_view frame;
        bool picture = false;
        while (!client.closing && client.reader.next(frame, picture)) {
            if (picture)
                handlePicture(client, frame);
            else
                handleFrame(client, frame);
        }
        if (client.reader.failed())
            drop(client,
                 client.joined
                     ? "a frame's length is above the limit"
                     : "a frame's length is above the limit of a join (it has not joined)");
        else if (!client.joined && client.bytesBeforeJoin > limits::BytesBeforeJoin)
            drop(client, "it sent more than a join takes before joining");
        // A read that did not fill the chunk took what there was: the next poll says when more
        // comes, without a read that finds nothing.
        if (static_cast<std::size_t>(got) < chunk)
            break;
    }
    client.reader.trim();
}

void SocketService::handleFrame(Client &client, std::string_view frame)
{
    Message request;
    Message answer;
    if (!decodeMessage(frame, request)) {
        garbage(client, "malformed frame of " + std::to_string(frame.size()) + " bytes");
        answer = reply(false);
    } else if (!isRequest(request.type())) {
        garbage(client, "frame that is no request (type " + std::to_string(request.type()) + ")");
        answer = reply(false);
    } else if (client.joined && request.type() == msg::AudioSend::Type) {
        // Sound is posted, never answered: the service passes it on or drops it.
        m_service.relayAudio(client.connection, request.as<msg::AudioSend>().packet);
        collectEvents(client);
        return;
    } else if (client.joined && request.type() == msg::KeyFrameWanted::Type) {
        // Posted by the viewer's line, never answered.
        const auto &wanted = request.as<msg::KeyFrameWanted>();
        m_service.requestKeyFrame(
            client.connection, wanted.userId, static_cast<FrameKind>(wanted.kind));
        collectEvents(client);
        return;
    } else if (client.joined) {
        answer = m_service.handle(client.connection, request);
    } else if (request.type() != msg::Join::Type) {
        answer = reply(false); // nothing but a join before the join
    } else if (m_joined >= m_limits.joinedConnections) {
        client.queue->post(msg::EvJoin{.result = JoinResult::Refused});
        answer = reply(false, JoinResult::Refused);
        drop(client, "the class service serves as many clients as it can");
    } else {
        answer = m_service.handle(client.connection, request);
        if (replyOk(answer)) {
            client.joined = true;
            client.reader.setLimits(limits::MessageBytes, PictureFrameBytes);
            --m_waiting;
            ++m_joined;
        }
    }
    // The events the request caused go out before its reply, in the order they were posted.
    collectEvents(client);
    appendFrame(client.out, answer);
}

void SocketService::handlePicture(Client &client, std::string_view frame)
{
    RoutedFrame routed;
    if (const char *fault = decodePicture(frame, routed)) {
        garbage(client, std::string("picture that does not check out (") + fault + ")");
        return;
    }
    // The service logs a picture it refuses (not the sender's to send).
    m_service.relayFrame(client.connection, routed.kind, routed.picture);
}

void SocketService::garbage(Client &client, const std::string &what)
{
    ++client.garbage;
    if (client.garbage == 1)
        logLine(clientName(client.connection) + ": dropped a " + what
                + "; further malformed frames are counted");
    if (client.garbage >= limits::GarbageFrames)
        drop(client,
             std::to_string(client.garbage)
                 + " malformed frames (undecodable, no request, or a bad picture)");
}

void SocketService::collectEvents(Client &client)
{
    if (!client.queue->hasEvents())
        return;
    client.queue->takeAll(m_events);
    for (const Message &event : m_events) {
        if (!event.sameAs(m_lastEvent)) {
            m_lastEventFrame.clear();
            appendFrame(m_lastEventFrame, event);
            m_lastEvent = event;
        }
        client.out += m_lastEventFrame;
        Clock::time_point passed;
        if (event.type() == msg::EvAudio::Type && client.pictures->takeSoundTime(passed))
            client.soundInOut.emplace_back(client.out.size(), passed);
    }
    m_events.clear();
}

bool SocketService::hasOutput(const Client &client)
{
    return client.sent < client.out.size() || client.picture;
}

void SocketService::flush(Client &client)
{
    while (!client.closing) {
        std::string_view pending;
        bool picture = false;
        if (client.picture && client.pictureSent > 0) {
            // Begun: it goes whole before anything else.
            pending = std::string_view(*client.picture).substr(client.pictureSent);
            picture = true;
        } else if (client.sent < client.out.size()) {
            pending = std::string_view(client.out).substr(client.sent);
        } else if (client.picture) {
            pending = *client.picture;
            picture = true;
        } else {
            RoutedFrame next;
            if (!client.pictures->take(next))
                break;
            client.picture = m_wires.frameOf(next);
            client.pictureSent = 0;
            // Events the service posted before the picture (a share's OnAsBegin before its
            // pictures) go ahead of it.
            collectEvents(client);
            continue;
        }
        const ssize_t sent = ::send(
            client.socket.get(), pending.data(), pending.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                drop(client, "");
            break;
        }
        if (picture) {
            client.pictureSent += static_cast<std::size_t>(sent);
            if (client.pictureSent == client.picture->size()) {
                client.picture.reset();
                client.pictureSent = 0;
            }
        } else {
            client.sent += static_cast<std::size_t>(sent);
            soundSent(client);
        }
    }
    if (client.sent == client.out.size()) {
        // Empty: a buffer grown by a peak goes back.
        if (client.out.capacity() > KeptOutBytes)
            std::string().swap(client.out);
        client.out.clear();
        client.sent = 0;
    } else if (client.out.size() - client.sent > limits::ClientBacklogBytes) {
        drop(client, "it does not read what the service sends");
    } else if (client.sent > client.out.size() / 2) {
        client.out.erase(0, client.sent);
        for (auto &[end, passed] : client.soundInOut)
            end -= client.sent;
        client.sent = 0;
    }
}

void SocketService::soundSent(Client &client)
{
    if (client.soundInOut.empty() || client.soundInOut.front().first > client.sent)
        return;
    const Clock::time_point now = Clock::now();
    while (!client.soundInOut.empty() && client.soundInOut.front().first <= client.sent) {
        const double ms
            = std::chrono::duration<double, std::milli>(now - client.soundInOut.front().second)
                  .count();
        m_soundDelayMinute.add(ms);
        m_soundDelayAll.add(ms);
        client.soundInOut.pop_front();
    }
    if (now - m_soundDelayLogged < std::chrono::minutes(1))
        return;
    if (m_soundDelayLogged != Clock::time_point{}) {
        logFormat("sound to listeners in the last minute: %llu packets, delay at the service p50 "
                  "%.1f ms, p99 %.1f ms, max %.1f ms; since the start: %llu packets, p50 %.1f "
                  "ms, p99 %.1f ms, max %.1f ms",
                  static_cast<unsigned long long>(m_soundDelayMinute.count()),
                  m_soundDelayMinute.quantile(0.5),
                  m_soundDelayMinute.quantile(0.99),
                  m_soundDelayMinute.maxMs(),
                  static_cast<unsigned long long>(m_soundDelayAll.count()),
                  m_soundDelayAll.quantile(0.5),
                  m_soundDelayAll.quantile(0.99),
                  m_soundDelayAll.maxMs());
    }
    m_soundDelayMinute.clear();
    m_soundDelayLogged = now;
}

void SocketService::drop(Client &client, const std::string &why)
{
    if (client.closing)
        return;
    if (!why.empty())
        logLine(clientName(client.connection) + " dropped: " + why);
    client.closing = true;
}

} // namespace pramox
