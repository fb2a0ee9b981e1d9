#include "tools/CountDownWindow.h"

#include "bridge/RoomManager.h"
#include "tools/CountDownCommand.h"

#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

CountDownWindow::CountDownWindow(const QString &nibName, QWidget *parent)
    : ToolWindow(nibName, QSize(300, 170), parent)
{
    setWindowTitle(QStringLiteral("倒计时"));
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &CountDownWindow::tick);

    auto *layout = new QVBoxLayout(this);
    m_timeLabel = new QLabel(this);
    m_timeLabel->setObjectName("timeLabel");
    m_timeLabel->setAlignment(Qt::AlignCenter);
    QFont big = m_timeLabel->font();
    big.setPointSize(28);
    m_timeLabel->setFont(big);
    layout->addWidget(m_timeLabel);
    m_minutesBox = new QSpinBox(this);
    m_minutesBox->setRange(1, 99);
    m_minutesBox->setValue(1);
    m_minutesBox->setSuffix(QStringLiteral(" 分钟"));
    layout->addWidget(m_minutesBox);
    auto *row = new QHBoxLayout;
    m_startButton = new QPushButton(QStringLiteral("开始"), this);
    m_pauseButton = new QPushButton(QStringLiteral("暂停"), this);
    m_closeButton = new QPushButton(QStringLiteral("关闭"), this);
    for (QPushButton *b : {m_startButton.data(), m_pauseButton.data(), m_closeButton.data()})
        row->addWidget(b);
    layout->addLayout(row);

    connect(m_startButton, &QPushButton::clicked, this, [this] {
        send(1, isStart() ? m_clock.remaining() : int64_t(m_minutesBox->value()) * 60);
    });
    connect(m_pauseButton, &QPushButton::clicked, this, [this] { send(2, m_clock.remaining()); });
    connect(m_closeButton, &QPushButton::clicked, this, [this] { send(0, 0); });
    redraw();
}

void CountDownWindow::settimerStatus(int64_t status, int64_t time)
{
    switch (status) {
    case 0:
        m_timer->stop();
        m_clock.stop();
        close();
        break;
    case 1:
        m_clock.start(time);
        m_timer->start();
        break;
    case 2:
        m_timer->stop();
        if (time == 0)
            m_clock.reset();
        else
            m_clock.pause(time);
        break;
    case 3:
        m_timer->stop();
        m_clock.reset(time);
        break;
    default:
        return;
    }
    redraw();
}

void CountDownWindow::resetTimeCount()
{
    m_timer->stop();
    m_clock.reset();
    redraw();
}

void CountDownWindow::send(int64_t status, int64_t time)
{
    RoomManager *manager = RoomManager::shareRoomManager();
    const UserInfo *me = manager->getMyUserInfo();
    manager->RoomBroadcastCmd(CountDownCommand::countDown(me ? me->m_userId : 0, status, time),
                              false);
}

void CountDownWindow::tick()
{
    if (m_clock.tick())
        m_timer->stop();
    redraw();
}

void CountDownWindow::redraw()
{
    m_timeLabel->setText(CountDownClock::format(m_clock.remaining()));
}
