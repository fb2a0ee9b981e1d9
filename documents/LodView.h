#pragma once

#include "bridge/LodDelegate.h"
#include "frameworks/libPramoxOSX/include/RoomRecords.h"
#include "frameworks/libPramoxOSX/include/UserInfo.h"
#include "video/FrameBufferPool.h"

#include <QList>
#include <QPointer>
#include <QPropertyAnimation>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <string>

class AsDrawView;
class QLabel;
class QPushButton;
class ShowVideoView;
class VedioSliderCell;

// What the media-file panel asks of the room it sits in. The room controller answers it; the
// defaults are a room without layout records, share view, document view or my user.
class LodViewRoom
{
public:
    virtual ~LodViewRoom() = default;

    // The room places the panel by a synchronised layout record.
    virtual void resetLodView(const LayoutInfo & /*layout*/) {}
    // The record the room placed the panel by last (all zero before the first).
    virtual LayoutInfo layoutInfo() const { return {}; }
    // The share view's auxiliary-camera flag.
    virtual void setIsDsBegin(bool /*begin*/) {}
    // The document view's current tool goes off.
    virtual void resetCursorStatus() {}
    // My participant record's status bits (4: my microphone is open).
    virtual uint32_t myUserStatus() const { return 0; }
    // A text for the room's prompt strip.
    virtual void showPromptWindowWithMsg(const QString & /*message*/) {}
};

// Told when the library reports that the media file failed (the panel has the room show the
// library's text).
class recoveryStageDelegate
{
public:
    virtual ~recoveryStageDelegate() = default;
    virtual void lodFailed() = 0;
};

// The media-file panel over the document area, and the receiver of the media-file events. It shows
// the media file the class plays (the video, or a picture for an audio file), its name, position
// and total time, a paused notice and a minimised bar with a moving picture; in its place it shows
// the presenter's auxiliary camera. Other parts of the room read its state and the user who plays.
//
// Frames: both kinds come on the main thread, handed over from the library's threads through the
// frame hand-over (FrameSlots): a media video frame as the seat coordinator's copy, an
// auxiliary-camera frame from the share viewer. Each goes to its frame view in the call.
class LodView
    : public QWidget
    , public lodDelegate
{
    Q_OBJECT
public:
    // The strip above the picture area that carries the name.
    static constexpr double NameStripHeight = 33;
    static constexpr double TimeBarHeight = 40;
    static constexpr int MovingPictureMs = 500;
    static constexpr int TimeBarSlideMs = 500;

    explicit LodView(QWidget *parent = nullptr);
    ~LodView() override;

    void setRoom(LodViewRoom *room) { m_room = room; }
    void setRecoveryDelegate(recoveryStageDelegate *delegate) { m_recoveryDelegate = delegate; }

    // Where a frame of size frame goes in an area of size area, relative to the area's corner.
    // A frame with a zero side is drawn nowhere (an empty rectangle), never divided by.
    // The full form, with the frame's size known or (zero size) a 16:9 frame assumed.
    static QRectF fullFit(const QSizeF &area, const QSizeF &frame);
    // A media frame of a new size: width-limited, the picture keeps the 16:9 height.
    static QRectF previewFit(const QSizeF &area, const QSizeF &frame);
    // An auxiliary-camera frame of a new size.
    static QRectF auxiliaryFit(const QSizeF &area, const QSizeF &frame);
    // "hh:mm:ss/hh:mm:ss" of a position and a total in milliseconds.
    static QString timeText(uint32_t position, uint32_t total);
    // The id text's parts: the user after the first "*" (leading digits, 0 without), and the
    // extension after the last "." (the whole id without one).
    static int64_t playerOf(const std::string &id);
    static QString extensionOf(const std::string &id);
    // The extensions shown as audio, matched exactly.
    static bool isAudioExtension(const QString &extension);

    // lodDelegate, main thread.
    void OnLodJoinConfirm(bool success) override;
    void OnLodFailed(const std::string &error) override;
    void OnLodStart(LiveodItem *item) override;
    void OnLodPause(LiveodItem *item) override;
    void OnLodStop(LiveodItem *item) override;
    void OnLodPlaying(LiveodItem *item) override;
    // The class's media files, as the library announces and withdraws them.
    void OnLodResourceAdd(LiveodItem *item) override;
    void OnLodResourceRemove(const std::string &id) override;

    // Main thread. The minimised bar (true) or the full form.
    void resetMinlodView(bool minimised);
    // The position in milliseconds against totalTime.
    void update(uint32_t position);
    void setLodMessage(const LiveodItem &item);
    // Records the item the play panel's actions act on.
    void settingLodItem(const LiveodItem &item);
    void networkReconnect() {}
    void setMyUserInfo(const UserInfo *user) { m_myUser = user; }

    // Main thread: one media video frame, the seat coordinator's copy, drawn by the video view in
    // the call. Dropped while minimised, for an audio file, and when the copy's length is not
    // width × height × 2.
    void OnVideoData4Render(int32_t nWidth,
                            int32_t nHeight,
                            uint32_t dwFrameFormat,
                            float fDisplayRatio,
                            FrameRef pData);
    // The same from bytes valid only for the call (the video view copies them).
    void OnVideoData4Render(int32_t nWidth,
                            int32_t nHeight,
                            uint32_t dwFrameFormat,
                            float fDisplayRatio,
                            const uint8_t *pData,
                            int32_t iLen);
    void resetPreviewFrame(int32_t width, int32_t height);

    // The auxiliary camera, which the room hands over from the share view, all on the main thread:
    // OnAsData's bytes are the caller's only for the call (the auxiliary view copies them).
    void OnAsData(const uint8_t *data, uint32_t dataLen, int32_t width, int32_t height);
    void onDsBegin();
    void onDsEnd();
    void openGLViewAdaptScreen(const QSize &size);

    // The moving picture's step and the time bar.
    void mobileDisplayPosition();
    void showOrHiddenTimeView();

    // Play panel actions.
    void playPause();
    void playStop();
    void changeLodProgress();

    // The class's media files in the order they were announced, one entry per id.
    const QList<LiveodItem> &mediaFiles() const { return m_mediaFiles; }

    QString lodStatus() const { return m_lodStatus; }
    int64_t userId() const { return m_userId; }
    int32_t totalTime() const { return m_totalTime; }
    int32_t currentTime() const { return m_currentTime; }
    int32_t repeat() const { return m_repeat; }
    const std::string &playingId() const { return m_playingId; }
    bool isPause() const { return m_isPause; }
    bool isLod() const { return m_isLod; }
    bool imLoding() const { return m_imLoding; }
    bool isMinimised() const { return m_isMin; }
    bool isAudio() const { return m_isAudio; }
    bool isHiddenTimeView() const { return m_isHiddenTimeView; }
    QSize videoSize() const { return m_videoSize; }
    QSize dataSize() const;
    int64_t count() const { return m_count; }
    QTimer *timer() const { return m_timer; }
    // The picture's name on the background picture view; empty for none.
    QString backImageName() const { return m_backImageName; }

    ShowVideoView *openGLView() const { return m_openGLView; }
    AsDrawView *asDrawView() const { return m_asDrawView; }
    QWidget *cokorView() const { return m_cokorView; }
    QLabel *backImageView() const { return m_backImageView; }
    QLabel *nameLabel() const { return m_nameLabel; }
    QWidget *tipView() const { return m_tipView; }
    QWidget *playTimeView() const { return m_playTimeView; }
    QLabel *playTimeLabel() const { return m_playTimeLabel; }
    QWidget *minBackView() const { return m_minBackView; }
    QLabel *minNameLabel() const { return m_minNameLabel; }
    QLabel *minLodStatus() const { return m_minLodStatus; }
    QLabel *minPlaytime() const { return m_minPlaytime; }
    QLabel *processImageView() const { return m_processImageView; }
    QWidget *playPanel() const { return m_playPanel; }
    QPushButton *pauseButton() const { return m_pauseButton; }
    QPushButton *endButton() const { return m_endButton; }
    VedioSliderCell *playtimeline() const { return m_playtimeline; }

signals:
    // At the start of destruction, before any part goes: the share view stops handing frames.
    void destroying();
    // The class's media files changed (mediaFiles()).
    void mediaFilesChanged();

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutParts();
    void setBackImage(const QString &name);
    void setMinStatus(const QString &text, int width);
    void placeByLayouts(int32_t module);
    void stopMovingPicture();
    void mobileDisplayPositionAt(int64_t phase);
    bool timeBarReacts() const;
    void animateTimeBar();
    void timeBarAnimationDidStop();
    QRectF pictureArea() const;
    void placeInArea(QWidget *view, const QRectF &inArea);
    void showFrame(int32_t width, int32_t height, const uint8_t *data, int64_t length);
    // The play panel shows for the user who plays the item, acting on it; others never see it.
    void followPlayPanel(const LiveodItem &item, bool paused);
    void setPauseButtonText(bool paused);

    LodViewRoom *m_room = nullptr;
    recoveryStageDelegate *m_recoveryDelegate = nullptr;
    const UserInfo *m_myUser = nullptr;

    QString m_lodStatus;
    int64_t m_userId = 0;
    QList<LiveodItem> m_mediaFiles;
    int32_t m_totalTime = 0;
    int32_t m_currentTime = 0;
    int32_t m_repeat = 0;
    std::string m_playingId;
    bool m_isPause = false;
    bool m_isLod = false;
    bool m_imLoding = false;
    bool m_isMin = false;
    bool m_isAudio = false;
    bool m_isHiddenTimeView = true;
    QSize m_videoSize{0, 0};
    int64_t m_count = 0;
    QString m_backImageName;

    // The size of the last auxiliary-camera frame.
    QSize m_dataSize{0, 0};

    ShowVideoView *m_openGLView = nullptr;
    AsDrawView *m_asDrawView = nullptr;
    QWidget *m_cokorView = nullptr;
    QLabel *m_backImageView = nullptr;
    QLabel *m_nameLabel = nullptr;
    QWidget *m_tipView = nullptr;
    QWidget *m_playTimeView = nullptr;
    QLabel *m_playTimeLabel = nullptr;
    QWidget *m_minBackView = nullptr;
    QLabel *m_minNameLabel = nullptr;
    QLabel *m_minLodStatus = nullptr;
    QLabel *m_minPlaytime = nullptr;
    QLabel *m_processImageView = nullptr;
    QWidget *m_playPanel = nullptr;
    QPushButton *m_pauseButton = nullptr;
    QPushButton *m_endButton = nullptr;
    VedioSliderCell *m_playtimeline = nullptr;
    QPointer<QTimer> m_timer;
    QPointer<QPropertyAnimation> m_timeBarSlide;
};
