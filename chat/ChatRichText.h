#pragma once

#include "chat/ChatInfoData.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <string_view>

class QTextDocument;

// One run of what the user typed: characters, or one emoji (by its key).
struct ChatInputRun
{
    bool isEmoji = false;
    QString text; // the characters, or the emoji's key
};

// The chat's rich-text wire format, both ways.
//
// Writing. A text message's rich text is the style tag, the escaped text with each emoji as
// <IMG src="path" thePath custom="false">, and "</SPAN>"; its plain text has each emoji as
// "【key】". A picture message is <SPAN><IMG src="small" originalsrc="full"></SPAN>, as both
// texts. Announcements are no chat messages; their lines are made locally.
//
// Reading. The rich text goes through libxml2's HTML parser (no network, no entity expansion) and
// only the direct children of the first SPAN are read: text nodes become text items, BR elements
// line breaks, and IMG elements emoji items when their src is a path of the emoji table (a text
// never names a picture). A picture line's first IMG with both addresses, each http or https,
// gives its two picture items. Sizes are capped before parsing and in what is kept; invalid UTF-8
// is mended and NUL characters removed first. Whatever the input, the result is items or nothing.
namespace ChatRichText {

// Rich texts longer than this are not parsed (the class service refuses longer ones too).
constexpr int MaxRichBytes = 64 * 1024;
// Characters of text a line keeps; the rest is cut.
constexpr int MaxTextChars = 4096;
// Emoji and line breaks a line keeps.
constexpr int MaxEmojiItems = 100;
constexpr int MaxLineBreaks = 100;

// "12", "normal", "#ffffff", "normal": size, font style, colour, weight of every line.
QStringList currentStyleArray();
QStringList msgStyleArray();
QVariantMap chatStyleDict();
// The opening tag of a text message.
QString chatStyleString();

struct Outgoing
{
    QString plain;
    QString rich;
};
// A text message from the input's runs, walked in order: a text run is escaped (a "⌘" in it stays
// a character), an emoji run becomes its picture element. An emoji whose key the table lacks is
// written as its plain form.
Outgoing textMessage(const QList<ChatInputRun> &runs);
// A picture message for the upload's small and full addresses.
QString pictureMessage(const QString &smallAddress, const QString &fullAddress);
// A line is a picture line when its rich text holds both "IMG" and "originalsrc".
bool isPictureText(std::string_view rich);

ChatContent parserRichText(std::string_view rich);
ChatContent parserImageText(std::string_view rich);
// A plain text as items: its lines as text runs between line breaks, capped as above.
ChatContent plainContent(const QString &plain);
// The http or https address with a host; nothing else is ever loaded.
bool isWebAddress(const QString &address);

// Fills doc with the items drawn in the style (Qt::PlainText semantics: a text item is never
// read as markup): PingFang SC 12, the colour of the first style entry holding "#" (black
// without one), wrapping anywhere, emoji as the table's pictures.
void fillDocument(QTextDocument &doc, const ChatContent &items, const QStringList &style);
// The colour of a "#rrggbb" entry; a part that is not hexadecimal counts 0.
QColor getColor(const QString &entry);

} // namespace ChatRichText
