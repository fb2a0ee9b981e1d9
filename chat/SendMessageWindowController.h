#pragma once

#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QWidget>

// The teacher's announcement composer: a text and the send button, which announces the text to
// the class (every client shows it on its prompt strip). Made fresh, and so empty, each time.
class SendMessageWindowController : public QWidget
{
    Q_OBJECT
public:
    explicit SendMessageWindowController(const QString &nibName = "SendMessageWindowController",
                                         QWidget *parent = nullptr);

    QTextEdit *messageText() const { return m_messageText; }
    QPushButton *sendButton() const { return m_sendButton; }
    // Sends a text that is not blank and closes; a blank one stays.
    void sendButtonClick();

private:
    QPointer<QTextEdit> m_messageText;
    QPointer<QPushButton> m_sendButton;
};
