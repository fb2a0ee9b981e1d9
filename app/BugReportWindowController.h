#pragma once

#include "ui/CustomButton.h"
#include "ui/WindowController.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>

class PostService;
class BugReportWindowController;

// The description field of the fault report: Return sends, Shift+Return adds a line feed at the
// end, and every edit (a typed tab included) passes the window's length and line-break rule.
class BugReportTextView : public QPlainTextEdit
{
    Q_OBJECT
public:
    BugReportTextView(BugReportWindowController *controller, QWidget *parent);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    BugReportWindowController *m_controller;
};

// The fault report window ("故障报告"): the user describes the fault (up to 512 characters) and
// sends the diagnostic logs with it.
class BugReportWindowController : public WindowController
{
    Q_OBJECT
public:
    static constexpr int MaximumLength = 512;

    explicit BugReportWindowController(const QString &windowNibName = "BugReportWindowController",
                                       PostService *service = nullptr,
                                       QWidget *parent = nullptr);

    // Whether an edit that puts replacement in place of some text may go ahead: refused when the
    // text would pass 512 characters, and when the replacement holds a line break.
    bool textViewShouldChangeTextInRange(const QString &replacement);
    // Return: sends a description that is not empty.
    bool insertNewline();
    // Shift+Return: a line feed at the end of the text, while the text is under the limit.
    void insertLineBreak();
    void sendButtonClick();
    // The description as it is sent: line separators become line feeds, line feeds blanks.
    static QString cleanedDescription(const QString &text);
    static bool hasLineBreak(const QString &text);

    QLabel *remindLabel() const { return m_remindLabel; }
    QPlainTextEdit *inputTextView() const { return m_inputTextView; }
    QLabel *numLabel() const { return m_numLabel; }
    CustomButton *sendButton() const { return m_sendButton; }

protected:
    void loadWindow() override;
    void windowDidLoad() override;

private:
    void send();

    PostService *m_service;
    QPointer<QLabel> m_remindLabel;
    QPointer<QWidget> m_textScrollView;
    QPointer<BugReportTextView> m_inputTextView;
    QPointer<QLabel> m_numLabel;
    QPointer<CustomButton> m_sendButton;
};
