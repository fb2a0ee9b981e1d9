#pragma once

#include "bridge/RoomUserInfo.h"
#include "documents/DocManageHost.h"
#include "documents/DocManageWindow.h"
#include "documents/LodView.h"
#include "frameworks/libPramoxOSX/include/UserInfo.h"
#include "participants/UserListWindow.h"
#include "sharing/AsSelectDelegate.h"
#include "sharing/StartSharingWindow.h"
#include "ui/StateButton.h"

#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QRectF>
#include <QWidget>

#include <cstdint>
#include <memory>

class QPropertyAnimation;
class QTimer;

// The side tab bar at the right edge of the child room view. The teacher's face has documents,
// screen sharing, the tool box, the participant list, chat and collapse; the student's face
// screen sharing (while presenting), the participant list, chat and collapse. The bar also keeps
// the room's participant list, one entry per user id, which it hands to the list windows and the
// tools' store after every change, and the state of my outgoing screen share.
class TabBarView
    : public QWidget
    , public AsSelectDelegate
{
    Q_OBJECT
public:
    using UserList = QList<std::shared_ptr<RoomUserInfo>>;

    static constexpr int ButtonHeight = 40;
    static constexpr int SlideOutMilliseconds = 200;
    static constexpr int ToolBoxHideMilliseconds = 200;
    // The student's bar shows the share button only while presenting.
    static constexpr int StudentPresenterHeight = 160;
    static constexpr int StudentHeight = 120;

    explicit TabBarView(QWidget *parent = nullptr);
    ~TabBarView() override;

    QWidget *teacherTabbarView() const { return m_teacherTabbarView; }
    QWidget *studentTabbarView() const { return m_studentTabbarView; }
    StateButton *docButton() const { return m_docButton; }
    StateButton *asButton() const { return m_asButton; }
    StateButton *userListBtn() const { return m_userListBtn; }
    StateButton *chatBtn() const { return m_chatBtn; }
    StateButton *hiddenButton() const { return m_hiddenButton; }
    StateButton *toolBoxButton() const { return m_toolBoxButton; }
    StateButton *stuAsButton() const { return m_stuAsButton; }
    StateButton *stuChatBtn() const { return m_stuChatBtn; }
    StateButton *stuHiddenButton() const { return m_stuHiddenButton; }
    StateButton *stuUserListBtn() const { return m_stuUserListBtn; }
    QWidget *chatUnreadLogo() const { return m_chatUnreadLogo; }
    QWidget *stuUnreadLogo() const { return m_stuUnreadLogo; }

    const UserInfo *myUser() const { return m_myUser; }
    void setMyUser(const UserInfo *user) { m_myUser = user; }
    // The faces for my role, then that user's entry refreshed from the library's record.
    void updateMyUser(const UserInfo *user);
    void userJoin(const UserInfo *user);
    void userLeave(int64_t userId);
    void changePresentor(int64_t userId);
    int64_t presentorId() const { return m_presentorId; }
    // Empties the list; the join events after the reconnection fill it again.
    void networkReconnect();
    const UserList &userListArray() const { return m_userListArray; }

    // Windows the bar opens; none until first opened.
    DocManageWindow *docManageWindow() const { return m_docManageWindow; }
    // The document area whose documents the document management window lists; not owned.
    void setDocManageHost(DocManageHost *host) { m_docManageHost = host; }
    // The media-file panel whose list of the class's media files the window shows; not owned.
    void setLodView(LodView *lod) { m_lodView = lod; }
    UserListWindow *userListWindow() const { return m_userListWindow; }
    StuUserListWindow *stuUserListWindow() const { return m_stuUserListWindow; }
    StartSharingWindow *startSharingWindow() const { return m_startSharingWindow; }
    void setStartSharingWindow(StartSharingWindow *window) { m_startSharingWindow = window; }

    // --- my screen share ---------------------------------------------------------------------------
    // The choice comes from the chooser and the area window; the rectangle is in screen
    // coordinates with the origin at the top left. Every change is announced (asChoiceChanged).
    void selectWindowAs(uint32_t windowId) override;
    void setAsRect(const QRectF &rect,
                   bool asWindow,
                   const QString &selectStatus,
                   AsAnnoWindow *asAnnoWindow) override;
    // My share has begun: the room gives the sharer's tool window its tile menu.
    void onAsSharing();
    uint32_t windowId() const { return m_windowId; }
    QRectF asRect() const { return m_asRect; }
    bool asWindow() const { return m_asWindow; }
    QString selectStatus() const { return m_selectStatus; }
    AsAnnoWindow *asAnnoWindow() const { return m_asAnnoWindow; }
    bool isStartAS() const { return m_isStartAS; }
    void setIsStartAS(bool started) { m_isStartAS = started; }
    // Ends my share: the media token back, the stage back over the documents, the share's
    // annotation and area windows gone.
    void clickStopAs();
    // Whether the screen may be captured now.
    bool canRecordScreen() const;
    // The same answer, logged; when NO, the desktop is asked for the permission.
    bool canRecord();

    // --- actions of the buttons ---------------------------------------------------------------------
    void showDocManageWindow();
    void showStartSharingWindow();
    void showUserListWindow();
    void showChatWindow();
    // Slides the bar out to the right edge; the collapsed bar comes in when it is out.
    void hiddenTabView();
    void clickBoxView();
    void animationDidStop(bool finished);

    // The unread-chat dots.
    void msgReadMethod(bool showLogo);
    // The tool box hides unless the pointer went into it.
    void refleshMousePoint();
    bool isContain() const { return m_isContain; }
    QTimer *timer() const { return m_timer; }

signals:
    // The share choice changed: the frame supply takes the new one.
    void asChoiceChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    StateButton *makeButton(QWidget *face,
                            const QString &name,
                            const QString &picture,
                            const QString &toolTipKey);
    void layoutFaces();
    void showFace(bool teacher);
    bool iAmTeacherSide() const;
    int indexOfUser(int64_t userId) const;
    void handListToTools();
    void showToolBox();
    void pointerLeftToolBoxButton();
    // The bar's frame with the origin at the bottom left of the child room view.
    QRectF bottomLeftFrame() const;

    QPointer<QWidget> m_teacherTabbarView;
    QPointer<QWidget> m_studentTabbarView;
    QPointer<StateButton> m_docButton;
    QPointer<StateButton> m_asButton;
    QPointer<StateButton> m_userListBtn;
    QPointer<StateButton> m_chatBtn;
    QPointer<StateButton> m_hiddenButton;
    QPointer<StateButton> m_toolBoxButton;
    QPointer<StateButton> m_stuAsButton;
    QPointer<StateButton> m_stuChatBtn;
    QPointer<StateButton> m_stuHiddenButton;
    QPointer<StateButton> m_stuUserListBtn;
    QPointer<QWidget> m_chatUnreadLogo;
    QPointer<QWidget> m_stuUnreadLogo;

    const UserInfo *m_myUser = nullptr;
    UserList m_userListArray;
    int64_t m_presentorId = 0;
    bool m_studentPresenting = false;

    QPointer<DocManageWindow> m_docManageWindow;
    DocManageHost *m_docManageHost = nullptr;
    QPointer<LodView> m_lodView;
    QPointer<UserListWindow> m_userListWindow;
    QPointer<StuUserListWindow> m_stuUserListWindow;
    QPointer<StartSharingWindow> m_startSharingWindow;

    uint32_t m_windowId = 0;
    QRectF m_asRect;
    bool m_asWindow = false;
    QString m_selectStatus;
    QPointer<AsAnnoWindow> m_asAnnoWindow;
    bool m_isStartAS = false;

    QTimer *m_timer = nullptr;
    bool m_isContain = false;
    QPointer<QPropertyAnimation> m_slide;
};
