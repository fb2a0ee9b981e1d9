#include "tools/ReCountDownWindow.h"

#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "tools/ClassBell.h"

#include <QTimer>
#include <QVBoxLayout>

ReCountDownWindow::ReCountDownWindow(const QString &nibName, QWidget *parent)
    : ToolWindow(nibName, QSize(160, 64), parent)
{
    setWindowTitle(QStringLiteral("倒计时"));
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &ReCountDownWindow::tick);
    auto *layout = new QVBoxLayout(this);
    m_timeLabel = new QLabel(this);
    m_timeLabel->setObjectName("timeLabel");
    m_timeLabel->setAlignment(Qt::AlignCenter);
    QFont big = m_timeLabel->font();
    big.setPointSize(22);
    m_timeLabel->setFont(big);
    layout->addWidget(m_timeLabel);
    redraw();
}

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
        m_timeLabel->clear();
        break;
    default:
        break;
    }
}

void ReCountDownWindow::setCountTimeView(int64_t seconds)
{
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
        m_timer->stop();
        ClassBell::ring();
        NotificationCenter::defaultCenter().postNotificationName(NotificationNames::VoteEndNoti,
                                                                 {});
    }
}

void ReCountDownWindow::redraw()
{
    m_timeLabel->setText(CountDownClock::format(m_clock.remaining()));
}
