/*
 * Shows a count-down that the class shares, sending button presses as commands and changing its
 * look when they come back. Start, pause, stop and close go out through creatXML; settimerStatus
 * takes each returned command, sets the buttons and digits for it, and starts or stops m_timer.
 * While the timer runs, refreshCountTime lowers m_countTime every second, and after zero it rings
 * the bell and emits ranOut. The digit arrows and the restart button work on this window alone and
 * send nothing. m_digits holds the shown time and m_countTime the seconds left.
 */
#include "tools/CountDownWindow.h"

#include "bridge/RoomManager.h"
#include "platform/ImageCatalogue.h"
#include "platform/Localized.h"
#include "tools/ClassBell.h"
#include "tools/CountDownCommand.h"
#include "ui/ButtonNames.h"
#include "ui/Toast.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// The teacher sets at most 59:59: tens of minutes 0-5, minutes 0-9, tens of seconds 0-5,
// seconds 0-9; each digit wraps by itself, without carrying.
constexpr std::array<int, 4> DigitTops{5, 9, 5, 9};
// Follows from DigitTops, whose digits read 59:59, so the two limits have to change together.
constexpr int64_t LargestSetSeconds = 59 * 60 + 59;
const QSize DigitSize(36, 52);

// Splits a time into its four shown digits: 754 seconds is 12:34, so 754 / 600 gives 1, 12 % 10
// gives 2, and the remaining 34 seconds give 3 and 4.
std::array<int, 4> digitsOf(int64_t seconds)
{
    seconds = std::clamp<int64_t>(seconds, 0, 99 * 60 + 59);
    return {
        int(seconds / 600), int((seconds / 60) % 10), int((seconds % 60) / 10), int(seconds % 10)};
}

QString key(const char *name)
{
    return Localized::string(QString::fromUtf8(name));
}

} // namespace

CountDownWindow::CountDownWindow(const QString &nibName, QWidget *parent)
    : ToolWindow(nibName, QSize(300, 200), parent)
{
    setWindowTitle(key("toolbar.countdown.title"));
    // A dark panel of its own, without the window manager's frame, moved by its background: the
    // count-down is closed with its own close button, which closes it for the whole class.
    setWindowFlag(Qt::FramelessWindowHint, true);
    setStyleSheet(QStringLiteral("CountDownWindow { background: #383B42; }"));
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &CountDownWindow::refreshCountTime);

    auto *layout = new QVBoxLayout(this);
    auto *digits = new QGridLayout;
    for (int position = 0; position < 4; ++position) {
        // Positions 2 and 3 move to columns 3 and 4, which leaves column 2 free for the colon.
        const int column = position < 2 ? position : position + 1;
        auto *raise = new QPushButton(QStringLiteral("▲"), this);
        auto *lower = new QPushButton(QStringLiteral("▼"), this);
        // A screen reader says which digit each arrow turns, and which way.
        raise->setAccessibleName(ButtonNames::clockDigitArrowName(position, true));
        lower->setAccessibleName(ButtonNames::clockDigitArrowName(position, false));
        raise->setProperty("tag", 101 + position);
        lower->setProperty("tag", 201 + position);
        for (QPushButton *button : {raise, lower}) {
            button->setFocusPolicy(Qt::NoFocus);
            m_digitButtons.append(button);
        }
        connect(raise, &QPushButton::clicked, this, [this, position] {
            operationTimeWithIndex(101 + position, true);
        });
        connect(lower, &QPushButton::clicked, this, [this, position] {
            operationTimeWithIndex(201 + position, false);
        });
        auto *view = new QLabel(this);
        view->setFixedSize(DigitSize);
        view->setStyleSheet(QStringLiteral("background: #F2F2F2; border: 1px solid lightgray;"));
        m_digitViews[position] = view;
        digits->addWidget(raise, 0, column);
        digits->addWidget(view, 1, column);
        digits->addWidget(lower, 2, column);
    }
    auto *colon = new QLabel(QStringLiteral(":"), this);
    colon->setStyleSheet(QStringLiteral("color: white; font-size: 28px;"));
    digits->addWidget(colon, 1, 2);
    digits->setHorizontalSpacing(6);
    // The digits stay together in the middle, with or without their buttons.
    auto *centred = new QHBoxLayout;
    centred->addStretch(1);
    centred->addLayout(digits);
    centred->addStretch(1);
    layout->addLayout(centred);
    auto *row = new QHBoxLayout;
    m_startButton = new QPushButton(key("toolbar.countdown.startCD"), this);
    m_pauseButton = new QPushButton(key("toolbar.countdown.pauseCD"), this);
    m_stopButton = new QPushButton(key("toolbar.countdown.stopCD"), this);
    m_closeButton = new QPushButton(key("toolbar.countdown.closeCD"), this);
    for (QPushButton *b :
         {m_startButton.data(), m_pauseButton.data(), m_stopButton.data(), m_closeButton.data()})
        row->addWidget(b);
    layout->addLayout(row);
    connect(m_startButton, &QPushButton::clicked, this, &CountDownWindow::startCountDownAction);
    connect(m_pauseButton, &QPushButton::clicked, this, &CountDownWindow::pauseCountAction);
    connect(m_stopButton, &QPushButton::clicked, this, &CountDownWindow::stopCountDownAction);
    connect(m_closeButton, &QPushButton::clicked, this, &CountDownWindow::closeViewReset);
    // Comes last because it uses the timer, the digit labels and all four buttons, which must
    // exist by now.
    editingLook();
}

// Gives null for a tag that no arrow carries.
QPushButton *CountDownWindow::digitButton(int tag) const
{
    for (QPushButton *button : m_digitButtons) {
        if (button->property("tag").toInt() == tag)
            return button;
    }
    return nullptr;
}

QString CountDownWindow::shownText() const
{
    return QStringLiteral("%1%2:%3%4")
        .arg(m_digits[0])
        .arg(m_digits[1])
        .arg(m_digits[2])
        .arg(m_digits[3]);
}

bool CountDownWindow::ticking() const
{
    return m_timer->isActive();
}

// Sets m_digits together with the pictures, so digitsTime and shownText read back the time on
// display.
void CountDownWindow::showTime(int64_t seconds)
{
    m_digits = digitsOf(seconds);
    for (int position = 0; position < 4; ++position) {
        const QString name = QStringLiteral("countdown_%1").arg(m_digits[position]);
        m_digitViews[position]->setProperty("imageName", name);
        m_digitViews[position]->setPixmap(ImageCatalogue::imageNamed(name, DigitSize));
    }
}

int64_t CountDownWindow::digitsTime() const
{
    return 600 * m_digits[0] + 60 * m_digits[1] + 10 * m_digits[2] + m_digits[3];
}

// Changes one digit and then rebuilds the set time from all four. Raising the last digit at 00:59
// gives 00:50, because 9 wraps to 0 and the tens stay at 5. A tag outside both ranges changes
// nothing.
void CountDownWindow::operationTimeWithIndex(int tag, bool add)
{
    int position = -1;
    if (tag >= 101 && tag <= 104)
        position = tag - 101;
    else if (tag >= 201 && tag <= 204)
        position = tag - 201;
    if (position < 0)
        return;
    const int top = DigitTops[position];
    int &digit = m_digits[position];
    digit = add ? (digit >= top ? 0 : digit + 1) : (digit <= 0 ? top : digit - 1);
    m_setCountTime = digitsTime();
    showTime(m_setCountTime);
}

// Only sends: the window's own state follows when settimerStatus receives the command. The sender
// id is 0 while the room has no own user.
void CountDownWindow::creatXML(int64_t status, int64_t time)
{
    RoomManager *manager = RoomManager::shareRoomManager();
    const UserInfo *me = manager->getMyUserInfo();
    manager->RoomBroadcastCmd(CountDownCommand::countDown(me ? me->m_userId : 0, status, time),
                              true);
}

void CountDownWindow::startCountDownAction()
{
    // The label decides what the button does, so the restart and start texts must differ in every
    // language. After a stop or a finished count, the press only brings back the editing look at
    // 01:00, since settimerStatus(1, 0) ends in editingLook.
    if (m_startButton->text() == key("toolbar.countdown.restartCD")) {
        settimerStatus(1, 0);
        return;
    }
    const int64_t seconds = std::min(digitsTime(), LargestSetSeconds);
    if (seconds <= 0) {
        // Nothing to count: the teacher sets a time first.
        Toast::shared()->showText(key("toolbar.countdown.setTime"), this);
        return;
    }
    m_countTime = seconds;
    m_setCountTime = seconds;
    qInfo("countTimer:%lld", static_cast<long long>(seconds));
    creatXML(1, seconds);
}

void CountDownWindow::pauseCountAction()
{
    // m_isStart is false while paused, so the same button then sends a run from the seconds left,
    // which resumes the count.
    creatXML(m_isStart ? 2 : 1, m_countTime);
}

void CountDownWindow::stopCountDownAction()
{
    // The stop is "2" with no time left; the window's own count runs until the echo, so that it
    // does not ring before.
    creatXML(2, 0);
}

void CountDownWindow::closeViewReset()
{
    creatXML(0, m_countTime);
}

void CountDownWindow::settimerStatus(int64_t status, int64_t time)
{
    time = std::clamp<int64_t>(time, 0, LargestSetSeconds);
    switch (status) {
    case 0:
        m_timer->stop();
        // This call puts the restart label on the start button, so the start label has to be set
        // after it. Otherwise the first press in the reopened window would only reset the time.
        resetCountDownView();
        setDigitButtonsVisible(true);
        showTime(m_setCountTime);
        m_isStart = false;
        m_startButton->setText(key("toolbar.countdown.startCD"));
        m_startButton->show();
        close();
        break;
    case 1:
        // Sets the look before the timer starts. With a time of 0 the first call falls back to the
        // editing look and the second does nothing.
        startCountDown(time);
        setCountTimeView(time);
        break;
    case 2:
        m_timer->stop();
        if (time > 0) {
            m_setCountTime = time;
            m_countTime = time;
            showTime(time);
            // Paused: the button resumes, and the window may be closed. (A resume comes back
            // as a run.)
            m_isStart = false;
            m_pauseButton->setText(key("toolbar.countdown.recoveryCD"));
            m_startButton->hide();
            m_pauseButton->show();
            m_stopButton->show();
            m_closeButton->show();
            setDigitButtonsVisible(false);
        } else {
            // Stopped: the arrows stay hidden and the start button becomes restart, which leads
            // back to setting a time.
            m_setCountTime = 0;
            m_countTime = 0;
            showTime(0);
            setDigitButtonsVisible(false);
            m_isStart = false;
            resetCountDownView();
        }
        break;
    case 3:
        m_timer->stop();
        m_setCountTime = time;
        showTime(time);
        break;
    default:
        break;
    }
}

void CountDownWindow::startCountDown(int64_t seconds)
{
    if (seconds > 0) {
        m_startButton->hide();
        m_pauseButton->show();
        m_stopButton->show();
        m_closeButton->hide();
        m_setCountTime = seconds;
        showTime(seconds);
        setDigitButtonsVisible(false);
        m_pauseButton->setText(key("toolbar.countdown.pauseCD"));
        m_isStart = true;
    } else {
        editingLook();
    }
}

void CountDownWindow::setCountTimeView(int64_t seconds)
{
    // For a time of 0 editingLook has just set m_countTime to 60 and stopped the timer; starting
    // it here would count that minute down unasked.
    if (seconds <= 0)
        return;
    m_countTime = seconds;
    // Starting a running timer begins its interval anew, so a new run command gets a full first
    // second.
    m_timer->start();
}

void CountDownWindow::editingLook()
{
    m_timer->stop();
    m_isStart = false;
    setDigitButtonsVisible(true);
    m_setCountTime = 60;
    m_countTime = m_setCountTime;
    showTime(m_setCountTime);
    m_startButton->setText(key("toolbar.countdown.startCD"));
    m_startButton->show();
    m_pauseButton->hide();
    m_stopButton->hide();
    m_closeButton->show();
}

void CountDownWindow::resetTimeCount()
{
    editingLook();
}

// The look after a count has ended: only restart and close are offered. The shown time and the
// arrows are left to the caller.
void CountDownWindow::resetCountDownView()
{
    m_startButton->setText(key("toolbar.countdown.restartCD"));
    m_startButton->show();
    m_pauseButton->hide();
    m_stopButton->hide();
    m_closeButton->show();
}

void CountDownWindow::setDigitButtonsVisible(bool visible)
{
    for (QPushButton *button : m_digitButtons)
        button->setVisible(visible);
}

// Zero is tested before the count is lowered, so 00:00 stays on display for one interval before
// the bell. From 2 the ticks show 00:01 and 00:00, and the third one rings.
void CountDownWindow::refreshCountTime()
{
    if (m_countTime < 1) {
        ClassBell::ring();
        resetCountDownView();
        m_timer->stop();
        // Run out: this client no longer counts, and the tool box may open a new count-down.
        m_isStart = false;
        // Emitted last, so that a listener asking isStart() or ticking() already gets false.
        emit ranOut();
        return;
    }
    --m_countTime;
    showTime(m_countTime);
}

void CountDownWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && windowHandle())
        windowHandle()->startSystemMove();
    ToolWindow::mousePressEvent(event);
}

void CountDownWindow::closeEvent(QCloseEvent *event)
{
    // Closed from outside the program (a window manager's key): the close goes to the class
    // like the close button's, and the window closes when it comes back, on every client.
    if (event->spontaneous() && isVisible()) {
        event->ignore();
        closeViewReset();
        return;
    }
    // The close() in settimerStatus is not spontaneous and so ends here, without sending the close
    // command again.
    ToolWindow::closeEvent(event);
}
