#pragma once

#include "frameworks/libPramoxOSX/include/UserInfo.h"
#include "video/FrameBufferPool.h"
#include "video/ShowVideoView.h"

#include <QLabel>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstdint>

class GradientView;
class ElidedLabel;

// One seat's tile on the stage: from back to front the camera picture, a black backdrop, the frame
// view, the presenter and annotation marks (and on an interactive tile the hand-up mark), the
// microphone mark, the count (likes or medals), the user's name, the offline label and the
// speaking level bar. The stage creates, frames, feeds and removes the tiles; a tile keeps no list
// of users and finds what it needs through StageHost.
//
// Sub-view frames follow StageGeometry::tileFrames, given from the lower left and converted once;
// the margin around the video is 2 on the row stage and 0 on the wall, read at every layout pass.
// The frame view may be taken away (the floating window shows it) and given back; while it is
// away the tile draws no video of its own. Main thread only.
class StageTileView : public QWidget
{
    Q_OBJECT
public:
    enum class Seat {
        Rostrum, // a teacher seat: likes, and the name marked as a teacher's
        Asker,   // an interactive seat: medals, the hand-up mark
    };

    StageTileView(Seat seat,
                  const QString &identifier,
                  QWidget *parent = nullptr,
                  ShowVideoView::Drawing drawing = ShowVideoView::Drawing::Automatic);
    ~StageTileView() override;

    Seat seat() const { return m_seat; }
    // The seated user's id in decimal; reads as 0 when it is not a number.
    QString identifier() const { return m_identifier; }
    void setIdentifier(const QString &identifier) { m_identifier = identifier; }
    int64_t identifierId() const { return m_identifier.toLongLong(); }
    // The seat's user (0 none).
    int64_t seatUserId() const { return m_seatUserId; }

    // --- sub-views -----------------------------------------------------------------------------------
    // The frame view; null while it is lent out.
    ShowVideoView *openGLView() const { return m_openGLView; }
    // Lends the frame view out: the tile no longer holds it and draws no frames until it is
    // given one back. Null when it is already lent.
    ShowVideoView *takeOpenGLView();
    // Takes a frame view (back): framed like the backdrop, below the presenter mark.
    void setOpenGLView(ShowVideoView *view);
    QWidget *colorView() const { return m_colorView; }
    QLabel *cameraImage() const { return m_cameraImage; }
    QLabel *presentorImage() const { return m_presentorImage; }
    QLabel *annoImage() const { return m_annoImage; }
    // Interactive tiles only; null on a teacher tile.
    QLabel *handUpImage() const { return m_handUpImage; }
    QLabel *micImage() const { return m_micImage; }
    QWidget *countView() const { return m_countView; }
    QLabel *countNumber() const { return m_countNumber; }
    QLabel *userNameLabel() const;
    QLabel *offlineLabel() const { return m_offlineLabel; }
    // Null until the first re-layout.
    GradientView *speakLevelView() const { return m_speakLevelView; }
    // The picture names the camera picture and the microphone mark show.
    QString cameraImageName() const { return m_cameraImageName; }
    QString micImageName() const { return m_micImageName; }

    // The count text (likes on a teacher tile, medals on an interactive one), then its view's
    // width for that text.
    QString countText() const;
    void setCountText(const QString &text);
    void getThumsViewWidth();

    // --- stage calls ----------------------------------------------------------------------------------
    // The layout pass: creates what is missing and frames every sub-view but the level bar.
    void initWithUI();
    // After the stage changed the tile's frame: layout pass, level bar emptied, and the next frame
    // re-frames the frame view.
    void resetOpenGlFrame();
    // The frame view framed to whole points, then the resolution and frame rate sent again.
    void resetPreviewFrame();
    // Tells the class which resolution and frame rate to send for the seat's user: only for my own
    // seat, or for any seat before I have joined.
    void setVideoReloultionAndFps();
    void userAudioSpeakerLevel(uint16_t level);
    // The user's video left (true) or joined (false).
    virtual void userVideoLeave(bool leave) = 0;
    // A frame of the seat's user, handed on to the frame view, which takes its own copy.
    virtual void OnVideoData4Render(int32_t width,
                                    int32_t height,
                                    uint32_t format,
                                    float displayRatio,
                                    const FrameRef &bytes,
                                    int32_t length)
        = 0;

    // Size of the last frame that reached the tile; empty after every re-layout.
    QSizeF videoSize() const { return m_videoSize; }
    // The check, 3 s after a user was shown without a record, that shows the offline label when
    // the record is still missing.
    QTimer *offlineCheck() const { return m_offlineCheck; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

    // Shows the user's presenter mark, name, microphone and video from the library's record; false
    // (and the offline display) when there is none.
    bool showUser(int64_t userId, bool teacherName);
    void showCameraPicture(const QString &name);
    void showMicPicture(const QString &name);
    // Interactive tiles: the hand-up mark beside the annotation mark, or in its place when that
    // is hidden.
    void placeHandUp();
    void showMic(const UserInfo &user);
    void showVideo(const UserInfo &user);
    void showNoVideo();
    // Frames the level bar empty at the bottom of the video area, creating it on first use.
    void resetLevelBar();
    void setVideoSizeChecked(int32_t width, int32_t height);
    void drawFrame(int32_t width, int32_t height, const FrameRef &bytes, int32_t length);
    // The frame of a sub-view from its lower-left frame.
    void place(QWidget *view, const QRectF &frame) const;
    qreal margin() const;

    int64_t m_seatUserId = 0;

private:
    Seat m_seat;
    QString m_identifier;
    ShowVideoView::Drawing m_drawing;
    QPointer<ShowVideoView> m_openGLView;
    QLabel *m_cameraImage = nullptr;
    QWidget *m_colorView = nullptr;
    QLabel *m_presentorImage = nullptr;
    QLabel *m_annoImage = nullptr;
    QLabel *m_handUpImage = nullptr;
    QLabel *m_micImage = nullptr;
    QWidget *m_countView = nullptr;
    QLabel *m_countImage = nullptr;
    QLabel *m_countNumber = nullptr;
    ElidedLabel *m_userNameLabel = nullptr;
    QLabel *m_offlineLabel = nullptr;
    GradientView *m_speakLevelView = nullptr;
    QString m_cameraImageName;
    QString m_micImageName;
    QSizeF m_videoSize;
    QTimer *m_offlineCheck = nullptr;
    int64_t m_offlineCheckId = 0;
};

// A teacher-seat tile: the user's name is marked as a teacher's, the count is the like count.
class RostrumView : public StageTileView
{
    Q_OBJECT
public:
    explicit RostrumView(const QString &identifier,
                         QWidget *parent = nullptr,
                         ShowVideoView::Drawing drawing = ShowVideoView::Drawing::Automatic);

    int64_t rostrumId() const { return m_seatUserId; }
    void setRostuserGoStage(int64_t userId) { m_seatUserId = userId; }
    // Shows the user from the library's record.
    void setUserInfo(int64_t userId);
    // The user left the teacher seat: count, name and video cleared; the floating window closes
    // when it shows the user.
    void setRostuserOffStage(int64_t userId);
    QLabel *favourNumber() const { return countNumber(); }

    void userVideoLeave(bool leave) override;
    void OnVideoData4Render(int32_t width,
                            int32_t height,
                            uint32_t format,
                            float displayRatio,
                            const FrameRef &bytes,
                            int32_t length) override;
};

// An interactive-seat tile: the count is the medal count, the tile adds the hand-up mark and
// shows a seated user who left the room.
class CustomAskerView : public StageTileView
{
    Q_OBJECT
public:
    explicit CustomAskerView(const QString &identifier,
                             QWidget *parent = nullptr,
                             ShowVideoView::Drawing drawing = ShowVideoView::Drawing::Automatic);

    int64_t askerUserId() const { return m_seatUserId; }
    // Shows the student from the library's record, with the annotation and hand-up marks.
    void showAskeringUserInfo(int64_t userId);
    // The seated student left the room: the tile stays, marked as dropped.
    void userLeaveRoom(int64_t userId);
    // The student left the interactive seat: the tile hides and frees its picture.
    void userGoOffStage(int64_t userId);
    QLabel *medalNumber() const { return countNumber(); }

    void userVideoLeave(bool leave) override;
    void OnVideoData4Render(int32_t width,
                            int32_t height,
                            uint32_t format,
                            float displayRatio,
                            const FrameRef &bytes,
                            int32_t length) override;
};
