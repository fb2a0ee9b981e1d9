#pragma once

#include "frameworks/libPramoxOSX/src/ClassService.h"
#include "frameworks/libPramoxOSX/src/Frame.h"
#include "frameworks/libPramoxOSX/src/Socket.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace pramox {

// Serves a ClassService to clients on this machine over TCP (the program orvandale-classd).
// One I/O thread does everything: it accepts connections, reads request frames, has the
// service handle them, and writes back the reply and every event the service posts into the
// connection's queue, in order. A closed socket takes its user out of its class.
//
// Pictures go both ways as picture frames: a client's to the service, which checks them and
// relays them (ClassService::relayFrame), and the ones relayed to a client out on its socket
// after the events that came before them. A client that is behind on reading skips pictures
// (never messages) until it has caught up.
//
// What a client sends is checked at the socket: a frame that does not decode, or that is no
// request, is answered refused with a log line; a picture that does not check out is dropped
// with a log line; a length above the limit, a line that ends
// inside a frame, or a client that lets more than limits::ClientBacklogBytes pile up unread ends
// that connection with a log line. The service goes on with the others.
class SocketService
{
public:
    // Listens on address (port 0: a free one); null when it cannot.
    static std::unique_ptr<SocketService> start(ClassService &service, sockaddr_in address);
    SocketService(ClassService &service, Fd listener, const sockaddr_in &address);
    ~SocketService();
    SocketService(const SocketService &) = delete;
    SocketService &operator=(const SocketService &) = delete;

    // "127.0.0.1:<port>"
    std::string address() const { return addressText(m_address); }

private:
    class PictureOutbox;

    struct Client
    {
        int64_t connection = 0;
        Fd socket;
        FrameReader reader;
        std::string out;
        std::size_t sent = 0;
        std::shared_ptr<EventQueue> queue;
        std::shared_ptr<PictureOutbox> pictures;
        bool closing = false;
    };

    void run();
    void accept();
    void read(Client &client);
    void handleFrame(Client &client, const std::string &frame);
    void handlePicture(Client &client, const std::string &frame);
    void collectEvents(Client &client);
    void flush(Client &client);
    void drop(Client &client, const std::string &why);

    ClassService &m_service;
    const Fd m_listener;
    const sockaddr_in m_address;
    Waker m_waker;
    std::atomic<bool> m_stopping{false};
    std::vector<std::unique_ptr<Client>> m_clients; // I/O thread only
    std::vector<Message> m_events;                  // I/O thread only
    std::vector<RoutedFrame> m_pictures;            // I/O thread only
    std::thread m_thread;
};

} // namespace pramox
