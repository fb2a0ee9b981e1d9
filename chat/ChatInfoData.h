#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class QTextDocument;

// One piece of a chat line's content, in document order. What a piece is, is set by the reader
// that made it, never by the text it holds: a text run is drawn as text whatever it reads like.
struct ChatContentItem
{
    enum Kind {
        Text,      // characters, drawn as they are (no markup, no entities)
        LineBreak, // one line feed
        Emoji,     // a picture name of the emoji table (never a path)
        Picture,   // an http or https address of a picture line (the small one, then the full one)
    };

    Kind kind = Text;
    QString value;

    bool operator==(const ChatContentItem &other) const = default;
};

using ChatContent = QList<ChatContentItem>;

// One chat line of the store's lists.
class ChatInfoData
{
public:
    // What the line is: set by our own code when the record is made, never read from the
    // sender's name or the message.
    enum Kind {
        Message,      // a chat message, received or sent
        Announcement, // the class's announcement, or a notice the panel adds (medal, praise)
        RecallNotice, // stands where a recalled own line was
    };

    Kind kind = Message;
    // The sender's name; on announcement and recall lines the localised "user.broadcast.msg".
    QString userName;
    int64_t userId = 0;
    // Local time the record was made, "HH:mm:ss".
    QString sendTime;
    ChatContent chatContent;
    // Size, font style, colour, weight.
    QStringList contentStyle;
    QString strMsgId;
    bool isSelf = false;
    bool isImageType = false;
    // The private partner; set only on the local user's own private lines.
    QString toUserName;
    int64_t toUserId = 0;
    // The service refused the local user's own line, or the line went before the class's answer:
    // it is shown as not sent.
    bool sendFailed = false;
    // The local user's own line went out but the class's answer is late: it is shown as sending
    // until the answer comes.
    bool sending = false;
    int32_t nameHeight = 0;
    int32_t textHeight = 0;
    int32_t cellHeight = 0;
    // The styled text laid out at the row width, made when the line is measured and kept for
    // drawing, so a row is laid out once.
    std::shared_ptr<QTextDocument> textDocument;

    // The picture line's small and full picture addresses; empty when it has none.
    QString smallPicture() const { return picture(true); }
    QString fullPicture() const { return picture(false); }

private:
    QString picture(bool first) const
    {
        QStringList addresses;
        for (const ChatContentItem &item : chatContent) {
            if (item.kind == ChatContentItem::Picture)
                addresses << item.value;
        }
        if (!isImageType || addresses.isEmpty())
            return {};
        return first ? addresses.first() : addresses.last();
    }
};

using ChatInfoDataPtr = std::shared_ptr<ChatInfoData>;
