/*
 * Produces test frames without hardware: start() prepares one YUYV buffer, and deliverNext() draws
 * the next picture into it and passes it to the handler. In Paced mode a thread calls
 * deliverNext() against a clock; in Stepped mode the caller does so through step(). Drawing is a
 * pure function of size and frame number, so the same count gives the same picture. stop() ends
 * and joins the thread before the handler is dropped.
 */
#include "DeviceDetection/SyntheticCameraBackend.h"

#include <algorithm>
#include <chrono>

#include <libyuv/video_common.h>

namespace {

struct Yuv
{
    uint8_t y, u, v;
};

// White, yellow, cyan, green, magenta, red, blue, black.
constexpr Yuv Bars[] = {{235, 128, 128},
                        {210, 16, 146},
                        {170, 166, 16},
                        {145, 54, 34},
                        {106, 202, 222},
                        {81, 90, 240},
                        {41, 240, 110},
                        {16, 128, 128}};

// Seven-segment digits: bits a b c d e f g from the top clockwise, g the middle bar.
constexpr uint8_t Segments[] = {0x7E, 0x30, 0x6D, 0x79, 0x33, 0x5B, 0x5F, 0x70, 0x7F, 0x7B};

// Paints a rectangle in grey, clipped to the picture, so the counter may overhang a small frame.
void fillLuma(std::vector<uint8_t> &yuyv,
              int32_t width,
              int32_t height,
              int x,
              int y,
              int w,
              int h,
              uint8_t luma)
{
    for (int row = std::max(0, y); row < std::min(height, y + h); ++row) {
        uint8_t *line = yuyv.data() + size_t(row) * size_t(width) * 2;
        for (int col = std::max(0, x); col < std::min(width, x + w); ++col) {
            line[col * 2] = luma;
            // Two neighbouring pixels share one U and one V. Column 5 has its luma at byte 10, but
            // its pair starts at column 4, so the shared chroma lies at bytes 9 and 11; 128 in
            // both removes the colour from the pair.
            line[(col & ~1) * 2 + 1] = 128;
            line[(col & ~1) * 2 + 3] = 128;
        }
    }
}

} // namespace

SyntheticCameraBackend::SyntheticCameraBackend(Pace pace)
    : m_pace(pace)
{}

SyntheticCameraBackend::~SyntheticCameraBackend()
{
    stop();
}

bool SyntheticCameraBackend::start(QSize size, int32_t fps, FrameHandler handler)
{
    // A running thread still reads the picture and the handler, and assigning over a joinable
    // std::thread would terminate the program.
    stop();
    if (size.width() <= 0 || size.height() <= 0 || !handler)
        return false;
    // YUYV stores pixels in pairs, so an odd width is rounded down: 641 becomes 640.
    m_size = QSize(size.width() & ~1, size.height());
    m_handler = std::move(handler);
    m_count = 0;
    m_picture.assign(size_t(m_size.width()) * size_t(m_size.height()) * 2, 0);
    m_started = true;
    if (m_pace == Pace::Paced) {
        m_quit = false;
        m_thread = std::thread([this, fps] { run(fps); });
    }
    return true;
}

void SyntheticCameraBackend::stop()
{
    {
        // Setting the flag under the lock keeps run() from missing the wake between testing m_quit
        // and going to sleep. In Paced mode the handler must not call stop(), as the thread would
        // then join itself.
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    m_started = false;
    m_handler = nullptr;
}

bool SyntheticCameraBackend::step()
{
    if (!m_started || m_pace != Pace::Stepped)
        return false;
    deliverNext();
    return true;
}

void SyntheticCameraBackend::run(int32_t fps)
{
    const auto interval = std::chrono::microseconds(1'000'000 / std::clamp(fps, 1, 60));
    auto due = std::chrono::steady_clock::now();
    std::unique_lock lock(m_mutex);
    while (!m_quit) {
        // The lock is released while the handler runs, so stop() can set m_quit without waiting
        // for a slow frame.
        lock.unlock();
        deliverNext();
        lock.lock();
        // The due time advances from the previous one, not from now, so drawing time does not add
        // up to drift. At 25 fps the step is 40,000 µs; after a late frame the wait returns at
        // once until the pace is regained.
        due += interval;
        m_wake.wait_until(lock, due, [this] { return m_quit; });
    }
}

void SyntheticCameraBackend::deliverNext()
{
    const int64_t count = m_count;
    draw(m_picture, m_size.width(), m_size.height(), count);
    CameraFrame frame;
    frame.fourcc = libyuv::FOURCC_YUY2;
    frame.width = m_size.width();
    frame.height = m_size.height();
    // The frame points into the reused buffer, which the next draw overwrites, so a handler that
    // keeps a picture must copy it.
    frame.planes[0] = m_picture.data();
    frame.strides[0] = m_size.width() * 2;
    frame.size = m_picture.size();
    m_handler(frame);
    m_count = count + 1;
}

void SyntheticCameraBackend::draw(std::vector<uint8_t> &yuyv,
                                  int32_t width,
                                  int32_t height,
                                  int64_t count)
{
    if (width < 2 || height < 1 || yuyv.size() < size_t(width) * size_t(height) * 2)
        return;
    // Eight bars that move a few pixels a frame, so a frozen picture shows.
    const int64_t shift = (count * 4) % width;
    uint8_t *first = yuyv.data();
    for (int32_t x = 0; x < width; x += 2) {
        // At width 640 and count 10 the shift is 40, so column 40 gives 80 * 8 / 640 = 1, the
        // yellow bar that began at column 80 in frame 0. The bars thus move left by 4 pixels a
        // frame and wrap at the width.
        const Yuv &bar = Bars[((x + shift) % width) * 8 / width];
        uint8_t *p = first + x * 2;
        p[0] = bar.y;
        p[1] = bar.u;
        p[2] = bar.y;
        p[3] = bar.v;
    }
    const size_t row = size_t(width) * 2;
    for (int32_t y = 1; y < height; ++y)
        std::copy_n(first, row, first + y * row);

    // The frame number, six digits, on a black band at the top left.
    const int unit = std::max(2, height / 60);
    // At height 480 the unit is 8, a digit is 32 by 56, and the band is 304 by 72.
    const int digitW = unit * 4, digitH = unit * 7;
    fillLuma(yuyv, width, height, 0, 0, unit * 2 + 6 * (digitW + unit * 2), digitH + unit * 2, 16);
    int64_t number = count % 1'000'000;
    // Digits are taken from the lowest up, so they are placed from the right: frame 42 reads
    // 000042.
    for (int i = 5; i >= 0; --i, number /= 10) {
        const uint8_t bits = Segments[number % 10];
        const int x = unit + i * (digitW + unit * 2), y = unit;
        const struct
        {
            int bit, x, y, w, h;
        } parts[] = {{0x40, 0, 0, digitW, unit},
                     {0x20, digitW - unit, 0, unit, digitH / 2},
                     {0x10, digitW - unit, digitH / 2, unit, digitH / 2},
                     {0x08, 0, digitH - unit, digitW, unit},
                     {0x04, 0, digitH / 2, unit, digitH / 2},
                     {0x02, 0, 0, unit, digitH / 2},
                     {0x01, 0, digitH / 2, digitW, unit}};
        for (const auto &part : parts)
            if (bits & part.bit)
                fillLuma(yuyv, width, height, x + part.x, y + part.y, part.w, part.h, 235);
    }
}
