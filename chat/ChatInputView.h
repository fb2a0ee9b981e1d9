#pragma once

#include "chat/ChatRichText.h"

#include <QTextEdit>

#include <functional>

// The chat panel's input box: text and emoji pictures. Every insertion (typing, pasting, an
// emoji) passes the input's limits: at most 1024 UTF-16 units after canonical composition (an
// emoji counts one), or at most 50 emoji while it holds nothing else; what does not fit is cut
// to the room left. Return sends; the line-break key appends a line feed at the end.
class ChatInputView : public QTextEdit
{
    Q_OBJECT
public:
    static constexpr int MaxUnits = 1024;
    static constexpr int MaxOnlyEmoji = 50;

    explicit ChatInputView(QWidget *parent = nullptr);

    // Inserts an emoji by its key at the cursor; false when the table lacks it or it does not fit.
    bool insertEmoji(const QString &key);
    // Inserts text at the cursor, cut to the room left; the units inserted.
    int insertLimitedText(const QString &text);
    // The room left for an insertion, from the input as it is.
    int roomLeft() const;
    // The emoji in the input, and its length with each emoji counted one (after NFC).
    int emojiCount() const;
    int unitCount() const;
    // The input as runs of text and emoji, in order; paragraphs joined by line feeds.
    QList<ChatInputRun> runs() const;
    // The typed text with emoji as U+FFFC, trimmed of blanks and tabs at both ends.
    QString trimmedText() const;

    // Called for Return (send).
    void setReturnHandler(std::function<void()> handler) { m_returnHandler = std::move(handler); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    std::function<void()> m_returnHandler;
};
