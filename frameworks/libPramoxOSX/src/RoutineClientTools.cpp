#include "frameworks/libPramoxOSX/src/RecordCodec.h"
#include "frameworks/libPramoxOSX/src/RoutineClient.h"

// The client's chat, vote, card, draw and praise operations.

namespace pramox {

namespace {

Message chatRequest(MsgType type,
                    const std::string &msg,
                    const std::string &richText,
                    const std::string &msgId)
{
    Message request(type);
    request.text[0] = msg;
    request.text[1] = richText;
    request.text[2] = msgId;
    return request;
}

} // namespace

bool RoutineClient::ChatWithPublic(const std::string &msg,
                                   const std::string &richText,
                                   const std::string &strMsgID,
                                   const std::string &str2SubClass,
                                   const std::string &str2Group,
                                   const std::string &contentType)
{
    Message request = chatRequest(MsgType::ChatPublic, msg, richText, strMsgID);
    request.texts = {str2SubClass, str2Group, contentType};
    return ok(request);
}

bool RoutineClient::ChatWithPersion(const std::string &msg,
                                    const std::string &richText,
                                    int64_t userId,
                                    const std::string &strMsgID,
                                    const std::string &contentType)
{
    Message request = chatRequest(MsgType::ChatPrivate, msg, richText, strMsgID);
    request.num[0] = userId;
    request.texts = {contentType};
    return ok(request);
}

bool RoutineClient::ChatWithPanelist(const std::string &msg,
                                     const std::string &richText,
                                     const std::string &strMsgID,
                                     const std::string &contentType)
{
    Message request = chatRequest(MsgType::ChatPanelist, msg, richText, strMsgID);
    request.texts = {contentType};
    return ok(request);
}

bool RoutineClient::ChatSendCensorMsg(const std::string &strMsgID)
{
    return withText(MsgType::ChatCensorMsg, strMsgID);
}

bool RoutineClient::ChatSendCensorMsg(int64_t userId)
{
    return simple(MsgType::ChatCensorUser, userId);
}

bool RoutineClient::ChatEnable(int64_t userId, bool enable)
{
    return simple(MsgType::ChatEnable, userId, enable);
}

// --- votes -------------------------------------------------------------------------------------

bool RoutineClient::VoteAdd(const CVoteGroup &group)
{
    Message request(MsgType::VoteAdd);
    request.record = encodeVoteGroup(group);
    return ok(request);
}

bool RoutineClient::VoteDel(const std::string &id)
{
    return withText(MsgType::VoteDel, id);
}

bool RoutineClient::VotePublish(const std::string &id, bool bForceAnswer)
{
    return withText(MsgType::VotePublish, id, bForceAnswer);
}

bool RoutineClient::VotePublishResult(const std::string &id)
{
    return withText(MsgType::VotePublishResult, id);
}

bool RoutineClient::VoteSubmit(const std::string &id, const std::list<CVoteResultItem> &answers)
{
    Message request(MsgType::VoteSubmit);
    request.text[0] = id;
    for (const auto &item : answers) {
        request.texts.push_back(item.m_questionId);
        request.texts.push_back(item.m_answerId);
        request.texts.push_back(item.m_reserved);
    }
    return ok(request);
}

bool RoutineClient::VoteDeadline(const std::string &id)
{
    return withText(MsgType::VoteDeadline, id);
}

bool RoutineClient::VoteAddThirdUrl(const std::string &url)
{
    return withText(MsgType::VoteThirdUrl, url);
}

bool RoutineClient::VoteImport(const std::string &papers)
{
    return withText(MsgType::VoteImport, papers);
}

bool RoutineClient::VoteExport(std::string &papers)
{
    const Message answer = call(Message(MsgType::VoteExport));
    if (!answer.num[0])
        return false;
    papers = answer.text[0];
    return true;
}

void RoutineClient::VoteClose()
{
    simple(MsgType::VoteClose);
}

// --- answer cards ----------------------------------------------------------------------------------

bool RoutineClient::CardPublish(int32_t type, const CardItemList &items, int32_t timeout)
{
    Message request(MsgType::CardPublish);
    request.num[0] = type;
    request.num[1] = timeout;
    for (const auto &[id, text] : items) {
        request.list.push_back(id);
        request.texts.push_back(text);
    }
    return ok(request);
}

bool RoutineClient::CardPublishResult(const CardIdList &rightIds)
{
    Message request(MsgType::CardResult);
    request.list.assign(rightIds.begin(), rightIds.end());
    return ok(request);
}

bool RoutineClient::CardSubmit(const CardIdList &itemIds)
{
    Message request(MsgType::CardSubmit);
    request.list.assign(itemIds.begin(), itemIds.end());
    return ok(request);
}

bool RoutineClient::CardEnd()
{
    return simple(MsgType::CardEnd);
}

std::string RoutineClient::CardID()
{
    return call(Message(MsgType::CardId)).text[0];
}

// --- lottery and random pick -------------------------------------------------------------------------

bool RoutineClient::LotteryBegin(const std::string &param)
{
    return withText(MsgType::DrawBegin, param, 0);
}

bool RoutineClient::LotteryEnd(const std::string &result)
{
    return withText(MsgType::DrawEnd, result, 0);
}

bool RoutineClient::LotteryCancel()
{
    return simple(MsgType::DrawCancel, 0);
}

bool RoutineClient::RandomSelectBegin(const std::string &param)
{
    return withText(MsgType::DrawBegin, param, 1);
}

bool RoutineClient::RandomSelectEnd(const std::string &result)
{
    return withText(MsgType::DrawEnd, result, 1);
}

bool RoutineClient::RandomSelectCancel()
{
    return simple(MsgType::DrawCancel, 1);
}

// --- medals and likes ----------------------------------------------------------------------------------

bool RoutineClient::GetPraiseInfo(const std::string &type, int64_t llUserID)
{
    return withText(MsgType::PraiseInfo, type, llUserID);
}

bool RoutineClient::SetPraiseInfo(const std::string &type, uint32_t dwTotal)
{
    return withText(MsgType::PraiseSetTotal, type, dwTotal);
}

bool RoutineClient::SendPraise(const std::string &type,
                               int64_t llToUserID,
                               const std::string &strToUserName,
                               const std::string &strComment)
{
    Message request(MsgType::PraiseSend);
    request.text[0] = type;
    request.text[1] = strComment;
    request.text[2] = strToUserName;
    request.num[0] = llToUserID;
    request.num[1] = 1;
    return ok(request);
}

bool RoutineClient::SendPraiseBatch(const std::string &type,
                                    int64_t llToUserID,
                                    const std::string &strToUserName,
                                    const std::string &strComment,
                                    uint32_t dwNum)
{
    Message request(MsgType::PraiseSend);
    request.text[0] = type;
    request.text[1] = strComment;
    request.text[2] = strToUserName;
    request.num[0] = llToUserID;
    request.num[1] = dwNum;
    request.num[2] = 1;
    return ok(request);
}

bool RoutineClient::GetPraiseRecvList(const std::string &type, uint32_t dwMaxUser)
{
    return withText(MsgType::PraiseRecvList, type, dwMaxUser);
}

bool RoutineClient::GetPraiseTotal(const std::string &type)
{
    return withText(MsgType::PraiseTotal, type);
}

} // namespace pramox
