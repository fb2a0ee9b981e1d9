#pragma once

// Pictures as they cross the socket line (VP8, coded beforehand by the library's own coder), a
// source that decodes them at a fixed rate on a thread of its own as the library's reader does,
// and the anchor such a frame is held against: what any receiver must do with it.

#include "bench/ScreenDrawing.h"
#include "frameworks/libPramoxOSX/src/Vp8Decoder.h"
#include "frameworks/libPramoxOSX/src/Vp8Encoder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <libyuv/convert_argb.h>
#include <libyuv/scale_argb.h>

namespace CodedFrames {

// A loop of pictures of one size, coded as a sender's library codes them: a camera's, where the
// whole picture moves from frame to frame, or a shared desk's, which stays still but for a window
// of 320 × 200 being worked in (its content moves). The first is a key frame, so the loop decodes
// again from its start.
inline std::vector<pramox::PicturePtr> codedLoop(int width, int height, int frames, bool screen)
{
    pramox::Vp8Encoder encoder(
        screen ? pramox::Vp8Encoder::ScreenBitrateKbps : pramox::Vp8Encoder::DefaultBitrateKbps,
        screen ? pramox::Vp8Encoder::Content::Screen : pramox::Vp8Encoder::Content::Camera);
    const std::vector<uint8_t> desk = ScreenDrawing::rampFrame(width, height, 0);
    const int windowWidth = std::min(width, 320);
    const int windowHeight = std::min(height, 200);
    std::vector<pramox::PicturePtr> coded;
    for (int f = 0; f < frames; ++f) {
        const auto picture = pramox::Picture::make(width, height);
        if (screen) {
            std::memcpy(picture->bytes.data(), desk.data(), desk.size());
            const std::vector<uint8_t> window
                = ScreenDrawing::rampFrame(windowWidth, windowHeight, f);
            const std::size_t row = std::size_t(windowWidth) * 2;
            for (int y = 0; y < windowHeight; ++y)
                std::memcpy(picture->bytes.data() + (std::size_t(y) * width + 64) * 2,
                            window.data() + std::size_t(y) * row,
                            std::min<std::size_t>(row, std::size_t(width - 64) * 2));
        } else {
            const std::vector<uint8_t> ramp = ScreenDrawing::rampFrame(width, height, f);
            std::memcpy(picture->bytes.data(), ramp.data(), ramp.size());
        }
        if (pramox::PicturePtr frame = encoder.encode(*picture, int64_t(f) * 66 + 1))
            coded.push_back(std::move(frame));
    }
    return coded;
}

// A still shared desk (the same picture at every tick, `frames` ticks of 100 ms) as the line codes
// it: a picture where the coder finds one worth coding (the first, the few that sharpen it, then
// one a second), and null where nothing goes out.
inline std::vector<pramox::PicturePtr> stillDeskLoop(int width, int height, int frames)
{
    pramox::Vp8Encoder encoder(pramox::Vp8Encoder::ScreenBitrateKbps,
                               pramox::Vp8Encoder::Content::Screen);
    const std::vector<uint8_t> desk = ScreenDrawing::rampFrame(width, height, 0);
    const auto picture = pramox::Picture::make(width, height);
    std::memcpy(picture->bytes.data(), desk.data(), desk.size());
    std::vector<pramox::PicturePtr> coded;
    for (int f = 0; f < frames; ++f) {
        const int64_t timeMs = int64_t(f) * 100 + 1;
        coded.push_back(encoder.worthCoding(*picture, timeMs) ? encoder.encode(*picture, timeMs)
                                                              : nullptr);
    }
    return coded;
}

// Decodes a coded loop picture by picture, from its start again after its end; a null entry is a
// tick at which nothing came.
class LoopDecoder
{
public:
    explicit LoopDecoder(std::vector<pramox::PicturePtr> loop)
        : m_loop(std::move(loop))
    {}
    // The next decoded picture; null when it does not decode.
    pramox::PicturePtr next()
    {
        pramox::PicturePtr decoded;
        const pramox::PicturePtr &coded = m_loop[m_next++ % m_loop.size()];
        if (!coded || m_decoder.decode(*coded, decoded) != pramox::Vp8Decoder::Result::Picture)
            return nullptr;
        return decoded;
    }

private:
    std::vector<pramox::PicturePtr> m_loop;
    pramox::Vp8Decoder m_decoder;
    std::size_t m_next = 0;
};

// Decodes a coded loop at a fixed rate on a thread of its own and hands each picture to `post`,
// as the library's reader thread decodes and hands on what arrives. `pacingSeconds` counts the
// thread's CPU time outside decoding and posting (its sleep until the next frame is due), which
// is the sender's pacing, not the receiver's work.
class DecodingSource
{
public:
    using Post = std::function<void(const pramox::Picture &picture)>;
    DecodingSource(std::vector<pramox::PicturePtr> loop, int fps, Post post)
    {
        m_thread = std::thread([this, fps, loop = std::move(loop), post = std::move(post)] {
            LoopDecoder decoder(loop);
            const auto period = std::chrono::microseconds(1000000 / fps);
            auto next = std::chrono::steady_clock::now();
            double lastEnd = -1;
            while (m_running.load()) {
                const double start = ScreenDrawing::threadCpuSeconds();
                if (lastEnd >= 0)
                    m_pacingNs.fetch_add(int64_t((start - lastEnd) * 1e9));
                if (const pramox::PicturePtr picture = decoder.next())
                    post(*picture);
                m_sent.fetch_add(1);
                lastEnd = ScreenDrawing::threadCpuSeconds();
                m_workNs.fetch_add(int64_t((lastEnd - start) * 1e9));
                next += period;
                std::this_thread::sleep_until(next);
            }
        });
    }
    ~DecodingSource() { stop(); }
    void stop()
    {
        m_running = false;
        if (m_thread.joinable())
            m_thread.join();
    }
    int64_t sent() const { return m_sent.load(); }
    double pacingSeconds() const { return double(m_pacingNs.load()) / 1e9; }
    // The thread's CPU time decoding and posting, its pacing left out.
    double workSeconds() const { return double(m_workNs.load()) / 1e9; }

private:
    std::atomic<bool> m_running{true};
    std::atomic<int64_t> m_sent{0};
    std::atomic<int64_t> m_pacingNs{0};
    std::atomic<int64_t> m_workNs{0};
    std::thread m_thread;
};

// Where the anchor's copies and pictures land: the same buffers every frame, warm as a frame
// just received is (the decoder's pooled pictures come back to it the same way); or the next of
// a ring larger than the processor's caches (64 MiB of frames at least), so that every frame
// meets cold memory.
enum class Buffers {
    Warm,
    Cold
};

// Which part of the anchor's work runs: all of it, or the decoding alone (what the library's
// reader does before it hands a picture on).
enum class Steps {
    All,
    DecodeOnly
};

// What any receiver of a coded frame must do: decode it with the same coder, one memcpy of the
// picture, libyuv's 4:2:2 to ARGB conversion and its box-filtered scale to the view's pixels when
// the sizes differ.
class AnchorWork
{
public:
    AnchorWork(const std::vector<pramox::PicturePtr> &loop,
               int width,
               int height,
               int viewWidth,
               int viewHeight,
               Buffers buffers,
               Steps steps = Steps::All)
        : m_decoder(loop)
        , m_steps(steps)
        , m_width(width)
        , m_height(height)
        , m_viewWidth(viewWidth)
        , m_viewHeight(viewHeight)
        , m_frameBytes(std::size_t(width) * std::size_t(height) * 2)
    {
        const std::size_t ring
            = buffers == Buffers::Warm
                  ? 1
                  : std::max<std::size_t>(8, (std::size_t(64) << 20) / m_frameBytes);
        m_buffers.resize(ring);
        for (Set &set : m_buffers) {
            set.copy.resize(m_frameBytes);
            set.argb.resize(m_frameBytes * 2);
            set.scaled.resize(std::size_t(viewWidth) * std::size_t(viewHeight) * 4);
        }
        for (std::size_t i = 0; i < std::max<std::size_t>(ring, loop.size()); ++i)
            runNext(); // every page touched and the decoder's pool filled before the count
    }
    std::size_t ring() const { return m_buffers.size(); }

    void runNext()
    {
        const pramox::PicturePtr picture = m_decoder.next();
        Set &set = m_buffers[m_next++ % m_buffers.size()];
        if (!picture || picture->bytes.size() != m_frameBytes || m_steps == Steps::DecodeOnly)
            return;
        std::memcpy(set.copy.data(), picture->bytes.data(), m_frameBytes);
        libyuv::YUY2ToARGB(
            set.copy.data(), m_width * 2, set.argb.data(), m_width * 4, m_width, m_height);
        if (m_viewWidth != m_width || m_viewHeight != m_height)
            libyuv::ARGBScale(set.argb.data(),
                              m_width * 4,
                              m_width,
                              m_height,
                              set.scaled.data(),
                              m_viewWidth * 4,
                              m_viewWidth,
                              m_viewHeight,
                              libyuv::kFilterBox);
    }

private:
    struct Set
    {
        std::vector<uint8_t> copy, argb, scaled;
    };
    LoopDecoder m_decoder;
    Steps m_steps;
    int m_width, m_height, m_viewWidth, m_viewHeight;
    std::size_t m_frameBytes;
    std::vector<Set> m_buffers;
    std::size_t m_next = 0;
};

// The anchor's work back to back: CPU seconds a frame, the mean of many runs on this thread.
inline double anchorCpuSeconds(const std::vector<pramox::PicturePtr> &loop,
                               int width,
                               int height,
                               int viewWidth,
                               int viewHeight,
                               Buffers buffers,
                               Steps steps = Steps::All)
{
    AnchorWork work(loop, width, height, viewWidth, viewHeight, buffers, steps);
    const std::size_t runs = std::max<std::size_t>(work.ring() * 2, loop.size() * 2);
    const double start = ScreenDrawing::threadCpuSeconds();
    for (std::size_t i = 0; i < runs; ++i)
        work.runNext();
    return (ScreenDrawing::threadCpuSeconds() - start) / double(runs);
}

// The anchor's work as frames arrive: once a frame period on a thread that sleeps in between, as
// a program that only shows the frames it receives runs. CPU seconds a frame: the thread's whole
// CPU time, its wake-ups included, over the frames it handled, for `seconds`.
inline double pacedAnchorCpuSeconds(const std::vector<pramox::PicturePtr> &loop,
                                    int width,
                                    int height,
                                    int viewWidth,
                                    int viewHeight,
                                    int fps,
                                    int seconds,
                                    Buffers buffers)
{
    AnchorWork work(loop, width, height, viewWidth, viewHeight, buffers);
    const int frames = std::max(1, fps * seconds);
    double cpu = 0;
    std::thread paced([&] {
        const auto period = std::chrono::microseconds(1000000 / fps);
        auto next = std::chrono::steady_clock::now();
        const double start = ScreenDrawing::threadCpuSeconds();
        for (int i = 0; i < frames; ++i) {
            work.runNext();
            next += period;
            std::this_thread::sleep_until(next);
        }
        cpu = ScreenDrawing::threadCpuSeconds() - start;
    });
    paced.join();
    return cpu / double(frames);
}

// One stream of a class for pacedStreamsOverWall: its coded loop, its pictures' and its view's
// sizes, and its rate.
struct PacedStream
{
    const std::vector<pramox::PicturePtr> *loop;
    int width, height, viewWidth, viewHeight, fps;
};

// The anchor's work for many streams at once as they arrive: each stream on a thread of its own
// that does it once a frame period and sleeps in between, all at the same time, on warm buffers.
// The threads' CPU time, their wake-ups included, over the wall time (`seconds`): the least a
// program that only shows these streams pays on this machine, where frames from several streams
// take turns in the caches and every frame follows a sleep.
inline double pacedStreamsOverWall(const std::vector<PacedStream> &streams, int seconds)
{
    std::vector<std::unique_ptr<AnchorWork>> works;
    for (const PacedStream &stream : streams)
        works.push_back(std::make_unique<AnchorWork>(*stream.loop,
                                                     stream.width,
                                                     stream.height,
                                                     stream.viewWidth,
                                                     stream.viewHeight,
                                                     Buffers::Warm));
    std::atomic<int64_t> cpuNs{0};
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::seconds(seconds);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < streams.size(); ++i) {
        threads.emplace_back([&, i] {
            const auto period = std::chrono::microseconds(1000000 / streams[i].fps);
            auto next = start;
            const double cpuStart = ScreenDrawing::threadCpuSeconds();
            while (next < end) {
                works[i]->runNext();
                next += period;
                std::this_thread::sleep_until(next);
            }
            cpuNs.fetch_add(int64_t((ScreenDrawing::threadCpuSeconds() - cpuStart) * 1e9));
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    const double wall
        = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return double(cpuNs.load()) / 1e9 / wall;
}

} // namespace CodedFrames
