/*
 * Serves the classroom library's capture requests by joining three parts: the environment supplies
 * the camera choice and opens the camera, a preset turns the requested width into a capture size,
 * and a CaptureVideoData carries frames to the library's sink. A start always tears down the
 * previous capture first, then fails early if a part is unavailable. The frame handler borrows the
 * CaptureVideoData, so that object must outlast the camera's run.
 */
#include "DeviceDetection/VideoDeviceOperateData.h"

#include "DeviceDetection/CameraCatalogue.h"
#include "DeviceDetection/CaptureVideoData.h"
#include "roomstate/RoomState.h"

#include <QDebug>

VideoDeviceOperateData::Environment VideoDeviceOperateData::roomEnvironment()
{
    VideoDeviceOperateData::Environment environment;
    environment.strUniqueName = [] {
        const RoomState *room = RoomState::shareRoomState();
        return room ? room->strUniqueName() : QString();
    };
    environment.enableMirror = [] { return RoomState::frameMirrored(); };
    environment.enableFlipp = [] { return RoomState::frameFlipped(); };
    environment.openCamera = [](const QString &id) { return CameraCatalogue::open(id); };
    return environment;
}

VideoDeviceOperateData::VideoDeviceOperateData()
    : VideoDeviceOperateData(roomEnvironment())
{}

VideoDeviceOperateData::VideoDeviceOperateData(Environment environment)
    : m_environment(std::move(environment))
{}

VideoDeviceOperateData::~VideoDeviceOperateData()
{
    stopVideoCapture();
}

bool VideoDeviceOperateData::startVideoCapture(IVideoDataSink *sink,
                                               const std::string & /*strUniqueName*/,
                                               int32_t width,
                                               int32_t height,
                                               int32_t fps)
{
    qInfo().noquote() << QStringLiteral("receive:width:%1 height:%2").arg(width).arg(height);
    // The old capture feeds a sink the library may free once it asks again: stop it first.
    stopVideoCapture();
    const QString uniqueName
        = m_environment.strUniqueName ? m_environment.strUniqueName() : QString();
    // With no stored choice the request fails, but the old capture has already been stopped.
    if (uniqueName.isEmpty())
        return false;
    m_pSink = sink;
    m_fps = fps;
    CaptureVideoData::processFps().store(fps);

    const QString id = cameraIdFromUniqueName(uniqueName);
    qInfo().noquote() << QStringLiteral("strUniqueName:%1").arg(id);
    const CapturePreset preset = capturePresetForWidth(width);
    if (!preset.valid())
        return false;
    qInfo().noquote()
        << QStringLiteral("width:%1 height:%2").arg(preset.size.width()).arg(preset.size.height());
    m_preset = preset.name;

    m_camera = m_environment.openCamera ? m_environment.openCamera(id) : nullptr;
    if (!m_camera) {
        qInfo() << "Unable to get video device";
        return false;
    }
    m_mSink = std::make_unique<CaptureVideoData>(
        preset.size, m_environment.enableMirror, m_environment.enableFlipp);
    m_mSink->setMPSink(sink);
    // The handler holds a bare pointer. It stays valid because m_mSink is replaced only after
    // stopVideoCapture() has stopped and dropped the camera that used it.
    CaptureVideoData *frames = m_mSink.get();
    m_running = m_camera->start(
        preset.size, fps, [frames](const CameraFrame &frame) { frames->captureOutput(frame); });
    if (!m_running) {
        // The sink is detached on failure too, so the CaptureVideoData left behind keeps no
        // pointer to the library's object.
        m_mSink->setMPSink(nullptr);
        return false;
    }
    qInfo() << "start session";
    return true;
}

void VideoDeviceOperateData::stopVideoCapture()
{
    // The camera stops before the sink is cleared, so a frame in progress still finds its sink.
    // m_pSink, m_fps and m_preset keep the last request's values; ask isRunning(), not pSink(),
    // whether a capture is live.
    if (m_camera) {
        m_camera->stop();
        if (m_running)
            qInfo() << "stop session";
    }
    if (m_mSink)
        m_mSink->setMPSink(nullptr);
    m_camera.reset();
    m_running = false;
}
