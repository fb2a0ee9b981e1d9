/*
 * Adds to the shared settings window a capture responder of its own, which serves the preview's
 * requests for a camera. The responder learns the cameras and the chosen one before it is
 * registered as the preview's delegate, and testCameraVideo() names the camera again before the
 * device is set up and its renderer registered. Capture stops both when the preview ends and when
 * the window goes.
 */
#include "DeviceDetection/StuVideoSettingWindow.h"

#include "DeviceDetection/CameraCatalogue.h"
#include "DeviceDetection/DeviceCheckRules.h"
#include "DeviceDetection/PreviewCaptureResponder.h"
#include "DeviceDetection/VideoSettingWindow.h"
#include "bridge/RoomManager.h"
#include "roomstate/RoomState.h"

StuVideoSettingWindow::StuVideoSettingWindow(const QString &nibName, QWidget *parent)
    : DeviceSettingsWindow(nibName, parent)
    , m_responder(std::make_shared<PreviewCaptureResponder>())
{
    setWindowTitle(QStringLiteral("直播设置"));
    setSeatedReader([] {
        const RoomState *state = RoomState::shareRoomState();
        return state && state->userWhoOnAsker(state->myUser());
    });
    showTitleStrip();
}

StuVideoSettingWindow::~StuVideoSettingWindow()
{
    // The responder is held by shared_ptr and may outlive this window, so its capture is stopped
    // here and not left to its destructor.
    m_responder->stopCapture();
}

void StuVideoSettingWindow::setAudioAndVideoDelegate()
{
    DeviceSettingsWindow::setAudioAndVideoDelegate();
    const QList<CameraCatalogue::Camera> cameras = CameraCatalogue::cameras();
    m_responder->setCameras(cameras);
    if (const auto camera = cameraIndex(); camera >= 0 && camera < cameras.size())
        m_responder->setStrUniqueName(cameras[camera].id);
    m_registrations.push_back(facade()->setIVideoPreviewSinkDelegate(m_responder));
}

void StuVideoSettingWindow::testCameraVideo(uint32_t index)
{
    RoomManager *manager = facade();
    openglView()->setVideoLeave(false);
    manager->SetDeviceState(0, true);
    IDevice *device = manager->GetDevice(0, static_cast<int32_t>(index));
    const QList<CameraCatalogue::Camera> cameras = CameraCatalogue::cameras();
    // The list is read afresh, so the index is checked against it; past the end, the responder
    // keeps the name it had.
    if (index < uint32_t(cameras.size()))
        m_responder->setStrUniqueName(cameras[index].id);
    if (device) {
        const RoomState *state = RoomState::shareRoomState();
        // Without a room state the choice falls to entry 0 of the rates and entry 1 of the sizes.
        const auto rate
            = DeviceCheckRules::entryAt(VideoSettingWindow::fpsArray, state ? state->fps() : 0);
        const auto size = DeviceCheckRules::sizeOfEntry(
            DeviceCheckRules::entryAt(VideoSettingWindow::resolutionArray,
                                      state ? state->resolutionIndex() : 1)
                .value_or(QString()));
        // A size or rate outside its table sends nothing.
        if (rate && size)
            manager->applyVideoDevice(
                device, size->width(), size->height(), rate->toInt(), seated());
    }
    registerRenderer(device, 0, 0, 0);
}

void StuVideoSettingWindow::endPreview()
{
    DeviceSettingsWindow::endPreview();
    m_responder->stopCapture();
}
