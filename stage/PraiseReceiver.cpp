/*
 * Turns the praise library's replies and notices into notifications and into the like state of a
 * student. giveTheTeacherPraise just sends: the new count and the cool-down wait for OnSendPraise.
 * A notice that somebody was praised makes this class request that user's totals, which come back
 * through OnGetPraiseInfo and go out as a count notification. When a reply says that no total is
 * set, one is set from here. m_isClick links a click to its reply, and m_isCanPraise blocks
 * sending during the cool-down.
 */
#include "stage/PraiseReceiver.h"

#include "bridge/RoomManager.h"
#include "platform/NetworkConnect.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "roomstate/RoomState.h"
#include "roomstate/SeatList.h"

#include <QVariantList>
#include <QVariantMap>

#include <cstdio>

namespace {

constexpr uint32_t MedalTotal = 10000;
constexpr uint32_t MedalListUsers = 100;

void post(const char *name, const QVariantMap &info)
{
    NotificationCenter::defaultCenter().postNotificationName(name, info);
}

// The result of 0 marks success for observers such as StageBaseView, which ignores a like count
// with another result. The number travels as text, ready for a label.
QVariantMap countInfo(const CPraiseUserInfo &userinfo)
{
    return {{"result", 0},
            {"number", QString::number(userinfo.m_received)},
            {"userId", qint64(userinfo.m_userId)}};
}

} // namespace

PraiseReceiver::PraiseReceiver(RoomManager *facade, const RoomState *state, QObject *parent)
    : QObject(parent)
    , m_room(facade, state)
{
    // Set up but not started: OnSendPraise starts the timer for an accepted like, and the first
    // tick follows a second later.
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &PraiseReceiver::refreshPraiseTime);
}

bool PraiseReceiver::enablePraise() const
{
    const RoomState *room = m_room.state();
    return room && room->enablePraise();
}

bool PraiseReceiver::isMeAsStudent(int64_t userId) const
{
    const RoomState *room = m_room.state();
    // Id 0 is refused first, so that an event without a user cannot match a myUserId that is 0 as
    // well.
    if (!room || userId == 0 || userId != room->myUserId())
        return false;
    const UserInfo *me = m_room.facade().getUserFromId(userId);
    return me && !isTeacherSide(me->m_role);
}

void PraiseReceiver::setPraiseNumber(int64_t number)
{
    m_praiseNumber = number;
    emit likeChanged();
}

void PraiseReceiver::logUsedUp()
{
    std::printf("%s\n", "您的点赞数已用完");
    // Flushed so that the line shows at once even when stdout is a buffered pipe or file.
    std::fflush(stdout);
}

PraiseReceiver::LikeLook PraiseReceiver::likeLook() const
{
    if (m_praiseNumber != 0 && m_isCanPraise && enablePraise())
        return LikeLook::Ready;
    // Tested before Cooling is returned, so a count of 0 wins over a running cool-down. Cooling is
    // also the answer when likes are off for the class; with m_countTime at 0, numberText then
    // gives no number.
    if (m_praiseNumber == 0)
        return LikeLook::UsedUp;
    return LikeLook::Cooling;
}

QString PraiseReceiver::numberText() const
{
    if (likeLook() == LikeLook::Cooling && m_countTime != 0)
        return QString::number(m_countTime);
    return {};
}

bool PraiseReceiver::giveTheTeacherPraise(int64_t teacherId)
{
    if (!NetworkConnect::isConnectionAvailable() || !m_isCanPraise || !enablePraise())
        return false;
    const UserInfo *teacher = m_room.facade().getUserFromId(teacherId);
    if (!teacher)
        return false;
    // Set before the call, so the flag is in place however soon the reply comes.
    m_isClick = true;
    m_room.facade().SendPraise(PraiseType::Favour, teacherId, teacher->m_name, std::string());
    return true;
}

void PraiseReceiver::refreshPraiseTime()
{
    if (m_countTime > 0)
        --m_countTime;
    // A cool-down of 30 shows 29 after the first tick; the thirtieth brings it to 0, which allows
    // likes again and stops the timer.
    if (m_countTime == 0) {
        m_isCanPraise = true;
        m_timer.stop();
    }
    emit likeChanged();
}

void PraiseReceiver::OnSetPraiseInfo(int32_t result,
                                     const std::string &strPraiseType,
                                     const CPraiseUserInfo &userinfo)
{
    OnSendPraise(result, strPraiseType, userinfo);
}

void PraiseReceiver::OnGetPraiseInfo(int32_t result,
                                     const std::string &strPraiseType,
                                     const CPraiseUserInfo &userinfo)
{
    const bool favour = strPraiseType == PraiseType::Favour;
    switch (result) {
    case PraiseResult::Ok:
        post(favour ? NotificationNames::GetThumsLabelNumber
                    : NotificationNames::GetCurrentMedalNumber,
             countInfo(userinfo));
        // Only the student's own record changes the like state; for other users the event ends
        // with the notification. With 40 likes given 60 are left, with 100 or more none.
        if (favour && isMeAsStudent(userinfo.m_userId)) {
            // A count of likes given past the allowance leaves none, never a negative number.
            const int64_t given = userinfo.m_given;
            m_praiseNumber = given >= LikesPerStudent ? 0 : LikesPerStudent - given;
            if (m_praiseNumber == 0) {
                m_isCanPraise = false;
                logUsedUp();
            }
            emit likeChanged();
        }
        break;
    case PraiseResult::QuotaReached:
        logUsedUp();
        break;
    case PraiseResult::NoTotal:
        // Sets 100 for likes or 10000 for medals; the reply arrives in OnSetPraiseInfo.
        m_room.facade().SetPraiseInfo(favour ? PraiseType::Favour : PraiseType::Medal,
                                      favour ? uint32_t(LikesPerStudent) : MedalTotal);
        break;
    default:
        break;
    }
}

void PraiseReceiver::OnSendPraise(int32_t result,
                                  const std::string &strPraiseType,
                                  const CPraiseUserInfo &userinfo)
{
    // Every type other than Favour is handled as a medal. An accepted one requests the list of
    // receivers, which OnGetPraiseRecvList then publishes.
    if (strPraiseType != PraiseType::Favour) {
        if (result == PraiseResult::Ok)
            m_room.facade().GetPraiseRecvList(PraiseType::Medal, MedalListUsers);
        else if (result == PraiseResult::NoTotal)
            m_room.facade().SetPraiseInfo(PraiseType::Medal, MedalTotal);
        else if (result == PraiseResult::QuotaReached)
            logUsedUp();
        return;
    }
    // Goes out for failures as well as successes; result tells observers which it was.
    post(NotificationNames::GetCurrentPraiseNumber,
         {{"result", result}, {"allTotal", qint64(userinfo.m_remaining)}});
    if (result == PraiseResult::QuotaReached) {
        logUsedUp();
        setPraiseNumber(0);
    } else if (result == PraiseResult::UsedUp) {
        setPraiseNumber(0);
    } else if (result == PraiseResult::Ok && isMeAsStudent(userinfo.m_userId)) {
        // Assigned directly instead of through setPraiseNumber, so that one likeChanged covers the
        // count and the cool-down together. Without a pending click the reply refreshes the count
        // and starts no cool-down.
        m_praiseNumber = userinfo.m_remaining;
        if (m_isClick) {
            m_isClick = false;
            m_isCanPraise = false;
            m_countTime = CoolDownSeconds;
            m_timer.start();
        }
        emit likeChanged();
    }
}

void PraiseReceiver::OnSendPraiseBatch(int32_t result,
                                       const std::string & /*strPraiseType*/,
                                       const CPraiseUserInfo &userinfo)
{
    // The praise type is not looked at: a batch reply is handled as a medal.
    if (result == PraiseResult::Ok)
        post(NotificationNames::GetCurrentMedalNumber, countInfo(userinfo));
    else if (result == PraiseResult::NoTotal)
        m_room.facade().SetPraiseInfo(PraiseType::Medal, MedalTotal);
    else if (result == PraiseResult::QuotaReached)
        logUsedUp();
}

void PraiseReceiver::OnSendPraiseNotify(const std::string &strPraiseType,
                                        int64_t userID,
                                        int64_t toUserID,
                                        uint32_t time,
                                        const CPraiseUserInfo & /*srcPraiseInfo*/,
                                        const CPraiseUserInfo & /*dstPraiseInfo*/,
                                        const std::string &strComment,
                                        int32_t nAction)
{
    if (strPraiseType == PraiseType::Favour) {
        post(NotificationNames::GetPraiseNotify,
             {{"strPraiseType", QString::fromStdString(strPraiseType)},
              {"userID", qint64(userID)},
              {"toUserID", qint64(toUserID)},
              {"time", uint(time)}});
        // The counts that come with the notice are not used. The receiver's current one is
        // requested instead and reaches the tiles through OnGetPraiseInfo.
        m_room.facade().GetPraiseInfo(strPraiseType, toUserID);
        return;
    }
    m_room.facade().GetPraiseInfo(strPraiseType, toUserID);
    m_room.facade().GetPraiseRecvList(PraiseType::Medal, MedalListUsers);
    // The receiver may have left the room; the notice then goes out with an empty name.
    const UserInfo *receiver = m_room.facade().getUserFromId(toUserID);
    const QString comment = QString::fromStdString(strComment);
    // The number at the front of the comment, up to the first comma: "2,text" gives 2, and an
    // empty comment counts as 0.
    const int64_t kind = comment.isEmpty() ? 0 : SeatList::leadingInteger(comment.split(',')[0]);
    const QVariantMap info{
        {"toUserID", qint64(toUserID)},
        {"toUserName", receiver ? QString::fromStdString(receiver->m_name) : QString()},
        {"clickTime", uint(time)}};
    // An action other than 1 is announced as a removal whatever the kind. For action 1 the
    // unsigned cast turns a negative kind into a huge number, so the single comparison passes 0, 1
    // and 2 and drops the rest.
    if (nAction != 1)
        post(NotificationNames::DelMadelNotify, info);
    else if (uint64_t(kind) <= 2)
        post(NotificationNames::GetMadelNotify, info);
}

void PraiseReceiver::OnGetPraiseRecvList(int32_t /*result*/,
                                         const std::string &strPraiseType,
                                         const std::list<CPraiseInfo> &praises)
{
    // An empty list posts nothing, so observers do not hear of it.
    if (strPraiseType != PraiseType::Medal || praises.empty())
        return;
    QVariantList list;
    for (const CPraiseInfo &praise : praises) {
        list.append(QVariantMap{{"userId", qint64(praise.m_userId)},
                                {"userName", QString::fromUtf8(praise.m_name)},
                                {"number", qint64(praise.m_count)}});
    }
    post(NotificationNames::GetMedalList, {{"medalList", list}});
}
