/*
 * Runs the test pattern's thread for as long as the feed is started, beside the client's capture,
 * and lets each tick find out under m_frameMutex whether it has to paint. start() ends a former
 * run and then asks the client to capture; an accepted client frame moves m_lastCaptured on, and
 * ticks paint once that lies CaptureGrace back. The output is called with m_frameMutex held, so it
 * must not call back into stop() or synthetic().
 */
#include "frameworks/libPramoxOSX/src/CameraFeed.h"

#include "frameworks/libPramoxOSX/src/Log.h"

#include <memory>

namespace pramox {

namespace {

std::mutex g_clockMutex;
std::function<int64_t()> g_clock; // guarded by g_clockMutex

} // namespace

void CameraFeed::setClock(std::function<int64_t()> nowMs)
{
    std::lock_guard lock(g_clockMutex);
    g_clock = std::move(nowMs);
}

int64_t CameraFeed::nowMs()
{
    {
        std::lock_guard lock(g_clockMutex);
        // The clock runs with g_clockMutex held, so it must not call setClock: the mutex does not
        // recurse.
        if (g_clock)
            return g_clock();
    }
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

CameraFeed::CameraFeed(Output output)
    : m_output(std::move(output))
{}

CameraFeed::~CameraFeed()
{
    stop();
}

void CameraFeed::start(const Ask &ask,
                       Release release,
                       const std::string &label,
                       int32_t width,
                       int32_t height,
                       int32_t fps)
{
    stop();
    if (pictureSizeFault(width, height, frameLimits::MaxCameraPixels)) {
        width = DefaultWidth;
        height = DefaultHeight;
    }
    if (fps < 1 || fps > 60)
        fps = DefaultFps;
    m_running = true;
    // Set before the client is asked, since its first frames may come on its own thread while ask
    // still runs and would be refused otherwise.
    m_capturing = true;
    {
        std::lock_guard lock(m_frameMutex);
        m_lastCaptured = nowMs();
    }
    if (ask && ask(this, width, height, fps))
        m_release = std::move(release);
    else
        m_capturing = false;
    // The test pattern's label is drawn here, on the caller's thread, where fonts may be used.
    auto pattern = std::make_shared<const TestPattern>(width, height, label);
    m_pattern.start(std::chrono::milliseconds(1000 / fps), [this, pattern](uint64_t tick) {
        std::lock_guard lock(m_frameMutex);
        if (m_capturing && nowMs() - m_lastCaptured < CaptureGrace.count())
            return;
        m_output(pattern->paint(tick));
    });
}

bool CameraFeed::synthetic() const
{
    std::lock_guard lock(m_frameMutex);
    return m_pattern.running()
           && (!m_capturing || nowMs() - m_lastCaptured >= CaptureGrace.count());
}

void CameraFeed::stop()
{
    // Stopped without m_frameMutex held, as a tick takes that mutex and waiting for it here could
    // deadlock.
    m_pattern.stop();
    {
        std::lock_guard lock(m_frameMutex);
        m_capturing = false;
        m_running = false;
    }
    if (m_release) {
        // Moved out and cleared before the call, so one capture is released once even if release
        // comes back into stop().
        Release release = std::move(m_release);
        m_release = nullptr;
        release();
    }
}

std::string auxiliaryCameraName(const std::vector<DeviceInfo> &cameras)
{
    int found = 0;
    for (const DeviceInfo &camera : cameras) {
        if (camera.uniqueName.empty() || camera.uniqueName == SyntheticCameraName)
            continue;
        if (++found == 2)
            return camera.uniqueName;
    }
    return std::string();
}

int32_t
CameraFeed::OnVideoCaptureData(const VideoDisPlayParam *param, const uint8_t *data, int32_t length)
{
    std::lock_guard lock(m_frameMutex);
    if (!m_capturing)
        return -1;
    if (!param) {
        logLine("camera frame dropped: no record");
        return -1;
    }
    PicturePtr picture = pictureFromCamera(*param, data, length, m_applyMirrorFlip);
    if (!picture)
        return -1;
    // Reached by good frames only: a client that hands over nothing but mismatched ones gets the
    // test pattern after CaptureGrace.
    m_lastCaptured = nowMs();
    m_output(picture);
    return 0;
}

} // namespace pramox
