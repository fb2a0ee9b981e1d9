/*
 * Edits a message made of text and emoji pictures and measures it against the input limits. Typed
 * keys, input method commits and pasted text go through insertLimitedText(), and emoji through
 * insertEmoji(); both ask roomLeft() first. An emoji is stored as an image whose name carries the
 * picture name, and emojiKeyOf() turns that name back into a key for counting and for runs().
 */
#include "chat/ChatInputView.h"

#include "chat/ChatEmoji.h"
#include "platform/ImageCatalogue.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextImageFormat>
#include <QUrl>

namespace {

constexpr int InputEmojiSide = 20;
// Marks an image name as one of our emoji; insertEmoji() writes it and emojiKeyOf() checks it.
const QString EmojiScheme = QStringLiteral("emoji:");

// The emoji key of an input picture, or empty for anything else.
QString emojiKeyOf(const QTextCharFormat &format)
{
    if (!format.isImageFormat())
        return {};
    const QString name = format.toImageFormat().name();
    if (!name.startsWith(EmojiScheme))
        return {};
    const QString image = name.mid(EmojiScheme.size());
    const auto &images = ChatEmoji::emojiImages();
    // The lookup runs from picture to key, so if two keys share a picture, the first in key order
    // comes back, whichever was inserted.
    for (auto it = images.begin(); it != images.end(); ++it) {
        if (it.value() == image)
            return it.key();
    }
    return {};
}

bool isBlankOrTab(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

} // namespace

ChatInputView::ChatInputView(QWidget *parent)
    : QTextEdit(parent)
{
    setObjectName("inputTextView");
    setAcceptRichText(false);
    setLineWrapMode(QTextEdit::WidgetWidth);
    // Lets a long word or number without blanks wrap inside the box.
    setWordWrapMode(QTextOption::WrapAnywhere);
}

int ChatInputView::emojiCount() const
{
    int count = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            // Equal emoji side by side share one format and so form one fragment; its length is
            // the number of pictures.
            if (!emojiKeyOf(it.fragment().charFormat()).isEmpty())
                count += it.fragment().length();
        }
    }
    return count;
}

// Composition matters for the count: "e" followed by a combining acute accent is two units typed
// but counts as one.
int ChatInputView::unitCount() const
{
    // Pictures are U+FFFC in the plain text, one unit each; paragraphs joined by one line feed.
    return int(toPlainText().normalized(QString::NormalizationForm_C).size());
}

// Equal counts mean the input is empty or holds nothing but emoji. Empty gives 1024, 10 emoji give
// 50 - 10 = 40, and 10 emoji with one letter give 1024 - 11 = 1013. The result can be negative: 55
// emoji whose accompanying text was deleted give -5, so callers must test for less than one.
int ChatInputView::roomLeft() const
{
    const int entries = emojiCount();
    const int units = unitCount();
    if (entries == units)
        return entries > 0 ? MaxOnlyEmoji - entries : MaxUnits;
    return MaxUnits - units;
}

int ChatInputView::insertLimitedText(const QString &given)
{
    QString text = given;
    text.remove(QChar(0));
    const int room = roomLeft();
    if (room <= 0 || text.isEmpty())
        return 0;
    // With room for 3 units, "ab😀" (4 units) is first cut inside the emoji, then loses the stray
    // half, so "ab" goes in and 2 is returned.
    if (text.size() > room) {
        text.truncate(room);
        // Never half a surrogate pair.
        if (!text.isEmpty() && text.back().isHighSurrogate())
            text.chop(1);
    }
    QTextCursor cursor = textCursor();
    // The explicit plain format keeps the new text from taking over the format of an emoji next to
    // the cursor.
    cursor.insertText(text, QTextCharFormat());
    // textCursor() hands out a copy, so the moved cursor has to be set back.
    setTextCursor(cursor);
    return int(text.size());
}

bool ChatInputView::insertEmoji(const QString &key)
{
    const QString image = ChatEmoji::emojiImages().value(key);
    if (image.isEmpty() || !ChatEmoji::isEmojiImage(image) || roomLeft() < 1)
        return false;
    // "Only emoji" allows 50; once there is text the emoji counts as one unit of the 1024.
    const QUrl url(EmojiScheme + image);
    // The document finds the picture under this address when it draws, so it must match the name
    // given to the format below.
    document()->addResource(
        QTextDocument::ImageResource,
        url,
        ImageCatalogue::imageNamed(image, QSize(InputEmojiSide, InputEmojiSide)).toImage());
    QTextImageFormat format;
    format.setName(url.toString());
    format.setWidth(InputEmojiSide);
    format.setHeight(InputEmojiSide);
    QTextCursor cursor = textCursor();
    cursor.insertImage(format);
    setTextCursor(cursor);
    return true;
}

// Neighbouring text is merged into one run, line feeds included, while emoji stay separate: "hi"
// followed by two equal emoji gives one text run and two emoji runs.
QList<ChatInputRun> ChatInputView::runs() const
{
    QList<ChatInputRun> out;
    const auto addText = [&out](const QString &text) {
        if (text.isEmpty())
            return;
        if (!out.isEmpty() && !out.last().isEmoji)
            out.last().text += text;
        else
            out.append({false, text});
    };
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (block != document()->begin())
            addText(QStringLiteral("\n"));
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QString key = emojiKeyOf(fragment.charFormat());
            if (key.isEmpty()) {
                // An image that is not a known emoji is left out, rather than passed on as its
                // placeholder character.
                if (!fragment.charFormat().isImageFormat())
                    addText(fragment.text());
                continue;
            }
            for (int i = 0; i < fragment.length(); ++i)
                out.append({true, key});
        }
    }
    return out;
}

// Line feeds are not trimmed and also stop the trimming: two blanks and a line feed leave the line
// feed.
QString ChatInputView::trimmedText() const
{
    const QString text = toPlainText();
    qsizetype start = 0, end = text.size();
    while (start < end && isBlankOrTab(text[start]))
        ++start;
    while (end > start && isBlankOrTab(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

// The order of the tests matters: Enter with Shift or Alt breaks the line, any other Enter sends,
// and printable text is inserted under the limits. The rest, such as Backspace, arrows and Ctrl
// shortcuts, goes to QTextEdit.
void ChatInputView::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & (Qt::ShiftModifier | Qt::AltModifier))) {
        // The line-break key: a line feed at the end, wherever the cursor is.
        if (!isReadOnly()) {
            QTextCursor cursor(document());
            cursor.movePosition(QTextCursor::End);
            // A line separator stays inside the paragraph and reads as a line feed in the plain
            // text, so it counts one unit.
            cursor.insertText(QString(QChar::LineSeparator));
        }
        return;
    }
    // Swallowed even without a handler, so that Return does not start a new paragraph.
    if (enter) {
        if (m_returnHandler)
            m_returnHandler();
        return;
    }
    const QString text = event->text();
    if (!isReadOnly() && !text.isEmpty() && text.at(0).isPrint()
        && !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
        insertLimitedText(text);
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void ChatInputView::inputMethodEvent(QInputMethodEvent *event)
{
    // Text still being composed is not measured; the limits apply when it is committed.
    if (event->commitString().isEmpty() || isReadOnly()) {
        QTextEdit::inputMethodEvent(event);
        return;
    }
    const QString commit = event->commitString();
    // The base class gets the event without its commit text, so it updates the composition but
    // cannot insert the text past the limits.
    QInputMethodEvent rest(event->preeditString(), event->attributes());
    QTextEdit::inputMethodEvent(&rest);
    insertLimitedText(commit);
    event->accept();
}

bool ChatInputView::canInsertFromMimeData(const QMimeData *source) const
{
    return source->hasText();
}

// QTextEdit calls this for both paste and drop, so both are cut to the room left.
void ChatInputView::insertFromMimeData(const QMimeData *source)
{
    // Pasted content is text only: no markup, no pictures, no files.
    if (!isReadOnly() && source->hasText())
        insertLimitedText(source->text());
}
