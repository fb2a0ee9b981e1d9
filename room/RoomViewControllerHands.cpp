/*
 * Runs hand raising for both sides of the room. A student's click asks the manager to raise the
 * hand and starts a countdown, and when that runs out the hand is lowered again. On the teacher
 * side, hand events adjust m_handupNum and refresh the button, while the pointer entering or
 * leaving the hand area opens or closes one of two panes. Which pane opens depends on a fresh
 * count of the user list, not on m_handupNum.
 */
#include "bridge/RoomManager.h"
#include "bridge/UserInfoBits.h"
#include "participants/HandRaiseStuViewController.h"
#include "participants/HandRaiseViewController.h"
#include "participants/HandupModel.h"
#include "platform/ImageCatalogue.h"
#include "platform/NetworkConnect.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "room/ChildRoomViewController.h"
#include "room/RoomViewController.h"
#include "room/TabBarView.h"
#include "sharing/DesktopAsWindow.h"
#include "sharing/StartSharingWindow.h"
#include "tools/ToolBoxDataManager.h"
#include "ui/DataConver.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace {

// Works on a copy of the label's own palette, so only the text colour changes and the other roles
// keep their values.
void setLabelColor(QLabel *label, const QString &hex)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, DataConver::getColor(hex));
    label->setPalette(palette);
}

// Moves the hand button's picture or count so that its bottom edge lies the given distance above
// the button's bottom edge.
void placeAboveButtonBottom(QWidget *view, const QPushButton *button, int distance)
{
    if (!view || !button)
        return;
    // The y is in the button's own coordinates, growing downwards, so it suits a view parented to
    // the button. With a button 60 high, a view 20 high and a distance of 18, y is 60 - 18 - 20 =
    // 22.
    view->move(view->x(), button->height() - distance - view->height());
}

} // namespace

void RoomViewController::handRaiseButtonClick()
{
    // Without a connection, a user record or a microphone, the click does nothing, not even
    // restart the countdown.
    if (!NetworkConnect::isConnectionAvailable() || !m_myUser || iAmTeacherSide()
        || !UserInfoBits::hasStatus(*m_myUser, UserInfoBits::HasMicrophone))
        return;
    if (!UserInfoBits::hasStatus(*m_myUser, UserInfoBits::HandRaised)) {
        manager()->RoomHandup(QString());
        manager()->uploadHandUpTaskWithUserId(m_myUserId, m_myUserId);
        if (ChildRoomViewController *child = childRoom()) {
            child->handRaiseImageView()->setPixmap(ImageCatalogue::imageNamed("举手2"));
            setLabelColor(child->handRaiseLabel(), "E7B611");
        }
        if (handUp())
            stuInUserListGoOnAkser(m_myUser);
    }
    // A click while the hand is up only gives it the whole time again.
    startStuHandupTimer();
}

void RoomViewController::startStuHandupTimer()
{
    // Stopping first keeps an old tick from cutting into the new countdown.
    stopStuHandupTimer();
    m_handupCount = HandupSeconds;
    ChildRoomViewController *child = childRoom();
    if (child) {
        child->handRaiseLabel()->setText(QString::number(m_handupCount));
        child->handRaiseLabel()->show();
        // The picture sits higher than the count, 18 against 2, so that the number fits beneath
        // it.
        placeAboveButtonBottom(child->handRaiseImageView(), child->handRaiseButton(), 18);
        placeAboveButtonBottom(child->handRaiseLabel(), child->handRaiseButton(), 2);
    }
    // One timer serves every raised hand: made with the first, restarted for the others.
    if (m_stuHandupTimer) {
        // Returning here keeps the timeout connected once; a second connection would take two off
        // the count at each tick.
        m_stuHandupTimer->start();
        return;
    }
    m_stuHandupTimer = new QTimer(this);
    m_stuHandupTimer->setInterval(1000);
    // Zero is shown for a full second before the hand goes down: from a count of 3, the ticks show
    // 2, 1 and 0, and the fourth one lowers it.
    connect(m_stuHandupTimer, &QTimer::timeout, this, [this] {
        ChildRoomViewController *child = childRoom();
        if (m_handupCount > 0) {
            --m_handupCount;
            if (child)
                child->handRaiseLabel()->setText(QString::number(m_handupCount));
            return;
        }
        if (child)
            child->handRaiseLabel()->hide();
        stopStuHandupTimer();
        manager()->RoomHanddown(false);
        // With the count hidden, the picture drops back to its lower resting place.
        if (child)
            setHandImage("举手1-1", 10);
    });
    m_stuHandupTimer->start();
}

void RoomViewController::stopStuHandupTimer()
{
    if (m_stuHandupTimer)
        m_stuHandupTimer->stop();
}

void RoomViewController::setHandImage(const QString &name, double offsetFromButton)
{
    ChildRoomViewController *child = childRoom();
    if (!child)
        return;
    child->handRaiseImageView()->setPixmap(ImageCatalogue::imageNamed(name));
    placeAboveButtonBottom(
        child->handRaiseImageView(), child->handRaiseButton(), int(offsetFromButton));
}

// Creates the two panes on first use and places them, but hides both; pointerEnteredHandArea then
// picks the one to show.
void RoomViewController::showHandRaiseView()
{
    // The lists belong to the child room view, beside the hand button: there they stay above
    // whatever the window lays over the room (the pages of the collaborative mode), and count
    // among the controls kept clear of it.
    ChildRoomViewController *child = childRoom();
    QWidget *parent = child ? static_cast<QWidget *>(child) : this;
    if (!m_handupViewCol) {
        m_handupViewCol = new HandRaiseViewController(this, parent);
        // The filter brings the pane's Leave events to eventFilter, which closes the panes once
        // the pointer is outside the whole hand area.
        m_handupViewCol->installEventFilter(this);
    }
    QRect button;
    if (child) {
        const QPushButton *handButton = child->handRaiseButton();
        // Mapped into the child room view because the panes are placed in its coordinates.
        button = QRect(handButton->mapTo(child, QPoint()), handButton->size());
    }
    // QRect::bottom() is y + height - 1, hence the added 1 below. For a button at y 500 and 60
    // high, the pane's bottom edge lands at 559 + 1 + 20 = 580.
    m_handupViewCol->hide();
    // Left of the button, its bottom edge 20 points below the button's.
    m_handupViewCol->move(button.x() - m_handupViewCol->width() - 10,
                          button.bottom() + 1 + 20 - m_handupViewCol->height());
    if (!m_handupStuViewCol) {
        m_handupStuViewCol = new HandRaiseStuViewController(this, parent);
        m_handupStuViewCol->installEventFilter(this);
    }
    // Centred on the button's height: a pane 100 high beside a button at y 500 and 60 high gets y
    // 500 + (60 - 100) / 2 = 480.
    m_handupStuViewCol->move(button.x() - m_handupStuViewCol->width() - 10,
                             button.y() + (button.height() - m_handupStuViewCol->height()) / 2);
    m_handupStuViewCol->hide();
    NotificationCenter::defaultCenter().postNotificationName(NotificationNames::TeacherSeatUpdate);
}

void RoomViewController::pointerEnteredHandArea()
{
    if (!iAmTeacherSide())
        return;
    m_isInHandupButton = true;
    showHandRaiseView();
    // Over a showing video wall both panes stay hidden, as showHandRaiseView left them.
    if (m_videoWallView && m_videoWallView->isVisibleTo(this))
        return;
    int raised = 0;
    for (const auto &user : ToolBoxDataManager::sharedInstance()->userList()) {
        const UserInfo *record = user ? user->userInfo() : nullptr;
        if (record && !UserInfoBits::isTeacherSide(*record)
            && UserInfoBits::hasStatus(*record, UserInfoBits::HandRaised))
            ++raised;
    }
    QWidget *shown = raised == 0 ? static_cast<QWidget *>(m_handupStuViewCol.data())
                                 : static_cast<QWidget *>(m_handupViewCol.data());
    QWidget *hidden = raised == 0 ? static_cast<QWidget *>(m_handupViewCol.data())
                                  : static_cast<QWidget *>(m_handupStuViewCol.data());
    hidden->hide();
    shown->show();
    shown->raise();
}

// The flag set on entry makes repeated leave events harmless.
void RoomViewController::pointerLeftHandArea()
{
    if (!m_isInHandupButton)
        return;
    if (m_handupViewCol)
        m_handupViewCol->hide();
    if (m_handupStuViewCol)
        m_handupStuViewCol->hide();
    m_isInHandupButton = false;
}

void RoomViewController::OnRoomHandup(int64_t /*userId*/, const std::string & /*data*/)
{
    if (!iAmTeacherSide())
        return;
    m_handupNum += 1;
    refreshAfterHandEvent();
}

void RoomViewController::OnRoomHanddown(int64_t /*userId*/)
{
    if (!iAmTeacherSide())
        return;
    // Clamped at zero, since a hand can go down whose raising was not counted here.
    m_handupNum = std::max(0, m_handupNum - 1);
    refreshAfterHandEvent();
}

void RoomViewController::refreshAfterHandEvent()
{
    updateHandup();
    // isHidden() tells only whether the pane itself was hidden, so an open pane still counts while
    // its window is out of view.
    if ((m_handupViewCol && !m_handupViewCol->isHidden())
        || (m_handupStuViewCol && !m_handupStuViewCol->isHidden()))
        showHandRaiseView();
    ChildRoomViewController *child = childRoom();
    StartSharingWindow *sharing = child ? child->tabbarView()->startSharingWindow() : nullptr;
    if (sharing && sharing->desktopAsWindow())
        sharing->desktopAsWindow()->updateHandUpNumber(m_handupNum);
}

void RoomViewController::updateHandup()
{
    ChildRoomViewController *child = childRoom();
    if (!child)
        return;
    QLabel *label = child->handRaiseLabel();
    if (iAmTeacherSide()) {
        label->setVisible(!m_isWallMode);
        // The number comes from HandupModel, while the picture and colour follow m_handupNum.
        label->setText(QString::number(HandupModel::getHandupCount(this)));
        const bool raised = m_handupNum != 0;
        child->handRaiseImageView()->setPixmap(
            ImageCatalogue::imageNamed(raised ? "举手2" : "举手1-1"));
        setLabelColor(label, raised ? "E7B611" : "A9ADB3");
        return;
    }
    const bool raised = m_myUser && UserInfoBits::hasStatus(*m_myUser, UserInfoBits::HandRaised);
    // These offsets match the countdown's: 18 leaves room for the number, 10 is the resting place.
    setHandImage(raised ? "举手2" : "举手1-1", raised ? 18 : 10);
}
