#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "tools/AnswerCardWindowController.h"
#include "tools/AnswerTimerWindowController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

void CardDataConnectModel::updatePersonArrayFromResultDict(const QVariantMap &result)
{
    const QString user = result.value("userIdStr").toString();
    if (user.isEmpty())
        return;
    m_answers[user] = result.value("itemArray").toStringList();
}

AnswerCardWindowController::AnswerCardWindowController(const QString &nibName, QWidget *parent)
    : ToolWindow(nibName, QSize(280, 150), parent)
{
    setWindowTitle(QStringLiteral("答题卡"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("选项个数"), this));
    m_itemsBox = new QSpinBox(this);
    m_itemsBox->setRange(2, 8);
    m_itemsBox->setValue(4);
    layout->addWidget(m_itemsBox);
    m_startButton = new QPushButton(QStringLiteral("开始答题"), this);
    layout->addWidget(m_startButton);
    connect(
        m_startButton, &QPushButton::clicked, this, &AnswerCardWindowController::startButtonClick);
}

void AnswerCardWindowController::startButtonClick()
{
    auto model = std::make_shared<CardDataConnectModel>();
    model->setItemCount(m_itemsBox->value());
    close();
    if (m_complete)
        m_complete(model);
}

AnswerTimerWindowController::AnswerTimerWindowController(const QString &nibName, QWidget *parent)
    : ToolWindow(nibName, QSize(280, 150), parent)
{
    setWindowTitle(QStringLiteral("答题卡"));
    auto *layout = new QVBoxLayout(this);
    m_label = new QLabel(this);
    layout->addWidget(m_label, 1);
    auto *row = new QHBoxLayout;
    m_againButton = new QPushButton(QStringLiteral("再来一次"), this);
    m_closeButton = new QPushButton(QStringLiteral("关闭"), this);
    row->addWidget(m_againButton);
    row->addWidget(m_closeButton);
    layout->addLayout(row);
    connect(m_againButton, &QPushButton::clicked, this, [this] { finish(true); });
    connect(m_closeButton, &QPushButton::clicked, this, [this] { finish(false); });
    NotificationCenter::defaultCenter().addObserver(
        this, NotificationNames::CardSubmitNotification, [this](const QVariantMap &info) {
            if (m_model)
                m_model->updatePersonArrayFromResultDict(info);
            redraw();
        });
    redraw();
}

void AnswerTimerWindowController::setDataModel(std::shared_ptr<CardDataConnectModel> model)
{
    m_model = std::move(model);
    redraw();
}

void AnswerTimerWindowController::finish(bool again)
{
    close();
    if (m_closeBlock)
        m_closeBlock(again);
}

void AnswerTimerWindowController::redraw()
{
    m_label->setText(
        QStringLiteral("已提交 %1 人").arg(m_model ? qulonglong(m_model->submittedCount()) : 0));
}
