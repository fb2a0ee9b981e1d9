/*
 * Hands medal and praise results and notices to the medal receiver held by the RoomManager. Each
 * method looks the receiver up, and if there is one makes the matching call with the same
 * arguments, so a reply that arrives with no receiver set is lost. Nothing is stored here to pair
 * a reply with its request; the praise type and user record passed along are what the receiver has
 * to go by.
 */
#include "bridge/MedalPraiseOSX.h"

#include "bridge/RoomManager.h"

MedalPraiseOSX::MedalPraiseOSX(RoomManager *manager)
    : m_manager(manager)
{}

void MedalPraiseOSX::OnSetPraiseInfo(int32_t result,
                                     const std::string &strPraiseType,
                                     const CPraiseUserInfo &userinfo)
{
    // The result code is forwarded without being tested, so the receiver hears of failures as well
    // as successes and must check it before using the record.
    if (const auto receiver = m_manager->medalPraiseReceiver())
        receiver->OnSetPraiseInfo(result, strPraiseType, userinfo);
}

void MedalPraiseOSX::OnGetPraiseInfo(int32_t result,
                                     const std::string &strPraiseType,
                                     const CPraiseUserInfo &userinfo)
{
    if (const auto receiver = m_manager->medalPraiseReceiver())
        receiver->OnGetPraiseInfo(result, strPraiseType, userinfo);
}

void MedalPraiseOSX::OnSendPraise(int32_t result,
                                  const std::string &strPraiseType,
                                  const CPraiseUserInfo &userinfo)
{
    if (const auto receiver = m_manager->medalPraiseReceiver())
        receiver->OnSendPraise(result, strPraiseType, userinfo);
}

void MedalPraiseOSX::OnGetPraiseTotal(int32_t result,
                                      const std::string &strPraiseType,
                                      uint32_t dwTotle)
{
    // dwTotle is passed on whatever the result says, so a total of 0 alone does not tell an empty
    // count from a failed request.
    if (const auto receiver = m_manager->medalPraiseReceiver())
        receiver->OnGetPraiseTotal(result, strPraiseType, dwTotle);
}

void MedalPraiseOSX::OnGetPraiseRecvList(int32_t result,
                                         const std::string &strPraiseType,
                                         const std::list<CPraiseInfo> &praises)
{
    // The list goes on by reference and may be empty; no copy is made here, so a receiver that
    // needs the entries after the call must copy them.
    if (const auto receiver = m_manager->medalPraiseReceiver())
        receiver->OnGetPraiseRecvList(result, strPraiseType, praises);
}

void MedalPraiseOSX::OnSendPraiseNotify(const std::string &strPraiseType,
                                        int64_t userID,
                                        int64_t toUserID,
                                        uint32_t time,
                                        const CPraiseUserInfo &srcPraiseInfo,
                                        const CPraiseUserInfo &dstPraiseInfo,
                                        const std::string &strComment,
                                        int32_t nAction)
{
    // The two user ids share one type, and so do the two praise records. Swapping either pair
    // would compile without complaint and reverse sender and recipient data, so keep this order in
    // step with the delegate's declaration.
    if (const auto receiver = m_manager->medalPraiseReceiver())
        receiver->OnSendPraiseNotify(strPraiseType,
                                     userID,
                                     toUserID,
                                     time,
                                     srcPraiseInfo,
                                     dstPraiseInfo,
                                     strComment,
                                     nAction);
}

void MedalPraiseOSX::OnSendPraiseBatch(int32_t result,
                                       const std::string &strPraiseType,
                                       const CPraiseUserInfo &userinfo)
{
    // A batch reply carries a single user record, as OnSendPraise does; the separate method is
    // what tells the receiver which kind of send it answers.
    if (const auto receiver = m_manager->medalPraiseReceiver())
        receiver->OnSendPraiseBatch(result, strPraiseType, userinfo);
}
