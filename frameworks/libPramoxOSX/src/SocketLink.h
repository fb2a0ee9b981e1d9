#pragma once

#include "frameworks/libPramoxOSX/src/EventQueue.h"
#include "frameworks/libPramoxOSX/src/Frame.h"
#include "frameworks/libPramoxOSX/src/PictureDecoding.h"
#include "frameworks/libPramoxOSX/src/PictureSlots.h"
#include "frameworks/libPramoxOSX/src/ServiceLink.h"
#include "frameworks/libPramoxOSX/src/Socket.h"
#include "frameworks/libPramoxOSX/src/Vp8Encoder.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace pramox {

// A client's line to a class service on this machine over a TCP socket (the service program
// orvandale-classd). Requests go out as frames (Frame.h) on the caller's thread, which waits for
// the reply. The line's reader thread reads everything the service sends: the reply to the
// waiting call, events, which it posts into the client's queue, and pictures, which it checks and
// hands on to be decoded (below); no Qt event loop is involved. It waits in the read
// itself, so what arrives costs one system call. A picture that does not check out is dropped
// with a log line and the line goes on.
//
// A call never holds its caller longer than CallWait, short enough that a window calling on its
// main thread never freezes on a stalled service: waiting for the line, connecting, writing (the
// request and the rest of a picture that has begun to go out) and waiting for the reply all
// count. A call that runs out of time answers refused, msg::NotSent when it never went out on a
// line that is there, or msg::Unanswered when its request went out whole (the service may still
// do it). Then the line stays and the late reply is dropped when it comes; until the service is
// heard from again, further calls are refused at once instead of each waiting out its time on a
// service that is stalled. Half a request starts the line afresh, since the rest of a frame would
// otherwise reach the service inside the next one.
//
// A thread that is no window's (an upload) may call with a longer wait of its own
// (callWaiting): its call goes out also while the service has left a call unanswered. Calls of
// several threads go out one at a time and wait for their answers side by side, which the
// service gives in the order of the requests.
//
// The client's pictures never wait for the socket: sendFrame leaves the picture in its stream's
// slot (one for the camera, the media file and the share each) and returns, and the line's
// writer thread writes it as the socket takes it. While the socket is full the slot's picture is
// replaced by each newer one of its stream (lossy, newest wins); a
// picture begun is finished before anything else goes out, by the writer thread or by the next
// request. Sound (sendAudio) goes out at once on the calling thread when nothing else is being
// written (the writer thread may be coding a picture); else it waits ahead of the waiting
// picture: up to WaitingAudioFrames frames wait, the oldest making way for the newest. Sound the
// service passes on (EvAudio) goes from the reader thread straight to the client's frame
// receiver; the reader asks for the scheduling of a thread that hands sound on, just below the
// sound threads (SoundThreadPriority.h).
//
// A camera's and a share's pictures travel coded (VP8 in real time, Vp8Encoder; a share with the
// coder's screen tools and more bits, the auxiliary camera on the share's path with it): the
// writer thread codes each picture as it takes it to go out, so every coded frame goes and the
// stream has no gaps on this side. A media file's pictures come coded by the service's player.
// The reader thread hands the pictures it takes to a decoding thread of their own
// (PictureDecoding), which decodes the coded ones in order and hands them to the frame receiver,
// so sound never waits behind a picture being decoded; the receiver gets the same pictures as
// ever. A stream the decoding cannot follow (it began before this client came, the service
// dropped pictures for a client that was behind, or the decoding fell behind) makes the line ask
// the service for a key frame (KeyFrameWanted, ahead of pictures, at most every
// KeyFrameAskInterval a stream); the service passes the wish to the sender's line
// (EvKeyFrameWanted), whose next picture of that stream is then a key frame (one at most every
// KeyFrameAskInterval, however many ask).
//
// When the socket drops (or cut() cuts it), a waiting call answers refused and EvLineLost goes
// into the queue. While the client is in a class (stayConnected) the reader thread tries to connect
// again every RetryInterval until it succeeds (not while cut), then posts EvLineBack; otherwise
// the line stays down until the next call connects it again (the service sends connections that
// have not joined away after a while). A frame of the service that does not decode is dropped
// with a log line; a length above the limit ends the line.
class SocketLink : public ServiceLink
{
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds RetryInterval{250};
    // How long opening the line may try to connect.
    static constexpr std::chrono::seconds ConnectTimeout{15};
    // How long a call may take; a test may set another (setCallTimeout).
    static constexpr std::chrono::milliseconds CallWait{350};
    // A request never waits for the socket past this, whatever deadline a test sets.
    static constexpr std::chrono::seconds CallCap{15};
    // The line's own heart beat, while the client is in a class: after PingAfter without a byte
    // from the service the line asks it something small; a service that then stays silent for
    // SilenceLimit (stopped, or hung) is taken for gone, as a dropped line is.
    static constexpr std::chrono::milliseconds PingAfter{1000};
    static constexpr std::chrono::milliseconds SilenceLimit{4000};
    static constexpr std::size_t WaitingAudioFrames = 10;
    static constexpr std::chrono::milliseconds KeyFrameAskInterval
        = PictureDecoding::KeyFrameAskInterval;

    // A line to the service at address, or null when it cannot be reached now (within
    // ConnectTimeout).
    static std::unique_ptr<SocketLink> open(const sockaddr_in &address,
                                            std::shared_ptr<EventQueue> queue,
                                            std::shared_ptr<FrameReceiver> frames = nullptr);
    ~SocketLink() override;

    Message call(const Message &request) override;
    Message callWaiting(const Message &request, std::chrono::milliseconds wait) override;
    void post(const Message &request) override;
    bool awaitingService() const override { return m_unanswered.load(); }
    void cut() override;
    void letBack() override;
    bool sendFrame(FrameKind kind, const PicturePtr &picture) override;
    bool sendAudio(const AudioPacket &packet) override;
    void stayConnected(bool on) override;
    void rest() override;
    // Another deadline for calls (tests).
    void setCallTimeout(std::chrono::milliseconds timeout) { m_callTimeout = timeout; }
    // Faults a test makes happen where the timing of a busy machine makes them rare: the hook
    // answers whether the fault strikes the request.
    enum class Fault {
        CallLockTimedOut, // other calls held the line past this call's wait
    };
    using FaultHook = std::function<bool(Fault fault, const Message &request)>;
    void setFaultHook(FaultHook hook) { m_faultHook = std::move(hook); }

    SocketLink(const sockaddr_in &address,
               std::shared_ptr<EventQueue> queue,
               std::shared_ptr<FrameReceiver> frames,
               Fd socket);

private:
    enum class Sent {
        Whole, // the request went out
        None,  // nothing of it went out: the service took no bytes before the deadline
        Part,  // the line broke or half of it went out
    };
    // A call that waits for its answer until wait has passed; a patient one goes out also while
    // the service has left a call unanswered.
    Message callFor(const Message &request, std::chrono::milliseconds wait, bool patient);
    // Writes the rest of a picture begun, then the request, until deadline.
    Sent sendRequest(const std::string &bytes, Clock::time_point deadline);
    void readLoop();
    void writeLoop();
    // Waits for what the socket brings and reads it; false when the line has ended.
    bool readSocket(int fd);
    // Waits until the socket has something to read, the line ends or the line's heart beat is
    // due (a ping, the end of a silence), with no wake-ups in between. False when the service
    // has been silent too long.
    bool awaitService(int fd);
    // Asks the service something small, without waiting for the socket: the ping waits in its
    // slot for the writer thread or the next request.
    void ping();
    // A frame's bytes, viewed in the reader's buffer.
    void take(std::string_view frame);
    void takePicture(std::string_view frame);
    // Asks the service for a key frame of the stream (decoding or reader thread): with the sound.
    void askKeyFrame(int64_t userId, FrameKind kind);
    // The picture as it goes out: a camera's and a share's coded (writer thread); null for a
    // still desktop's picture that need not go (Vp8Encoder::worthCoding).
    PicturePtr coded(const RoutedFrame &frame);
    void lineLost();
    // Connects again before deadline; true when the line is up, also when another thread brought
    // it back first. Posts EvLineBack when it connected a line the client stays in a class on.
    bool reconnect(Clock::time_point deadline);
    // Ends the socket; the reader thread sees it end and lets the line go (lineLost).
    void shutdownLocked();
    // Writes what the socket takes of the picture begun and of the one waiting in the slot,
    // without blocking; soundOnly: only the ping and the sound that wait, when the send lock is
    // free and no picture is half written (on the socket of the moment: fd is not used).
    enum class Flush {
        Done,     // nothing is left to write
        Pending,  // more to write when the socket takes it
        Deferred, // a request is going out: the caller wakes the writer thread when it is done
        Broken,   // the line broke
    };
    Flush flushPictures(int fd, bool soundOnly = false);

    const sockaddr_in m_address;
    std::chrono::milliseconds m_callTimeout = CallWait;
    FaultHook m_faultHook;
    const std::shared_ptr<EventQueue> m_queue;
    const std::shared_ptr<FrameReceiver> m_frames;
    Waker m_waker;
    FrameReader m_reader;                         // reader thread only
    Clock::time_point m_lastHeard = Clock::now(); // reader thread only
    bool m_pinged = false;                        // reader thread only: a ping waits for its answer
    // A stream this client sends coded: its camera, and its share (or auxiliary camera).
    struct Outgoing
    {
        Outgoing(uint32_t bitrateKbps, Vp8Encoder::Content content)
            : encoder(bitrateKbps, content)
        {}
        Vp8Encoder encoder;             // writer thread only
        Clock::time_point lastKeyFrame; // writer thread only: the last key frame asked of it
        std::atomic<bool> keyWanted{false};
    };
    Outgoing m_camera{Vp8Encoder::DefaultBitrateKbps, Vp8Encoder::Content::Camera};
    Outgoing m_share{Vp8Encoder::ScreenBitrateKbps, Vp8Encoder::Content::Screen};
    Outgoing *outgoing(FrameKind kind);

    // One request goes out at a time; a call waits for its answer without it, so that calls of
    // several threads are answered in turn.
    std::timed_mutex m_callMutex;
    // A call gave up on its reply and nothing has come from the service since: calls are refused
    // at once. Set by callers, cleared by the reader thread and when the line is let go.
    std::atomic<bool> m_unanswered{false};
    std::mutex m_sendMutex; // held while bytes are written and while the socket is replaced
    std::string m_picture;  // guarded by m_sendMutex: a picture frame that has begun to go out
    std::size_t m_pictureSent = 0;
    std::string m_codedFrame;  // guarded by m_sendMutex: a coded picture's frame, next to go out
    uint64_t m_lineNumber = 0; // guarded by m_sendMutex: one up with every line let go
    std::string m_coding;      // writer thread only: the frame of the picture being coded
    std::atomic<bool> m_flushDeferred{false}; // the writer thread found the send lock taken
    // Guards m_nextPictures, m_audio and m_pingWaiting; nothing else is locked under it.
    std::mutex m_slotMutex;
    bool m_pingWaiting = false;      // a ping waits to go out, ahead of everything else
    PictureSlots m_nextPictures;     // the newest picture of each stream that waits to go out
    std::deque<std::string> m_audio; // frames of sound that wait to go out, oldest first
    std::mutex m_mutex;              // guards what follows
    std::condition_variable m_changed;
    Fd m_socket;
    // Sockets the line has let go, closed by the writer thread once it waits on none of them.
    std::vector<Fd> m_retired;
    bool m_up = true;
    bool m_ending = false; // the socket was shut down and the reader has yet to let it go
    bool m_held = false;
    bool m_stayConnected = false;
    bool m_resting = false; // the line was let go by rest(): its end is no news for the client
    bool m_stopping = false;
    // The answers still to come, in the order their requests went out: the number of the call
    // that waits for each, or 0 for one nobody takes (a posted request's, a ping's, a call's that
    // gave up), which is dropped. Answers taken from the line wait in m_answers for their calls.
    std::deque<uint64_t> m_claims;
    std::map<uint64_t, Message> m_answers;
    uint64_t m_nextCall = 1;

    // Ends before what it asks through (the sound's slot and the waker) goes.
    PictureDecoding m_decoding{
        m_frames, [this](int64_t userId, FrameKind kind) { askKeyFrame(userId, kind); }};

    std::thread m_readerThread;
    std::thread m_writerThread;
};

} // namespace pramox
