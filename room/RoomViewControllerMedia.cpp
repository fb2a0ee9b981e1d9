#include "DeviceDetection/DeviceSettingsWindow.h"
#include "DeviceDetection/StuVideoSettingWindow.h"
#include "DeviceDetection/VideoDeviceOperateData.h"
#include "DeviceDetection/VideoPreviewWindow.h"
#include "DeviceDetection/VideoSettingWindow.h"
#include "bridge/RoomManager.h"
#include "room/CustomTitleView.h"
#include "room/RoomViewController.h"
#include "stage/StageDevices.h"
#include "stage/StageView.h"
#include "stage/StageWallView.h"

// The audio tips about my microphone, every user's speaking level, the role a frame's user has as
// the frame arrives, and my own frame for an open settings window. The seat coordinator takes each
// remote frame to its tile in the layout shown by itself.

void RoomViewController::userAudioMicOpened(int32_t kind)
{
    if (kind == 1)
        showTipsView(QStringLiteral("您的麦克风已被开启"));
}

void RoomViewController::userAudioMicClosed()
{
    showTipsView(QStringLiteral("您的麦克风已被关闭"));
}

void RoomViewController::userAudioSpeakerLevel(uint16_t level, int64_t userId)
{
    if (!m_mainView->isHidden())
        m_stageView->setUserAudioSpeakerLevel(level, userId);
    if (m_videoWallView && !m_videoWallView->isHidden())
        m_stageWallView->setUserAudioSpeakerLevel(level, userId);
    if (m_videoPrewviewWindow && m_videoPrewviewWindow->isVisible()
        && m_videoPrewviewWindow->previewId() == userId) {
        m_videoPrewviewWindow->setUserInfo(userId);
        m_videoPrewviewWindow->userAudioSpeakerLevel(level);
    }
}

std::optional<int32_t> RoomViewController::frameRole(int64_t userId)
{
    if (userId == AuxiliaryStreamUserId)
        return 0;
    RoomManager *facade = RoomManager::shareRoomManager();
    const UserInfo *user = facade ? facade->getUserFromId(userId) : nullptr;
    if (!user)
        return std::nullopt;
    return user->m_role;
}

void RoomViewController::showMyFrameInSettings(const StageFrame &frame)
{
    if (!frame.bytes || !m_titleView)
        return;
    const auto toSettings = [&frame](DeviceSettingsWindow *window) {
        if (window && window->isVisible())
            window->OnVideoData4RenderUserId(frame.userId,
                                             frame.width,
                                             frame.height,
                                             frame.format,
                                             frame.displayRatio,
                                             frame.bytes->data(),
                                             int32_t(frame.bytes->size()));
    };
    toSettings(m_titleView->videoSettingWindow());
    toSettings(m_titleView->stuVideoSettingWindow());
}

namespace {

// My devices as the seat coordinator drives them in class: the facade's microphone and camera
// switches, and the camera capture that hands frames to the library.
class RoomStageDevices : public StageDevices
{
public:
    bool startCapture(IVideoDataSink *sink,
                      const QString &uniqueName,
                      int32_t width,
                      int32_t height,
                      int32_t fps) override
    {
        return m_capture.startVideoCapture(sink, uniqueName.toStdString(), width, height, fps);
    }
    bool startNamedCapture(IVideoDataSink *sink,
                           const QString &uniqueName,
                           int32_t width,
                           int32_t height,
                           int32_t fps) override
    {
        // A capture of its own, on the camera of that name rather than the user's choice.
        VideoDeviceOperateData::Environment environment = VideoDeviceOperateData::roomEnvironment();
        environment.strUniqueName = [uniqueName] { return uniqueName; };
        m_named = std::make_unique<VideoDeviceOperateData>(std::move(environment));
        return m_named->startVideoCapture(sink, uniqueName.toStdString(), width, height, fps);
    }
    void stopCapture() override
    {
        m_capture.stopVideoCapture();
        m_named.reset();
    }

private:
    VideoDeviceOperateData m_capture;
    std::unique_ptr<VideoDeviceOperateData> m_named;
};

} // namespace

std::unique_ptr<StageDevices> RoomViewController::makeStageDevices()
{
    return std::make_unique<RoomStageDevices>();
}
