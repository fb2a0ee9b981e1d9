#include "chat/ChatMainView.h"

#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"

#include <QVBoxLayout>

ChatMainView::ChatMainView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setObjectName("chatView");
    setGeometry(frame);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // List items never interpret markup, so announcements show as the text they are.
    m_listView = new QListWidget(this);
    layout->addWidget(m_listView);
    NotificationCenter::defaultCenter().addObserver(
        this, NotificationNames::AddBroadcastMsg, [this](const QVariantMap &userInfo) {
            addBroadcastMsg(userInfo.value("msg").toString());
        });
}

void ChatMainView::updateChatData(int32_t list)
{
    if (list == 0 || list == 2)
        m_listView->update();
}

void ChatMainView::addBroadcastMsg(const QString &message)
{
    m_broadcastMessages.append(message);
    m_listView->addItem(message);
}
