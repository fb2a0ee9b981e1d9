#pragma once

#include "frameworks/libPramoxOSX/include/MediaDevices.h"
#include "frameworks/libPramoxOSX/src/DeviceManager.h"
#include "frameworks/libPramoxOSX/src/VideoFrame.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace pramox {

// One camera's pictures. The feed first asks the client to capture into it (the client then
// hands it every frame, record and I420 bytes, on the client's capture thread); when the client
// will not, it paints the synthetic test pattern with the label on a thread of its own. A client
// that agreed to capture but hands nothing over for CaptureGrace (a camera that never starts or
// stalls) gets the test pattern too, until its frames come again: the user's video never stays
// blank. Either way each frame becomes one packed picture, handed to the output on that thread.
// Frames handed over while the feed is stopped, and frames that do not match their record, are
// dropped.
class CameraFeed : public IVideoDataSink
{
public:
    using Output = std::function<void(const PicturePtr &picture)>;
    // Asks the client to capture into the sink at that size and rate; answers whether it will.
    using Ask
        = std::function<bool(IVideoDataSink *sink, int32_t width, int32_t height, int32_t fps)>;
    // Tells the client to stop capturing.
    using Release = std::function<void()>;

    static constexpr int32_t DefaultWidth = 640;
    static constexpr int32_t DefaultHeight = 480;
    static constexpr int32_t DefaultFps = 15;
    static constexpr std::chrono::milliseconds CaptureGrace{1000};

    explicit CameraFeed(Output output);
    ~CameraFeed() override;
    CameraFeed(const CameraFeed &) = delete;
    CameraFeed &operator=(const CameraFeed &) = delete;

    // Sizes and rates outside the camera limits fall back to the defaults.
    void start(const Ask &ask,
               Release release,
               const std::string &label,
               int32_t width,
               int32_t height,
               int32_t fps);
    // Returns once no frame goes to the output any more.
    void stop();
    bool running() const { return m_running; }
    // Whether the pictures are the test pattern's (the client does not capture, or has handed
    // nothing over for CaptureGrace).
    bool synthetic() const;
    // Whether the mirror and flip flags of the client's records turn the pictures.
    void setApplyMirrorFlip(bool apply) { m_applyMirrorFlip = apply; }
    // The clock CaptureGrace is measured on, in milliseconds, for every feed; a null function
    // restores the steady clock. It is called on the feeds' threads.
    static void setClock(std::function<int64_t()> nowMs);

    int32_t OnVideoCaptureData(const VideoDisPlayParam *param,
                               const uint8_t *data,
                               int32_t length) override;

private:
    static int64_t nowMs();

    Output m_output;
    Release m_release;
    mutable std::mutex m_frameMutex; // held while a frame is made and handed on
    int64_t m_lastCaptured = 0;      // on the clock, guarded by m_frameMutex
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_capturing{false};
    std::atomic<bool> m_applyMirrorFlip{false};
    LevelThread m_pattern;
};

// The camera the presenter's auxiliary camera captures: the machine's second camera in the
// library's camera list (the synthetic camera does not count, the first is the user's own), or
// empty where the machine has fewer than two and the auxiliary camera shows the test pattern.
std::string auxiliaryCameraName(const std::vector<DeviceInfo> &cameras);

} // namespace pramox
