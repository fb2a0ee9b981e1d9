/*
 * Builds chat line records from received messages, from the local user's own content and from
 * local notices, and keeps them in a public and a private list of shared pointers. Each builder
 * fills a record first and measures it last, because measuring lays out the record's text document
 * and derives the row height from it. Later edits find a line by message id or by pointer and
 * remove, replace or flag it in place. Outgoing messages and the chat mode go straight to
 * RoomManager without touching the lists. The lists hold no null pointers: every insertion rejects
 * or cannot produce one, and the search loops dereference entries unchecked.
 */
#include "chat/ChatDataManager.h"

#include "bridge/RoomManager.h"
#include "bridge/UserInfoBits.h"
#include "chat/ChatHost.h"
#include "frameworks/libPramoxOSX/include/IChatEvent.h"
#include "platform/Localized.h"
#include "roomstate/RoomDataKeys.h"
#include "roomstate/RoomState.h"
#include "ui/SystemFont.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>

namespace {

QFont nameFont()
{
    return SystemFont::systemFontOfSize(12);
}

} // namespace

ChatDataManager *ChatDataManager::sharedInstanced()
{
    // Created on the first call and never deleted, so the pointer stays valid until the process
    // ends.
    static ChatDataManager *instance = new ChatDataManager;
    return instance;
}

bool ChatDataManager::isTeacher()
{
    const RoomState *state = RoomState::shareRoomState();
    const UserInfo *me = state ? state->myUser() : nullptr;
    // With no room state or no local user yet, the answer is false, so callers get the student's
    // rights.
    return me && UserInfoBits::isTeacherSide(*me);
}

QList<PriUserInfoBean> ChatDataManager::getPriUserList()
{
    QList<PriUserInfoBean> partners;
    const ChatHost *host = ChatHost::installed();
    if (!host)
        return partners;
    const RoomState *state = RoomState::shareRoomState();
    const bool everybody = isTeacher() || (state && state->attendeePrivate());
    const int64_t me = getUserId();
    for (const std::shared_ptr<RoomUserInfo> &user : host->userList()) {
        const UserInfo *record = user ? user->userInfo() : nullptr;
        if (!record || record->m_userId == me)
            continue;
        if (everybody || UserInfoBits::isTeacherSide(*record))
            partners.append({user->userName(), record->m_userId});
    }
    return partners;
}

// Maps a kind to its list, null for anything but 0 and 2; a kind of 1, for example, makes the
// callers drop the line or report failure.
QList<ChatInfoDataPtr> *ChatDataManager::list(int32_t kind)
{
    if (kind == PublicList)
        return &m_pubChatArray;
    if (kind == PrivateList)
        return &m_priChatArray;
    return nullptr;
}

ChatInfoDataPtr ChatDataManager::loadDataWithChatStr(const std::string &chatStr,
                                                     const std::string &msgStr,
                                                     const std::string &userName,
                                                     int32_t msgType,
                                                     int64_t userId,
                                                     const std::string &msgIdStr,
                                                     uint32_t /*role*/)
{
    QList<ChatInfoDataPtr> *lines = list(msgType);
    if (!lines)
        return nullptr;
    auto data = std::make_shared<ChatInfoData>();
    data->kind = ChatInfoData::Message;
    // Names are outside text: cut to a sane length; the cells show them as plain text.
    data->userName
        = QString::fromUtf8(userName.data(), qsizetype(std::min<size_t>(userName.size(), 256)));
    data->sendTime = getChatCurrentTime();
    // An empty rich text lets the plain text take its place, so the picture test and the parser
    // below also run on it.
    const std::string &rich = chatStr.empty() ? msgStr : chatStr;
    if (ChatRichText::isPictureText(rich)) {
        data->isImageType = true;
        data->chatContent = ChatRichText::parserImageText(rich);
    } else {
        data->chatContent = ChatRichText::parserRichText(rich);
        // Nothing readable in the rich text: the plain text is shown as it is.
        if (data->chatContent.isEmpty() && !msgStr.empty()) {
            // The cap counts UTF-8 bytes, not characters, and is applied before the conversion.
            const size_t cap = size_t(ChatRichText::MaxRichBytes);
            data->chatContent = ChatRichText::plainContent(
                QString::fromUtf8(msgStr.data(), qsizetype(std::min(msgStr.size(), cap))));
        }
    }
    data->userId = userId;
    data->contentStyle = ChatRichText::currentStyleArray();
    data->strMsgId
        = QString::fromUtf8(msgIdStr.data(), qsizetype(std::min<size_t>(msgIdStr.size(), 256)));
    data->isSelf = userId == getUserId();
    // Must follow the name, content, style, kind and picture flag, since all of them feed the
    // heights.
    measure(*data);
    // Trims before appending so that the list ends at 501 at most. With 501 lines one is removed;
    // with 510, possible because own lines are appended untrimmed, ten go, leaving 500 plus the
    // new one. Notices in the list count too.
    if (lines->size() >= MaxReceivedLines)
        lines->remove(0, lines->size() - MaxReceivedLines + 1);
    lines->append(data);
    return data;
}

void ChatDataManager::appendChatData(int32_t kind, ChatInfoDataPtr line)
{
    if (QList<ChatInfoDataPtr> *lines = list(kind); lines && line)
        lines->append(std::move(line));
}

void ChatDataManager::appendNotice(int32_t kind, ChatInfoDataPtr line)
{
    QList<ChatInfoDataPtr> *lines = list(kind);
    if (!lines || !line)
        return;
    lines->append(std::move(line));
    const auto notice
        = [](const ChatInfoDataPtr &l) { return l->kind == ChatInfoData::Announcement; };
    // Counted after the append, so the new line is included: with 201 announcements the loop
    // erases the one nearest the front and stops. Only lines of kind Announcement are counted or
    // erased. erase returns the next position, which is why the iterator advances only in the
    // other branch.
    qsizetype notices = std::count_if(lines->cbegin(), lines->cend(), notice);
    for (auto it = lines->begin(); notices > MaxNoticeLines && it != lines->end();) {
        if (notice(*it)) {
            it = lines->erase(it);
            --notices;
        } else {
            ++it;
        }
    }
}

void ChatDataManager::clearChatArray(int32_t kind)
{
    if (QList<ChatInfoDataPtr> *lines = list(kind))
        lines->clear();
}

bool ChatDataManager::removeChatData(int32_t kind, const ChatInfoDataPtr &line)
{
    QList<ChatInfoDataPtr> *lines = list(kind);
    // Compares shared pointers, so only the very same record matches, not another with equal
    // content.
    return lines && lines->removeOne(line);
}

bool ChatDataManager::replaceChatData(int32_t kind, const ChatInfoDataPtr &line, ChatInfoDataPtr by)
{
    QList<ChatInfoDataPtr> *lines = list(kind);
    const qsizetype at = lines ? lines->indexOf(line) : -1;
    if (at < 0 || !by)
        return false;
    (*lines)[at] = std::move(by);
    return true;
}

int32_t ChatDataManager::censorMsgWithMsgId(const std::string &msgId)
{
    const QString id = QString::fromStdString(msgId);
    // Lines without an id store an empty one, so an empty search id would hit the first of them.
    if (id.isEmpty())
        return -1;
    for (int32_t kind : {PublicList, PrivateList}) {
        QList<ChatInfoDataPtr> &lines = *list(kind);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines[i]->strMsgId == id && lines[i]->kind == ChatInfoData::Message) {
                lines.remove(i);
                return kind;
            }
        }
    }
    return -1;
}

int32_t ChatDataManager::setSendState(const std::string &msgId, int32_t state)
{
    const QString id = QString::fromStdString(msgId);
    // Refused for the same reason as in censorMsgWithMsgId.
    if (id.isEmpty())
        return -1;
    for (int32_t kind : {PublicList, PrivateList}) {
        for (const ChatInfoDataPtr &line : *list(kind)) {
            if (line->strMsgId == id && line->isSelf && line->kind == ChatInfoData::Message) {
                // Both flags are rewritten from the one state, so any state other than Sending and
                // NotSent clears both. The record is changed in place, and everyone sharing the
                // pointer sees it.
                line->sending = state == ChatSendState::Sending;
                line->sendFailed = state == ChatSendState::NotSent;
                return kind;
            }
        }
    }
    return -1;
}

bool ChatDataManager::sendPublicMessage(const std::string &msg,
                                        const std::string &richText,
                                        const std::string &sendType,
                                        const std::string &msgIdStr)
{
    const bool sent = RoomManager::shareRoomManager()->ChatWithPublic(
        msg, richText, msgIdStr, "", "", sendType);
    std::printf("%s\n", sent ? "发送消息成功" : "发送消息失败");
    return sent;
}

bool ChatDataManager::sendPrivateMessage(const std::string &msg,
                                         const std::string &richText,
                                         int64_t person,
                                         const std::string &sendType,
                                         const std::string &msgIdStr)
{
    const bool sent = RoomManager::shareRoomManager()->ChatWithPersion(
        msg, richText, person, msgIdStr, sendType);
    std::printf("%s\n", sent ? "发送私有消息成功" : "发送私有消息失败");
    return sent;
}

void ChatDataManager::setChatMode()
{
    // Sends the stored flag, so setIsAllowAllStuChat has to be called before this.
    RoomManager::shareRoomManager()->RoomSetData(RoomDataKeys::ChatMode,
                                                 m_isAllowAllStuChat ? 1 : 0);
}

ChatInfoDataPtr ChatDataManager::chatInfoDataByMsg(const QString &text, ChatInfoData::Kind kind)
{
    // Strips spaces from a copy; tabs and line breaks still count as text.
    if (QString(text).remove(QLatin1Char(' ')).isEmpty())
        return nullptr;
    auto data = std::make_shared<ChatInfoData>();
    data->kind = kind;
    data->userName = Localized::string(QStringLiteral("user.broadcast.msg"));
    data->sendTime = getChatCurrentTime();
    // Our own text, shown as the text it is: no markup round trip.
    data->chatContent = ChatRichText::plainContent(text);
    data->contentStyle = ChatRichText::currentStyleArray();
    // Announcements are drawn white, the other notices (recalls, joins, medals) grey.
    if (!text.contains(Localized::string(QStringLiteral("公告"))))
        data->contentStyle[2] = QStringLiteral("#a9adb3");
    // Runs after the colour is settled, because the document is built from the style. That colour
    // depends on the text containing the localised word, not on the kind passed in.
    measure(*data);
    return data;
}

ChatInfoDataPtr
ChatDataManager::ownChatData(const ChatContent &content, bool isImage, const std::string &msgId)
{
    auto data = std::make_shared<ChatInfoData>();
    data->userName = getUserName();
    data->userId = getUserId();
    data->sendTime = getChatCurrentTime();
    data->chatContent = content;
    data->contentStyle = ChatRichText::currentStyleArray();
    data->strMsgId = QString::fromStdString(msgId);
    data->isSelf = true;
    data->isImageType = isImage;
    measure(*data);
    return data;
}

QTextDocument *ChatDataManager::textDocument(const ChatInfoData &data)
{
    // Laid out on first use and cached in the record, which owns it. Changing the content or style
    // afterwards has no effect until measure drops the cached document, and that also ends the
    // life of pointers returned earlier.
    if (!data.textDocument) {
        auto doc = std::make_shared<QTextDocument>();
        ChatRichText::fillDocument(*doc, data.chatContent, data.contentStyle);
        // Wraps the text at this width; the heights read from the document depend on it.
        doc->setTextWidth(TextWidth);
        const_cast<ChatInfoData &>(data).textDocument = std::move(doc);
    }
    return data.textDocument.get();
}

void ChatDataManager::measure(ChatInfoData &data)
{
    // Forces a fresh layout, so a line can be measured again after its content changed.
    data.textDocument.reset();
    if (data.userName.isEmpty()) {
        data.nameHeight = 0;
    } else {
        // One font for every name: its height is measured once.
        static const int nameLineHeight = QFontMetrics(nameFont()).height();
        data.nameHeight = std::min(NameHeight, nameLineHeight);
    }
    if (data.isImageType) {
        data.textHeight = MinTextHeight;
    } else {
        const qreal height = textDocument(data)->size().height();
        // The fraction is cut off: a height of 34.6 gives 34, and 18 is raised to 20.
        data.textHeight = std::max(MinTextHeight, int(height));
    }
    // Every kind other than Message gets the announcement height. A text 34 high makes a row of 86
    // as a message and 44 otherwise.
    data.cellHeight = data.kind == ChatInfoData::Message ? getCellHeightWithChatData(data)
                                                         : getBroadCellHeightWithChatData(data);
}

int ChatDataManager::getCellHeightWithChatData(const ChatInfoData &data)
{
    if (data.isImageType)
        return PictureCellHeight;
    // Reuses the document cached by measure, or builds it when called on an unmeasured line.
    return std::max(MinTextHeight, int(textDocument(data)->size().height())) + TextCellExtra;
}

int ChatDataManager::getBroadCellHeightWithChatData(const ChatInfoData &data)
{
    return std::max(MinTextHeight, int(textDocument(data)->size().height())) + BroadCellExtra;
}

QString ChatDataManager::getUserName()
{
    const RoomState *state = RoomState::shareRoomState();
    const UserInfo *me = state ? state->myUser() : nullptr;
    return me ? QString::fromStdString(me->m_name) : QString();
}

int64_t ChatDataManager::getUserId()
{
    const RoomState *state = RoomState::shareRoomState();
    // Without a room state the id is 0.
    return state ? state->myUserId() : 0;
}

QString ChatDataManager::getChatCurrentTime()
{
    // This machine's local clock, so a received line shows when it was processed here, not a time
    // taken from the message.
    return QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
}
