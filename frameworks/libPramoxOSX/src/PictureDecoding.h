#pragma once

#include "frameworks/libPramoxOSX/src/FrameRelay.h"
#include "frameworks/libPramoxOSX/src/Vp8Decoder.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace pramox {

// The pictures a line receives, decoded on a thread of their own, so that the line's reader only
// takes what the socket brings and hands sound on at once. Pictures are handed to the frame
// receiver on this thread in the order they came; coded ones (Vp8Decoder) decoded first, others
// as they are. A stream that cannot be decoded (it began before this viewer came, or the service
// dropped pictures for a viewer that was behind) is dropped until its next key frame, and a key
// frame is asked for (askKeyFrame, at most every KeyFrameAskInterval a stream).
//
// A decoder that falls behind never grows a queue without bound: once WaitingPerStream pictures
// of one stream wait, the stream's waiting pictures are dropped and, as its chain is broken, so is
// each of its pictures that comes until a key frame; one is asked for at once, by the thread that
// takes the pictures.
class PictureDecoding
{
public:
    using Clock = std::chrono::steady_clock;
    using AskKeyFrame = std::function<void(int64_t userId, FrameKind kind)>;
    // About half a second of a camera.
    static constexpr std::size_t WaitingPerStream = 16;
    static constexpr std::chrono::milliseconds KeyFrameAskInterval{300};

    PictureDecoding(std::shared_ptr<FrameReceiver> frames, AskKeyFrame askKeyFrame);
    ~PictureDecoding();
    PictureDecoding(const PictureDecoding &) = delete;
    PictureDecoding &operator=(const PictureDecoding &) = delete;

    // Leaves the picture for the decoding thread; never waits for a decode.
    void take(RoutedFrame frame);
    // A new line: what waits is dropped and every stream begins afresh.
    void restart();
    // Ends the thread once the picture in hand is done; nothing is handed on or asked for after.
    void stop();

private:
    using StreamKey = std::pair<int64_t, FrameKind>;
    struct Stream
    {
        std::size_t waiting = 0;
        bool broken = false;       // dropped until a key frame comes
        Clock::time_point askedAt; // when a key frame was last asked for
    };
    void run();
    // Decodes or passes on one picture; false when a key frame is wanted (decoding thread).
    bool handOn(RoutedFrame &frame);
    // Whether a key frame of the stream may be asked for now, and notes that it is.
    bool askDueLocked(Stream &stream);

    const std::shared_ptr<FrameReceiver> m_frames;
    const AskKeyFrame m_askKeyFrame;
    std::mutex m_mutex; // guards what follows, up to the decoders
    std::condition_variable m_wake;
    std::deque<RoutedFrame> m_waiting;
    std::map<StreamKey, Stream> m_streams;
    uint64_t m_line = 0; // one up with every restart
    bool m_stopping = false;
    // Decoding thread only: each coded stream's decoder, of line m_decodersLine.
    std::map<StreamKey, std::unique_ptr<Vp8Decoder>> m_decoders;
    uint64_t m_decodersLine = 0;
    std::thread m_thread;
};

} // namespace pramox
