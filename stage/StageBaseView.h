#pragma once

#include "frameworks/libPramoxOSX/include/UserInfo.h"
#include "stage/StageTileView.h"
#include "video/FrameSlots.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <cstdint>

class QLabel;
class QPushButton;

// The go-on-seat placeholder a teacher-side client shows while nobody sits on a teacher seat:
// pressing it puts me on the teacher seat. Its identifier reads as user id 0.
class FastGoStageView : public QWidget
{
    Q_OBJECT
public:
    explicit FastGoStageView(QWidget *parent = nullptr);

    static QString identifier() { return QStringLiteral("fastGoStage"); }
    QLabel *textField() const { return m_textField; }
    QLabel *imageView() const { return m_imageView; }
    QPushButton *button() const { return m_button; }
    // Frames the three sub-views for the placeholder's size: the picture's lower-left corner at
    // `imageOrigin`, the text at `textOrigin`, both from the placeholder's lower left.
    void layoutContent(QPointF imageOrigin, QPointF textOrigin);

signals:
    void pressed();

private:
    QLabel *m_textField = nullptr;
    QLabel *m_imageView = nullptr;
    QPushButton *m_button = nullptr;
};

// What the row stage and the wall share: my record, the go-on-seat placeholder and its press, the
// refreshes that reach a user's tile, the frame entries, the like and medal counts and the hover
// that has the room show the tile operation menu. Each layout keeps its own entries and says how
// it finds a tile (the wall accepts only a tile of the right class). Main thread only.
class StageBaseView : public QWidget
{
    Q_OBJECT
public:
    explicit StageBaseView(QWidget *parent = nullptr);

    // My record (the library's; not owned). A teacher-side user gets the placeholder.
    const UserInfo *myUserInfo() const { return m_myUser; }
    void setMyUserInfo(const UserInfo *user);

    virtual void resetView() = 0;
    FastGoStageView *fastGoStageView() const { return m_fastGoStageView; }
    virtual void setFastGoStageView() = 0;

    virtual RostrumView *getRostrumView(int64_t userId) const = 0;
    virtual CustomAskerView *getAskView(int64_t userId) const = 0;

    // --- seat changes --------------------------------------------------------------------------------
    virtual void userGoRostrumStage(int64_t userId) = 0;
    virtual void userOffRostrumStage(int64_t userId) = 0;
    virtual void userWhoGoAskerStage(int64_t userId) = 0;
    virtual void userWhoOffAskerStage(int64_t userId) = 0;

    // --- refreshes -----------------------------------------------------------------------------------
    // A user's tile from the library's current record, by the user's role; unknown users change
    // nothing.
    void updateUserInfo(int64_t userId);
    virtual void updateUserPresentor() = 0;
    void setUserAudioSpeakerLevel(uint16_t level, int64_t userId);
    // A teacher-seat user's video left (true) or joined (false).
    void userVideoUserId(int64_t userId, bool leave);
    void askerVideoJoin(int64_t userId);
    void askerVedioLeave(int64_t userId);
    // The last video event of the user said its video stopped (seated or not).
    bool isVideoStopped(int64_t userId) const { return m_stoppedVideos.contains(userId); }

    // --- frames --------------------------------------------------------------------------------------
    // A teacher-side user's frame and a student's, on the main thread, as the seat coordinator
    // routes them to the layout shown: to the user's tile unless it is hidden. The frame is the
    // coordinator's copy; the frame view takes its own.
    void OnVideoData4RenderUserId(const StageFrame &frame);
    void OnVideoData4Render(const StageFrame &frame);

    // --- counts ----------------------------------------------------------------------------------------
    // A like count for a teacher tile (taken only when result is 0) and a medal count for an
    // interactive tile ("0" when result is not 0), as the menu's notifications carry them.
    void takeLikeCount(int64_t userId, int64_t result, const QString &number);
    void takeMedalCount(int64_t userId, int64_t result, const QString &number);

    // --- hover -----------------------------------------------------------------------------------------
    // The pointer at a point of the window's content: opens the menu over the tile under it (it
    // follows the pointer from tile to tile), or starts the 0.1 s check that hides it once the
    // pointer left the tile and is not over the menu. Every widget under the stage, the tiles and
    // their parts included, reports the pointer's moves here.
    virtual void showOperaView(const QPoint &windowPoint) = 0;
    bool isContain() const { return m_isContain; }
    int32_t rosIndex() const { return m_rosIndex; }
    int32_t askIndex() const { return m_askIndex; }
    QTimer *hoverCheck() const { return m_hoverCheck; }

    // The user id an entry shows: a tile's identifier, 0 for the placeholder.
    static int64_t entryId(const QWidget *entry);
    static QString entryIdentifier(const QWidget *entry);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void childEvent(QChildEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The placeholder was pressed: it hides and I take the teacher seat list.
    virtual void fastGoRostrumView();
    // Makes the placeholder when none exists and I am on the teacher side.
    FastGoStageView *makeFastGoStageView(QWidget *parent);
    void dropFastGoStageView();
    // An entry's frame in the window's content coordinates.
    QRect windowFrame(const QWidget *entry) const;
    // Over one list of entries: opens the menu on the first entry under the point (true) unless it
    // already stands over that entry; leftEntry starts the hover check when the pointer left the
    // entry at `index`.
    bool openMenuOver(const QList<QWidget *> &entries, const QPoint &point, int32_t &index);
    bool leftEntry(const QList<QWidget *> &entries, const QPoint &point, int32_t &index);
    // Detaches a tile from the stage and deletes it once control returns to the event loop.
    static void removeTile(QWidget *tile);
    void reloadUserLists();

    const UserInfo *m_myUser = nullptr;
    QPointer<FastGoStageView> m_fastGoStageView;
    bool m_isContain = false;
    int32_t m_rosIndex = -1;
    int32_t m_askIndex = -1;
    double m_width = 0;

private:
    // A widget that lands under the stage, and everything under it now and later, reports pointer
    // moves without a pressed button: a widget without tracking would drop them before they
    // reach the stage.
    void followPointerOver(QObject *object);

    QTimer *m_hoverCheck = nullptr;
    QSet<int64_t> m_stoppedVideos;
};
