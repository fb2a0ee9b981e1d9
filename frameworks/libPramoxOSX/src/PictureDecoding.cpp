/*
 * Queues incoming pictures on the caller's thread and decodes them in order on one worker. take()
 * and run() share the queue and the per-stream state under m_mutex, while handOn() runs with it
 * released, so the decoders belong to the worker alone. restart() therefore leaves them untouched
 * and raises m_line; the worker discards its decoders once it sees that its own number differs.
 */
#include "frameworks/libPramoxOSX/src/PictureDecoding.h"

#include "frameworks/libPramoxOSX/src/Log.h"

#include <algorithm>

namespace pramox {

namespace {
// Only a Vp8 picture that is no key frame builds on earlier ones; anything else can begin a stream
// afresh and so ends its broken state.
bool followsOn(const RoutedFrame &frame)
{
    return frame.picture->coding == PictureCoding::Vp8 && !frame.picture->keyFrame;
}
} // namespace

// m_thread is declared last, so the other members exist before run() starts to use them.
PictureDecoding::PictureDecoding(std::shared_ptr<FrameReceiver> frames, AskKeyFrame askKeyFrame)
    : m_frames(std::move(frames))
    , m_askKeyFrame(std::move(askKeyFrame))
    , m_thread([this] { run(); })
{}

PictureDecoding::~PictureDecoding()
{
    stop();
}

void PictureDecoding::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_waiting.clear();
    }
    m_wake.notify_all();
    // A second call, such as the destructor's after an explicit stop(), finds nothing left to
    // join.
    if (m_thread.joinable())
        m_thread.join();
}

bool PictureDecoding::askDueLocked(Stream &stream)
{
    const Clock::time_point now = Clock::now();
    // The default time point stands for never asked, so a stream's first request is due at once.
    if (stream.askedAt != Clock::time_point() && now - stream.askedAt < KeyFrameAskInterval)
        return false;
    stream.askedAt = now;
    return true;
}

void PictureDecoding::take(RoutedFrame frame)
{
    const StreamKey key{frame.userId, frame.kind};
    bool ask = false;
    bool behind = false;
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return;
        Stream &stream = m_streams[key];
        if (stream.broken && !followsOn(frame))
            stream.broken = false;
        // With 16 waiting, the 17th picture clears them. If it can stand alone it is queued as the
        // only one; if it builds on the dropped ones, the stream is broken.
        if (!stream.broken && stream.waiting >= WaitingPerStream) {
            std::erase_if(m_waiting, [&](const RoutedFrame &waiting) {
                return waiting.userId == key.first && waiting.kind == key.second;
            });
            stream.waiting = 0;
            stream.broken = followsOn(frame);
            behind = true;
        }
        if (stream.broken) {
            ask = askDueLocked(stream);
        } else {
            ++stream.waiting;
            m_waiting.push_back(std::move(frame));
        }
    }
    if (behind)
        logLine("the pictures of user " + std::to_string(key.first)
                + " came faster than they were decoded; the waiting ones were dropped");
    if (ask)
        m_askKeyFrame(key.first, key.second);
    else
        m_wake.notify_one();
}

void PictureDecoding::restart()
{
    {
        std::lock_guard lock(m_mutex);
        m_waiting.clear();
        m_streams.clear();
        ++m_line;
    }
    m_wake.notify_one();
}

void PictureDecoding::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_waiting.empty(); });
        if (m_stopping)
            return;
        // Checked under the mutex after the wait, so a new line's first picture never meets a
        // decoder of the old line.
        if (m_decodersLine != m_line) {
            m_decoders.clear();
            m_decodersLine = m_line;
        }
        RoutedFrame frame = std::move(m_waiting.front());
        m_waiting.pop_front();
        const StreamKey key{frame.userId, frame.kind};
        --m_streams[key].waiting;
        lock.unlock();
        const bool handed = handOn(frame);
        lock.lock();
        // A restart during the decode makes the numbers differ; the failure then concerns the old
        // line and asks for nothing.
        if (handed || m_stopping || m_decodersLine != m_line)
            continue;
        const bool ask = askDueLocked(m_streams[key]);
        // The callback runs unlocked, so it cannot deadlock by coming back to take().
        lock.unlock();
        if (ask)
            m_askKeyFrame(key.first, key.second);
        lock.lock();
    }
}

bool PictureDecoding::handOn(RoutedFrame &frame)
{
    if (frame.picture->coding == PictureCoding::Vp8) {
        auto &decoder = m_decoders[{frame.userId, frame.kind}];
        if (!decoder)
            decoder = std::make_unique<Vp8Decoder>();
        PicturePtr decoded;
        const Vp8Decoder::Result result = decoder->decode(*frame.picture, decoded);
        if (result != Vp8Decoder::Result::Picture) {
            if (result == Vp8Decoder::Result::Broken)
                logLine("dropped a coded picture from the class service that does not decode");
            return false;
        }
        frame.picture = std::move(decoded);
    }
    if (m_frames)
        m_frames->receive(frame);
    return true;
}

} // namespace pramox
