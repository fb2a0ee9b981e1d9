#pragma once

#include <QSize>

#include <cstdint>
#include <functional>

// One camera picture as a backend hands it over: up to three planes with their row lengths. A
// packed format (YUYV, UYVY, RGB) uses the first plane only. The bytes are the backend's and
// stay valid for the duration of the call.
struct CameraFrame
{
    uint32_t fourcc = 0; // libyuv FOURCC code of the layout
    int32_t width = 0;
    int32_t height = 0;
    const uint8_t *planes[3] = {nullptr, nullptr, nullptr};
    int32_t strides[3] = {0, 0, 0};
    size_t size = 0; // bytes from planes[0] to the end of the picture
};

// A camera that runs at a size and rate and hands every frame, in order, to one handler on one
// capture thread. The capture object owns it; starts and stops come from the owner's thread.
class CameraBackend
{
public:
    using FrameHandler = std::function<void(const CameraFrame &frame)>;

    virtual ~CameraBackend() = default;
    // Opens the camera as near that size as it offers and at that rate (frames dropped to the
    // rate when no mode of the camera holds it). False when the camera cannot start.
    virtual bool start(QSize size, int32_t fps, FrameHandler handler) = 0;
    // Returns once the handler is no longer called and will not be again.
    virtual void stop() = 0;
};
