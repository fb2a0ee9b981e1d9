#pragma once

#include "bridge/AsDelegate.h"
#include "frameworks/libPramoxOSX/include/UserInfo.h"
#include "roomstate/RoomAccess.h"
#include "video/FrameSlots.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class AsAuxiliarySink;
class AsDrawView;
class AsView;
class AsViewRoom;
class QPushButton;
class RoomManager;
class QTimer;

// The way into a share viewer from any thread: whoever holds it finds the view gone once the view
// is destroyed. Off the main thread the mutex is held for the whole call into the view.
struct AsViewGate
{
    std::mutex mutex;
    AsView *view = nullptr;
};

// The share viewer over the document area and the receiver of the screen-sharing events. It keeps
// who shares; for a viewer it shows the remote share with a caption and, for the teacher side,
// offers full screen; for the sharer it stays hidden and asks for a key frame every 10 s until the
// share ends, when it gives the media token back. The auxiliary camera's frames go to the media
// panel instead.
//
// The events may come on any thread. On the main thread (the heart beat's) each is handled at
// once, after any that came before it from other threads. From another thread a frame goes
// through the frame hand-over (FrameSlots: the share's newest frame, or the auxiliary camera's,
// and one wake-up), and every other event joins one queue in arrival order that the main thread
// handles before the next frame, or by a queued call when no frame comes first; such a thread
// never waits for the main thread and never touches a widget. Everything but the asDelegate
// events is main-thread.
class AsView
    : public QWidget
    , public asDelegate
{
    Q_OBJECT
public:
    static constexpr int ForceKeyIntervalMs = 10000;
    static constexpr int ExitButtonCheckMs = 3000;

    // The facade asked for key frames, the token and users: the process's unless one is given.
    explicit AsView(QWidget *parent = nullptr, RoomManager *manager = nullptr);
    ~AsView() override;

    // The room and the media panel; neither is owned, each outlives the view or is cleared first.
    void setRoom(AsViewRoom *room) { m_room = room; }
    void setAuxiliarySink(AsAuxiliarySink *sink);
    std::shared_ptr<AsViewGate> gate() const { return m_gate; }

    int64_t myUserId() const { return m_myUserId; }
    void setMyUserId(int64_t userId) { m_myUserId = userId; }
    const UserInfo *myUser() const { return m_myUser; }
    void setMyUser(const UserInfo *user) { m_myUser = user; }
    // The record becomes mine; a share of the old record's user loses its frame view.
    void setMyUserInfo(const UserInfo *user, bool update);

    // --- asDelegate: any thread ------------------------------------------------------------------
    void OnAsJoinConfirm(bool success) override;
    void OnAsBegin(int64_t userId) override;
    void OnAsData(const uint8_t *data, uint32_t dataLen, int32_t width, int32_t height) override;
    void OnAsEnd() override;
    void OnDsBegin(int64_t userId) override;
    void OnDsEnd() override;

    // --- state others read -------------------------------------------------------------------------
    // A screen share is running.
    bool asBegin() const { return m_asBegin; }
    // The user whose share is shown or sent; 0 when none.
    int64_t asOwnerId() const { return m_asOwnerId; }
    // I am the sharer.
    bool imOnAs() const { return m_imOnAs; }
    // Tests of neighbours: a share of that user began (true) or ended, without the views.
    void setAsBegin(bool begin, int64_t ownerId)
    {
        m_asBegin = begin;
        m_asOwnerId = begin ? ownerId : 0;
    }
    bool isDsBegin() const { return m_isDsBegin; }
    // The media panel clears it when a media file starts.
    void setIsDsBegin(bool begin);
    bool isFullMode() const { return m_isFullMode; }
    QSize dataSize() const { return m_dataSize; }
    bool failover() const { return m_failover; }
    void setFailover(bool failover) { m_failover = failover; }

    // --- operations of the room ----------------------------------------------------------------
    // After the room's layout: caption strip along the top, frame view fitted again.
    void resetAsviewFrame();
    void userWhowJoinRoom(const UserInfo *user);
    // Shows the viewer over the document area for the collaborative browser shared as a screen.
    void changeBrowerModeBegin();
    // Hides the viewer; the document area shows again.
    void changePresentorAsEnd();
    void networkReconnect();

    // --- full screen -------------------------------------------------------------------------------
    // Toggles full screen.
    void showAsFullScreen();
    void exitFullScreenMode();

    // --- parts, for the room's layout and for tests --------------------------------------------------
    QLabel *titleLabel() const { return m_nameLabel; }
    QWidget *backView() const { return m_backView; }
    AsDrawView *asOpenglView() const { return m_asOpenglView; }
    AsDrawView *fullOpenGLView() const { return m_fullOpenGLView; }
    QWidget *fullAsView() const { return m_fullAsView; }
    QPushButton *fullScreenButton() const { return m_fullScreenButton; }
    QPushButton *exitFullBtn() const { return m_exitFullBtn; }
    QTimer *forceKeyTimer() const { return m_forceKeyTimer; }
    QTimer *exitButtonTimer() const { return m_timer; }
    QRect asRect() const { return m_asRect; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Event
    {
        enum Kind {
            JoinConfirm,
            Begin,
            End,
            DsBegin,
            DsEnd
        } kind;
        int64_t userId = 0;
        bool success = false;
        // Begin: the share's number, which its frames from other threads carry.
        int64_t share = 0;
    };
    // The slot of the auxiliary camera's frames; a share's frames go under its number (from 1).
    static constexpr int64_t AuxiliaryFrames = -1;

    // Any thread, with m_eventMutex held: the event joins the queue.
    void enqueue(const Event &event);
    // Has the queue handled: now on the main thread, else by a queued call.
    void dispatch();
    // Main thread: handles every queued event in order.
    void drain();
    void handle(const Event &event);
    // Main thread: a frame of the share numbered `share`, or of the auxiliary camera. `held` is
    // the hand-over's buffer that holds `data`, which the share's view keeps instead of a copy;
    // none for a frame that came on the main thread.
    void showFrame(int64_t share,
                   const uint8_t *data,
                   int64_t bytes,
                   int32_t width,
                   int32_t height,
                   FrameRef held = nullptr);

    void asBeginOnMain(int64_t userId);
    void asDataOnMain(int32_t width, int32_t height);
    void asEndOnMain();
    void publishForceKey();

    void otherUserAsResetFrame();
    void openGLViewAdaptScreen(QSize size);
    void resetFullOpenGLViewFrame();
    void showCaption(const UserInfo *owner);
    void layoutParts();
    void checkExitButton();

    // Main thread.
    RoomAccess m_access;
    AsViewRoom *m_room = nullptr;
    int64_t m_myUserId = 0;
    const UserInfo *m_myUser = nullptr;
    int64_t m_asOwnerId = 0;
    bool m_asBegin = false;
    bool m_imOnAs = false;
    bool m_failover = false;
    bool m_isDsBegin = false;
    bool m_isFullMode = false;
    QRect m_asRect;
    QSize m_dataSize;
    // The number of the share whose begin was handled last.
    int64_t m_shownShare = 0;
    QElapsedTimer m_prevDate;
    QTimer *m_timer = nullptr;
    QTimer *m_forceKeyTimer = nullptr;

    QWidget *m_asContainer = nullptr;
    QWidget *m_backView = nullptr;
    QLabel *m_nameLabel = nullptr;
    QPushButton *m_fullScreenButton = nullptr;
    QWidget *m_fullAsView = nullptr;
    QPushButton *m_exitFullBtn = nullptr;
    AsDrawView *m_asOpenglView = nullptr;
    AsDrawView *m_fullOpenGLView = nullptr;
    AsAuxiliarySink *m_auxiliary = nullptr;

    // The events' side, as they arrive on any thread.
    std::mutex m_eventMutex; // guards the four below
    std::vector<Event> m_queue;
    bool m_arrivedAsBegin = false;
    bool m_arrivedDsBegin = false;
    int64_t m_arrivedShare = 0;
    std::vector<Event> m_handling; // main thread: the batch being handled
    bool m_draining = false;
    FrameSlots m_frames;
    std::shared_ptr<AsViewGate> m_gate;
};
