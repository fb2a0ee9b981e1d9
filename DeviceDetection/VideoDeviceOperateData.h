#pragma once

#include "DeviceDetection/CameraBackend.h"
#include "DeviceDetection/CapturePreset.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CaptureVideoData;
class IVideoDataSink;

// The camera capture the classroom library asks for: runs the chosen camera at the size the
// requested width picks (CapturePreset) and at the requested rate, and hands every frame to the
// library's sink through a CaptureVideoData. The seat coordinator and the device test each own
// one and pass the library's requests through.
//
// Invariants: at most one camera runs per capture object; a new start first stops the running
// one; once stopVideoCapture() returns, no frame reaches the sink of any earlier start (the
// library may free it then).
class VideoDeviceOperateData
{
public:
    // What the capture reads of the room and where it finds its cameras; the defaults read the
    // room state and open cameras through CameraCatalogue.
    struct Environment
    {
        // The stored camera choice "ID" or "ID:…"; read at a start, on the starting thread.
        std::function<QString()> strUniqueName;
        // Read at every frame on the capture thread: must be safe on any thread.
        std::function<bool()> enableMirror;
        std::function<bool()> enableFlipp;
        // The camera with that unique ID, or null when there is none.
        std::function<std::unique_ptr<CameraBackend>(const QString &id)> openCamera;
    };

    // Reads the room state and opens cameras through CameraCatalogue.
    static Environment roomEnvironment();

    VideoDeviceOperateData();
    explicit VideoDeviceOperateData(Environment environment);
    ~VideoDeviceOperateData();
    VideoDeviceOperateData(const VideoDeviceOperateData &) = delete;
    VideoDeviceOperateData &operator=(const VideoDeviceOperateData &) = delete;

    // Starts capturing into the sink; answers whether frames now flow. The name the library
    // passes is not used to choose the camera: the room's stored choice is.
    bool startVideoCapture(IVideoDataSink *sink,
                           const std::string &strUniqueName,
                           int32_t width,
                           int32_t height,
                           int32_t fps);
    void stopVideoCapture();

    bool isRunning() const { return m_running; }
    IVideoDataSink *pSink() const { return m_pSink; }
    int32_t fps() const { return m_fps; }
    const QString &preset() const { return m_preset; }
    // The camera of the running (or last) start; null before.
    CameraBackend *camera() const { return m_camera.get(); }

private:
    Environment m_environment;
    std::unique_ptr<CameraBackend> m_camera;
    std::unique_ptr<CaptureVideoData> m_mSink;
    IVideoDataSink *m_pSink = nullptr;
    int32_t m_fps = 0;
    QString m_preset;
    bool m_running = false;
};
