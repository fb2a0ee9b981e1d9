#pragma once

#include "DeviceDetection/CameraBackend.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

// The camera of machines without one and of tests: moving colour bars and a frame counter in
// YUYV at the requested size. Paced, a thread of its own draws at the requested rate; stepped,
// nothing runs until step() draws the next frame on the calling thread.
class SyntheticCameraBackend : public CameraBackend
{
public:
    enum class Pace {
        Paced,
        Stepped
    };

    explicit SyntheticCameraBackend(Pace pace = Pace::Paced);
    ~SyntheticCameraBackend() override;

    bool start(QSize size, int32_t fps, FrameHandler handler) override;
    void stop() override;

    // Stepped: draws the next frame and hands it over; false when not started.
    bool step();
    // Frames handed over since the last start.
    int64_t frameCount() const { return m_count; }
    QSize size() const { return m_size; }

    // Draws frame number `count` of a w × h picture into `yuyv` (2 bytes a pixel, rows packed).
    static void draw(std::vector<uint8_t> &yuyv, int32_t width, int32_t height, int64_t count);

private:
    void deliverNext();
    void run(int32_t fps);

    const Pace m_pace;
    QSize m_size;
    FrameHandler m_handler;
    std::vector<uint8_t> m_picture; // reused from frame to frame
    std::atomic<int64_t> m_count{0};
    std::atomic<bool> m_started{false};
    std::mutex m_mutex; // guards m_quit with m_wake
    std::condition_variable m_wake;
    bool m_quit = false;
    std::thread m_thread;
};
