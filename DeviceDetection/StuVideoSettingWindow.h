#pragma once

#include "DeviceDetection/DeviceSettingsWindow.h"

#include <memory>

class PreviewCaptureResponder;

// The student's settings window: the devices, the two tests, the camera picture options and the
// preview. It answers the preview's capture requests with a capture object of its own, so the
// preview it starts shows the camera.
class StuVideoSettingWindow : public DeviceSettingsWindow
{
    Q_OBJECT
public:
    explicit StuVideoSettingWindow(const QString &nibName = "StuVideoSettingWindow",
                                   QWidget *parent = nullptr);
    ~StuVideoSettingWindow() override;

    // Also registers the window's own answers to the preview's capture requests.
    void setAudioAndVideoDelegate() override;
    void testCameraVideo(uint32_t cameraIndex) override;
    PreviewCaptureResponder *captureResponder() const { return m_responder.get(); }

protected:
    bool storesChoices() const override { return false; }
    bool studentOrder() const override { return true; }
    void endPreview() override;

private:
    std::shared_ptr<PreviewCaptureResponder> m_responder;
};
