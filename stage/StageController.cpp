#include "stage/StageController.h"

#include "roomstate/RoomDataKeys.h"

#include <QDebug>

StageController::StageController()
    : m_frames([this](const VideoFrame &frame) { showFrame(frame); })
{}

void StageController::whenRoomData(const QString &key, int64_t userId)
{
    const QString id = QString::number(userId);
    if (key == QLatin1String(RoomDataKeys::TeacherVideoSeat)) {
        getonRostrum(userId);
        m_stageUserDic.insert(key, id);
        return;
    }
    getonAsker(userId);
    m_askerUserDic.insert(key, id);
}

void StageController::whenUserJoin(int64_t userId)
{
    auto *delegate = userStageDelegate();
    if (!delegate)
        return;
    const QString id = QString::number(userId);
    if (m_stageUserDic.value(QLatin1String(RoomDataKeys::UserRostrum)) == id)
        delegate->userGoOnRostrum(userId);
    if (m_askerUserDic.contains(id) && userId != m_myUserId)
        delegate->userGoOnAkser(userId);
}

void StageController::onRoomReconnecting()
{
    m_isReconnect = true;
    m_stageUserDic.clear();
    m_askerUserDic.clear();
}

void StageController::getonRostrum(int64_t userId)
{
    if (auto *delegate = userStageDelegate())
        delegate->userGoOnRostrum(userId);
}

void StageController::getonAsker(int64_t userId)
{
    if (auto *delegate = userStageDelegate())
        delegate->userGoOnAkser(userId);
}

void StageController::getoffRostrum(int64_t userId)
{
    if (auto *delegate = userStageDelegate())
        delegate->userGoOffRostrum(userId);
}

void StageController::getoffAsker(int64_t userId)
{
    if (auto *delegate = userStageDelegate())
        delegate->userGoOffAkser(userId);
}

void StageController::OnAudioMicOpened()
{
    if (auto *delegate = userStageDelegate())
        delegate->userAudioMicOpened(1);
}

void StageController::OnAudioMicClosed()
{
    if (auto *delegate = userStageDelegate())
        delegate->userAudioMicClosed();
}

void StageController::OnAudioMicLevel(uint16_t level)
{
    if (auto *delegate = userStageDelegate())
        delegate->userAudioSpeakerLevel(level, m_myUserId);
}

void StageController::OnAudioMicVolume(uint16_t volume)
{
    if (auto *delegate = userStageDelegate())
        delegate->userAudioMicVolume(volume);
}

void StageController::OnAudioSpeakerOpened()
{
    if (auto *delegate = userStageDelegate())
        delegate->userAudioMicOpened(-1);
}

void StageController::OnAudioSpeakerLevel(uint16_t level, int64_t userId)
{
    if (auto *delegate = userStageDelegate())
        delegate->userAudioSpeakerLevel(level, userId);
}

void StageController::OnAudioSpeakerVolume(uint16_t volume)
{
    if (auto *delegate = userStageDelegate())
        delegate->userAudioSpeakerVolume(volume);
}

void StageController::OnVideoJoin(const UserInfo *user)
{
    if (!user)
        return;
    if (auto *delegate = userStageDelegate())
        delegate->onVideoJoin(user->m_userId);
}

void StageController::OnVideoLeave(int64_t userId)
{
    m_frames.forget(userId);
    if (auto *delegate = userStageDelegate())
        delegate->onVedioLeave(userId);
}

void StageController::OnVideoData4Render(int64_t userId,
                                         int32_t nWidth,
                                         int32_t nHeight,
                                         uint32_t dwFrameFormat,
                                         float fDisplayRatio,
                                         const uint8_t *pData,
                                         int32_t iLen)
{
    m_frames.post(userId, nWidth, nHeight, dwFrameFormat, fDisplayRatio, pData, iLen);
}

void StageController::showFrame(const VideoFrame &frame)
{
    if (auto *delegate = userStageDelegate())
        delegate->OnVideoData4Render(
            frame.userId, frame.width, frame.height, frame.format, frame.displayRatio, frame.bytes);
}
