#pragma once

#include "bridge/AudioDelegate.h"
#include "bridge/FrameMailbox.h"
#include "bridge/VideoDelegate.h"
#include "stage/UserGoStageDelegate.h"

#include <QMap>
#include <QString>

#include <cstdint>

// The seat coordinator: keeps this client's record of who was put on a seat, receives the class's
// audio and video events and tells the room controller, its stage delegate, what the stage has
// to show.
//
// It keeps the seat records and passes the events on; it does not open or close my own
// microphone and camera with my seat, and captures no camera.
class StageController
    : public audioDelegate
    , public videoDelegate
{
public:
    // Made, used and destroyed on the main thread, except for the frames, which the library's
    // video thread hands in; the facade's slot lets it go on the main thread as well.
    StageController();

    int64_t myUserId() const { return m_myUserId; }
    void setMyUserId(int64_t userId) { m_myUserId = userId; }
    UserGoStageDelegate *userStageDelegate() const { return m_userStageDelegate; }
    void setUserStageDelegate(UserGoStageDelegate *delegate) { m_userStageDelegate = delegate; }

    // The rostrum and asker seat records: one entry under each seat-list key, holding the last id
    // applied from that list.
    const QMap<QString, QString> &stageUserDic() const { return m_stageUserDic; }
    const QMap<QString, QString> &askerUserDic() const { return m_askerUserDic; }
    bool isReconnect() const { return m_isReconnect; }

    // Applies one seated id of an echoed seat list.
    void whenRoomData(const QString &key, int64_t userId);
    // Re-announces a recorded seat holder who enters the room.
    void whenUserJoin(int64_t userId);
    void onRoomReconnecting();
    void getonRostrum(int64_t userId);
    void getonAsker(int64_t userId);
    void getoffRostrum(int64_t userId);
    void getoffAsker(int64_t userId);

    // --- audio events ---------------------------------------------------------------------------
    void OnAudioMicOpened() override;
    void OnAudioMicClosed() override;
    void OnAudioMicLevel(uint16_t level) override;
    void OnAudioMicVolume(uint16_t volume) override;
    void OnAudioSpeakerOpened() override;
    void OnAudioSpeakerLevel(uint16_t level, int64_t userId) override;
    void OnAudioSpeakerVolume(uint16_t volume) override;

    // --- video events ---------------------------------------------------------------------------
    void OnVideoJoin(const UserInfo *user) override;
    void OnVideoLeave(int64_t userId) override;
    // On the library's video thread: copies the frame into the user's newest-frame slot and wakes
    // the main thread, which hands the newest frame of each user to the stage delegate.
    void OnVideoData4Render(int64_t userId,
                            int32_t nWidth,
                            int32_t nHeight,
                            uint32_t dwFrameFormat,
                            float fDisplayRatio,
                            const uint8_t *pData,
                            int32_t iLen) override;

private:
    void showFrame(const VideoFrame &frame);

    int64_t m_myUserId = 0;
    UserGoStageDelegate *m_userStageDelegate = nullptr;
    FrameMailbox m_frames;
    QMap<QString, QString> m_stageUserDic;
    QMap<QString, QString> m_askerUserDic;
    bool m_isReconnect = false;
};
