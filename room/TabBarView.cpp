/*
 * Runs the room's vertical button bar. A teacher face and a student face share one rectangle, and
 * the role in m_myUser decides which one shows. The bar also keeps the participant list: joins,
 * leaves, updates and reconnections change m_userListArray, then the open list windows, and then
 * the tool box's data. Buttons open the document, user, chat and sharing windows, while the tool
 * box opens on hover and hides after a timer. Screen sharing passes through a presenter check and
 * a capture permission check before its chooser opens, and clickStopAs undoes what the share did
 * to the room window. Collapsing slides the bar out to the right and then has the room show the
 * small bar.
 */
#include "room/TabBarView.h"

#include "bridge/RoomManager.h"
#include "bridge/UserInfoBits.h"
#include "chat/ChatMainView.h"
#include "collab/CollaborativeTitleView.h"
#include "documents/DocView.h"
#include "platform/ImageCatalogue.h"
#include "platform/Localized.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/ScreenCapturePermission.h"
#include "room/ChildRoomViewController.h"
#include "room/RoomLayout.h"
#include "room/RoomViewController.h"
#include "sharing/AreaAsWindow.h"
#include "sharing/AsAnnoWindow.h"
#include "stage/StageView.h"
#include "tools/ToolBoxDataManager.h"
#include "tools/ToolBoxView.h"
#include "ui/Geometry.h"
#include "ui/WindowPlacement.h"

#include <QEvent>
#include <QPropertyAnimation>
#include <QTimer>

#include <cstdio>

namespace {

constexpr QSize PictureSize(24, 24);

const QString CollaborativeRefusal = QStringLiteral("您正在使用协同浏览器，暂时还不能使用桌面共享");

// Makes a hidden red dot, 6 pixels wide with a corner radius of 3, which gives a circle. The name
// doubles as the style sheet selector, so it must be a valid object name and the style reaches no
// other widget.
QWidget *makeUnreadDot(QWidget *face, const QString &name)
{
    auto *dot = new QWidget(face);
    dot->setObjectName(name);
    dot->setAttribute(Qt::WA_StyledBackground);
    // The dot lies over the chat button; without this it would swallow clicks meant for the
    // button.
    dot->setAttribute(Qt::WA_TransparentForMouseEvents);
    dot->setStyleSheet(QStringLiteral("#%1 { background: red; border-radius: 3px; }").arg(name));
    dot->resize(6, 6);
    dot->hide();
    return dot;
}

// Puts the named picture on the button as both its image and its temporary image, so the two
// agree. A null button is ignored.
void setPicture(StateButton *button, const QString &name)
{
    if (!button)
        return;
    button->setImage(ImageCatalogue::imageNamed(name, PictureSize));
    button->setImageTmp(button->image());
}

} // namespace

TabBarView::TabBarView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("tabbarView");
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet("#tabbarView { background: #363B45; border-radius: 2px; }");
    // The height holds the teacher face's six buttons, one ButtonHeight each; changePresentor sets
    // another height for a student.
    resize(60, 6 * ButtonHeight);

    m_teacherTabbarView = new QWidget(this);
    m_teacherTabbarView->setObjectName("teacherTabbarView");
    m_docButton = makeButton(m_teacherTabbarView, "docButton", "文档1", "文档");
    m_asButton = makeButton(m_teacherTabbarView, "asButton", "桌面1", "select.deaktop");
    m_toolBoxButton = makeButton(m_teacherTabbarView, "toolBoxButton", "工具箱1", QString());
    // It has no tool tip (the box opens under the pointer): a screen reader names it by its box.
    m_toolBoxButton->setAccessibleName(QStringLiteral("工具箱"));
    m_userListBtn = makeButton(m_teacherTabbarView, "userListBtn", "用户1", "用户列表");
    m_chatBtn = makeButton(m_teacherTabbarView, "chatBtn", "聊天1", "聊天");
    m_hiddenButton = makeButton(m_teacherTabbarView, "hiddenButton", "收起1", "缩起");
    // Created after the buttons on purpose: later siblings are stacked above earlier ones, so the
    // dot is drawn over the chat button.
    m_chatUnreadLogo = makeUnreadDot(m_teacherTabbarView, "chatUnreadLogo");

    m_studentTabbarView = new QWidget(this);
    m_studentTabbarView->setObjectName("studentTabbarView");
    m_stuAsButton = makeButton(m_studentTabbarView, "stuAsButton", "桌面1", "select.deaktop");
    m_stuUserListBtn = makeButton(m_studentTabbarView, "stuUserListBtn", "用户1", "用户列表");
    m_stuChatBtn = makeButton(m_studentTabbarView, "stuChatBtn", "聊天1", "聊天");
    m_stuHiddenButton = makeButton(m_studentTabbarView, "stuHiddenButton", "收起1", "缩起");
    m_stuUnreadLogo = makeUnreadDot(m_studentTabbarView, "stuUnreadLogo");
    // The bar starts with the teacher face; showFace swaps the two once the user's role is known.
    m_studentTabbarView->hide();

    connect(m_docButton, &QAbstractButton::clicked, this, &TabBarView::showDocManageWindow);
    connect(m_asButton, &QAbstractButton::clicked, this, &TabBarView::showStartSharingWindow);
    connect(m_stuAsButton, &QAbstractButton::clicked, this, &TabBarView::showStartSharingWindow);
    connect(m_toolBoxButton, &QAbstractButton::clicked, this, &TabBarView::clickBoxView);
    for (StateButton *button : {m_userListBtn.data(), m_stuUserListBtn.data()})
        connect(button, &QAbstractButton::clicked, this, &TabBarView::showUserListWindow);
    for (StateButton *button : {m_chatBtn.data(), m_stuChatBtn.data()})
        connect(button, &QAbstractButton::clicked, this, &TabBarView::showChatWindow);
    for (StateButton *button : {m_hiddenButton.data(), m_stuHiddenButton.data()})
        connect(button, &QAbstractButton::clicked, this, &TabBarView::hiddenTabView);
    // The tool box follows the pointer over its button.
    m_toolBoxButton->installEventFilter(this);

    // The notification carries whether the unread dots show. A message without "showLogo" reads as
    // false and hides them.
    NotificationCenter::defaultCenter().addObserver(
        this, NotificationNames::MsgReadNoti, [this](const QVariantMap &userInfo) {
            msgReadMethod(userInfo.value("showLogo").toBool());
        });
    layoutFaces();
}

TabBarView::~TabBarView() = default;

// Builds one bar button. The picture name must end in a one-character state digit, because the
// alternate picture is found by replacing that last character with 2: "文档1" gives "文档2". An empty
// tool tip key leaves the button without a tip.
StateButton *TabBarView::makeButton(QWidget *face,
                                    const QString &name,
                                    const QString &picture,
                                    const QString &toolTipKey)
{
    auto *button = new StateButton(face);
    button->setObjectName(name);
    setPicture(button, picture);
    button->setAlternateImage(
        ImageCatalogue::imageNamed(picture.left(picture.size() - 1) + "2", PictureSize));
    if (!toolTipKey.isEmpty())
        button->setToolTip(Localized::string(toolTipKey));
    return button;
}

void TabBarView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutFaces();
}

// Gives both faces the whole bar and stacks their buttons from the top. It can be run at any time,
// as it works from the current size and m_studentPresenting alone.
void TabBarView::layoutFaces()
{
    m_teacherTabbarView->setGeometry(rect());
    m_studentTabbarView->setGeometry(rect());
    int y = 0;
    for (StateButton *button : {m_docButton.data(),
                                m_asButton.data(),
                                m_toolBoxButton.data(),
                                m_userListBtn.data(),
                                m_chatBtn.data(),
                                m_hiddenButton.data()}) {
        button->setGeometry(0, y, width(), ButtonHeight);
        y += ButtonHeight;
    }
    // The student's share button stands at the top while presenting; the bar is then taller.
    m_stuAsButton->setVisible(m_studentPresenting);
    // While presenting, the student's other buttons start one ButtonHeight down, below the share
    // button. Otherwise they start at 0 and cover the place of the hidden share button.
    y = m_studentPresenting ? ButtonHeight : 0;
    m_stuAsButton->setGeometry(0, 0, width(), ButtonHeight);
    for (StateButton *button :
         {m_stuUserListBtn.data(), m_stuChatBtn.data(), m_stuHiddenButton.data()}) {
        button->setGeometry(0, y, width(), ButtonHeight);
        y += ButtonHeight;
    }
    // The dots are placed from the chat buttons' geometry, so this must come after the loops. With
    // a bar 60 wide, right() is 59 and the dot starts at x 45, 8 pixels below the button's top.
    m_chatUnreadLogo->move(m_chatBtn->geometry().right() - 14, m_chatBtn->y() + 8);
    m_stuUnreadLogo->move(m_stuChatBtn->geometry().right() - 14, m_stuChatBtn->y() + 8);
}

QRectF TabBarView::bottomLeftFrame() const
{
    // Qt's geometry counts from the parent's top left, so the flip needs the parent's height; the
    // bar must have a parent. showChatWindow places the chat from this frame.
    return Geometry::toBottomLeft(QRectF(geometry()), parentWidget()->height());
}

bool TabBarView::iAmTeacherSide() const
{
    // With no user set yet the answer is false, so callers take the student's path.
    return m_myUser && UserInfoBits::isTeacherSide(*m_myUser);
}

void TabBarView::showFace(bool teacher)
{
    m_teacherTabbarView->setVisible(teacher);
    m_studentTabbarView->setVisible(!teacher);
}

void TabBarView::msgReadMethod(bool showLogo)
{
    // Both faces' dots are set, so the right state is there whichever face is shown later.
    m_chatUnreadLogo->setVisible(showLogo);
    m_stuUnreadLogo->setVisible(showLogo);
}

// --- the participant list ----------------------------------------------------------------------

int TabBarView::indexOfUser(int64_t userId) const
{
    // Returns the first match, or -1 when the user is not listed. userJoin keeps one entry per id,
    // so the first match is the sole one.
    for (int i = 0; i < m_userListArray.size(); ++i) {
        if (m_userListArray.at(i)->userId() == userId)
            return i;
    }
    return -1;
}

void TabBarView::updateMyUser(const UserInfo *user)
{
    if (!user)
        return;
    // The face follows m_myUser and not the argument, so m_myUser has to be up to date before this
    // is called.
    showFace(iAmTeacherSide());
    if (!iAmTeacherSide())
        layoutFaces();
    // A user who is not in the list is not added here; that is left to userJoin.
    const int index = indexOfUser(user->m_userId);
    if (index < 0)
        return;
    auto entry = RoomUserInfo::userInfoWithData(user);
    entry->setUserId(user->m_userId);
    m_userListArray[index] = entry;
    // A hidden list window can be skipped, because showUserListWindow hands it the whole array
    // when it opens.
    if (m_userListWindow && m_userListWindow->isVisible())
        m_userListWindow->updateUserListArray(entry);
    if (m_stuUserListWindow && m_stuUserListWindow->isVisible())
        m_stuUserListWindow->updateUserListArray(m_userListArray, user->m_userId);
    handListToTools();
}

void TabBarView::userJoin(const UserInfo *user)
{
    if (!user)
        return;
    auto entry = RoomUserInfo::userInfoWithData(user);
    entry->setUserId(user->m_userId);
    // One entry per user: a repeated join (a second device, a reconnection the service did not
    // report as a leave) replaces the entry, so lists, counts and draws hold each user once.
    const int index = indexOfUser(user->m_userId);
    if (index >= 0)
        m_userListArray[index] = entry;
    else
        m_userListArray.append(entry);
    // The lists move that one row: a crowd joining costs each list one row per join.
    if (m_userListWindow)
        m_userListWindow->updateUserListArray(entry);
    if (m_stuUserListWindow)
        m_stuUserListWindow->updateUserListArray(m_userListArray, user->m_userId);
    handListToTools();
}

void TabBarView::userLeave(int64_t userId)
{
    const int index = indexOfUser(userId);
    if (index < 0)
        return;
    // The entry is kept after it leaves the array because the teacher's list window needs it to
    // find the row to remove.
    const auto entry = m_userListArray.takeAt(index);
    if (m_userListWindow)
        m_userListWindow->removeUserFromArray(entry);
    if (m_stuUserListWindow)
        m_stuUserListWindow->updateUserListArray(m_userListArray, userId);
    // The tools draw and count from this list whatever is on screen.
    handListToTools();
}

void TabBarView::networkReconnect()
{
    // After a reconnection the list starts from empty and userJoin fills it again. Open windows
    // are handed the empty list so that they show no one from before.
    m_userListArray.clear();
    if (m_userListWindow)
        m_userListWindow->getUserListArray(m_userListArray);
    if (m_stuUserListWindow)
        m_stuUserListWindow->getUserListArray(m_userListArray);
    handListToTools();
}

// Must follow each change of m_userListArray, as in the four methods above; otherwise the tools go
// on with the list they were handed before.
void TabBarView::handListToTools()
{
    ToolBoxDataManager::sharedInstance()->setUserList(m_userListArray);
}

void TabBarView::changePresentor(int64_t userId)
{
    m_presentorId = userId;
    const bool me = m_myUser && userId == m_myUser->m_userId;
    if (iAmTeacherSide()) {
        // A teacher-side user who is not presenting keeps the share button but cannot press it.
        // The bar's size and face stay as they are.
        m_asButton->setEnabled(me);
        return;
    }
    // The bar keeps its bottom edge, as a frame with the origin at the bottom left does.
    m_studentPresenting = me;
    const int height = me ? StudentPresenterHeight : StudentHeight;
    // QRect::bottom() is y + height - 1, hence the + 1. For example, a bar at y 100 and 150 high
    // has bottom() 249; made 200 high it moves to y 50 and still ends at 249.
    setGeometry(x(), geometry().bottom() + 1 - height, width(), height);
    showFace(false);
    // Called directly because setGeometry brings no resize event when the size is unchanged, and a
    // hidden widget gets its event later, when shown.
    layoutFaces();
}

// --- the buttons ----------------------------------------------------------------------------------

void TabBarView::showDocManageWindow()
{
    setPicture(m_docButton, "文档1");
    // A click on the button while the window is open closes it; otherwise the same window is
    // filled again and shown.
    if (m_docManageWindow && m_docManageWindow->isVisible()) {
        m_docManageWindow->hide();
        m_docManageWindow->close();
        return;
    }
    if (!m_docManageWindow) {
        m_docManageWindow = new DocManageWindow(this);
        m_docManageWindow->setHost(m_docManageHost);
    }
    // The lists are fetched at each opening, so the window starts with the current documents and
    // media. Without a host or a media view it gets empty lists.
    m_docManageWindow->getDocumentListData(m_docManageHost ? m_docManageHost->documentArray()
                                                           : QList<NoteInfoPtr>());
    m_docManageWindow->setMediaFiles(m_lodView ? m_lodView->mediaFiles() : QList<LiveodItem>());
    m_docManageWindow->show();
    m_docManageWindow->raise();
}

void TabBarView::showUserListWindow()
{
    setPicture(m_userListBtn, "用户1");
    // Without a user the role is unknown, and the role decides which of the two list windows is
    // made.
    if (!m_myUser)
        return;
    QWidget *window = nullptr;
    if (iAmTeacherSide()) {
        if (!m_userListWindow)
            m_userListWindow = new UserListWindow(this);
        window = m_userListWindow;
    } else {
        if (!m_stuUserListWindow)
            m_stuUserListWindow = new StuUserListWindow(this);
        window = m_stuUserListWindow;
    }
    if (window->isVisible()) {
        window->hide();
        window->close();
        return;
    }
    // The window is filled just before it shows, which makes up for updates that updateMyUser
    // skipped while it was hidden.
    if (m_userListWindow == window)
        m_userListWindow->getUserListArray(m_userListArray);
    else
        m_stuUserListWindow->getUserListArray(m_userListArray);
    window->show();
    window->raise();
    window->activateWindow();
}

void TabBarView::showChatWindow()
{
    ChildRoomViewController *child = ChildRoomViewController::shareRoomUI();
    RoomViewController *room = RoomViewController::shareRoomUI();
    if (!child || !room || !child->chatView())
        return;
    child->chatView()->raise();
    // The chat's frame is worked out from the bar's own frame, both with the origin at the bottom
    // left, so the chat opens in relation to where the bar stands now.
    room->showChatView(RoomLayout::chatFrame(QSizeF(RoomLayout::ChatWidth, RoomLayout::ChatHeight),
                                             bottomLeftFrame()));
}

void TabBarView::clickBoxView()
{
    // The tool box's tools open over the room window.
    if (RoomViewController *room = RoomViewController::shareRoomUI()) {
        // The click does not open the box; hovering does that in showToolBox. This just brings the
        // room window forward.
        room->window()->raise();
        room->window()->activateWindow();
    }
}

// --- the tool box on hover -------------------------------------------------------------------------

bool TabBarView::eventFilter(QObject *watched, QEvent *event)
{
    // Hovering counts only on the teacher face. The event is then passed on, so the button still
    // gets its own enter and leave handling.
    if (watched == m_toolBoxButton && !m_teacherTabbarView->isHidden()) {
        if (event->type() == QEvent::Enter)
            showToolBox();
        else if (event->type() == QEvent::Leave)
            pointerLeftToolBoxButton();
    }
    return QWidget::eventFilter(watched, event);
}

void TabBarView::showToolBox()
{
    ChildRoomViewController *child = ChildRoomViewController::shareRoomUI();
    ToolBoxView *toolBox = child ? child->toolBoxView() : nullptr;
    if (!toolBox)
        return;
    // Coming back to the button cancels a pending hide; otherwise the box would vanish under the
    // pointer when the old timer ran out.
    if (m_timer)
        m_timer->stop();
    // Centred on the bar's height; the same in either origin.
    toolBox->move(toolBox->x(), y() + (height() - toolBox->height()) / 2);
    toolBox->show();
    toolBox->raise();
    m_isContain = true;
}

void TabBarView::pointerLeftToolBoxButton()
{
    // m_isContain is set by showToolBox, so a leave with no opening before it starts no timer, and
    // one opening starts it once.
    if (!m_isContain)
        return;
    m_isContain = false;
    // The delay gives the pointer time to travel from the button into the box. The timer is made
    // on the first leave and reused.
    if (!m_timer) {
        m_timer = new QTimer(this);
        m_timer->setSingleShot(true);
        m_timer->setInterval(ToolBoxHideMilliseconds);
        connect(m_timer, &QTimer::timeout, this, &TabBarView::refleshMousePoint);
    }
    m_timer->start();
}

void TabBarView::refleshMousePoint()
{
    RoomViewController *room = RoomViewController::shareRoomUI();
    ChildRoomViewController *child = ChildRoomViewController::shareRoomUI();
    // When the delay is over, the box stays if the room finds the pointer inside it, and hides
    // otherwise. With no room to ask, it hides.
    if (child && child->toolBoxView() && !(room && room->isInToolBoxView()))
        child->toolBoxView()->hide();
}

// --- screen sharing ---------------------------------------------------------------------------------

void TabBarView::selectWindowAs(uint32_t windowId)
{
    m_windowId = windowId;
    emit asChoiceChanged();
}

void TabBarView::setAsRect(const QRectF &rect,
                           bool asWindow,
                           const QString &selectStatus,
                           AsAnnoWindow *asAnnoWindow)
{
    // All four values are stored before the signal goes out, since a directly connected slot runs
    // inside the emit and would otherwise read a mix of old and new.
    m_asRect = rect;
    m_asWindow = asWindow;
    m_selectStatus = selectStatus;
    m_asAnnoWindow = asAnnoWindow;
    emit asChoiceChanged();
}

bool TabBarView::canRecordScreen() const
{
    // Merely asks for the present state; canRecord is the one that also puts the request to the
    // desktop.
    return ScreenCapturePermission::canRecordScreen();
}

bool TabBarView::canRecord()
{
    // The answer is whether the screen may be captured now. When it may not, the desktop is asked
    // (the user answers later, in its own dialog) and the answer is NO until then. A NO the user
    // did not give (the desktop sent no pictures) is told in the prompt strip.
    const bool allowed = ScreenCapturePermission::canRecordScreen();
    if (!allowed)
        ScreenCapturePermission::canRecord([](bool granted) {
            if (granted)
                return;
            // The room is looked up when the answer arrives, not captured when the question is
            // asked, because it may have closed in between. An empty message means there is
            // nothing to tell.
            const QString message = ScreenCapturePermission::refusalMessage();
            RoomViewController *room = RoomViewController::shareRoomUI();
            if (room && !message.isEmpty())
                room->showPromptWindowWithMsg(message);
        });
    std::fprintf(stdout, "canRecord:%d\n", allowed ? 1 : 0);
    // The value was read before the request, so a permission granted meanwhile counts from the
    // next call on.
    return allowed;
}

void TabBarView::showStartSharingWindow()
{
    RoomManager *manager = RoomManager::shareRoomManager();
    // The room manager's present presenter is checked at each click, so the button's enabled state
    // is not relied on. A user who is not presenting gets no window.
    if (!m_myUser || manager->RoomGetPresentor() != m_myUser->m_userId)
        return;
    RoomViewController *room = RoomViewController::shareRoomUI();
    // isHidden() is false unless the title view itself was hidden, so collaborative browsing
    // blocks sharing even while the room window is off screen.
    if (room && room->collaborativeTitleView() && !room->collaborativeTitleView()->isHidden()) {
        room->showCollaborativeTipsWindow(CollaborativeRefusal);
        return;
    }
    setPicture(m_asButton, "桌面1");
    // A click without permission ends with the request. The user clicks again after granting it to
    // reach the chooser.
    if (!canRecordScreen()) {
        canRecord();
        return;
    }
    if (m_startSharingWindow && m_startSharingWindow->isVisible()) {
        m_startSharingWindow->hide();
        m_startSharingWindow->close();
        return;
    }
    if (!m_startSharingWindow) {
        m_startSharingWindow = new StartSharingWindow(this);
        if (room)
            room->hostStartSharingWindow(m_startSharingWindow);
    }
    // The chooser gets its title strip, and with it its full size, as it shows: it is placed
    // over the room window after that, the first time.
    const bool placed = m_startSharingWindow->testAttribute(Qt::WA_Moved);
    m_startSharingWindow->show();
    // Qt sets WA_Moved when a widget is given a position, so a chooser opened again keeps its
    // place instead of jumping back to the centre.
    if (!placed)
        WindowPlacement::centre(m_startSharingWindow);
    m_startSharingWindow->raise();
    m_startSharingWindow->activateWindow();
    m_startSharingWindow->setSelectAsDel(this);
    m_startSharingWindow->changeDesktopOrWindowImage();
}

void TabBarView::onAsSharing()
{
    m_isStartAS = true;
    if (RoomViewController *room = RoomViewController::shareRoomUI())
        room->myShareStarted();
}

void TabBarView::clickStopAs()
{
    // The share ends first, then its token is released, then the room window is restored, and the
    // share's own windows go last. A missing room or chooser skips just its own part.
    RoomManager *manager = RoomManager::shareRoomManager();
    manager->AsEnd();
    // The media token goes back, so that another share or a media file can start.
    manager->ClearAsLodRunning();
    m_isStartAS = false;

    RoomViewController *room = RoomViewController::shareRoomUI();
    if (room) {
        room->resetWindowFrame();
        room->addASVideoOperationView();
        room->putStageBackOverDocuments();
        // The share ordered the room window out: it comes back in front, with the keyboard.
        QWidget *roomWindow = room->window();
        roomWindow->show();
        roomWindow->raise();
        roomWindow->activateWindow();
    }

    StartSharingWindow *dialog = m_startSharingWindow;
    if (!dialog)
        return;
    dialog->stopAsRunning();
    if (AsAnnoWindow *anno = dialog->asAnnoWindow()) {
        anno->removeAllAnno();
        anno->hide();
        dialog->setAsAnnoWindow(nullptr);
    }
    // The size window is reached through the area window, so it is put away before the area is
    // taken off the dialog.
    if (AreaAsWindow *area = dialog->areaAsWindow()) {
        if (QWidget *size = area->selectSizeWindow()) {
            size->hide();
            area->setSelectSizeWindow(nullptr);
        }
        area->hide();
        dialog->setAreaAsWindow(nullptr);
    }
}

// --- collapsing -------------------------------------------------------------------------------------

void TabBarView::hiddenTabView()
{
    // A slide stopped before its end does not emit finished, so a quick second click does not run
    // animationDidStop for the abandoned slide.
    if (m_slide)
        m_slide->stop();
    RoomViewController *room = RoomViewController::shareRoomUI();
    const int roomWidth = room ? room->width() : parentWidget()->width();
    m_slide = new QPropertyAnimation(this, "pos", this);
    m_slide->setDuration(SlideOutMilliseconds);
    // The slide starts half a face to the right and ends with the bar's left edge on the room's
    // right edge. With a room 1000 wide and a bar 60 wide at x 940, it runs from 970 to 1000.
    m_slide->setStartValue(QPoint(x() + m_teacherTabbarView->width() / 2, y()));
    m_slide->setEndValue(QPoint(roomWidth, y()));
    connect(m_slide, &QPropertyAnimation::finished, this, [this] { animationDidStop(true); });
    // The animation deletes itself when it stops, so m_slide must be a pointer that clears itself;
    // the test at the start of this method depends on it.
    m_slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void TabBarView::animationDidStop(bool /*finished*/)
{
    setPicture(m_hiddenButton, "收起1");
    setPicture(m_stuHiddenButton, "收起1");
    RoomViewController *room = RoomViewController::shareRoomUI();
    // The end position is worked out again because the room may have changed width during the
    // slide. The small bar is shown after this one is out of sight.
    move(room ? room->width() : parentWidget()->width(), y());
    if (room)
        room->showMinTabbarView();
}
