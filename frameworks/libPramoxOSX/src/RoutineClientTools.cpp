/*
 * Packs each call's arguments into one msg:: request and turns the service's answer into the
 * return value, mostly a bool from ok(). Chat messages take a longer path: chat() keeps the ids of
 * messages that went unanswered in m_chatSending, and unsettleChat() later empties that set and
 * reports each id left in it as not sent. VoteExport and CardID also read the text of the reply.
 */
#include "frameworks/libPramoxOSX/src/RoutineClient.h"

// The client's chat, vote, card, draw and praise operations.

namespace pramox {

bool RoutineClient::ChatWithPublic(const std::string &msg,
                                   const std::string &richText,
                                   const std::string &strMsgID,
                                   const std::string &str2SubClass,
                                   const std::string &str2Group,
                                   const std::string &contentType)
{
    // The id travels twice: inside the request for the service, and as a separate argument because
    // chat() sees only a generic Message and needs the id for its own bookkeeping.
    return chat(msg::ChatPublic{.text = msg,
                                .rich = richText,
                                .id = strMsgID,
                                .subClass = str2SubClass,
                                .group = str2Group,
                                .contentType = contentType},
                strMsgID);
}

bool RoutineClient::ChatWithPersion(const std::string &msg,
                                    const std::string &richText,
                                    int64_t userId,
                                    const std::string &strMsgID,
                                    const std::string &contentType)
{
    return chat(msg::ChatPrivate{.text = msg,
                                 .rich = richText,
                                 .id = strMsgID,
                                 .to = userId,
                                 .contentType = contentType},
                strMsgID);
}

bool RoutineClient::ChatWithPanelist(const std::string &msg,
                                     const std::string &richText,
                                     const std::string &strMsgID,
                                     const std::string &contentType)
{
    return chat(
        msg::ChatPanelist{
            .text = msg, .rich = richText, .id = strMsgID, .contentType = contentType},
        strMsgID);
}

// Sends one chat request of whichever kind and decides whether its outcome is final. The id must
// be the one inside the request, since it is the key under which an open message is settled later.
bool RoutineClient::chat(const Message &request, const std::string &id)
{
    const Message answer = call(request);
    // Only an unanswered request with an id stays open. Without an id there is nothing to match a
    // later receipt against, so that case goes to replyOk like an ordinary answer.
    if (answer.type() != msg::Unanswered::Type || id.empty())
        return replyOk(answer);
    // The class may take it yet: the message is sending, and the class's receipt (or a lost
    // line) settles it. A repeat of the id is taken once, so the user's resend cannot double it.
    m_chatSending.insert(id);
    // Together with the true below, this means that a true result says accepted or still open, not
    // delivered; the later state event carries the outcome.
    queueOwn(msg::EvChatSendState{.id = id, .state = ChatSendState::Sending});
    return true;
}

// Reports every message still open as NotSent, once each, and leaves none open.
void RoutineClient::unsettleChat(IChatEvent *chat)
{
    // The set is taken out of the member before any callback runs, so a callback that sends again
    // inserts into m_chatSending and not into the set being iterated.
    const std::set<std::string> sending = std::move(m_chatSending);
    // A moved-from set is valid but its content is unspecified, so it is cleared explicitly.
    m_chatSending.clear();
    // With no listener the ids are still dropped, because the set was emptied above.
    if (!chat)
        return;
    for (const std::string &id : sending)
        chat->OnChatSendState(id, ChatSendState::NotSent);
}

// The overload is chosen by argument type: a string names one message, while an int64_t names a
// user and sends a different request.
bool RoutineClient::ChatSendCensorMsg(const std::string &strMsgID)
{
    return ok(msg::ChatCensorMsg{.id = strMsgID});
}

bool RoutineClient::ChatSendCensorMsg(int64_t userId)
{
    return ok(msg::ChatCensorUser{.userId = userId});
}

bool RoutineClient::ChatEnable(int64_t userId, bool enable)
{
    return ok(msg::ChatEnable{.userId = userId, .enable = enable});
}

// --- votes -------------------------------------------------------------------------------------

bool RoutineClient::VoteAdd(const CVoteGroup &group)
{
    return ok(msg::VoteAdd{.paper = group});
}

bool RoutineClient::VoteDel(const std::string &id)
{
    return ok(msg::VoteDel{.id = id});
}

bool RoutineClient::VotePublish(const std::string &id, bool bForceAnswer)
{
    return ok(msg::VotePublish{.id = id, .force = bForceAnswer});
}

bool RoutineClient::VotePublishResult(const std::string &id)
{
    return ok(msg::VotePublishResult{.id = id});
}

bool RoutineClient::VoteSubmit(const std::string &id, const std::list<CVoteResultItem> &answers)
{
    msg::VoteSubmit request{.id = id};
    // Each answer becomes one choice in list order, without merging: two items with the same
    // m_questionId give two choices. An empty list still sends the request, with no choices in it.
    for (const auto &item : answers)
        request.choices.push_back({item.m_questionId, item.m_answerId, item.m_reserved});
    // The request is a local that is not used again, so its choices are moved instead of copied.
    return ok(std::move(request));
}

bool RoutineClient::VoteDeadline(const std::string &id)
{
    return ok(msg::VoteDeadline{.id = id});
}

bool RoutineClient::VoteAddThirdUrl(const std::string &url)
{
    return ok(msg::VoteThirdUrl{.url = url});
}

bool RoutineClient::VoteImport(const std::string &papers)
{
    return ok(msg::VoteImport{.json = papers});
}

// Writes papers only on success; after a false the caller's string is as it was. The text is read
// only once replyOk has accepted the answer.
bool RoutineClient::VoteExport(std::string &papers)
{
    const Message answer = call(msg::VoteExport{});
    if (!replyOk(answer))
        return false;
    papers = answer.as<msg::Reply>().text;
    return true;
}

void RoutineClient::VoteClose()
{
    // The result of ok() is dropped, so a caller cannot learn from here that the close was
    // refused.
    ok(msg::VoteClose{});
}

// --- answer cards ----------------------------------------------------------------------------------

bool RoutineClient::CardPublish(int32_t type, const CardItemList &items, int32_t timeout)
{
    // The iterator pair builds the message's own options from the caller's list, which stays
    // untouched; an empty list gives empty options.
    return ok(msg::CardPublish{
        .cardType = type, .timeout = timeout, .options = {items.begin(), items.end()}});
}

bool RoutineClient::CardPublishResult(const CardIdList &rightIds)
{
    return ok(msg::CardResult{.rightIds = {rightIds.begin(), rightIds.end()}});
}

bool RoutineClient::CardSubmit(const CardIdList &itemIds)
{
    return ok(msg::CardSubmit{.ids = {itemIds.begin(), itemIds.end()}});
}

bool RoutineClient::CardEnd()
{
    return ok(msg::CardEnd{});
}

std::string RoutineClient::CardID()
{
    const Message answer = call(msg::CardId{});
    // find gives null for an answer of another type, such as Unanswered, and the caller then gets
    // an empty string. replyOk is not consulted, so the text of whatever Reply arrives is returned
    // as it is.
    const msg::Reply *r = answer.find<msg::Reply>();
    return r ? r->text : std::string();
}

// --- lottery and random pick -------------------------------------------------------------------------

bool RoutineClient::LotteryBegin(const std::string &param)
{
    // Lottery and random pick share the DrawBegin, DrawEnd and DrawCancel requests; the tool field
    // alone tells them apart, so the three calls of one tool must all name the same one.
    return ok(msg::DrawBegin{.tool = DrawTool::Lottery, .payload = param});
}

bool RoutineClient::LotteryEnd(const std::string &result)
{
    return ok(msg::DrawEnd{.tool = DrawTool::Lottery, .result = result});
}

bool RoutineClient::LotteryCancel()
{
    return ok(msg::DrawCancel{.tool = DrawTool::Lottery});
}

bool RoutineClient::RandomSelectBegin(const std::string &param)
{
    return ok(msg::DrawBegin{.tool = DrawTool::RandomSelect, .payload = param});
}

bool RoutineClient::RandomSelectEnd(const std::string &result)
{
    return ok(msg::DrawEnd{.tool = DrawTool::RandomSelect, .result = result});
}

bool RoutineClient::RandomSelectCancel()
{
    return ok(msg::DrawCancel{.tool = DrawTool::RandomSelect});
}

// --- medals and likes ----------------------------------------------------------------------------------

bool RoutineClient::GetPraiseInfo(const std::string &type, int64_t llUserID)
{
    // The bool is only the verdict on the request; the information itself is not returned by this
    // call. GetPraiseRecvList and GetPraiseTotal work the same way.
    return ok(msg::PraiseInfo{.kind = type, .userId = llUserID});
}

bool RoutineClient::SetPraiseInfo(const std::string &type, uint32_t dwTotal)
{
    return ok(msg::PraiseSetTotal{.kind = type, .total = dwTotal});
}

bool RoutineClient::SendPraise(const std::string &type,
                               int64_t llToUserID,
                               const std::string &strToUserName,
                               const std::string &strComment)
{
    return ok(msg::PraiseSend{.kind = type,
                              .to = llToUserID,
                              .toName = strToUserName,
                              .comment = strComment,
                              .count = 1});
}

bool RoutineClient::SendPraiseBatch(const std::string &type,
                                    int64_t llToUserID,
                                    const std::string &strToUserName,
                                    const std::string &strComment,
                                    uint32_t dwNum)
{
    // dwNum is passed on unchecked, zero included. The batch flag is set even for a count of 1, so
    // such a request still differs from the one SendPraise makes.
    return ok(msg::PraiseSend{.kind = type,
                              .to = llToUserID,
                              .toName = strToUserName,
                              .comment = strComment,
                              .count = dwNum,
                              .batch = true});
}

bool RoutineClient::GetPraiseRecvList(const std::string &type, uint32_t dwMaxUser)
{
    return ok(msg::PraiseRecvList{.kind = type, .maxUsers = dwMaxUser});
}

bool RoutineClient::GetPraiseTotal(const std::string &type)
{
    return ok(msg::PraiseTotal{.kind = type});
}

} // namespace pramox
