#include "tools/RollCallWindowController.h"

#include "bridge/RoomManager.h"

#include <QLabel>
#include <QVBoxLayout>

RollCallWindowController::RollCallWindowController(const QString &nibName, QWidget *parent)
    : ToolWindow(nibName, QSize(280, 150), parent)
{
    setWindowTitle(QStringLiteral("点名"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("签到时间"), this));
    m_secondsBox = new QSpinBox(this);
    m_secondsBox->setRange(10, 600);
    m_secondsBox->setValue(60);
    m_secondsBox->setSuffix(QStringLiteral(" 秒"));
    layout->addWidget(m_secondsBox);
    m_startButton = new QPushButton(QStringLiteral("开始点名"), this);
    layout->addWidget(m_startButton);
    connect(
        m_startButton, &QPushButton::clicked, this, &RollCallWindowController::startButtonClick);
}

void RollCallWindowController::startButtonClick()
{
    auto model = std::make_shared<RollCallDataModel>();
    model->setDuration(m_secondsBox->value());
    RoomManager::shareRoomManager()->RoomRollcall(model->duration());
    close();
    if (m_complete)
        m_complete(model);
}
