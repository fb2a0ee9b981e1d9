#pragma once

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QWidget>

// The teacher's announcement composer: a text of at most 512 characters, a check box that keeps
// the announcement for users who join later, publish and cancel. Publishing announces the text
// to the class (every client shows it on its prompt strip and in the chat list) and closes; a
// refusal keeps the window open with its text and says so. Made fresh, and so empty, each time.
class SendMessageWindowController : public QWidget
{
    Q_OBJECT
public:
    static constexpr int MaxCharacters = 512;

    explicit SendMessageWindowController(const QString &nibName = "SendMessageWindowController",
                                         QWidget *parent = nullptr);

    QTextEdit *messageText() const { return m_messageText; }
    QPushButton *sendButton() const { return m_sendButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QPushButton *autoSendButton() const { return m_autoSendButton; }
    QLabel *numberLabel() const { return m_numberLabel; }
    QLabel *errorLabel() const { return m_errorLabel; }
    bool isSendToNewUser() const { return m_isSendToNewUser; }

    // Sends a text that is not blank and closes; a blank one stays.
    void sendButtonClick();
    void autoSendButtonClick();
    // Whether an insertion of text fits: at most 512 characters in all (a replaced selection
    // still counts) and no line break (line feeds come only from Return and the line-break key).
    bool acceptsInsertion(const QString &text) const;

private:
    void textDidChange();

    QPointer<QTextEdit> m_messageText;
    QPointer<QPushButton> m_sendButton;
    QPointer<QPushButton> m_cancelButton;
    QPointer<QPushButton> m_autoSendButton;
    QPointer<QLabel> m_numberLabel;
    QPointer<QLabel> m_errorLabel;
    bool m_isSendToNewUser = false;
};
