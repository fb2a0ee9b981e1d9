/*
 * Plays one student of the class in step with beat(): the client delivers its events, each()
 * passes them to the topics, and the answers that have come due run afterwards. A topic reacts at
 * once through peer() or queues an action with later(), and m_answers carries that action to the
 * beat that runs it. enter() has to come before any use of peer(), because the client does not
 * exist until then. Joining and leaving also change the student's own state, while the other
 * forwarded events pass straight through.
 */
#include "frameworks/libPramoxOSX/demo/DemoStudent.h"

#include "frameworks/libPramoxOSX/demo/DemoTopics.h"
#include "frameworks/libPramoxOSX/include/UserInfo.h"
#include "frameworks/libPramoxOSX/src/ClassService.h"

#include <algorithm>

namespace pramox::demo {

namespace {
// Both later() and beat() read the time here, so due times and the moment they are checked against
// share one clock.
int64_t demoNow()
{
    return ClassService::embedded().now();
}
} // namespace

// Topics are made in the body, once every member is initialised, so a maker may already read the
// index, class size or user id. It must not call peer(), since m_peer is still null until enter().
DemoStudent::DemoStudent(int64_t classId, DemoSeat seat, int index, int classSize, int64_t ownerId)
    : m_classId(classId)
    , m_seat(std::move(seat))
    , m_index(index)
    , m_classSize(classSize)
    , m_ownerId(ownerId)
{
    // The order of demoTopics() becomes the order in which each() delivers every event.
    for (const DemoTopicMaker make : demoTopics())
        m_topics.push_back(make(*this));
}

// Answers still queued are destroyed without running. m_answers is declared after m_topics and so
// goes before it, which means no queued action outlives the topic it captured.
DemoStudent::~DemoStudent()
{
    // Out of the class first: no event reaches a topic that is going.
    m_peer.reset();
}

// Returns true once the join has been asked for; inClass() turns true only when OnRoomJoin brings
// a result of 0.
bool DemoStudent::enter()
{
    // The client is kept even when Init or Join refuses, so every later call on this student
    // returns false here.
    if (m_peer)
        return false;
    m_peer = openPeer();
    // The receivers are registered before Init and Join, so that no event those calls lead to
    // finds the client without a listener.
    m_peer->SetRoomEvent(this);
    m_peer->SetChatEvent(this);
    m_peer->SetVoteEvent(this);
    m_peer->SetMedalPraiseEvent(this);
    // Join is attempted only if Init accepted the launch code.
    return m_peer->Init(makeLaunchCode(m_classId, m_seat.userId, m_seat.name, "student"))
           && m_peer->Join();
}

void DemoStudent::beat()
{
    if (m_peer)
        m_peer->HeartBeat();
    // The time is read after the heart beat, so an answer that an event has just queued with no
    // delay can run in this same beat.
    const int64_t now = demoNow();
    // An answer may queue further answers: take the due ones out before running them.
    std::vector<Answer> due;
    // Moves the due answers to the front and leaves firstLater at the first one that must wait.
    // With now at 5000 and due times 6000, 4000, 5000, the list becomes 4000, 5000, 6000 and
    // firstLater points at 6000.
    const auto firstLater = std::stable_partition(
        m_answers.begin(), m_answers.end(), [now](const Answer &a) { return a.at <= now; });
    std::move(m_answers.begin(), firstLater, std::back_inserter(due));
    // The moved-from entries must go before any action runs: their functions can no longer be
    // called, and an action that calls later() may reallocate m_answers and invalidate the
    // iterators.
    m_answers.erase(m_answers.begin(), firstLater);
    // Runs by due time, then by queueing order: (4000, order 7), (4000, order 3) and (3500, order
    // 9) run as 9, 3, 7.
    std::sort(due.begin(), due.end(), [](const Answer &a, const Answer &b) {
        return a.at != b.at ? a.at < b.at : a.order < b.order;
    });
    // An action that calls later() adds to m_answers, not to due, so even a zero delay waits for
    // the next beat and this loop always ends.
    for (Answer &answer : due)
        answer.action();
}

bool DemoStudent::isTeacherSide(int64_t userId)
{
    // Without a client, or when the lookup gives null, the answer is false.
    const UserInfo *user = m_peer ? m_peer->getUserFromId(userId) : nullptr;
    // The leading :: selects the free function that takes a role; unqualified, the name would find
    // this member, which takes a user id.
    return user && ::isTeacherSide(user->m_role);
}

void DemoStudent::later(int64_t delayMs, std::function<void()> action)
{
    // A negative delay counts as 0. For the roll call, the student at index 2 waits 1500 + 1000 *
    // 2 = 3500 ms, so a call at 10000 is due at 13500 and runs in the first beat that reads that
    // time or later.
    m_answers.push_back(Answer{.at = demoNow() + std::max<int64_t>(delayMs, 0),
                               .order = m_nextOrder++,
                               .action = std::move(action)});
}

// --- events: the student's own state, then every topic ------------------------------------------

void DemoStudent::OnInit(bool success)
{
    each(&IRoomEvent::OnInit, success);
}
void DemoStudent::OnRoomJoin(int32_t result, int64_t userid, bool svrFailover)
{
    // Worked out before m_inClass changes, so a repeated successful join while in class does not
    // call joined() again. A failed result leaves m_inClass as it was.
    const bool entered = result == 0 && !m_inClass;
    if (result == 0)
        m_inClass = true;
    each(&IRoomEvent::OnRoomJoin, result, userid, svrFailover);
    // A second pass, so every topic has handled OnRoomJoin before the first joined() runs.
    if (entered) {
        for (const auto &topic : m_topics)
            topic->joined();
    }
}
void DemoStudent::OnRoomLeave(int32_t reason)
{
    m_inClass = false;
    // Cleared before the topics hear of the leaving: older answers cannot run outside the class,
    // while anything a topic queues in response is kept.
    m_answers.clear();
    each(&IRoomEvent::OnRoomLeave, reason);
}
void DemoStudent::OnRoomReconnecting()
{
    each(&IRoomEvent::OnRoomReconnecting);
}
void DemoStudent::OnRoomLock(bool locked)
{
    each(&IRoomEvent::OnRoomLock, locked);
}
void DemoStudent::OnRoomPublish(STATE &state)
{
    // The topics share the caller's STATE object, so a change made by one is seen by the next and
    // by the caller.
    each(&IRoomEvent::OnRoomPublish, state);
}
void DemoStudent::OnRoomRecord(STATE &state)
{
    each(&IRoomEvent::OnRoomRecord, state);
}
void DemoStudent::OnRoomData(const std::string &key, int64_t value)
{
    each(&IRoomEvent::OnRoomData, key, value);
}
void DemoStudent::OnRoomDataKey(const std::string &key, const std::string &value)
{
    each(&IRoomEvent::OnRoomDataKey, key, value);
}
void DemoStudent::OnRoomUserJoin(const UserInfo *user)
{
    each(&IRoomEvent::OnRoomUserJoin, user);
}
void DemoStudent::OnRoomUserUpdate(const UserInfo *user, int32_t updateFlag)
{
    each(&IRoomEvent::OnRoomUserUpdate, user, updateFlag);
}
void DemoStudent::OnRoomUserLeave(int64_t userId)
{
    each(&IRoomEvent::OnRoomUserLeave, userId);
}
void DemoStudent::OnRoomBroadcastMsg(const std::string &msg)
{
    each(&IRoomEvent::OnRoomBroadcastMsg, msg);
}
void DemoStudent::OnRoomRollcall(int32_t duration)
{
    // In a class of 5, the roll call topic queues sign-ins after 1500, 2500, 3500 and 4500 ms for
    // indexes 0 to 3, and none for index 4.
    each(&IRoomEvent::OnRoomRollcall, duration);
}
void DemoStudent::OnRoomRollcallAck(int64_t userId)
{
    each(&IRoomEvent::OnRoomRollcallAck, userId);
}
void DemoStudent::OnRoomHandup(int64_t userId, const std::string &data)
{
    each(&IRoomEvent::OnRoomHandup, userId, data);
}
void DemoStudent::OnRoomHanddown(int64_t userId)
{
    each(&IRoomEvent::OnRoomHanddown, userId);
}
void DemoStudent::OnRoomSendLog()
{
    each(&IRoomEvent::OnRoomSendLog);
}
// Reserved events stop here, so overriding them in a topic has no effect.
void DemoStudent::OnRoomReserved1() {}
void DemoStudent::OnRoomReserved2() {}
// A demo student has no settings: every query and setting is left unanswered.
bool DemoStudent::OnSettingQuery(const std::string &, int32_t &)
{
    // The topics are not asked, as each() accepts only handlers returning void; the output
    // argument stays untouched.
    return false;
}
bool DemoStudent::OnSettingQuery(const std::string &, std::string &)
{
    return false;
}
bool DemoStudent::OnSettingSet(const std::string &, int32_t)
{
    return false;
}
bool DemoStudent::OnSettingSet(const std::string &, const std::string &)
{
    return false;
}
void DemoStudent::OnUpgradeNotify(const std::string &info)
{
    each(&IRoomEvent::OnUpgradeNotify, info);
}
void DemoStudent::OnNetworkReport(uint8_t level)
{
    each(&IRoomEvent::OnNetworkReport, level);
}
void DemoStudent::OnNetworkBandwidth(uint32_t bpsSend, uint32_t bpsRecv)
{
    each(&IRoomEvent::OnNetworkBandwidth, bpsSend, bpsRecv);
}
void DemoStudent::OnLottery(uint8_t code, const std::string &userList)
{
    each(&IRoomEvent::OnLottery, code, userList);
}
void DemoStudent::OnRandomSelect(uint8_t code, const std::string &userlist)
{
    each(&IRoomEvent::OnRandomSelect, code, userlist);
}
void DemoStudent::OnRoomWebLayoutChange(int32_t layout)
{
    each(&IRoomEvent::OnRoomWebLayoutChange, layout);
}
void DemoStudent::OnRoomPushUserQuantity2WebChange(bool push)
{
    each(&IRoomEvent::OnRoomPushUserQuantity2WebChange, push);
}
void DemoStudent::OnRoomPushUserList2WebChange(bool push)
{
    each(&IRoomEvent::OnRoomPushUserList2WebChange, push);
}
void DemoStudent::OnLessonTimerPaused(bool paused)
{
    each(&IRoomEvent::OnLessonTimerPaused, paused);
}
void DemoStudent::OnRoomReserved3() {}
void DemoStudent::OnRoomRollcallAddNotify()
{
    each(&IRoomEvent::OnRoomRollcallAddNotify);
}
void DemoStudent::OnSetRecordRemindInfo(bool result, bool bShow, uint32_t dwLastTime)
{
    each(&IRoomEvent::OnSetRecordRemindInfo, result, bShow, dwLastTime);
}
void DemoStudent::OnRoomClassAlarm(uint32_t time)
{
    each(&IRoomEvent::OnRoomClassAlarm, time);
}
void DemoStudent::OnRoomClassReuninCmd()
{
    each(&IRoomEvent::OnRoomClassReuninCmd);
}
void DemoStudent::OnRoomClassSeparateCmd()
{
    each(&IRoomEvent::OnRoomClassSeparateCmd);
}
void DemoStudent::OnRoomSubClassUserNum(int32_t number)
{
    each(&IRoomEvent::OnRoomSubClassUserNum, number);
}
void DemoStudent::OnRoomDBTDataPrepared()
{
    each(&IRoomEvent::OnRoomDBTDataPrepared);
}
void DemoStudent::OnRoomAbsenceInfo(const std::vector<AbsenceInfo> &absences)
{
    each(&IRoomEvent::OnRoomAbsenceInfo, absences);
}
void DemoStudent::OnRoomSendAbsenceMessage(int32_t result)
{
    each(&IRoomEvent::OnRoomSendAbsenceMessage, result);
}
void DemoStudent::OnRoomAbsenceEnable(bool enable)
{
    each(&IRoomEvent::OnRoomAbsenceEnable, enable);
}
// The library delivers commands with their sender; the topics hear them that way only.
void DemoStudent::OnRoomBroadcastCmd(const std::map<std::string, std::string> &) {}
void DemoStudent::OnRoomBroadcastCmdFrom(int64_t senderId,
                                         const std::map<std::string, std::string> &cmd)
{
    each(&IRoomEvent::OnRoomBroadcastCmdFrom, senderId, cmd);
}
void DemoStudent::OnLayoutSync(const LayoutInfo &layout)
{
    each(&IRoomEvent::OnLayoutSync, layout);
}
void DemoStudent::OnRoomPresentorChanged(int64_t userId)
{
    each(&IRoomEvent::OnRoomPresentorChanged, userId);
}
void DemoStudent::OnRoomNeedSetPresentor()
{
    each(&IRoomEvent::OnRoomNeedSetPresentor);
}
void DemoStudent::OnRoomNewEntranceBitData(uint32_t bits)
{
    each(&IRoomEvent::OnRoomNewEntranceBitData, bits);
}
void DemoStudent::OnVideoPacketRepNotice(bool repeat)
{
    each(&IRoomEvent::OnVideoPacketRepNotice, repeat);
}
void DemoStudent::OnRoomNavigate(const std::string &url)
{
    each(&IRoomEvent::OnRoomNavigate, url);
}

void DemoStudent::OnChatJoinConfirm(bool success)
{
    // each() deduces the interface from the member pointer and casts the topic to that base, so
    // one template serves all four interfaces.
    each(&IChatEvent::OnChatJoinConfirm, success);
}
void DemoStudent::OnChatEnable(bool enable)
{
    each(&IChatEvent::OnChatEnable, enable);
}
void DemoStudent::OnChatEmotionIconUpdate(const std::string &info)
{
    each(&IChatEvent::OnChatEmotionIconUpdate, info);
}
void DemoStudent::OnChatMessage(int64_t userId,
                                uint32_t role,
                                const std::string &userName,
                                int32_t msgType,
                                const std::string &msg,
                                const std::string &rich,
                                const std::string &msgID)
{
    // each() passes the arguments on without moving them, so the last topic receives the same
    // strings as the first.
    each(&IChatEvent::OnChatMessage, userId, role, userName, msgType, msg, rich, msgID);
}
void DemoStudent::OnChatCensor(int64_t userId)
{
    each(&IChatEvent::OnChatCensor, userId);
}
void DemoStudent::OnChatCensorStrmsgID(const std::string &msgID)
{
    each(&IChatEvent::OnChatCensorStrmsgID, msgID);
}

void DemoStudent::OnVoteJoinConfirm(bool success)
{
    each(&IVoteEvent::OnVoteJoinConfirm, success);
}
void DemoStudent::OnVoteAdd(const CVoteGroup &group, int64_t optUser)
{
    each(&IVoteEvent::OnVoteAdd, group, optUser);
}
void DemoStudent::OnVoteDel(const CVoteGroup &group, int64_t optUser)
{
    each(&IVoteEvent::OnVoteDel, group, optUser);
}
void DemoStudent::OnVotePublish(const CVoteGroup &group, int64_t optUser)
{
    // The votes topic picks its options now and sends them later. At index 5, a "multi" question
    // with 4 options gets options 1 and 2, sent after 4000 + 1500 * 5 = 11500 ms.
    each(&IVoteEvent::OnVotePublish, group, optUser);
}
void DemoStudent::OnVotePublishResult(const CVoteGroup &group, int64_t optUser)
{
    each(&IVoteEvent::OnVotePublishResult, group, optUser);
}
void DemoStudent::OnVoteSubmit(const CVoteGroup &group, int64_t optUser)
{
    each(&IVoteEvent::OnVoteSubmit, group, optUser);
}
void DemoStudent::OnVoteDeadline(const CVoteGroup &group, int64_t optUser)
{
    // A pending paper answer stays in m_answers after this, but sends nothing when it runs because
    // the votes topic's paper count has moved on.
    each(&IVoteEvent::OnVoteDeadline, group, optUser);
}
void DemoStudent::OnVotePostUrl(const std::string &url, int64_t optUser)
{
    each(&IVoteEvent::OnVotePostUrl, url, optUser);
}
void DemoStudent::OnVoteClose()
{
    each(&IVoteEvent::OnVoteClose);
}
void DemoStudent::OnCardPublish(int32_t type, const CardItemList &items, int32_t timeout)
{
    each(&IVoteEvent::OnCardPublish, type, items, timeout);
}
void DemoStudent::OnCardResultPublish(int32_t type,
                                      int32_t totalSubmitted,
                                      const CardResultList &items)
{
    each(&IVoteEvent::OnCardResultPublish, type, totalSubmitted, items);
}
void DemoStudent::OnCardSubmit(int64_t userId, const CardIdList &itemIds)
{
    each(&IVoteEvent::OnCardSubmit, userId, itemIds);
}
void DemoStudent::OnCardEnd()
{
    each(&IVoteEvent::OnCardEnd);
}
void DemoStudent::OnVoteReserved1() {}
void DemoStudent::OnVoteReserved2() {}
void DemoStudent::OnVoteReserved3() {}

void DemoStudent::OnSetPraiseInfo(int32_t result,
                                  const std::string &type,
                                  const CPraiseUserInfo &info)
{
    each(&IMedalPraiseEvent::OnSetPraiseInfo, result, type, info);
}
void DemoStudent::OnGetPraiseInfo(int32_t result,
                                  const std::string &type,
                                  const CPraiseUserInfo &info)
{
    each(&IMedalPraiseEvent::OnGetPraiseInfo, result, type, info);
}
void DemoStudent::OnSendPraise(int32_t result, const std::string &type, const CPraiseUserInfo &info)
{
    each(&IMedalPraiseEvent::OnSendPraise, result, type, info);
}
void DemoStudent::OnGetPraiseTotal(int32_t result, const std::string &type, uint32_t total)
{
    each(&IMedalPraiseEvent::OnGetPraiseTotal, result, type, total);
}
void DemoStudent::OnGetPraiseRecvList(int32_t result,
                                      const std::string &type,
                                      const std::list<CPraiseInfo> &praises)
{
    each(&IMedalPraiseEvent::OnGetPraiseRecvList, result, type, praises);
}
void DemoStudent::OnSendPraiseNotify(const std::string &type,
                                     int64_t userID,
                                     int64_t toUserID,
                                     uint32_t time,
                                     const CPraiseUserInfo &src,
                                     const CPraiseUserInfo &dst,
                                     const std::string &comment,
                                     int32_t action)
{
    each(&IMedalPraiseEvent::OnSendPraiseNotify,
         type,
         userID,
         toUserID,
         time,
         src,
         dst,
         comment,
         action);
}
void DemoStudent::OnSendPraiseBatch(int32_t result,
                                    const std::string &type,
                                    const CPraiseUserInfo &info)
{
    each(&IMedalPraiseEvent::OnSendPraiseBatch, result, type, info);
}

} // namespace pramox::demo
