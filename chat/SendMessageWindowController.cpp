#include "chat/SendMessageWindowController.h"

#include "bridge/RoomManager.h"

#include <QLabel>
#include <QVBoxLayout>

SendMessageWindowController::SendMessageWindowController(const QString &nibName, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(nibName);
    setWindowTitle(QStringLiteral("发布公告"));
    resize(360, 220);
    auto *layout = new QVBoxLayout(this);
    m_messageText = new QTextEdit(this);
    m_messageText->setAcceptRichText(false);
    m_messageText->setPlaceholderText(QStringLiteral("请输入公告内容"));
    layout->addWidget(m_messageText, 1);
    m_sendButton = new QPushButton(QStringLiteral("发布"), this);
    layout->addWidget(m_sendButton);
    connect(
        m_sendButton, &QPushButton::clicked, this, &SendMessageWindowController::sendButtonClick);
    show();
}

void SendMessageWindowController::sendButtonClick()
{
    const QString text = m_messageText->toPlainText();
    if (text.trimmed().isEmpty())
        return;
    RoomManager::shareRoomManager()->RoomNotifyBroadcastMsg(text.toStdString(), false);
    close();
}
