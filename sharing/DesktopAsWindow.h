#pragma once

#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

#include <cstdint>
#include <functional>

class AsAnnoPenPopup;
class AsAnnoToolbar;
class AsAnnoToolbarView;
class AsAnnoWindow;
class DesktopAsHost;
class QLabel;
class QPushButton;
class QTimer;
struct UserInfo;

// The sharer's tool window. It covers the main screen, frameless, on top and see-through, and
// takes the mouse only over what it shows: the title bar with the caption, the hand-raise button
// and the tool bar, the room's stage docked in a strip under it, the pen pop-up and the
// hand-raise panes while they are open. Green borders along the screen's edges (windows of their
// own that let the mouse through) mark a desktop share. The pointer leaving the window stands in
// for a move anywhere outside those parts, so the pop-up and the panes close as they should.
class DesktopAsWindow : public QWidget
{
    Q_OBJECT
public:
    explicit DesktopAsWindow(QWidget *parent = nullptr);
    ~DesktopAsWindow() override;

    void setDesktopAsHost(DesktopAsHost *host) { m_host = host; }
    // The annotation window of the share, which the tool bar drives.
    void setAnnoWindow(AsAnnoWindow *window);
    AsAnnoToolbar *annoToolbar() const { return m_annoToolbar; }

    // The hand-raise count: the button shows the raised hands the hand-up model counts.
    void updateHandUpNumber(int64_t count);
    int64_t handUpNumber() const { return m_handUpNumber; }
    // The stop sequence: the chat back into the room, the stage shown, the tab bar stops the share
    // (shareStopped), the annotation tool off, the tool bar back to its start, the window gone.
    void stopAs();
    // The stop button: the stop sequence and the chat back once more.
    void clickStopAs();
    // The teacher's hand-raise pane; hidden while it is not shown.
    QWidget *handupViewCol() const { return m_handupView; }
    QWidget *handupStuViewCol() const { return m_handupStuView; }
    // Its own tile operation menu, which the room takes back when the share ends.
    QWidget *videoOperationView() const { return m_videoOperationView; }
    void setVideoOperationView(QWidget *view) { m_videoOperationView = view; }
    // Has the room make the window's own menu on first use (180 × 40, behind the window's other
    // views, hidden), has it prepared for my user and places it at the bottom, centred.
    void resetVideoOperaView(int64_t myUserId);
    QWidget *ownOperationView() const { return m_ownOperationView; }
    void hiddenVideoOperationView();
    void userGoStage(int64_t userId);
    void userOffstage(int64_t userId);

    // The caption of the share, written by the share start.
    QLabel *asWindowName() const { return m_asWindowName; }
    void setDesktopAsCallBack(std::function<void(const QRectF &)> callBack)
    {
        m_desktopAsCallBack = std::move(callBack);
    }
    // Hands the window's frame (screen coordinates, origin at the top left) to the share start.
    void desktopFinish();
    // Hides (true) or shows the green borders, and docks the room's stage in the title bar.
    void isShowImageBorder(bool hidden);
    bool bordersHidden() const { return m_bordersHidden; }
    // The window's number in the screen's window list.
    uint32_t windowNumber();

    // The stage collapse button.
    void showOrHiddenSatgeView();
    bool isShowStageView() const { return m_isShowStageView; }
    // The unread dot on the chat button, from the chat panel's "MsgReadNoti".
    void msgReadMethod(const QVariantMap &userInfo);

    // A pointer move at a point of this window (its own coordinates).
    void mouseMovedAt(const QPointF &point);
    // The pen pop-up's and the panes' checks, 0.1 s after the pointer left their button.
    void refleshMousePoint();
    void refleshHandUpViewState();
    QTimer *suspensionTimer() const { return m_timer; }
    QTimer *handUpTimer() const { return m_handUpTimer; }
    // The pointer over the docked stage (this window's coordinates): the room's tile menu is taken
    // in over a tile, and hidden 0.1 s after the pointer left the tile unless it went into the
    // menu, at once when it leaves the menu.
    void showOperaView(const QPointF &point);
    void showViewOperaView(int64_t userId, const QRectF &frame);
    void refleshVideoPoint();
    QTimer *videoTimer() const { return m_videoTimer; }
    int32_t rosIndex() const { return m_rosIndex; }
    int32_t askIndex() const { return m_askIndex; }
    // Students among the participants with a raised hand, as the room counts them.
    int64_t raisedStudentHands() const;

    // The title-button slots (the tool bar's): images of the pen, eraser, clear, chat, stage
    // collapse and stop buttons.
    QStringList titleBtnArray() const;
    void resetAllAnnoButton();
    static QString highButtonImageImage(const QString &name);

    QWidget *titleView() const { return m_titleView; }
    // The annotation tool bar in the title bar (pen, eraser, clear, chat, stage collapse, stop)
    // and the pen pop-up under its pen button.
    AsAnnoToolbarView *operView() const { return m_operView; }
    AsAnnoPenPopup *drawPenView() const { return m_drawPenView; }
    QPushButton *minBtn() const { return m_minBtn; }
    QPushButton *handUpBtn() const { return m_handUpBtn; }
    QWidget *chatReadLogo() const { return m_chatReadLogo; }
    QWidget *stageView() const { return m_stageView; }
    // The border windows: left, right, top, bottom.
    QList<QWidget *> borderImages() const;
    // What takes the mouse, in this window's coordinates.
    QRegion inputRegion() const;
    // The image name the hand-raise button was last given.
    QString buttonImageName(const QPushButton *button) const;

signals:
    void shareStopped();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void loadWindow();
    void setButtonImage(QPushButton *button, const QString &name);
    void trackMouse(QWidget *widget);
    QRectF frameIn(const QWidget *view) const;
    bool myUserIsTeacherSide() const;
    // The hand-raise button, its picture and separator: shown on the teacher side only, with the
    // given title and the look of the room's raised-hand count.
    void showHandUpButton(const QString &title);
    void showPenPopup();
    void isHidenSuspensionView();
    void setSuspensionTimer();
    void openHandRaisePanes();
    void showHandRaiseView();
    void isShowBtnHighStatus(const QPointF &point);
    void updateInputMask();
    void layoutBorders();
    void beginDrag(const QPointF &global);
    void leaveTile(int32_t &index);
    // The tile's frame in this window and its user; false when the library does not know the user.
    bool tileUser(const QWidget *tile, QRectF &frame, int64_t &userId) const;
    void continueMovingAtPoint(const QPointF &global);

    DesktopAsHost *m_host = nullptr;
    AsAnnoToolbar *m_annoToolbar = nullptr;
    QPointer<AsAnnoWindow> m_annoWindow;
    QWidget *m_titleView = nullptr;
    AsAnnoToolbarView *m_operView = nullptr;
    QLabel *m_asWindowName = nullptr;
    QPushButton *m_minBtn = nullptr;
    QPushButton *m_handUpBtn = nullptr;
    QLabel *m_handUpImageView = nullptr;
    QWidget *m_lineImageView = nullptr;
    QPointer<QWidget> m_chatReadLogo;
    AsAnnoPenPopup *m_drawPenView = nullptr;
    QList<QWidget *> m_borders;
    bool m_bordersHidden = true;

    std::function<void(const QRectF &)> m_desktopAsCallBack;
    int64_t m_handUpNumber = 0;
    QPointer<QWidget> m_handupView;
    bool m_handupViewMade = false;
    QPointer<QWidget> m_handupStuView;
    QPointer<QWidget> m_videoOperationView;
    QPointer<QWidget> m_ownOperationView;
    QPointer<QWidget> m_stageView;

    QTimer *m_timer = nullptr;
    QTimer *m_handUpTimer = nullptr;
    bool m_isContain = false;
    bool m_isInToolBoxView = false;
    bool m_isInHandupButton = false;
    bool m_isContentHandUpView = false;
    bool m_isShowStageView = true;

    QTimer *m_videoTimer = nullptr;
    bool m_isContainVideo = false;
    bool m_isInVideooperationView = false;
    int32_t m_rosIndex = -1;
    int32_t m_askIndex = -1;

    bool m_isDrag = false;
    QPointF m_lastLocation;
};
