#pragma once

#include "bridge/RoomUserInfo.h"
#include "chat/ChatInfoData.h"
#include "chat/ChatRichText.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <string>

class QTextDocument;

// One candidate of the private-chat partner chooser.
struct PriUserInfoBean
{
    QString userName;
    int64_t userId = 0;
};

// The process's chat store: the public and the private lines the chat panel shows, the chat
// permissions and the private partner. It turns a received message into a line (its content
// read from the rich text, its row measured), removes recalled lines, makes the local
// announcement and recall lines, hands outgoing messages to the facade and writes the class's
// chat mode. Main thread only.
class ChatDataManager
{
public:
    // The lists of OnChatMessage's list kinds.
    static constexpr int32_t PublicList = 0;
    static constexpr int32_t PrivateList = 2;
    // A received message never leaves more lines than this in its list: the oldest goes first.
    static constexpr qsizetype MaxReceivedLines = 501;
    static constexpr qsizetype MaxNoticeLines = 200;
    // Row arithmetic: text measured this wide, at least MinTextHeight high.
    static constexpr int TextWidth = 245;
    static constexpr int MinTextHeight = 20;
    static constexpr int PictureCellHeight = 108;
    static constexpr int TextCellExtra = 52;
    static constexpr int BroadCellExtra = 10;
    static constexpr int NameWidth = 200;
    static constexpr int NameHeight = 21;

    static ChatDataManager *sharedInstanced();

    const QList<ChatInfoDataPtr> &pubChatArray() const { return m_pubChatArray; }
    const QList<ChatInfoDataPtr> &priChatArray() const { return m_priChatArray; }

    // Students may chat in public (mirror of the room data "chat.mode").
    bool isAllowAllStuChat() const { return m_isAllowAllStuChat; }
    void setIsAllowAllStuChat(bool allow) { m_isAllowAllStuChat = allow; }
    // The local user's own chat permission.
    bool isAllowStuChat() const { return m_isAllowStuChat; }
    void setIsAllowStuChat(bool allow) { m_isAllowStuChat = allow; }
    // The local user is on the teacher side (any of the low three role bits).
    static bool isTeacher();
    // The private chat partner; null clears it.
    const std::shared_ptr<RoomUserInfo> &priUserBean() const { return m_priUserBean; }
    void setPriUserBean(std::shared_ptr<RoomUserInfo> user) { m_priUserBean = std::move(user); }
    // The possible partners, in the order of the room's participant list (ChatHost), the local
    // user left out: everybody else for the teacher side, and for a student when the class allows
    // private chat between students; otherwise only the teacher side.
    static QList<PriUserInfoBean> getPriUserList();

    // A received message becomes a line of its list (0 public, 2 private; other kinds are
    // dropped). The rich text is read as the wire format says; when it gives nothing (empty, not
    // HTML, no SPAN) the plain text is shown as text. The line's kind is always Message,
    // whatever the sender's name. The new line, or null when dropped.
    ChatInfoDataPtr loadDataWithChatStr(const std::string &chatStr,
                                        const std::string &msgStr,
                                        const std::string &userName,
                                        int32_t msgType,
                                        int64_t userId,
                                        const std::string &msgIdStr,
                                        uint32_t role);
    // Appends a line the panel made (its own sent lines); not trimmed.
    void appendChatData(int32_t list, ChatInfoDataPtr line);
    // Appends a notice line (joins and leaves, medals, announcements); beyond MaxNoticeLines
    // notices in the list the oldest notice goes, so that users coming and going cannot fill the
    // chat. Messages stay.
    void appendNotice(int32_t list, ChatInfoDataPtr line);
    // Empties a list (the panel's clear command).
    void clearChatArray(int32_t list);
    // Removes one line (the teacher's delete); false when the list does not hold it.
    bool removeChatData(int32_t list, const ChatInfoDataPtr &line);
    // Replaces a line by another (a recalled own line by its notice).
    bool replaceChatData(int32_t list, const ChatInfoDataPtr &line, ChatInfoDataPtr by);

    // Removes the first line carrying the id, public list first: 0 public, 2 private, -1 none.
    int32_t censorMsgWithMsgId(const std::string &msgId);
    // Marks the own line carrying the id sending, sent or not sent (ChatSendState of the
    // library's chat events): the list that holds it (0 public, 2 private), -1 none.
    int32_t setSendState(const std::string &msgId, int32_t state);

    // Hands a message to the facade; true when it took it. Adds no line.
    bool sendPublicMessage(const std::string &msg,
                           const std::string &richText,
                           const std::string &sendType,
                           const std::string &msgIdStr);
    bool sendPrivateMessage(const std::string &msg,
                            const std::string &richText,
                            int64_t person,
                            const std::string &sendType,
                            const std::string &msgIdStr);

    // Writes the room data "chat.mode": 1 when all students may chat, else 0.
    void setChatMode();

    // A local line of the kind (announcement, notice or recall notice) for a text; null for a
    // text of blanks only. Its name is the localised "user.broadcast.msg".
    static ChatInfoDataPtr chatInfoDataByMsg(const QString &text,
                                             ChatInfoData::Kind kind = ChatInfoData::Announcement);
    // A sent line of the local user, measured as a received one.
    static ChatInfoDataPtr
    ownChatData(const ChatContent &content, bool isImage, const std::string &msgId);

    // Row heights of a chat line and of an announcement line.
    static int getCellHeightWithChatData(const ChatInfoData &data);
    static int getBroadCellHeightWithChatData(const ChatInfoData &data);
    // Measures a line: its name and text heights and its row (by its kind).
    static void measure(ChatInfoData &data);
    // The styled text of a line at the row width, made once and kept with the line.
    static QTextDocument *textDocument(const ChatInfoData &data);

    static QString getUserName();
    static int64_t getUserId();
    static QString getChatCurrentTime();

private:
    ChatDataManager() = default;
    QList<ChatInfoDataPtr> *list(int32_t kind);

    QList<ChatInfoDataPtr> m_pubChatArray;
    QList<ChatInfoDataPtr> m_priChatArray;
    bool m_isAllowAllStuChat = true;
    bool m_isAllowStuChat = true;
    std::shared_ptr<RoomUserInfo> m_priUserBean;
};
