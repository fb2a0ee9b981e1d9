#include "tools/RollCallTimeWindowController.h"

#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"

#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

RollCallTimeWindowController::RollCallTimeWindowController(const QString &nibName,
                                                           std::shared_ptr<RollCallDataModel> model,
                                                           QWidget *parent)
    : ToolWindow(nibName, QSize(280, 150), parent)
    , m_model(std::move(model))
{
    setWindowTitle(QStringLiteral("点名"));
    m_remaining = m_model ? m_model->duration() : 0;
    auto *layout = new QVBoxLayout(this);
    m_label = new QLabel(this);
    m_label->setObjectName("rollCallLabel");
    layout->addWidget(m_label);
    auto *row = new QHBoxLayout;
    m_againButton = new QPushButton(QStringLiteral("重新点名"), this);
    m_closeButton = new QPushButton(QStringLiteral("关闭"), this);
    row->addWidget(m_againButton);
    row->addWidget(m_closeButton);
    layout->addLayout(row);
    connect(m_againButton, &QPushButton::clicked, this, [this] { finish(true); });
    connect(m_closeButton, &QPushButton::clicked, this, [this] { finish(false); });

    NotificationCenter::defaultCenter().addObserver(
        this, NotificationNames::receiveRollCallNotification, [this](const QVariantMap &info) {
            m_signedIn.insert(info.value("userId").toLongLong());
            redraw();
        });
    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, [this] {
        if (m_remaining > 0)
            --m_remaining;
        if (m_remaining == 0)
            m_timer->stop();
        redraw();
    });
    m_timer->start();
    redraw();
}

void RollCallTimeWindowController::finish(bool again)
{
    m_timer->stop();
    close();
    if (m_closeBlock)
        m_closeBlock(again);
}

void RollCallTimeWindowController::redraw()
{
    m_label->setText(
        QStringLiteral("剩余 %1 秒，已签到 %2 人").arg(m_remaining).arg(m_signedIn.size()));
}
