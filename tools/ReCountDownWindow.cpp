/*
 * Shows a count-down as four digit pictures and rings when it ends. The clock object holds the
 * remaining time, while a one-second timer drives tick, which lowers the time and redraws it.
 * Clock and timer are separate, so each change of state has to set both.
 */
#include "tools/ReCountDownWindow.h"

#include "platform/ImageCatalogue.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "tools/ClassBell.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

namespace {

const QSize DisplayDigitSize(28, 40);

} // namespace

ReCountDownWindow::ReCountDownWindow(const QString &nibName, QWidget *parent)
    : ToolWindow(nibName, QSize(200, 64), parent)
{
    setWindowTitle(QStringLiteral("倒计时"));
    // A small dark panel of its own, without the window manager's frame (whose close button
    // would take the count-down away from this user alone); it is moved by its background.
    setWindowFlag(Qt::FramelessWindowHint, true);
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &ReCountDownWindow::tick);
    setStyleSheet(QStringLiteral("ReCountDownWindow { background: #383B42; }"));
    // Four digit pictures MM:SS, as the teacher's window shows them.
    auto *layout = new QHBoxLayout(this);
    layout->addStretch(1);
    // The colon goes in before the third digit, between minutes and seconds.
    for (int position = 0; position < 4; ++position) {
        if (position == 2) {
            auto *colon = new QLabel(QStringLiteral(":"), this);
            colon->setStyleSheet(QStringLiteral("color: white; font-size: 22px;"));
            layout->addWidget(colon);
        }
        auto *view = new QLabel(this);
        view->setFixedSize(DisplayDigitSize);
        view->setStyleSheet(QStringLiteral("background: #F2F2F2; border: 1px solid lightgray;"));
        m_digitViews[position] = view;
        layout->addWidget(view);
    }
    layout->addStretch(1);
    // This has to follow the loop, because drawing goes through all four digit views.
    redraw();
}

// Only status 0 changes whether the window is visible; starting does not show a hidden window, so
// that is left to the caller. An unknown status changes nothing.
void ReCountDownWindow::settimerStatus(int64_t status, int64_t time)
{
    switch (status) {
    case 0:
        m_timer->stop();
        m_clock.stop();
        hide();
        break;
    case 1:
        m_clock.start(time);
        // Starting a timer that already runs restarts its interval, so the first second of the new
        // time is a full one.
        m_timer->start();
        redraw();
        break;
    case 2:
        m_timer->stop();
        m_clock.pause(time);
        redraw();
        break;
    case 3:
        m_timer->stop();
        m_clock.stop();
        showDigits(QString());
        break;
    default:
        break;
    }
}

void ReCountDownWindow::setCountTimeView(int64_t seconds)
{
    // Zero or less leaves a count-down that is already running untouched.
    if (seconds <= 0)
        return;
    m_clock.start(seconds);
    m_timer->start();
    redraw();
}

void ReCountDownWindow::tick()
{
    const bool reachedZero = m_clock.tick();
    redraw();
    if (reachedZero) {
        // The timer stops before the bell and the notice, so one run announces its end once.
        m_timer->stop();
        ClassBell::ring();
        NotificationCenter::defaultCenter().postNotificationName(NotificationNames::VoteEndNoti,
                                                                 {});
    }
}

void ReCountDownWindow::redraw()
{
    showDigits(CountDownClock::format(m_clock.remaining()));
}

void ReCountDownWindow::showDigits(const QString &shown)
{
    m_shown = shown;
    const QString digits = QString(shown).remove(QLatin1Char(':'));
    for (int position = 0; position < 4; ++position) {
        // "05:30" becomes "0530" and picks the pictures for 0, 5, 3 and 0. Any text without
        // exactly four characters left, such as the empty one, blanks all the views.
        if (digits.size() != 4) {
            m_digitViews[position]->clear();
            continue;
        }
        const QString name = QStringLiteral("countdown_%1").arg(digits.at(position));
        m_digitViews[position]->setProperty("imageName", name);
        m_digitViews[position]->setPixmap(ImageCatalogue::imageNamed(name, DisplayDigitSize));
    }
}

void ReCountDownWindow::mousePressEvent(QMouseEvent *event)
{
    // The native window handle is null until the window has been created; the platform then
    // carries out the move itself.
    if (event->button() == Qt::LeftButton && windowHandle())
        windowHandle()->startSystemMove();
    ToolWindow::mousePressEvent(event);
}
