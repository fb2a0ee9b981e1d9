#pragma once

// What the benchmarks that draw on screen share: the platform they run on, the process's CPU
// time, a source of frames at a fixed rate on a thread of its own, a count of the paints a
// widget (and its children) received, and the anchor a frame view's figure is held against.
//
// They run where users run the program: on the xcb platform (under Xvfb without a display of
// its own). Without a display they fall back to the offscreen platform and say so in their
// output: nothing then reaches a screen, and their figures leave the flush to the X server out.

#include <QByteArray>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <thread>
#include <vector>

#include <libyuv/convert_argb.h>
#include <libyuv/scale_argb.h>

namespace ScreenDrawing {

// Before QApplication: xcb when an X display is at hand and no platform was named.
inline void chooseScreenPlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb");
}

// After QApplication: 1 when drawing reaches an X server.
inline bool onScreen()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// ORV_BENCH_SECONDS, or the default.
inline int secondsOr(int seconds)
{
    const char *asked = std::getenv("ORV_BENCH_SECONDS");
    return asked && std::atoi(asked) > 0 ? std::atoi(asked) : seconds;
}

// Runs the event loop for a while. A loop of its own: the application's quit would close every
// window first.
inline void runFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

inline double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

inline double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// A packed 4:2:2 frame: a ramp that moves with `phase`, so that consecutive frames differ.
inline std::vector<uint8_t> rampFrame(int width, int height, int phase)
{
    std::vector<uint8_t> bytes(std::size_t(width) * std::size_t(height) * 2);
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        bytes[i] = uint8_t(i / 2 + std::size_t(phase) * 16);
        bytes[i + 1] = uint8_t(96 + (i / 64) % 64);
    }
    return bytes;
}

// Calls `post` with frames of one size at a fixed rate on a thread of its own, as the library's
// threads deliver them. The frames are made beforehand: the figure is the receiver's cost.
class FrameSource
{
public:
    using Post = std::function<void(const std::vector<uint8_t> &frame)>;
    FrameSource(int width, int height, int fps, Post post)
    {
        for (int f = 0; f < 8; ++f)
            m_frames.push_back(rampFrame(width, height, f));
        m_thread = std::thread([this, fps, post = std::move(post)] {
            const auto period = std::chrono::microseconds(1000000 / fps);
            auto next = std::chrono::steady_clock::now();
            for (std::size_t tick = 0; m_running.load(); ++tick) {
                post(m_frames[tick % m_frames.size()]);
                m_sent.fetch_add(1);
                next += period;
                std::this_thread::sleep_until(next);
            }
        });
    }
    ~FrameSource() { stop(); }
    void stop()
    {
        m_running = false;
        if (m_thread.joinable())
            m_thread.join();
    }
    int64_t sent() const { return m_sent.load(); }

private:
    std::vector<std::vector<uint8_t>> m_frames;
    std::atomic<bool> m_running{true};
    std::atomic<int64_t> m_sent{0};
    std::thread m_thread;
};

// Counts the paint events a widget and the children it has when counting starts receive.
class PaintCount : public QObject
{
public:
    explicit PaintCount(QWidget *widget)
    {
        widget->installEventFilter(this);
        for (QWidget *child : widget->findChildren<QWidget *>())
            child->installEventFilter(this);
    }
    int64_t paints() const { return m_paints; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_paints;
        return false;
    }

private:
    int64_t m_paints = 0;
};

// The least any path from a received frame to a picture of the view's size does: one memcpy of
// the frame, libyuv's YUY2 to ARGB conversion, and its box-filtered scale to the view's pixels when
// the sizes differ. As in the path, a frame that arrives is not in the processor's caches: each
// run takes the next of a ring of frames and pictures larger than the caches (64 MiB of frames at
// least), not the same buffers again.
class AnchorWork
{
public:
    AnchorWork(int width, int height, int viewWidth, int viewHeight)
        : m_width(width)
        , m_height(height)
        , m_viewWidth(viewWidth)
        , m_viewHeight(viewHeight)
        , m_frameBytes(std::size_t(width) * std::size_t(height) * 2)
    {
        const std::size_t ring = std::max<std::size_t>(8, (std::size_t(64) << 20) / m_frameBytes);
        m_buffers.resize(ring);
        for (std::size_t i = 0; i < ring; ++i) {
            m_buffers[i].frame = rampFrame(width, height, int(i));
            m_buffers[i].copy.resize(m_frameBytes);
            m_buffers[i].argb.resize(m_frameBytes * 2);
            m_buffers[i].scaled.resize(std::size_t(viewWidth) * std::size_t(viewHeight) * 4);
        }
        for (std::size_t i = 0; i < ring; ++i) // every page touched once before the count
            runNext();
    }
    std::size_t ring() const { return m_buffers.size(); }

    void runNext()
    {
        Buffers &b = m_buffers[m_next++ % m_buffers.size()];
        std::memcpy(b.copy.data(), b.frame.data(), m_frameBytes);
        libyuv::YUY2ToARGB(
            b.copy.data(), m_width * 2, b.argb.data(), m_width * 4, m_width, m_height);
        if (m_viewWidth != m_width || m_viewHeight != m_height)
            libyuv::ARGBScale(b.argb.data(),
                              m_width * 4,
                              m_width,
                              m_height,
                              b.scaled.data(),
                              m_viewWidth * 4,
                              m_viewWidth,
                              m_viewHeight,
                              libyuv::kFilterBox);
    }

private:
    struct Buffers
    {
        std::vector<uint8_t> frame, copy, argb, scaled;
    };
    int m_width, m_height, m_viewWidth, m_viewHeight;
    std::size_t m_frameBytes;
    std::vector<Buffers> m_buffers;
    std::size_t m_next = 0;
};

// The anchor's work back to back: CPU seconds a frame, the mean of many runs on this thread.
inline double anchorCpuSeconds(int width, int height, int viewWidth, int viewHeight)
{
    AnchorWork work(width, height, viewWidth, viewHeight);
    const std::size_t runs = std::max<std::size_t>(work.ring() * 2, 40);
    const double start = threadCpuSeconds();
    for (std::size_t i = 0; i < runs; ++i)
        work.runNext();
    return (threadCpuSeconds() - start) / double(runs);
}

// The anchor's work as frames arrive: once a frame period, on a thread that sleeps in between, as
// a program that only converts the frames it receives would run. A processor that idles between
// frames runs the next one several times slower than back to back (cold caches and predictors,
// and on a virtual machine the host's own scheduling), and every receiver pays that, whatever it
// does with the frame. CPU seconds a frame: the thread's whole CPU time, its wake-ups included,
// over the frames it converted, for `seconds`.
inline double
pacedAnchorCpuSeconds(int width, int height, int viewWidth, int viewHeight, int fps, int seconds)
{
    AnchorWork work(width, height, viewWidth, viewHeight);
    const int frames = std::max(1, fps * seconds);
    double cpu = 0;
    std::thread paced([&] {
        const auto period = std::chrono::microseconds(1000000 / fps);
        auto next = std::chrono::steady_clock::now();
        const double start = threadCpuSeconds();
        for (int i = 0; i < frames; ++i) {
            work.runNext();
            next += period;
            std::this_thread::sleep_until(next);
        }
        cpu = threadCpuSeconds() - start;
    });
    paced.join();
    return cpu / double(frames);
}

} // namespace ScreenDrawing
