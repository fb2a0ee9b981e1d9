#include "tools/RollCallStuWindowController.h"

#include "bridge/RoomManager.h"
#include "platform/Localized.h"
#include "tools/ToolBoxDataManager.h"
#include "ui/Toast.h"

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
    updateProgress();
    showWindow();
}

RollCallStuWindowController::~RollCallStuWindowController()
{
    // Dropped while it still counts (the connection was lost): this roll call is over for the
    // student, so that the next one opens a window again.
    if (m_timer->isActive())
        ToolBoxDataManager::sharedInstance()->setStuRollCalling(false);
    delete m_failWindow;
}

void RollCallStuWindowController::updateProgress()
{
    m_label->setText(QString::asprintf("%.2d:%.2d", m_remaining / 60, m_remaining % 60));
}

void RollCallStuWindowController::signInButtonClick()
{
    m_timer->stop();
    ToolBoxDataManager::sharedInstance()->setStuRollCalling(false);
    // A sign-in the service refuses (the roll call is over, or this student signed in already)
    // is not reported as a success.
    const bool accepted = RoomManager::shareRoomManager()->RoomRollcallAck();
    Toast::shared()->showText(accepted ? QStringLiteral("签到成功")
                                       : Localized::string(QStringLiteral("签到失败")),
                              this);
    close();
}

void RollCallStuWindowController::clearSubwindows()
{
    if (m_failWindow)
        m_failWindow->close();
}

void RollCallStuWindowController::tick()
{
    if (m_remaining > 1) {
        --m_remaining;
        updateProgress();
        return;
    }
    m_timer->stop();
    ToolBoxDataManager::sharedInstance()->setStuRollCalling(false);
    close();
    if (!m_failWindow) {
        m_failWindow = new ToolWindow("RollCallFailWindow", QSize(220, 80));
        auto *layout = new QVBoxLayout(m_failWindow);
        auto *message = new QLabel(
            Localized::string(QStringLiteral("您错过了当次点名。下次请注意噢~")), m_failWindow);
        message->setObjectName("remindLabel");
        layout->addWidget(message);
    }
    m_failWindow->show();
}

bool RollCallStuWindowController::counting() const
{
    return m_timer->isActive();
}
