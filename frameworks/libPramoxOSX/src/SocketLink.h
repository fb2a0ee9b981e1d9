#pragma once

#include "frameworks/libPramoxOSX/src/EventQueue.h"
#include "frameworks/libPramoxOSX/src/Frame.h"
#include "frameworks/libPramoxOSX/src/ServiceLink.h"
#include "frameworks/libPramoxOSX/src/Socket.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace pramox {

// A client's line to a class service on this machine over a TCP socket (the service program
// orvandale-classd). Requests go out as frames (Frame.h) on the caller's thread, which waits for
// the reply. The line's own I/O thread reads everything the service sends: the reply to the
// waiting call, events, which it posts into the client's queue, and pictures, which it checks and
// hands to the client's frame receiver; no Qt event loop is involved. A picture that does not
// check out is dropped with a log line and the line goes on.
//
// The client's pictures never wait for the socket: sendFrame leaves the picture in a one-picture
// slot and returns, and the I/O thread writes it as the socket takes it. While the socket is
// full the slot's picture is replaced by each newer one (lossy, newest wins); a picture begun is
// finished before anything else goes out, by the I/O thread or by the next request.
//
// When the socket drops (or cut() cuts it), a waiting call answers refused, EvLineLost goes into
// the queue, and the I/O thread tries to connect again every RetryInterval until it succeeds
// (not while cut), then posts EvLineBack. A frame of the service that does not decode is dropped
// with a log line; a length above the limit ends the line.
class SocketLink : public ServiceLink
{
public:
    static constexpr std::chrono::milliseconds RetryInterval{250};
    static constexpr std::chrono::seconds CallTimeout{15};

    // A line to the service at address, or null when it cannot be reached now.
    static std::unique_ptr<SocketLink> open(const sockaddr_in &address,
                                            std::shared_ptr<EventQueue> queue,
                                            std::shared_ptr<FrameReceiver> frames = nullptr);
    ~SocketLink() override;

    Message call(const Message &request) override;
    void cut() override;
    void letBack() override;
    bool sendFrame(FrameKind kind, const PicturePtr &picture) override;

    SocketLink(const sockaddr_in &address,
               std::shared_ptr<EventQueue> queue,
               std::shared_ptr<FrameReceiver> frames,
               Fd socket);

private:
    void run();
    // Reads what the socket holds; false when the line has ended.
    bool readSocket(int fd);
    void take(std::string &frame);
    void takePicture(const std::string &frame);
    void lineLost();
    bool reconnect();
    void shutdownLocked();
    // Writes what the socket takes of the picture begun and of the one waiting in the slot,
    // without blocking.
    enum class Flush {
        Done,    // nothing is left to write
        Pending, // more to write when the socket takes it
        Broken,  // the line broke
    };
    Flush flushPictures(int fd);

    const sockaddr_in m_address;
    const std::shared_ptr<EventQueue> m_queue;
    const std::shared_ptr<FrameReceiver> m_frames;
    Waker m_waker;
    FrameReader m_reader; // I/O thread only

    std::mutex m_callMutex; // one call at a time
    std::mutex m_sendMutex; // held while bytes are written and while the socket is replaced
    std::string m_picture;  // guarded by m_sendMutex: a picture frame that has begun to go out
    std::size_t m_pictureSent = 0;
    std::mutex m_slotMutex;    // guards m_nextPicture only; nothing else is locked under it
    RoutedFrame m_nextPicture; // the newest picture that waits to go out
    std::mutex m_mutex;        // guards what follows
    std::condition_variable m_changed;
    Fd m_socket;
    bool m_up = true;
    bool m_held = false;
    bool m_stopping = false;
    bool m_awaiting = false;
    std::optional<Message> m_reply;

    std::thread m_thread;
};

} // namespace pramox
