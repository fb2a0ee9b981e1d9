#pragma once

#include "frameworks/libPramoxOSX/src/ClassService.h"
#include "frameworks/libPramoxOSX/src/DelayAccount.h"
#include "frameworks/libPramoxOSX/src/Frame.h"
#include "frameworks/libPramoxOSX/src/Limits.h"
#include "frameworks/libPramoxOSX/src/PictureWires.h"
#include "frameworks/libPramoxOSX/src/Socket.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace pramox {

// How many connections the socket service serves, and how it treats the ones that have not
// joined a class yet: they have a cap of their own, so that connections that never join cannot
// keep the clients of a class out, and a short time to join.
struct SocketServiceLimits
{
    std::size_t joinedConnections = limits::SocketClients;
    std::size_t waitingConnections = limits::WaitingSocketClients;
    std::chrono::milliseconds joinTime{limits::JoinTimeMs};
    // How long accepting stops when the process has no file descriptor left for a connection.
    std::chrono::milliseconds acceptPause{1000};
};

// Serves a ClassService to clients on this machine over TCP (the program orvandale-classd).
// One I/O thread does everything: it accepts connections, reads request frames, has the
// service handle them, and writes back the reply and every event the service posts into the
// connection's queue, in order. A closed socket takes its user out of its class. Since the class's
// sound goes through that thread, it asks for the scheduling of a thread that hands sound on
// (SoundThreadPriority.h): on a busy machine a speaker's packets would otherwise wait in the socket
// while it waits for a core, and reach the listeners together.
//
// Pictures go both ways as picture frames: a client's to the service, which checks them and
// relays them (ClassService::relayFrame), and the ones relayed to a client out on its socket.
// What goes out to a client goes by priority: answers, events and sound first, in order; a
// picture only when none of them waits (a picture that has begun is finished first, since frames
// never interleave). Pictures wait for a client in one slot a stream (PictureSlots), so that a
// client that is behind on reading gets each stream's newest picture and the older ones are
// dropped; a picture's frame is made once and every receiver sends it from the same bytes
// (PictureWires). Reading requests never waits on pictures: relaying one only leaves it in the
// receivers' slots. A coded picture (a camera's VP8) is relayed as the sender's line coded it:
// the service never decodes.
//
// Buffers grown by a peak go back once emptied: a client's outgoing bytes keep at most 256 KiB
// and its reader FrameReader::KeptBytes, so the service's memory comes back after a burst of
// large pictures or events.
//
// A connection that has not joined a class is read for a join only: a frame larger than a join
// (limits::JoinFrameBytes), any picture, more than limits::BytesBeforeJoin bytes, or no join
// within the join time ends it; another request is answered refused. Such connections have a cap
// of their own (SocketServiceLimits), beside the cap of those that joined: a new connection over
// it sends the oldest waiting one away and takes its place, so that idle connections cannot keep
// a join out; a join over the cap of those that joined is refused and its connection closed. When the process has no file descriptor left for a new connection, the
// service says so once and stops accepting for a while, then tries again.
//
// What a client sends is checked at the socket: a frame that does not decode, or that is no
// request, is answered refused; a picture that does not check out is dropped. The first such
// frame of a connection is logged, the others are counted, and limits::GarbageFrames of them end
// the connection with the count. A length above the limit, a line that ends inside a frame, or a
// client that lets more than limits::ClientBacklogBytes pile up unread ends that connection with
// a log line. The service goes on with the others.
class SocketService
{
public:
    // Listens on address (port 0: a free one); null when it cannot.
    static std::unique_ptr<SocketService>
    start(ClassService &service, sockaddr_in address, SocketServiceLimits limits = {});
    SocketService(ClassService &service,
                  Fd listener,
                  const sockaddr_in &address,
                  SocketServiceLimits limits = {});
    ~SocketService();
    SocketService(const SocketService &) = delete;
    SocketService &operator=(const SocketService &) = delete;

    // "127.0.0.1:<port>"
    std::string address() const { return addressText(m_address); }
    // Bytes the I/O thread's buffers hold (the clients' outgoing bytes and readers, the picture
    // frames it keeps), as of its last round.
    std::size_t bufferedBytes() const { return m_bufferedBytes.load(std::memory_order_relaxed); }

private:
    using Clock = std::chrono::steady_clock;
    class PictureOutbox;

    struct Client
    {
        int64_t connection = 0;
        Fd socket;
        FrameReader reader;
        std::string out; // answers, events and sound, in order
        std::size_t sent = 0;
        WireFrame picture; // the picture that goes out next, or has begun to
        std::size_t pictureSent = 0;
        std::shared_ptr<EventQueue> queue;
        std::shared_ptr<PictureOutbox> pictures;
        // The sound in out that has not gone yet: where each packet's frame ends in out, and when
        // the service passed the packet on.
        std::deque<std::pair<std::size_t, Clock::time_point>> soundInOut;
        bool joined = false;
        Clock::time_point joinBy;        // until joined
        std::size_t bytesBeforeJoin = 0; // read before it joined
        std::size_t garbage = 0;         // frames dropped as malformed
        bool closing = false;
    };

    void run();
    // Poll's timeout: until accepting resumes or the next connection runs out of time to join.
    int nextTimeout() const;
    void accept();
    void sendAwayLateJoiners();
    void read(Client &client);
    void handleFrame(Client &client, std::string_view frame);
    void handlePicture(Client &client, std::string_view frame);
    // A frame that was malformed, no request or a bad picture.
    void garbage(Client &client, const std::string &what);
    void collectEvents(Client &client);
    // Counts the delay of the sound that the last send took out of the client's buffer.
    void soundSent(Client &client);
    // Writes what the socket takes: answers, events and sound first, then pictures.
    void flush(Client &client);
    // Whether something waits to go out to the client.
    static bool hasOutput(const Client &client);
    std::size_t countBufferedBytes() const;
    void drop(Client &client, const std::string &why);
    // Wakes the I/O thread, unless it is the caller: it collects every client's events before it
    // waits again.
    void wakeFromElsewhere();

    ClassService &m_service;
    const Fd m_listener;
    const sockaddr_in m_address;
    const SocketServiceLimits m_limits;
    Waker m_waker;
    std::atomic<bool> m_stopping{false};
    std::atomic<std::thread::id> m_ioThread;
    std::vector<std::unique_ptr<Client>> m_clients; // I/O thread only, as is what follows
    std::size_t m_waiting = 0;                      // clients that have not joined
    std::size_t m_joined = 0;                       // clients that joined
    std::size_t m_madeWay = 0; // waiting connections sent away for newer ones in this run
    std::size_t m_refused = 0; // connections refused since the last accepted
    Clock::time_point m_acceptPausedUntil;
    bool m_acceptFailing = false;
    std::vector<Message> m_events;
    // The last event written out, and its frame: an event the service sent to many clients is
    // encoded once.
    Message m_lastEvent;
    std::string m_lastEventFrame;
    PictureWires m_wires;
    // The time from a sound packet passed on by the service to its send to each listener: in the
    // last minute and since the start, logged once a minute while sound goes.
    DelayAccount m_soundDelayMinute;
    DelayAccount m_soundDelayAll;
    Clock::time_point m_soundDelayLogged;
    std::atomic<std::size_t> m_bufferedBytes{0};
    std::thread m_thread;
};

} // namespace pramox
