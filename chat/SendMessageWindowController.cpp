/*
 * Runs the announcement composer: a text input that asks the window before it takes typed,
 * composed or pasted text, and a window that turns each text change into the counter and the state
 * of the publish button. Publishing hands the text and the keep flag to the room manager and
 * closes the window only when that call succeeds. The flag lives in the window and is read at the
 * moment of sending.
 */
#include "chat/SendMessageWindowController.h"

#include "bridge/RoomManager.h"
#include "platform/ImageCatalogue.h"
#include "platform/Localized.h"
#include "ui/TitleBar.h"

#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QVBoxLayout>

namespace {

// Both looks have the same border and padding, so the button keeps its size when the text turns
// from blank to not blank.
const QString BlankLook
    = QStringLiteral("QPushButton { background: #474B5A; color: #6A6E75; border: 0; "
                     "padding: 5px 16px; }");
const QString TextLook
    = QStringLiteral("QPushButton { background: #2F9AFE; color: white; border: 0; "
                     "padding: 5px 16px; }");

// Trimming makes spaces and line feeds alone count as blank. The button state and the send guard
// share this test, so they cannot disagree.
bool isBlankText(const QString &text)
{
    return text.trimmed().isEmpty();
}

// The composer's input: typed and pasted text passes the composer's limit; Return and the
// line-break key append a line feed at the end.
class AnnouncementInput : public QTextEdit
{
public:
    explicit AnnouncementInput(SendMessageWindowController *composer, QWidget *parent)
        : QTextEdit(parent)
        , m_composer(composer)
    {
        setAcceptRichText(false);
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            // A cursor of its own puts the line feed at the end of the document wherever the caret
            // stands. The key is handled here and not passed through acceptsInsertion, which
            // refuses line breaks.
            QTextCursor end(document());
            end.movePosition(QTextCursor::End);
            end.insertText(QStringLiteral("\n"));
            return;
        }
        const QString text = event->text();
        // Only printable text is held to the limit. Backspace and the arrows carry none, and
        // Control or Meta combinations are shortcuts, so these still reach QTextEdit when the text
        // is full.
        if (!text.isEmpty() && text.at(0).isPrint()
            && !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
            if (m_composer->acceptsInsertion(text))
                QTextEdit::keyPressEvent(event);
            // Returning without the base call swallows a refused key: with 512 characters present,
            // one more would make 513.
            return;
        }
        QTextEdit::keyPressEvent(event);
    }
    // An input method's finished text passes the same limit as typed text; a refused one ends
    // the composition and adds nothing.
    void inputMethodEvent(QInputMethodEvent *event) override
    {
        const QString commit = event->commitString();
        // An empty commit string means the composition is still going on or was cancelled, so it
        // passes unchecked; the limit applies once text is committed.
        if (!commit.isEmpty() && !m_composer->acceptsInsertion(commit)) {
            QInputMethodEvent nothing;
            QTextEdit::inputMethodEvent(&nothing);
            return;
        }
        QTextEdit::inputMethodEvent(event);
    }
    void insertFromMimeData(const QMimeData *source) override
    {
        if (!source->hasText())
            return;
        const QString text = source->text();
        // A paste goes in whole or not at all, never cut to fit. Inserting through the text cursor
        // replaces the current selection.
        if (m_composer->acceptsInsertion(text)) {
            textCursor().insertText(text);
        } else if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))) {
            // A refused paste with a line break also takes the focus from the input; one that is
            // merely too long leaves it there.
            clearFocus();
        }
    }

private:
    // Not owned: the composer creates this input with itself as the parent.
    SendMessageWindowController *m_composer;
};

} // namespace

SendMessageWindowController::SendMessageWindowController(const QString &nibName, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(nibName);
    setWindowTitle(Localized::string("user.broadcast.msg"));
    resize(360, 240);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 10, 16, 14);
    auto *caption = new QLabel(QStringLiteral("发送公告给所有用户"), this);
    caption->setObjectName("sendMsgLabel");
    layout->addWidget(caption);
    // The window is passed twice: as the composer that answers limit questions and as the Qt
    // parent.
    m_messageText = new AnnouncementInput(this, this);
    m_messageText->setPlaceholderText(QStringLiteral("请输入公告内容"));
    // White text in a dark field framed by the input's border colour.
    m_messageText->setStyleSheet(QStringLiteral(
        "QTextEdit { color: white; background: #30333A; border: 1px solid #41444D; }"));
    layout->addWidget(m_messageText, 1);
    auto *row = new QHBoxLayout;
    m_autoSendButton = new QPushButton(Localized::string("chat.broadcast.keep"), this);
    m_autoSendButton->setFlat(true);
    m_autoSendButton->setStyleSheet(
        QStringLiteral("QPushButton { color: #A9ADB3; border: 0; text-align: left; }"));
    m_autoSendButton->setIcon(ImageCatalogue::iconNamed(QStringLiteral("选框1")));
    connect(m_autoSendButton, &QPushButton::clicked, this, [this] { autoSendButtonClick(); });
    row->addWidget(m_autoSendButton);
    row->addStretch(1);
    m_numberLabel = new QLabel(this);
    row->addWidget(m_numberLabel);
    layout->addLayout(row);
    m_errorLabel = new QLabel(this);
    m_errorLabel->setTextFormat(Qt::PlainText);
    m_errorLabel->setStyleSheet(QStringLiteral("color: #F04B4B;"));
    // Stays hidden until a send is refused.
    m_errorLabel->hide();
    layout->addWidget(m_errorLabel);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancelButton = new QPushButton(Localized::string("取消"), this);
    m_cancelButton->setStyleSheet(QStringLiteral("QPushButton { background: #4F5466; color: white; "
                                                 "border: 0; padding: 5px 16px; }"));
    // The caption and the counter in the light grey of the dark windows.
    for (QLabel *text : {caption, m_numberLabel.data()}) {
        QPalette grey = text->palette();
        grey.setColor(QPalette::WindowText, QColor(0xA9, 0xAD, 0xB3));
        text->setPalette(grey);
    }
    connect(m_cancelButton, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(m_cancelButton);
    m_sendButton = new QPushButton(QStringLiteral("发布"), this);
    buttons->addWidget(m_sendButton);
    layout->addLayout(buttons);
    connect(
        m_sendButton, &QPushButton::clicked, this, &SendMessageWindowController::sendButtonClick);
    connect(m_messageText, &QTextEdit::textChanged, this, [this] { textDidChange(); });
    // Nothing has changed yet, so the first update is made by hand: the counter reads 0/512 and
    // publishing is disabled. It uses the counter label and the send button, so both must exist by
    // now.
    textDidChange();
    // The dark title strip shows the window, over the middle of the room window.
    TitleBar::resetTitleBarWithTitle(this, Localized::string("user.broadcast.msg"));
    m_messageText->setFocus();
}

bool SendMessageWindowController::acceptsInsertion(const QString &text) const
{
    if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
        return false;
    // Sizes are in UTF-16 units, so an emoji outside the basic plane counts as two: after 511
    // characters it is refused, after 510 it fits.
    return m_messageText->toPlainText().size() + text.size() <= MaxCharacters;
}

void SendMessageWindowController::textDidChange()
{
    const QString text = m_messageText->toPlainText();
    m_numberLabel->setText(QStringLiteral("%1/%2").arg(text.size()).arg(MaxCharacters));
    m_sendButton->setStyleSheet(isBlankText(text) ? BlankLook : TextLook);
    // The faded look is the button's unavailable state: a screen reader reads it so too.
    m_sendButton->setEnabled(!isBlankText(text));
}

void SendMessageWindowController::autoSendButtonClick()
{
    // The icon is chosen from the flag after the flip, so the two stay in step.
    m_isSendToNewUser = !m_isSendToNewUser;
    m_autoSendButton->setIcon(ImageCatalogue::iconNamed(
        m_isSendToNewUser ? QStringLiteral("选框5") : QStringLiteral("选框1")));
}

void SendMessageWindowController::sendButtonClick()
{
    const QString text = m_messageText->toPlainText();
    // Needed besides the disabled button, since this method is public and can be called without a
    // click.
    if (isBlankText(text))
        return;
    // The text as typed, blanks and line feeds kept.
    if (!RoomManager::shareRoomManager()->RoomNotifyBroadcastMsg(text.toStdString(),
                                                                 m_isSendToNewUser)) {
        // Refused: the text stays for another try, and the teacher is told.
        m_errorLabel->setText(Localized::string("chat.broadcast.failed"));
        m_errorLabel->show();
        return;
    }
    close();
}
