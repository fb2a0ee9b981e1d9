/*
 * Carries classroom interaction requests to mRountine and returns its immediate answer. There is
 * no state here linking a begin to its end or a publish to its result, so the caller must keep the
 * order of such steps. Many operations return only a bool, which means that queried figures or
 * lists do not come back through the call itself. Ids and texts are passed on unchecked, and
 * mRountine must be set beforehand.
 */
#include "bridge/RoomManager.h"

// Chat, vote, answer-card, lottery, random-pick and praise operations, and the red-envelope, question
// and file-transfer operations nothing in the program uses.

bool RoomManager::ChatWithPublic(const std::string &msg,
                                 const std::string &richText,
                                 const std::string &strMsgID,
                                 const std::string &str2SubClass,
                                 const std::string &str2Group,
                                 const std::string &contentType)
{
    // All six arguments are strings, so the compiler will not notice two that are swapped. The
    // message id comes before the subclass and group targets.
    return mRountine->ChatWithPublic(msg, richText, strMsgID, str2SubClass, str2Group, contentType);
}

bool RoomManager::ChatWithPersion(const std::string &msg,
                                  const std::string &richText,
                                  int64_t userId,
                                  const std::string &strMsgID,
                                  const std::string &contentType)
{
    // The user id stands third, between the rich text and the message id; ChatWithPanelist takes
    // the same texts without it.
    return mRountine->ChatWithPersion(msg, richText, userId, strMsgID, contentType);
}

bool RoomManager::ChatWithPanelist(const std::string &msg,
                                   const std::string &richText,
                                   const std::string &strMsgID,
                                   const std::string &contentType)
{
    return mRountine->ChatWithPanelist(msg, richText, strMsgID, contentType);
}

bool RoomManager::ChatSendCensorMsgstrMsgID(const std::string &strMsgID)
{
    // The library has one operation name with two overloads. The string argument selects the one
    // taking a message id; ChatSendCensorMsg below passes an int64_t and so selects the one taking
    // a user id. Changing either parameter type could select the wrong overload.
    return mRountine->ChatSendCensorMsg(strMsgID);
}

bool RoomManager::ChatSendCensorMsg(int64_t userId)
{
    return mRountine->ChatSendCensorMsg(userId);
}

bool RoomManager::ChatEnable(int64_t userId, bool enable)
{
    return mRountine->ChatEnable(userId, enable);
}

bool RoomManager::VoteAdd(const CVoteGroup &group)
{
    // The group is taken by const reference and so is not altered through this interface.
    return mRountine->VoteAdd(group);
}

bool RoomManager::VoteDel(const std::string &id)
{
    return mRountine->VoteDel(id);
}

bool RoomManager::VotePublish(const std::string &id, bool bForceAnswer)
{
    return mRountine->VotePublish(id, bForceAnswer);
}

bool RoomManager::VotePublishResult(const std::string &id)
{
    return mRountine->VotePublishResult(id);
}

bool RoomManager::VoteSubmit(const std::string &id, const std::list<CVoteResultItem> &answers)
{
    // A std::list keeps order and duplicates, so the answers go out just as the caller arranged
    // them.
    return mRountine->VoteSubmit(id, answers);
}

bool RoomManager::VoteDeadline(const std::string &id)
{
    return mRountine->VoteDeadline(id);
}

bool RoomManager::VoteAddThirdUrl(const std::string &url)
{
    return mRountine->VoteAddThirdUrl(url);
}

bool RoomManager::VoteImport(const std::string &papers)
{
    return mRountine->VoteImport(papers);
}

bool RoomManager::VoteExport(std::string &papers)
{
    // The papers are delivered through the reference and the bool is the library's answer. The
    // string is not cleared here, so check the result before reading it.
    return mRountine->VoteExport(papers);
}

void RoomManager::VoteClose()
{
    // Takes no vote id and returns nothing, unlike VoteDeadline, which acts on the one vote named
    // by its id.
    mRountine->VoteClose();
}

bool RoomManager::CardPublish(int32_t type, const CardItemList &items, int32_t timeout)
{
    return mRountine->CardPublish(type, items, timeout);
}

bool RoomManager::CardPublishResult(const CardIdList &rightIds)
{
    // Neither this nor CardSubmit or CardEnd takes a card id, so which card is meant is left to
    // the library. The ids in the list are those of items.
    return mRountine->CardPublishResult(rightIds);
}

bool RoomManager::CardSubmit(const CardIdList &itemIds)
{
    return mRountine->CardSubmit(itemIds);
}

bool RoomManager::CardEnd()
{
    return mRountine->CardEnd();
}

std::string RoomManager::CardID()
{
    // Returned by value, so the caller's string stays valid whatever happens to the library's
    // afterwards.
    return mRountine->CardID();
}

bool RoomManager::LotteryBegin(const std::string &param)
{
    return mRountine->LotteryBegin(param);
}

bool RoomManager::LotteryEnd(const QString &result)
{
    // The result is a Qt string converted to UTF-8, while LotteryBegin takes a std::string and
    // passes it on as it is. Text for the beginning must therefore already be in the encoding
    // wanted.
    return mRountine->LotteryEnd(result.toStdString());
}

bool RoomManager::LotteryCancel()
{
    return mRountine->LotteryCancel();
}

bool RoomManager::RandomSelectBegin(const QString &param)
{
    // Both ends of a random pick take Qt strings, so parameter and result alike go out as UTF-8.
    return mRountine->RandomSelectBegin(param.toStdString());
}

bool RoomManager::RandomSelectEnd(const QString &result)
{
    return mRountine->RandomSelectEnd(result.toStdString());
}

bool RoomManager::RandomSelectCancel()
{
    return mRountine->RandomSelectCancel();
}

bool RoomManager::GetPraiseInfo(const std::string &type, int64_t llUserID)
{
    // The bool is the only return value; no praise figures come back from this call. The same
    // holds for GetPraiseRecvList and GetPraiseTotal.
    return mRountine->GetPraiseInfo(type, llUserID);
}

bool RoomManager::SetPraiseInfo(const std::string &type, uint32_t dwTotal)
{
    return mRountine->SetPraiseInfo(type, dwTotal);
}

bool RoomManager::SendPraise(const std::string &type,
                             int64_t llToUserID,
                             const std::string &strToUserName,
                             const std::string &strComment)
{
    return mRountine->SendPraise(type, llToUserID, strToUserName, strComment);
}

bool RoomManager::SendPraiseBatch(const std::string &type,
                                  int64_t llToUserID,
                                  const std::string &strToUserName,
                                  const std::string &strComment,
                                  uint32_t dwNum)
{
    // Same arguments as SendPraise, in the same order, with the number added at the end. The
    // number is not checked, so 0 is passed on too.
    return mRountine->SendPraiseBatch(type, llToUserID, strToUserName, strComment, dwNum);
}

bool RoomManager::GetPraiseRecvList(const std::string &type, uint32_t dwMaxUser)
{
    return mRountine->GetPraiseRecvList(type, dwMaxUser);
}

bool RoomManager::GetPraiseTotal(const std::string &type)
{
    return mRountine->GetPraiseTotal(type);
}

std::string RoomManager::HongbaoCreateRandom(uint32_t amount,
                                             uint32_t hongbaoCount,
                                             uint32_t timeLimit,
                                             bool fixed,
                                             const std::string &comment)
{
    // Returns a string where most neighbours return a bool, so a caller has to examine the text
    // itself. The three leading numbers share one type, which makes a swapped pair compile
    // unnoticed.
    return mRountine->HongbaoCreateRandom(amount, hongbaoCount, timeLimit, fixed, comment);
}

std::string RoomManager::HongbaoCreateForSomeBody(uint32_t amount,
                                                  uint32_t timeLimit,
                                                  int64_t recvUserId,
                                                  const std::string &recvUserName,
                                                  const std::string &comment)
{
    // The time limit is second here but third in HongbaoCreateRandom. With 500 and 60 as the first
    // two numbers, 60 is the time limit here, whereas there it would be the count.
    return mRountine->HongbaoCreateForSomeBody(
        amount, timeLimit, recvUserId, recvUserName, comment);
}

bool RoomManager::HongbaoGrab(const std::string &hongbaoId)
{
    return mRountine->HongbaoGrab(hongbaoId);
}

bool RoomManager::HongbaoQueryGrabList(const std::string &hongbaoId)
{
    // Reports only a bool; the list itself is not returned. The other red-envelope queries below
    // work the same way.
    return mRountine->HongbaoQueryGrabList(hongbaoId);
}

bool RoomManager::HongbaoQueryList()
{
    return mRountine->HongbaoQueryList();
}

bool RoomManager::HongbaoQuerySelfGrabList()
{
    return mRountine->HongbaoQuerySelfGrabList();
}

bool RoomManager::HongbaoQueryBalance()
{
    return mRountine->HongbaoQueryBalance();
}

bool RoomManager::TipQueryTotalAmount()
{
    return mRountine->TipQueryTotalAmount();
}

bool RoomManager::TipQueryTopList(int32_t count)
{
    // The count is signed and passed on unchecked, so zero and negative values reach the library
    // as well.
    return mRountine->TipQueryTopList(count);
}

bool RoomManager::QaAddQuestion(const std::string &question)
{
    return mRountine->QaAddQuestion(question);
}

bool RoomManager::QaAddAnswer(const std::string &questionId, const std::string &answerContent)
{
    // The question id comes first and the answer text second; both are strings, so a swap would
    // compile.
    return mRountine->QaAddAnswer(questionId, answerContent);
}

bool RoomManager::QaPublish(const std::string &questionId, bool bPublish)
{
    // One operation covers both directions: the flag is passed on as given, true to publish and
    // false for the opposite.
    return mRountine->QaPublish(questionId, bPublish);
}

bool RoomManager::QaPush2Panelist(const std::string &questionId)
{
    return mRountine->QaPush2Panelist(questionId);
}

bool RoomManager::QaAssign2Panelist(const std::string &questionId, int64_t userId)
{
    return mRountine->QaAssign2Panelist(questionId, userId);
}

bool RoomManager::QaSetReplyByVoice(const std::string &questionId, bool bReplyByVoice)
{
    return mRountine->QaSetReplyByVoice(questionId, bReplyByVoice);
}

bool RoomManager::QaNowReplyingByVoice(const std::string &questionId, bool bNowReplying)
{
    return mRountine->QaNowReplyingByVoice(questionId, bNowReplying);
}

bool RoomManager::QaNowReplyingByText(const std::string &questionId, uint32_t dwDuration)
{
    // Takes a duration where QaNowReplyingByVoice takes an on/off flag, so this call has no false
    // value with which to signal the end of a reply.
    return mRountine->QaNowReplyingByText(questionId, dwDuration);
}

bool RoomManager::QaSetState(bool state, bool bAutoPublishQuestion, bool bQAEnable)
{
    // Three bools in a row are easy to mix up: with true, false, true the state is on, automatic
    // publishing is off and questions are enabled.
    return mRountine->QaSetState(state, bAutoPublishQuestion, bQAEnable);
}

bool RoomManager::QaAskExistQuestion(const std::string &questionId)
{
    return mRountine->QaAskExistQuestion(questionId);
}

bool RoomManager::FtDownloadFile(uint32_t fileId, const std::string &filePath)
{
    return mRountine->FtDownloadFile(fileId, filePath);
}

bool RoomManager::FtUploadFile(const std::string &filePath)
{
    // Starts from a path and returns only a bool. The file id that FtCancelUpload and FtRemoveFile
    // require is not obtained from this call.
    return mRountine->FtUploadFile(filePath);
}

bool RoomManager::FtCancelDownload(uint32_t fileId)
{
    return mRountine->FtCancelDownload(fileId);
}

bool RoomManager::FtCancelUpload(uint32_t fileId)
{
    // Takes the same kind of id as FtCancelDownload but reaches a different library operation, so
    // the caller must know which direction the transfer has.
    return mRountine->FtCancelUpload(fileId);
}

bool RoomManager::FtRemoveFile(uint32_t fileId)
{
    return mRountine->FtRemoveFile(fileId);
}
