/*
 * Runs the fault-report window: a text box with a length limit and a counter, whose content goes
 * to the post service. Typing, pasting and input-method text each pass one check in the controller
 * before they reach the box, while Return and Shift+Return are turned into sending and a line
 * break. Both ways of sending end in send(), which flattens the text to one line, hands it to the
 * service and then hides the window. The widgets exist only after loadWindow(), so the entry
 * points load the window first.
 */
#include "app/BugReportWindowController.h"

#include "platform/Localized.h"
#include "platform/PostService.h"
#include "ui/TitleBar.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QVBoxLayout>

BugReportTextView::BugReportTextView(BugReportWindowController *controller, QWidget *parent)
    : QPlainTextEdit(parent)
    , m_controller(controller)
{}

// Return and Enter are consumed whatever the controller answers, so the base class does not insert
// a break of its own.
void BugReportTextView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (event->modifiers() & Qt::ShiftModifier)
            m_controller->insertLineBreak();
        else
            m_controller->insertNewline();
        return;
    }
    // Every character a key would type counts against the limit, the tab included (the text view
    // types one for the Tab key); keys that type nothing (moves, deletions) pass.
    const QString text = event->text();
    // Backspace delivers a control character and the arrow keys deliver no text, so both pass even
    // when the box is full. A paste shortcut passes too and is checked in insertFromMimeData().
    const bool types = !text.isEmpty() && (text.at(0).isPrint() || text.at(0) == QLatin1Char('\t'));
    if (types && !m_controller->textViewShouldChangeTextInRange(text))
        return;
    QPlainTextEdit::keyPressEvent(event);
}

// Pasted and dropped text is taken whole or not at all; it is not cut to fit the limit.
void BugReportTextView::insertFromMimeData(const QMimeData *source)
{
    if (source && m_controller->textViewShouldChangeTextInRange(source->text()))
        QPlainTextEdit::insertFromMimeData(source);
}

void BugReportTextView::inputMethodEvent(QInputMethodEvent *event)
{
    if (!event->commitString().isEmpty()
        && !m_controller->textViewShouldChangeTextInRange(event->commitString())) {
        // An empty event in place of the refused one ends the composition: it removes the
        // half-composed text without committing anything.
        QInputMethodEvent cleared;
        QPlainTextEdit::inputMethodEvent(&cleared);
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

// A null service means the shared one; passing another replaces where the report goes.
BugReportWindowController::BugReportWindowController(const QString &windowNibName,
                                                     PostService *service,
                                                     QWidget *parent)
    : WindowController(windowNibName, parent)
    , m_service(service ? service : PostService::sharePostService())
{}

void BugReportWindowController::loadWindow()
{
    resize(480, 340);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 46, 24, 20);
    m_remindLabel = new QLabel(this);
    m_remindLabel->setObjectName("remindLabel");
    layout->addWidget(m_remindLabel);
    m_inputTextView = new BugReportTextView(this, this);
    m_inputTextView->setObjectName("inputTextView");
    m_textScrollView = m_inputTextView;
    layout->addWidget(m_inputTextView, 1);
    m_numLabel = new QLabel(QStringLiteral("0/%1").arg(MaximumLength), this);
    m_numLabel->setObjectName("numLabel");
    m_numLabel->setAlignment(Qt::AlignRight);
    layout->addWidget(m_numLabel);
    m_sendButton = new CustomButton(this);
    m_sendButton->setObjectName("sendButton");
    m_sendButton->setFixedSize(120, 34);
    layout->addWidget(m_sendButton, 0, Qt::AlignHCenter);
    // The button sends even an empty description, unlike the Return key, which insertNewline()
    // ignores while the box is empty.
    connect(m_sendButton, &QAbstractButton::clicked, this, [this] { sendButtonClick(); });
    // Counts UTF-16 units, the same measure as the limit check, so a character outside the basic
    // plane, such as many emoji, adds 2.
    connect(m_inputTextView, &QPlainTextEdit::textChanged, this, [this] {
        m_numLabel->setText(
            QStringLiteral("%1/%2").arg(m_inputTextView->toPlainText().size()).arg(MaximumLength));
    });
}

void BugReportWindowController::windowDidLoad()
{
    TitleBar::resetTitleBarWithTitle(this, Localized::string(QStringLiteral("故障报告")));
    m_remindLabel->setText(Localized::string(QStringLiteral("请填写详细的故障信息，非必填")));
    const QColor border = QColor::fromRgbF(0.25390625f, 0.265625f, 0.30078125f);
    // The selector relies on the object name given in loadWindow(); renaming the box there would
    // lose the border.
    m_textScrollView->setStyleSheet(
        QStringLiteral("#inputTextView { border: 1px solid %1; }").arg(border.name()));
    m_sendButton->setBorderWidth(0);
    m_sendButton->setTextString(Localized::string(QStringLiteral("发送")));
    m_sendButton->setBackgroundColor(QColor::fromRgbF(0.18359375f, 0.6015625f, 0.99609375f));
    m_sendButton->setTextAlignment(Qt::AlignCenter);
}

// Covers line feed, vertical tab, form feed and carriage return (0x0A to 0x0D), next line (0x85),
// and the Unicode line and paragraph separators.
bool BugReportWindowController::hasLineBreak(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029)
            return true;
    }
    return false;
}

// The new text must fit and hold no line break. With 3 characters left, a paste of 3 passes and
// one of 4 is refused; "a\nb" is refused at any length. Breaks get in through insertLineBreak()
// instead.
bool BugReportWindowController::textViewShouldChangeTextInRange(const QString &replacement)
{
    loadWindowIfNeeded();
    const qsizetype length = m_inputTextView->toPlainText().size() + replacement.size();
    if (length > MaximumLength) {
        if (hasLineBreak(replacement))
            m_inputTextView->clearFocus();
        return false;
    }
    return !hasLineBreak(replacement);
}

// Line separators become line feeds first, so the second replacement turns both kinds into spaces:
// "a", U+2028, "b", line feed, "c" comes out as "a b c".
QString BugReportWindowController::cleanedDescription(const QString &text)
{
    QString cleaned = text;
    cleaned.replace(QChar(0x2028), QLatin1Char('\n'));
    cleaned.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return cleaned;
}

// Returns whether the report was sent; an empty box sends nothing and leaves the window open.
bool BugReportWindowController::insertNewline()
{
    loadWindowIfNeeded();
    if (m_inputTextView->toPlainText().isEmpty())
        return false;
    send();
    return true;
}

void BugReportWindowController::insertLineBreak()
{
    loadWindowIfNeeded();
    // The line feed is a character of the description like any other: none past the limit.
    const QString text = m_inputTextView->toPlainText();
    if (text.size() + 1 > MaximumLength)
        return;
    // setPlainText() goes round the check that refuses line breaks, which is why the limit is
    // tested above. It replaces the whole text, so the break lands at the end wherever the cursor
    // stood, the undo history is cleared, and the cursor has to be moved back to the end.
    m_inputTextView->setPlainText(text + QLatin1Char('\n'));
    m_inputTextView->moveCursor(QTextCursor::End);
}

void BugReportWindowController::sendButtonClick()
{
    loadWindowIfNeeded();
    send();
}

// The description must be set before getSendData() is called. The window is hidden, not closed,
// and the typed text is left in the box.
void BugReportWindowController::send()
{
    // QPlainTextEdit keeps paragraphs apart with U+2029; they are the line feeds the user added.
    QString text = m_inputTextView->toPlainText();
    text.replace(QChar(0x2029), QLatin1Char('\n'));
    m_service->setInpuStr(cleanedDescription(text));
    m_service->getSendData();
    hide();
}
