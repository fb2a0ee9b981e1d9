#include "tools/RollCallStuWindowController.h"

#include "bridge/RoomManager.h"
#include "tools/ToolBoxDataManager.h"

#include <QTimer>
#include <QVBoxLayout>

RollCallStuWindowController::RollCallStuWindowController(const QString &nibName,
                                                         std::shared_ptr<RollCallDataModel> model,
                                                         QWidget *parent)
    : ToolWindow(nibName, QSize(260, 130), parent)
    , m_model(std::move(model))
{
    setWindowTitle(QStringLiteral("签到"));
    m_remaining = m_model ? m_model->duration() : 0;
    auto *layout = new QVBoxLayout(this);
    m_label = new QLabel(this);
    layout->addWidget(m_label);
    m_signInButton = new QPushButton(QStringLiteral("签到"), this);
    layout->addWidget(m_signInButton);
    connect(m_signInButton,
            &QPushButton::clicked,
            this,
            &RollCallStuWindowController::signInButtonClick);
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &RollCallStuWindowController::tick);
    m_timer->start();
    m_label->setText(QStringLiteral("老师正在点名，剩余 %1 秒").arg(m_remaining));
    showWindow();
}

RollCallStuWindowController::~RollCallStuWindowController()
{
    delete m_failWindow;
}

void RollCallStuWindowController::signInButtonClick()
{
    m_timer->stop();
    RoomManager::shareRoomManager()->RoomRollcallAck();
    ToolBoxDataManager::sharedInstance()->setStuRollCalling(false);
    close();
}

void RollCallStuWindowController::clearSubwindows()
{
    if (m_failWindow)
        m_failWindow->close();
}

void RollCallStuWindowController::tick()
{
    if (m_remaining > 0)
        --m_remaining;
    m_label->setText(QStringLiteral("老师正在点名，剩余 %1 秒").arg(m_remaining));
    if (m_remaining > 0)
        return;
    m_timer->stop();
    ToolBoxDataManager::sharedInstance()->setStuRollCalling(false);
    close();
    if (!m_failWindow) {
        m_failWindow = new ToolWindow("RollCallFailWindow", QSize(220, 80));
        auto *layout = new QVBoxLayout(m_failWindow);
        layout->addWidget(new QLabel(QStringLiteral("签到失败"), m_failWindow));
    }
    m_failWindow->show();
}
