#pragma once

#include "DeviceDetection/CameraCatalogue.h"
#include "DeviceDetection/VideoDeviceOperateData.h"
#include "bridge/IVideoPreviewSinkDelegate.h"

#include <QList>
#include <QString>

#include <memory>
#include <mutex>

// Answers the camera preview's capture requests and camera questions for a window that shows a
// preview (the device test, the settings windows), with a capture object of its own. The
// preview asks on its own thread, so the window hands over the camera list and its choice from
// the main thread, and the answers read only that copy.
//
// A capture request answers success only when capture started; a camera question for an index
// outside the list answers nothing (0, false).
class PreviewCaptureResponder : public IVideoPreviewSinkDelegate
{
public:
    PreviewCaptureResponder();
    explicit PreviewCaptureResponder(VideoDeviceOperateData::Environment environment);
    ~PreviewCaptureResponder() override;

    // Main thread: the cameras offered and the stored choice ("ID" or "ID:…").
    void setCameras(const QList<CameraCatalogue::Camera> &cameras);
    void setStrUniqueName(const QString &uniqueName);
    // Ends a running capture; returns once no frame goes to the preview any more.
    void stopCapture();
    bool capturing() const;

    bool OnVideoStartCaptureVideo(IVideoDataSink *sink,
                                  const std::string &strUniqueName,
                                  int32_t width,
                                  int32_t height,
                                  int32_t fps) override;
    bool OnVideoStopCaptureVideo() override;
    int32_t OnVideoNumberOfCaptureDevices() override;
    bool
    OnVideoGetDevice(int32_t index, std::string &strShortName, std::string &strUniqueName) override;

private:
    mutable std::mutex m_mutex; // guards every member below
    QList<CameraCatalogue::Camera> m_cameras;
    QString m_strUniqueName;
    std::unique_ptr<VideoDeviceOperateData> m_videoOperate;
};
