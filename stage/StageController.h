#pragma once

#include "bridge/AudioDelegate.h"
#include "bridge/VideoDelegate.h"
#include "stage/StageDevices.h"
#include "stage/UserGoStageDelegate.h"
#include "video/FrameSlots.h"

#include <QMap>
#include <QPointer>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QObject;
class StageBaseView;

// The seat coordinator: keeps this client's record of who was put on a seat, opens and closes my
// microphone and camera as I take and leave a seat, receives the class's audio and video events,
// answers the library's camera questions and tells the room controller, its stage delegate, what
// the stage has to show.
//
// Remote frames come through its FrameSlots and go, on the main thread, to the user's tile in the
// layout the room shows (setShownLayout) and to whoever else watches that user's frames
// (setFrameObserver): the media-file panel, the floating video window, my settings windows.
//
// The seat questions (am I on a teacher seat, is a joining user seated) are answered from the
// room's current seat lists by exact entry; the records keep the last id applied under each list
// key and, for the readers, "user.rostrum" (the teacher-seat user) and one asker entry under each
// seated id.
class StageController
    : public audioDelegate
    , public videoDelegate
{
public:
    // Made, used and destroyed on the main thread, except the frame entry and the camera handlers,
    // which library threads call.
    explicit StageController(std::unique_ptr<StageDevices> devices = {});

    int64_t myUserId() const { return m_myUserId; }
    void setMyUserId(int64_t userId) { m_myUserId = userId; }
    UserGoStageDelegate *userStageDelegate() const { return m_userStageDelegate; }
    void setUserStageDelegate(UserGoStageDelegate *delegate) { m_userStageDelegate = delegate; }

    const QMap<QString, QString> &stageUserDic() const { return m_stageUserDic; }
    const QMap<QString, QString> &askerUserDic() const { return m_askerUserDic; }
    bool isReconnect() const { return m_isReconnect; }
    // I sit on a teacher seat of the current list.
    bool imOnRostrum() const;

    // The camera chosen in the settings, and the unique name of the camera the capture opens.
    // Shared with the library's threads under a lock.
    int64_t cameraIndex() const;
    void setCameraIndex(int64_t index);
    QString strUniqueName() const;
    void setStrUniqueName(const QString &name);

    // Applies one seated id of an echoed seat list.
    void whenRoomData(const QString &key, int64_t userId);
    // Re-announces a user who enters the room and sits on a seat of the current lists.
    void whenUserJoin(int64_t userId);
    // The line to the class is lost: no frame goes to a tile or an observer until the class has
    // been joined again (onRoomRejoined); frames that come meanwhile are dropped on arrival.
    void onRoomReconnecting();
    void onRoomRejoined();
    bool framesHeld() const { return m_framesHeld.load(std::memory_order_relaxed); }
    void getonRostrum(int64_t userId);
    void getonAsker(int64_t userId);
    void getoffRostrum(int64_t userId);
    void getoffAsker(int64_t userId);

    // --- audio events ---------------------------------------------------------------------------
    void OnAudioJoinConfirm(bool success) override;
    void OnAudioMicOpened() override;
    void OnAudioMicClosed() override;
    void OnAudioMicLevel(uint16_t level) override;
    void OnAudioMicVolume(uint16_t volume) override;
    void OnAudioSpeakerOpened() override;
    void OnAudioSpeakerLevel(uint16_t level, int64_t userId) override;
    void OnAudioSpeakerVolume(uint16_t volume) override;

    // --- video events ---------------------------------------------------------------------------
    void OnVideoCameraOpened() override;
    void OnVideoJoin(const UserInfo *user) override;
    void OnVideoLeave(int64_t userId) override;
    void OnVideoActived(const UserInfo *user, bool bActived) override;
    // On the library's video thread: one copy of the frame into the user's newest-frame slot; the
    // main thread hands each user's newest frame to the user's tile and observers.
    void OnVideoData4Render(int64_t userId,
                            int32_t nWidth,
                            int32_t nHeight,
                            uint32_t dwFrameFormat,
                            float fDisplayRatio,
                            const uint8_t *pData,
                            int32_t iLen) override;
    // Library thread: the capture answers true only when the capture started.
    bool OnVideoStartCaptureVideo(IVideoDataSink *sink,
                                  const std::string &strUniqueName,
                                  int32_t width,
                                  int32_t height,
                                  int32_t fps) override;
    bool OnVideoStopCaptureVideo() override;
    int32_t OnVideoNumberOfCaptureDevices() override;
    bool
    OnVideoGetDevice(int32_t index, std::string &strShortName, std::string &strUniqueName) override;

    // Main thread: the role bits of a frame's user when the frame is handed on; no value drops the
    // frame (a user the class does not know). Without one every frame goes on with role 0.
    using RoleLookup = std::function<std::optional<int32_t>(int64_t userId)>;
    void setRoleLookup(RoleLookup lookup) { m_roleLookup = std::move(lookup); }

    // Main thread: hands waiting frames on at once (the wake-up does this by itself).
    void deliverFrames() { m_frames.deliver(); }
    const FrameSlots &frames() const { return m_frames; }

    // Main thread: the layout whose tiles show the frames, set by the room whenever the layout it
    // shows changes; a frame goes to its user's teacher tile or interactive tile there, by the
    // room's seat list that holds the user when the frame is handed on (by role when neither
    // does). Null: no tile shows frames.
    void setShownLayout(StageBaseView *layout);
    StageBaseView *shownLayout() const;

    // Main thread: one more receiver of a user's frames besides the tile, called on the main
    // thread with each of the user's frames handed on, after the tile, for as long as the context
    // lives. A context watches one user: a later call replaces its observer, and a null observer
    // or removeFrameObserver() ends it.
    using FrameObserver = std::function<void(const StageFrame &frame)>;
    void setFrameObserver(QObject *context, int64_t userId, FrameObserver observer);
    void removeFrameObserver(QObject *context);
    // The user a context watches; 0 when none.
    int64_t observedUser(QObject *context) const;

private:
    struct Observer
    {
        QPointer<QObject> context;
        int64_t userId = 0;
        FrameObserver show;
    };

    void goOn(int64_t userId, bool rostrum);
    void showFrame(StageFrame frame);
    static bool onTeacherSeat(const StageFrame &frame);

    int64_t m_myUserId = 0;
    UserGoStageDelegate *m_userStageDelegate = nullptr;
    std::unique_ptr<StageDevices> m_devices;
    RoleLookup m_roleLookup;
    QPointer<StageBaseView> m_shownLayout;
    std::vector<std::shared_ptr<Observer>> m_observers;
    // The observers of the frame being handed on; the storage is kept.
    std::vector<std::shared_ptr<Observer>> m_notifying;
    FrameSlots m_frames;
    QMap<QString, QString> m_stageUserDic;
    QMap<QString, QString> m_askerUserDic;
    bool m_isReconnect = false;
    std::atomic<bool> m_framesHeld{false};

    mutable std::mutex m_cameraLock; // guards the two below
    int64_t m_cameraIndex = 0;
    QString m_strUniqueName;
};
