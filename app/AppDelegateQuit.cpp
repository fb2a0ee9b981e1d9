/*
 * Decides whether the program may end, asks a joined user first, and carries the leaving through.
 * A gate either lets the program go or shows a quit window; confirming there tidies up the room,
 * gives up a held seat, waits for the seat lists to agree, leaves the class and then asks to end
 * again, this time with the gates open. The steps share m_teminateStatus, which holds both the
 * teacher's choice and the gates' pass, so the order in which it is read and overwritten matters.
 * The quit windows must be built before a gate can ask.
 */
#include "app/AppDelegate.h"
#include "app/QuitWindow.h"
#include "bridge/RoomManager.h"
#include "bridge/UserInfoBits.h"
#include "collab/CollaborativeTitleView.h"
#include "collab/StuCollabrativeWebView.h"
#include "platform/ImageCatalogue.h"
#include "roomstate/SeatList.h"
#include "ui/CustomButton.h"
#include "ui/DataConver.h"
#include "ui/WindowPlacement.h"

#include <QApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The longest wait is this interval times LeavePollTicks, 100 ms * 30 = 3000 ms, so changing
// either one changes the timeout.
constexpr int LeavePollMilliseconds = 100;
// Ticks the leave poll waits for the seat lists to let me go: 3 s.
constexpr int64_t LeavePollTicks = 30;

// Names looked up in ImageCatalogue, not text for the user; they must match the catalogue's
// entries.
const QString NotChosen = QStringLiteral("单选1");
const QString Chosen = QStringLiteral("单选4");

// The "tag" property is what the click handlers read back to tell confirm (0) from cancel (1), so
// a wrong tag here swaps the two actions. The parent owns the button.
CustomButton *makeButton(const QString &name, const QString &title, int tag, QWidget *parent)
{
    auto *button = new CustomButton(parent);
    button->setObjectName(name);
    button->setProperty("tag", tag);
    button->setFixedSize(96, 30);
    button->setTextString(title);
    return button;
}

QPushButton *makeChoice(const QString &name, const QString &title, int tag, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setObjectName(name);
    button->setProperty("tag", tag);
    button->setFlat(true);
    button->setStyleSheet("QPushButton { color: white; border: none; text-align: left; }");
    return button;
}

// The name is kept as a property beside the icon because a QIcon cannot be asked which catalogue
// image it came from.
void setChoiceImage(QPushButton *button, const QString &name)
{
    button->setProperty("imageName", name);
    button->setIcon(ImageCatalogue::iconNamed(name));
}

QLabel *makeText(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet("color: white; font-size: 14px;");
    return label;
}

// The stretches at both ends centre the buttons: two of 96 with the gap of 16 take 208 of the 304
// that a 360 wide window leaves inside its margins. The row has no owner until the caller adds it
// to a window's layout.
QHBoxLayout *buttonRow(std::initializer_list<QWidget *> buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QWidget *button : buttons)
        row->addWidget(button);
    row->addStretch();
    row->setSpacing(16);
    return row;
}

} // namespace

// --- the quit windows --------------------------------------------------------------------------------

void AppDelegate::buildQuitWindows()
{
    // The teacher's: end the class for everybody, or only leave it.
    m_quitWindow = new QuitWindow("quitWindow", QSize(360, 190));
    m_quitWindow->setWindowTitle(QStringLiteral("退出课堂"));
    auto *teacher = new QVBoxLayout(m_quitWindow);
    teacher->setContentsMargins(28, 20, 28, 20);
    teacher->addWidget(makeText(QStringLiteral("退出课堂"), m_quitWindow));
    m_endButton
        = makeChoice("endButton", QStringLiteral("结束课堂（全体学生离开）"), 0, m_quitWindow);
    m_leaveButton = makeChoice("leaveButton", QStringLiteral("仅自己离开课堂"), 1, m_quitWindow);
    // Both choices start unmarked, and a click only records the choice through quitOrvandale();
    // nothing is left or ended until confirm is clicked.
    for (QPushButton *choice : {m_endButton.data(), m_leaveButton.data()}) {
        setChoiceImage(choice, NotChosen);
        teacher->addWidget(choice);
        connect(choice, &QPushButton::clicked, this, [this, choice] {
            quitOrvandale(choice->property("tag").toInt());
        });
    }
    m_confirmBtn = makeButton("confirmBtn", QStringLiteral("确定"), 0, m_quitWindow);
    m_quitCancelButton = makeButton("quitCancelButton", QStringLiteral("取消"), 1, m_quitWindow);
    teacher->addLayout(buttonRow({m_quitCancelButton, m_confirmBtn}));

    // Everybody else's: a confirmation.
    m_attendQuitWindow = new QuitWindow("attendQuitWindow", QSize(360, 150));
    m_attendQuitWindow->setWindowTitle(QStringLiteral("退出课堂"));
    auto *attend = new QVBoxLayout(m_attendQuitWindow);
    attend->setContentsMargins(28, 20, 28, 20);
    attend->addWidget(makeText(QStringLiteral("确定要退出课堂吗？"), m_attendQuitWindow), 1);
    m_attendQuitButton
        = makeButton("attendQuitButton", QStringLiteral("确定"), 0, m_attendQuitWindow);
    m_attendQuitCancelButton
        = makeButton("attendQuitCancelButton", QStringLiteral("取消"), 1, m_attendQuitWindow);
    attend->addLayout(buttonRow({m_attendQuitCancelButton, m_attendQuitButton}));

    // The teacher's and the attendee's buttons share one handler: closeWindow() sees just the tag,
    // and works out for itself which kind of user is leaving.
    for (CustomButton *button : {m_confirmBtn.data(),
                                 m_quitCancelButton.data(),
                                 m_attendQuitButton.data(),
                                 m_attendQuitCancelButton.data()}) {
        connect(button, &QAbstractButton::clicked, this, [this, button] {
            closeWindow(button->property("tag").toInt());
        });
    }

    // The notice the room fills when the user is put out of the class or the class ends.
    m_attentEjectWindow = new QuitWindow("attentEjectWindow", QSize(360, 150));
    m_attentEjectWindow->setWindowTitle(QStringLiteral("提示"));
    auto *eject = new QVBoxLayout(m_attentEjectWindow);
    eject->setContentsMargins(28, 20, 28, 20);
    m_closeTipsTF = makeText(QString(), m_attentEjectWindow);
    m_closeTipsTF->setObjectName("closeTipsTF");
    eject->addWidget(m_closeTipsTF, 1);
    m_ejectButton = makeButton("ejectButton", QStringLiteral("确定"), 0, m_attentEjectWindow);
    connect(m_ejectButton, &QAbstractButton::clicked, this, &AppDelegate::ejectCloseWindow);
    eject->addLayout(buttonRow({m_ejectButton}));
}

// Dereferences the buttons of all three windows, so buildQuitWindows() must have run.
// updateLayer() comes last for each button, once its colours and border are set.
void AppDelegate::resetQuitButtonColors()
{
    const QColor blue = DataConver::getColor("2F9AFF");
    const QColor grey = DataConver::getColor("4F5466");
    m_confirmBtn->loadEnableTextColor(Qt::white, Qt::white);
    m_confirmBtn->loadEnableBgColor(blue, DataConver::getColor("474B59"));
    m_quitCancelButton->setBackgroundColor(grey);
    m_attendQuitCancelButton->setBackgroundColor(grey);
    m_attendQuitButton->setBackgroundColor(blue);
    m_ejectButton->setBackgroundColor(blue);
    for (CustomButton *button : {m_confirmBtn.data(),
                                 m_quitCancelButton.data(),
                                 m_attendQuitCancelButton.data(),
                                 m_attendQuitButton.data(),
                                 m_ejectButton.data()}) {
        button->setBorderWidth(0);
        button->setTextColor(Qt::white, Qt::AlignCenter);
        button->updateLayer();
    }
}

// --- the gates ---------------------------------------------------------------------------------------

bool AppDelegate::joined() const
{
    // The controller is a QPointer, which turns null when the controller is deleted, so a
    // destroyed room counts as not joined.
    return m_roomViewController && m_roomViewController->myUser();
}

bool AppDelegate::iAmTeacherSide() const
{
    // joined() must come first: it guarantees that the user pointer dereferenced after it is not
    // null.
    return joined() && UserInfoBits::isTeacherSide(*m_roomViewController->myUser());
}

// Seated means listed in either the asker or the rostrum list. The room controller is used without
// a check here, so it must exist; closeWindow() returns before this call when it is gone.
bool AppDelegate::iAmSeated() const
{
    const int64_t me = m_roomViewController->myUserId();
    return SeatList::contains(m_roomViewController->askerIdStr(), me)
           || SeatList::contains(m_roomViewController->rostrumIdStr(), me);
}

// A refusal is not lost: the gate has then put up the quit window, or a leave is under way, and
// leaveClass() comes back here once the leave is done.
void AppDelegate::requestTerminate()
{
    if (!applicationShouldTerminate())
        return;
    if (m_terminateApplication)
        m_terminateApplication();
    else
        QCoreApplication::quit();
}

// The order of the tests matters. A user who has not joined, or whose room is reconnecting, goes
// without being asked and without the leave page; after that the "teminate" status opens the page
// and lets the program end. Otherwise the answer is no, and the quit window appears unless
// m_isTeminate says that leaving is already settled.
bool AppDelegate::applicationShouldTerminate()
{
    if (!joined())
        return true;
    if (m_roomViewController->isReconnect())
        return true;
    if (m_teminateStatus == "teminate") {
        openLeavePageOnce();
        return true;
    }
    if (!m_isTeminate)
        closeTerminate();
    return false;
}

bool AppDelegate::windowShouldClose()
{
    return applicationShouldTerminateAfterLastWindowClosed();
}

// Differs from applicationShouldTerminate() in that it looks at neither isReconnect() nor
// m_isTeminate: a joined user without the "teminate" status is asked each time, even during a
// reconnect.
bool AppDelegate::applicationShouldTerminateAfterLastWindowClosed()
{
    if (!joined())
        return true;
    if (m_teminateStatus == "teminate") {
        openLeavePageOnce();
        return true;
    }
    closeTerminate();
    return false;
}

void AppDelegate::windowDidClose()
{
    // The room window was the program's last window: ending now is the next gate's to decide.
    if (applicationShouldTerminateAfterLastWindowClosed())
        requestTerminate();
}

// For example, windowDidClose() passes the last-window gate, which opens the page, and then
// requestTerminate() passes the second gate, which comes here again and returns at once.
void AppDelegate::openLeavePageOnce()
{
    // One quit can pass two gates in turn; the page opens once.
    if (m_leavePageOpened)
        return;
    // Set before the call, so that a gate passed again while the page is being opened finds it
    // done.
    m_leavePageOpened = true;
    if (m_roomViewController)
        m_roomViewController->userLeavePopUpUrl();
}

void AppDelegate::closeTerminate()
{
    // Over the middle of the room window.
    for (QWidget *quit : {m_quitWindow.data(), m_attendQuitWindow.data()})
        WindowPlacement::centre(quit);
    // The teacher's window starts afresh each time: both choices unmarked and confirm's text
    // disabled until quitOrvandale() enables it, so a choice from an earlier, cancelled round does
    // not show.
    if (iAmTeacherSide()) {
        m_confirmBtn->setTextEnable(false);
        m_confirmBtn->updateLayer();
        setChoiceImage(m_endButton, NotChosen);
        setChoiceImage(m_leaveButton, NotChosen);
        m_quitWindow->show();
        m_quitWindow->raise();
        m_quitWindow->activateWindow();
    } else {
        m_attendQuitWindow->show();
        m_attendQuitWindow->raise();
        m_attendQuitWindow->activateWindow();
    }
}

// The status doubles as the record of the choice: leaveClass() later reads "teminate" as ending
// the class for everybody and "teminateCancel" as leaving alone.
void AppDelegate::quitOrvandale(int tag)
{
    m_confirmBtn->setTextEnable(true);
    m_confirmBtn->updateLayer();
    if (tag == 0) {
        setChoiceImage(m_endButton, Chosen);
        setChoiceImage(m_leaveButton, NotChosen);
        m_teminateStatus = "teminate";
    } else {
        setChoiceImage(m_endButton, NotChosen);
        setChoiceImage(m_leaveButton, Chosen);
        m_teminateStatus = "teminateCancel";
    }
}

// Cancel undoes the choice. Confirm runs in a fixed order: microphone, windows, collaborative
// mode, follower's browser, then the seat, and last the class itself, since the earlier steps
// still need the room.
void AppDelegate::closeWindow(int tag)
{
    if (tag != 0) {
        m_isTeminate = false;
        m_quitWindow->close();
        m_attentEjectWindow->close();
        m_attendQuitWindow->close();
        // Without this reset, a teacher who picked ending the class and then cancelled would pass
        // the gates unasked at the next quit.
        m_teminateStatus = "teminateCancel";
        return;
    }
    RoomManager *facade = RoomManager::shareRoomManager();
    const UserInfo *me = m_roomViewController ? m_roomViewController->myUser() : nullptr;
    // iAmTeacherSide() is false without a user, so the short circuit keeps a null me from being
    // dereferenced.
    if (iAmTeacherSide() && UserInfoBits::hasStatus(*me, UserInfoBits::MicrophoneOpen))
        facade->AudioCloseMic();
    m_quitWindow->close();
    m_attendQuitWindow->close();
    if (!m_roomViewController)
        return;
    // While reconnecting, giving up the seat and leaving the class are skipped; the gate lets a
    // reconnecting room end at once.
    if (m_roomViewController->isReconnect()) {
        exitApplication();
        return;
    }
    CollaborativeTitleView *collabTitle = m_roomViewController->collaborativeTitleView();
    // Applies just to the teacher side user who is the presenter with a mode running. isHidden()
    // tells whether the bar itself was hidden, so it still counts as showing when its window is
    // not on screen.
    if (iAmTeacherSide() && m_roomViewController->myUserId() == facade->RoomGetPresentor()
        && m_roomViewController->collaborativeMode() != 0 && collabTitle
        && !collabTitle->isHidden()) {
        // Leaving the collaborative mode: hide its bar and browser, drop the pages, tell the
        // class and stop the share.
        m_roomViewController->resetPresentorEndAsBroswer(0);
    }
    // The browser is detached before deleteLater() so that the view's own destruction cannot
    // delete it first, and the view's pointer is cleared so that it does not outlive the browser.
    if (StuCollabrativeWebView *follow = m_roomViewController->stuCollabrativeWebView()) {
        follow->hide();
        if (QWidget *web = follow->wkWebView()) {
            web->setParent(nullptr);
            web->deleteLater();
        }
        follow->setWkWebView(nullptr);
    }
    if (iAmSeated()) {
        m_roomViewController->leaveTraining();
        // Made once and reused: connecting again on a second confirm would count two ticks for
        // each timeout and halve the wait.
        if (!m_leaveTimer) {
            m_leaveTimer = new QTimer(this);
            m_leaveTimer->setInterval(LeavePollMilliseconds);
            connect(m_leaveTimer, &QTimer::timeout, this, &AppDelegate::refreshLeaveSatatus);
        }
        m_refreshCount = 0;
        m_leaveTimer->start();
        return;
    }
    leaveClass();
}

// Goes on as soon as neither list holds the user, or at tick 30 regardless. Seat gone at tick 7:
// leaves after about 0.7 s. Seat still held: ticks 1 to 29 return early and tick 30 leaves anyway.
void AppDelegate::refreshLeaveSatatus()
{
    ++m_refreshCount;
    const bool seated = iAmSeated();
    if (seated && m_refreshCount != LeavePollTicks)
        return;
    qInfo().noquote() << QStringLiteral("rostrumId:%1 askId:%2")
                             .arg(m_roomViewController->rostrumIdStr(),
                                  m_roomViewController->askerIdStr());
    const bool timedOut = m_refreshCount == LeavePollTicks;
    // Stopped before leaving, so that no further tick can call leaveClass() a second time.
    if (m_leaveTimer)
        m_leaveTimer->stop();
    leaveClass();
    if (timedOut)
        qInfo().noquote() << QStringLiteral("退出超时");
    m_refreshCount = 0;
}

void AppDelegate::leaveClass()
{
    // The choice must be read before the next line overwrites it. True, ending the class for all,
    // needs both the teacher side and the "teminate" choice; an attendee always passes false.
    RoomManager::shareRoomManager()->leave(iAmTeacherSide() && m_teminateStatus == "teminate");
    m_teminateStatus = "teminate";
    m_isTeminate = true;
    requestTerminate();
}

void AppDelegate::exitApplication()
{
    openLeavePageOnce();
    requestTerminate();
}

// Hiding the room window first sends terminate() down its requestTerminate() branch, since the
// window is no longer visible to be closed.
void AppDelegate::ejectCloseWindow()
{
    m_attentEjectWindow->close();
    window()->hide();
    // The class is over for this user: the program ends the usual way, so that a later class link
    // starts a fresh client instead of reaching one that shows nothing.
    terminate();
}

void AppDelegate::terminate()
{
    // Set before anything closes, because the gates read it: with the old status, closing the room
    // window would bring up the quit window again.
    m_teminateStatus = "teminate";
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top != m_window.get() && top->isVisible())
            top->close();
    }
    // The gates let the program end from here.
    if (m_window && m_window->isVisible())
        m_window->close();
    else
        requestTerminate();
}
