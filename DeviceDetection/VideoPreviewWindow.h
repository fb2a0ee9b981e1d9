#pragma once

#include "DeviceDetection/CastFloatView.h"
#include "ui/GradientView.h"
#include "video/ShowVideoView.h"

#include <QLabel>
#include <QPointer>
#include <QRect>
#include <QSizeF>
#include <QVariantMap>
#include <QWidget>

#include <cstdint>
#include <functional>

class QTimer;
struct UserInfo;

// The floating, enlarged video of one user: a frameless tool window that a drag anywhere moves
// and its 5-point edge band resizes. It borrows the user's tile frame view and gives it back on
// docking; while it shows the user, the seat coordinator hands it that user's frames in place of
// the hidden tile. Around the video it shows the user's name, presenter, annotation and hand
// marks, the microphone state, a video-off picture, a like or medal count badge and a speaking
// level bar. While the pointer is over the video it borrows the room's tile menu and gives it
// back when the pointer has gone.
//
// Main thread only. The room opens and docks it; the window tells the room of a double click
// (dock) and of every move (the frame to remember) through the handlers.
class VideoPreviewWindow
    : public QWidget
    , public CastFloatMouseDelegate
{
    Q_OBJECT
public:
    VideoPreviewWindow(const QString &windowName, const QRect &rect, QWidget *parent = nullptr);
    ~VideoPreviewWindow() override;

    int64_t previewId() const { return m_previewId; }
    void setPreviewId(int64_t userId) { m_previewId = userId; }

    // --- what the room gives the window -----------------------------------------------------------
    struct Handlers
    {
        // A double click on the video: dock that user.
        std::function<void(int64_t userId)> dock;
        // The window moved: its new frame.
        std::function<void(const QRect &frame)> frameChanged;
        // The borrowed menu is about to show over the video: the room lays it out for the user.
        std::function<void(int64_t userId)> layOutMenu;
    };
    void setHandlers(Handlers handlers) { m_handlers = std::move(handlers); }
    // The room's tile menu and the view it lives in when the window does not borrow it.
    void setOperationMenu(QWidget *menu, QWidget *home);
    // Where the user records and the presenter come from: the process's facade unless given.
    void setUserLookup(std::function<const UserInfo *(int64_t)> user,
                       std::function<int64_t()> presenter);

    // --- opening and docking ----------------------------------------------------------------------
    // A tile's frame view comes in: placed over the video area, under the marks; the video size
    // starts again at nothing so that the first frame fits it.
    void takeVideoView(ShowVideoView *view);
    // The borrowed frame view goes back into its tile at the frame given, under the tile's
    // overlay when there is one. Nothing without a borrowed view.
    void returnVideoView(QWidget *tile, const QRect &frame, QWidget *below = nullptr);
    // The borrowed frame view, no longer the window's (for a tile that places it itself); null
    // without one.
    ShowVideoView *releaseVideoView();
    ShowVideoView *openGLView() const { return m_openGLView; }
    // The size of the last frame; nothing makes the next frame fit the view again.
    QSizeF videoSize() const { return m_videoSize; }
    void setVideoSize(const QSizeF &size) { m_videoSize = size; }

    // --- the shown user ---------------------------------------------------------------------------
    // Name, marks, microphone and camera of the user, or the offline state when absent.
    void setUserInfo(int64_t userId);
    // The speaking level 0 … 100 as the bar's width and end colour.
    void userAudioSpeakerLevel(uint16_t level);
    // The user's video stopped (non-zero) or started again.
    void onvideoLeave(int64_t userId, int32_t level);
    // One frame of the shown user (packed 4:2:2, 2 bytes a pixel), handed over to the main thread
    // already; the frame view copies the bytes. Frames of no size or shorter than their size are
    // dropped.
    void OnVideoData4Render(int32_t width,
                            int32_t height,
                            uint32_t format,
                            float displayRatio,
                            const uint8_t *data,
                            int32_t length);
    // Fits the frame view into the drag surface for a video of that size; a size of 0 keeps it.
    void resetPreviewFrame(int32_t width, int32_t height);
    // The count notifications: the badge shows the number for the shown user.
    void getCurrentMedalNumber(const QVariantMap &userInfo);
    void GetThumsLabelNumber(const QVariantMap &userInfo);

    // --- the borrowed menu ------------------------------------------------------------------------
    // The pointer at a location of the window.
    void mouseMoved(const QPointF &location);
    void mouseExited();
    // The room's own pointer tracking: on the borrowed menu it stays, elsewhere it may go.
    void pointerEntered(const QPoint &globalLocation);
    void resetVideoOperaView();
    void isHidenSuspensionView();
    void refleshMousePoint();
    bool isInOperationView() const { return m_isInOperationView; }
    void setIsInOperationView(bool on) { m_isInOperationView = on; }
    bool menuBorrowed() const;
    bool hideTimerRunning() const { return m_timer != nullptr; }

    // --- the drag surface's reports ---------------------------------------------------------------
    void floatViewMoveAtPoint(const QPointF &origin) override;
    void mouseDown(const QPointF &location, int clickCount) override;
    void rightMouseDown(const QPointF &) override {}

    // --- read by tests ----------------------------------------------------------------------------
    CastFloatView *floatView() const { return m_floatView; }
    QWidget *coverView() const { return m_coverView; }
    QWidget *colorView() const { return m_colorView; }
    QLabel *cameraImage() const { return m_cameraImage; }
    QLabel *userNameLabel() const { return m_userNameLabel; }
    QLabel *offlineLabel() const { return m_offlineLabel; }
    QLabel *micImage() const { return m_micImage; }
    QLabel *presentorImage() const { return m_presentorImage; }
    QLabel *annoImage() const { return m_annoImage; }
    QLabel *handupImage() const { return m_handupImage; }
    QWidget *favourView() const { return m_favourView; }
    QLabel *favourImage() const { return m_favourImage; }
    QLabel *favourNumber() const { return m_favourNumber; }
    GradientView *speakLevelView() const { return m_speakLevelView; }
    bool isVideoStopped() const;
    // The picture name a label shows.
    static QString imageName(const QLabel *label);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showImage(QLabel *label, const QString &name);
    void showVideoOff();
    void countChanged(const QVariantMap &userInfo);
    void getThumsViewWidth();
    void setVideoOperaView();
    void giveMenuBack();
    void setSuspensionTimer();
    void layoutViews();

    int64_t m_previewId = 0;
    Handlers m_handlers;
    std::function<const UserInfo *(int64_t)> m_user;
    std::function<int64_t()> m_presenter;
    QSizeF m_videoSize;
    bool m_isContain = false;
    bool m_isInOperationView = false;
    QTimer *m_timer = nullptr;

    QPointer<QWidget> m_coverView;
    QPointer<CastFloatView> m_floatView;
    QPointer<QWidget> m_colorView;
    QPointer<ShowVideoView> m_openGLView;
    QPointer<QLabel> m_cameraImage;
    QPointer<QLabel> m_userNameLabel;
    QPointer<QLabel> m_offlineLabel;
    QPointer<QLabel> m_micImage;
    QPointer<QLabel> m_presentorImage;
    QPointer<QLabel> m_annoImage;
    QPointer<QLabel> m_handupImage;
    QPointer<QWidget> m_favourView;
    QPointer<QLabel> m_favourImage;
    QPointer<QLabel> m_favourNumber;
    QPointer<GradientView> m_speakLevelView;
    QPointer<QWidget> m_videoOperationView;
    QPointer<QWidget> m_menuHome;
};
