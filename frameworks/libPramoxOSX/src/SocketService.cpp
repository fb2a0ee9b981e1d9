#include "frameworks/libPramoxOSX/src/SocketService.h"

#include "frameworks/libPramoxOSX/src/AllMessages.h"
#include "frameworks/libPramoxOSX/src/Limits.h"
#include "frameworks/libPramoxOSX/src/Log.h"

#include <algorithm>
#include <cerrno>
#include <mutex>

#include <poll.h>
#include <sys/socket.h>

namespace pramox {

namespace {

constexpr std::size_t ServiceReadChunk = 64 * 1024;
// Bytes read from one client before the others get their turn.
constexpr std::size_t ReadPerTurn = 1024 * 1024;
// Pictures that wait for one client; older ones make way for newer ones.
constexpr std::size_t WaitingPictures = 8;
// A picture goes out only while fewer unsent bytes than this wait for the client.
constexpr std::size_t PictureBacklogBytes = 16 * 1024 * 1024;

} // namespace

// The pictures the service relays to one client, taken up by the I/O thread. receive is called
// with the service's lock held, on whatever thread sent the picture.
class SocketService::PictureOutbox : public FrameReceiver
{
public:
    explicit PictureOutbox(Waker &waker)
        : m_waker(waker)
    {}

    void receive(const RoutedFrame &frame) override
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_frames.size() >= WaitingPictures)
                m_frames.erase(m_frames.begin());
            m_frames.push_back(frame);
        }
        m_waker.wake();
    }

    void takeAll(std::vector<RoutedFrame> &out)
    {
        std::lock_guard lock(m_mutex);
        out.swap(m_frames);
        m_frames.clear();
    }

private:
    Waker &m_waker;
    std::mutex m_mutex;
    std::vector<RoutedFrame> m_frames;
};

std::unique_ptr<SocketService> SocketService::start(ClassService &service, sockaddr_in address)
{
    Fd listener = listenOn(address);
    if (!listener.valid()) {
        logLine("the class service cannot listen on " + addressText(address));
        return nullptr;
    }
    return std::make_unique<SocketService>(service, std::move(listener), address);
}

SocketService::SocketService(ClassService &service, Fd listener, const sockaddr_in &address)
    : m_service(service)
    , m_listener(std::move(listener))
    , m_address(address)
{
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

void SocketService::run()
{
    std::vector<pollfd> fds;
    while (!m_stopping) {
        fds.clear();
        fds.push_back({m_listener.get(), POLLIN, 0});
        fds.push_back({m_waker.fd(), POLLIN, 0});
        for (const auto &client : m_clients) {
            const short events = client->out.size() > client->sent ? POLLIN | POLLOUT : POLLIN;
            fds.push_back({client->socket.get(), events, 0});
        }
        if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) {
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
        for (const auto &client : m_clients) {
            if (!client->closing) {
                collectEvents(*client);
                flush(*client);
            }
        }
        std::erase_if(m_clients, [this](const std::unique_ptr<Client> &client) {
            if (!client->closing)
                return false;
            m_service.disconnect(client->connection);
            return true;
        });
    }
}

void SocketService::accept()
{
    for (;;) {
        Fd socket(::accept4(m_listener.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!socket.valid())
            return;
        if (m_clients.size() >= limits::SocketClients) {
            logLine("refused a connection: the class service has too many");
            continue;
        }
        auto client = std::make_unique<Client>();
        client->socket = std::move(socket);
        client->queue = std::make_shared<EventQueue>(false, [this] { m_waker.wake(); });
        client->pictures = std::make_shared<PictureOutbox>(m_waker);
        client->connection = m_service.connect(client->queue, client->pictures);
        m_clients.push_back(std::move(client));
    }
}

void SocketService::read(Client &client)
{
    char buffer[ServiceReadChunk];
    std::size_t total = 0;
    while (!client.closing && total < ReadPerTurn) {
        const ssize_t got = ::recv(client.socket.get(), buffer, sizeof buffer, 0);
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
        client.reader.add(buffer, static_cast<std::size_t>(got));
        std::string frame;
        bool picture = false;
        while (!client.closing && client.reader.next(frame, picture)) {
            if (picture)
                handlePicture(client, frame);
            else
                handleFrame(client, frame);
        }
        if (client.reader.failed())
            drop(client, "a frame's length is above the limit");
    }
}

void SocketService::handleFrame(Client &client, const std::string &frame)
{
    Message request;
    Message answer;
    if (!decodeMessage(frame, request)) {
        logLine("client " + std::to_string(client.connection) + ": dropped a malformed frame of "
                + std::to_string(frame.size()) + " bytes");
        answer = reply(false);
    } else if (!isRequest(request.type())) {
        logLine("client " + std::to_string(client.connection)
                + ": dropped a frame that is no request (type " + std::to_string(request.type())
                + ")");
        answer = reply(false);
    } else {
        answer = m_service.handle(client.connection, request);
    }
    // The events the request caused go out before its reply, in the order they were posted.
    collectEvents(client);
    appendFrame(client.out, answer);
}

void SocketService::handlePicture(Client &client, const std::string &frame)
{
    RoutedFrame routed;
    if (const char *fault = decodePicture(frame, routed)) {
        logLine("client " + std::to_string(client.connection) + ": dropped a picture: " + fault);
        return;
    }
    // The service logs a picture it refuses (not the sender's to send).
    m_service.relayFrame(client.connection, routed.kind, routed.picture);
}

void SocketService::collectEvents(Client &client)
{
    if (client.queue->hasEvents()) {
        client.queue->takeAll(m_events);
        for (const Message &event : m_events)
            appendFrame(client.out, event);
        m_events.clear();
    }
    // After the events: a share's pictures follow its OnAsBegin.
    client.pictures->takeAll(m_pictures);
    for (const RoutedFrame &frame : m_pictures) {
        if (client.out.size() - client.sent < PictureBacklogBytes)
            appendPicture(client.out, frame);
    }
    m_pictures.clear();
}

void SocketService::flush(Client &client)
{
    while (client.sent < client.out.size()) {
        const ssize_t sent = ::send(client.socket.get(),
                                    client.out.data() + client.sent,
                                    client.out.size() - client.sent,
                                    MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                drop(client, "");
            break;
        }
        client.sent += static_cast<std::size_t>(sent);
    }
    if (client.sent == client.out.size()) {
        client.out.clear();
        client.sent = 0;
    } else if (client.out.size() - client.sent > limits::ClientBacklogBytes) {
        drop(client, "it does not read what the service sends");
    } else if (client.sent > client.out.size() / 2) {
        client.out.erase(0, client.sent);
        client.sent = 0;
    }
}

void SocketService::drop(Client &client, const std::string &why)
{
    if (client.closing)
        return;
    if (!why.empty())
        logLine("client " + std::to_string(client.connection) + " dropped: " + why);
    client.closing = true;
}

} // namespace pramox
