#pragma once

#include <QListWidget>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <cstdint>

// The chat panel. It shows the class's announcements (the "AddBroadcastMsg" notification) as
// plain lines; it has no message list, input or private pane.
class ChatMainView : public QWidget
{
    Q_OBJECT
public:
    explicit ChatMainView(const QRect &frame, QWidget *parent = nullptr);

    // 2 reloads the private list, 0 the public list; other values neither.
    void updateChatData(int32_t list);
    void enableSendMessage() {}
    void addBroadcastMsg(const QString &message);
    const QStringList &broadcastMessages() const { return m_broadcastMessages; }
    QWidget *captureWindow() const { return nullptr; }

private:
    QStringList m_broadcastMessages;
    QPointer<QListWidget> m_listView;
};
