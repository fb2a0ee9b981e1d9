#pragma once

#include "frameworks/libPramoxOSX/include/IChatEvent.h"
#include "frameworks/libPramoxOSX/include/IMedalPraiseEvent.h"
#include "frameworks/libPramoxOSX/include/IRoomEvent.h"
#include "frameworks/libPramoxOSX/include/IVoteEvent.h"
#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pramox::demo {

class DemoStudent;

// One part of a demo student's behaviour (chat, hands, cards, ...), kept in a file of its own
// (DemoPeer<Topic>.cpp) and listed in DemoTopics.cpp. It hears every room, chat, vote and praise
// event of its student's client, in the student's heart beat, and answers through the student:
// student().peer() for the class operations, student().later() for a human delay. Every event
// does nothing unless the topic overrides it.
class DemoTopic
    : public IRoomEvent
    , public IChatEvent
    , public IVoteEvent
    , public IMedalPraiseEvent
{
public:
    explicit DemoTopic(DemoStudent &student)
        : m_student(student)
    {}

    // The student's join answer was delivered: it is in the class.
    virtual void joined() {}

    // IRoomEvent
    void OnInit(bool) override {}
    void OnRoomJoin(int32_t, int64_t, bool) override {}
    void OnRoomLeave(int32_t) override {}
    void OnRoomReconnecting() override {}
    void OnRoomLock(bool) override {}
    void OnRoomPublish(STATE &) override {}
    void OnRoomRecord(STATE &) override {}
    void OnRoomData(const std::string &, int64_t) override {}
    void OnRoomDataKey(const std::string &, const std::string &) override {}
    void OnRoomUserJoin(const UserInfo *) override {}
    void OnRoomUserUpdate(const UserInfo *, int32_t) override {}
    void OnRoomUserLeave(int64_t) override {}
    void OnRoomBroadcastMsg(const std::string &) override {}
    void OnRoomRollcall(int32_t) override {}
    void OnRoomRollcallAck(int64_t) override {}
    void OnRoomHandup(int64_t, const std::string &) override {}
    void OnRoomHanddown(int64_t) override {}
    void OnRoomSendLog() override {}
    void OnRoomReserved1() override {}
    void OnRoomReserved2() override {}
    bool OnSettingQuery(const std::string &, int32_t &) override { return false; }
    bool OnSettingQuery(const std::string &, std::string &) override { return false; }
    bool OnSettingSet(const std::string &, int32_t) override { return false; }
    bool OnSettingSet(const std::string &, const std::string &) override { return false; }
    void OnUpgradeNotify(const std::string &) override {}
    void OnNetworkReport(uint8_t) override {}
    void OnNetworkBandwidth(uint32_t, uint32_t) override {}
    void OnLottery(uint8_t, const std::string &) override {}
    void OnRandomSelect(uint8_t, const std::string &) override {}
    void OnRoomWebLayoutChange(int32_t) override {}
    void OnRoomPushUserQuantity2WebChange(bool) override {}
    void OnRoomPushUserList2WebChange(bool) override {}
    void OnLessonTimerPaused(bool) override {}
    void OnRoomReserved3() override {}
    void OnRoomRollcallAddNotify() override {}
    void OnSetRecordRemindInfo(bool, bool, uint32_t) override {}
    void OnRoomClassAlarm(uint32_t) override {}
    void OnRoomClassReuninCmd() override {}
    void OnRoomClassSeparateCmd() override {}
    void OnRoomSubClassUserNum(int32_t) override {}
    void OnRoomDBTDataPrepared() override {}
    void OnRoomAbsenceInfo(const std::vector<AbsenceInfo> &) override {}
    void OnRoomSendAbsenceMessage(int32_t) override {}
    void OnRoomAbsenceEnable(bool) override {}
    // Commands arrive through OnRoomBroadcastCmdFrom, with their sender.
    void OnRoomBroadcastCmd(const std::map<std::string, std::string> &) override {}
    void OnRoomBroadcastCmdFrom(int64_t, const std::map<std::string, std::string> &) override {}
    void OnLayoutSync(const LayoutInfo &) override {}
    void OnRoomPresentorChanged(int64_t) override {}
    void OnRoomNeedSetPresentor() override {}
    void OnRoomNewEntranceBitData(uint32_t) override {}
    void OnVideoPacketRepNotice(bool) override {}
    void OnRoomNavigate(const std::string &) override {}

    // IChatEvent
    void OnChatJoinConfirm(bool) override {}
    void OnChatEnable(bool) override {}
    void OnChatEmotionIconUpdate(const std::string &) override {}
    void OnChatMessage(int64_t,
                       uint32_t,
                       const std::string &,
                       int32_t,
                       const std::string &,
                       const std::string &,
                       const std::string &) override
    {}
    void OnChatCensor(int64_t) override {}
    void OnChatCensorStrmsgID(const std::string &) override {}

    // IVoteEvent
    void OnVoteJoinConfirm(bool) override {}
    void OnVoteAdd(const CVoteGroup &, int64_t) override {}
    void OnVoteDel(const CVoteGroup &, int64_t) override {}
    void OnVotePublish(const CVoteGroup &, int64_t) override {}
    void OnVotePublishResult(const CVoteGroup &, int64_t) override {}
    void OnVoteSubmit(const CVoteGroup &, int64_t) override {}
    void OnVoteDeadline(const CVoteGroup &, int64_t) override {}
    void OnVotePostUrl(const std::string &, int64_t) override {}
    void OnVoteClose() override {}
    void OnCardPublish(int32_t, const CardItemList &, int32_t) override {}
    void OnCardResultPublish(int32_t, int32_t, const CardResultList &) override {}
    void OnCardSubmit(int64_t, const CardIdList &) override {}
    void OnCardEnd() override {}
    void OnVoteReserved1() override {}
    void OnVoteReserved2() override {}
    void OnVoteReserved3() override {}

    // IMedalPraiseEvent
    void OnSetPraiseInfo(int32_t, const std::string &, const CPraiseUserInfo &) override {}
    void OnGetPraiseInfo(int32_t, const std::string &, const CPraiseUserInfo &) override {}
    void OnSendPraise(int32_t, const std::string &, const CPraiseUserInfo &) override {}
    void OnGetPraiseTotal(int32_t, const std::string &, uint32_t) override {}
    void OnGetPraiseRecvList(int32_t, const std::string &, const std::list<CPraiseInfo> &) override
    {}
    void OnSendPraiseNotify(const std::string &,
                            int64_t,
                            int64_t,
                            uint32_t,
                            const CPraiseUserInfo &,
                            const CPraiseUserInfo &,
                            const std::string &,
                            int32_t) override
    {}
    void OnSendPraiseBatch(int32_t, const std::string &, const CPraiseUserInfo &) override {}

protected:
    DemoStudent &student() const { return m_student; }

private:
    DemoStudent &m_student;
};

// Makes one topic for a student (DemoTopics.cpp lists them).
using DemoTopicMaker = std::unique_ptr<DemoTopic> (*)(DemoStudent &);

// Who a demo student is: the user id and name it joins with.
struct DemoSeat
{
    int64_t userId = 0;
    std::string name;
};

// One scripted student of the demo class: a peer of the embedded class service that joins the
// class, hands each event to its topics, and runs their delayed answers when their time comes on
// the service's clock (setServiceClock), all inside beat(), on the thread that calls it.
class DemoStudent final
    : public IRoomEvent
    , public IChatEvent
    , public IVoteEvent
    , public IMedalPraiseEvent
{
public:
    // index: the student's place in the class (0, 1, ...), of classSize students; ownerId: the
    // user whose client plays the class (its teacher).
    DemoStudent(int64_t classId, DemoSeat seat, int index, int classSize, int64_t ownerId);
    ~DemoStudent() override;
    DemoStudent(const DemoStudent &) = delete;
    DemoStudent &operator=(const DemoStudent &) = delete;

    // Opens the student's client and asks to join; false when the service refuses.
    bool enter();
    // Delivers the client's queued events to the topics, then runs the answers that are due.
    void beat();

    IRoutine &peer() { return *m_peer; }
    int64_t userId() const { return m_seat.userId; }
    const std::string &name() const { return m_seat.name; }
    int index() const { return m_index; }
    int classSize() const { return m_classSize; }
    int64_t ownerId() const { return m_ownerId; }
    // Joined, and not yet left or put out.
    bool inClass() const { return m_inClass; }
    // Whether the class's record of that user says teacher or assistant.
    bool isTeacherSide(int64_t userId);
    // Runs action in a beat at least delayMs from now; answers queued for the same time run in
    // the order they were queued. Dropped when the student goes.
    void later(int64_t delayMs, std::function<void()> action);

    // The student's topic of that type, or null.
    template<class Topic>
    Topic *topic() const
    {
        for (const auto &each : m_topics) {
            if (auto *found = dynamic_cast<Topic *>(each.get()))
                return found;
        }
        return nullptr;
    }

    // IRoomEvent
    void OnInit(bool success) override;
    void OnRoomJoin(int32_t result, int64_t userid, bool svrFailover) override;
    void OnRoomLeave(int32_t reason) override;
    void OnRoomReconnecting() override;
    void OnRoomLock(bool locked) override;
    void OnRoomPublish(STATE &state) override;
    void OnRoomRecord(STATE &state) override;
    void OnRoomData(const std::string &key, int64_t value) override;
    void OnRoomDataKey(const std::string &key, const std::string &value) override;
    void OnRoomUserJoin(const UserInfo *user) override;
    void OnRoomUserUpdate(const UserInfo *user, int32_t updateFlag) override;
    void OnRoomUserLeave(int64_t userId) override;
    void OnRoomBroadcastMsg(const std::string &msg) override;
    void OnRoomRollcall(int32_t duration) override;
    void OnRoomRollcallAck(int64_t userId) override;
    void OnRoomHandup(int64_t userId, const std::string &data) override;
    void OnRoomHanddown(int64_t userId) override;
    void OnRoomSendLog() override;
    void OnRoomReserved1() override;
    void OnRoomReserved2() override;
    bool OnSettingQuery(const std::string &key, int32_t &val) override;
    bool OnSettingQuery(const std::string &key, std::string &valStr) override;
    bool OnSettingSet(const std::string &key, int32_t val) override;
    bool OnSettingSet(const std::string &key, const std::string &valStr) override;
    void OnUpgradeNotify(const std::string &info) override;
    void OnNetworkReport(uint8_t level) override;
    void OnNetworkBandwidth(uint32_t bpsSend, uint32_t bpsRecv) override;
    void OnLottery(uint8_t code, const std::string &userList) override;
    void OnRandomSelect(uint8_t code, const std::string &userlist) override;
    void OnRoomWebLayoutChange(int32_t layout) override;
    void OnRoomPushUserQuantity2WebChange(bool push) override;
    void OnRoomPushUserList2WebChange(bool push) override;
    void OnLessonTimerPaused(bool paused) override;
    void OnRoomReserved3() override;
    void OnRoomRollcallAddNotify() override;
    void OnSetRecordRemindInfo(bool result, bool bShow, uint32_t dwLastTime) override;
    void OnRoomClassAlarm(uint32_t time) override;
    void OnRoomClassReuninCmd() override;
    void OnRoomClassSeparateCmd() override;
    void OnRoomSubClassUserNum(int32_t number) override;
    void OnRoomDBTDataPrepared() override;
    void OnRoomAbsenceInfo(const std::vector<AbsenceInfo> &absences) override;
    void OnRoomSendAbsenceMessage(int32_t result) override;
    void OnRoomAbsenceEnable(bool enable) override;
    void OnRoomBroadcastCmd(const std::map<std::string, std::string> &cmd) override;
    void OnRoomBroadcastCmdFrom(int64_t senderId,
                                const std::map<std::string, std::string> &cmd) override;
    void OnLayoutSync(const LayoutInfo &layout) override;
    void OnRoomPresentorChanged(int64_t userId) override;
    void OnRoomNeedSetPresentor() override;
    void OnRoomNewEntranceBitData(uint32_t bits) override;
    void OnVideoPacketRepNotice(bool repeat) override;
    void OnRoomNavigate(const std::string &url) override;

    // IChatEvent
    void OnChatJoinConfirm(bool success) override;
    void OnChatEnable(bool enable) override;
    void OnChatEmotionIconUpdate(const std::string &info) override;
    void OnChatMessage(int64_t userId,
                       uint32_t role,
                       const std::string &userName,
                       int32_t msgType,
                       const std::string &msg,
                       const std::string &rich,
                       const std::string &msgID) override;
    void OnChatCensor(int64_t userId) override;
    void OnChatCensorStrmsgID(const std::string &msgID) override;

    // IVoteEvent
    void OnVoteJoinConfirm(bool success) override;
    void OnVoteAdd(const CVoteGroup &group, int64_t optUser) override;
    void OnVoteDel(const CVoteGroup &group, int64_t optUser) override;
    void OnVotePublish(const CVoteGroup &group, int64_t optUser) override;
    void OnVotePublishResult(const CVoteGroup &group, int64_t optUser) override;
    void OnVoteSubmit(const CVoteGroup &group, int64_t optUser) override;
    void OnVoteDeadline(const CVoteGroup &group, int64_t optUser) override;
    void OnVotePostUrl(const std::string &url, int64_t optUser) override;
    void OnVoteClose() override;
    void OnCardPublish(int32_t type, const CardItemList &items, int32_t timeout) override;
    void
    OnCardResultPublish(int32_t type, int32_t totalSubmitted, const CardResultList &items) override;
    void OnCardSubmit(int64_t userId, const CardIdList &itemIds) override;
    void OnCardEnd() override;
    void OnVoteReserved1() override;
    void OnVoteReserved2() override;
    void OnVoteReserved3() override;

    // IMedalPraiseEvent
    void
    OnSetPraiseInfo(int32_t result, const std::string &type, const CPraiseUserInfo &info) override;
    void
    OnGetPraiseInfo(int32_t result, const std::string &type, const CPraiseUserInfo &info) override;
    void
    OnSendPraise(int32_t result, const std::string &type, const CPraiseUserInfo &info) override;
    void OnGetPraiseTotal(int32_t result, const std::string &type, uint32_t total) override;
    void OnGetPraiseRecvList(int32_t result,
                             const std::string &type,
                             const std::list<CPraiseInfo> &praises) override;
    void OnSendPraiseNotify(const std::string &type,
                            int64_t userID,
                            int64_t toUserID,
                            uint32_t time,
                            const CPraiseUserInfo &src,
                            const CPraiseUserInfo &dst,
                            const std::string &comment,
                            int32_t action) override;
    void OnSendPraiseBatch(int32_t result,
                           const std::string &type,
                           const CPraiseUserInfo &info) override;

private:
    // Hands one event to every topic, in the order DemoTopics.cpp lists them.
    template<class Interface, class... Params, class... Args>
    void each(void (Interface::*event)(Params...), Args &&...args)
    {
        for (const auto &topic : m_topics)
            (static_cast<Interface &>(*topic).*event)(args...);
    }

    struct Answer
    {
        int64_t at = 0;
        uint64_t order = 0;
        std::function<void()> action;
    };

    int64_t m_classId;
    DemoSeat m_seat;
    int m_index;
    int m_classSize;
    int64_t m_ownerId;
    bool m_inClass = false;
    std::vector<std::unique_ptr<DemoTopic>> m_topics;
    std::vector<Answer> m_answers;
    uint64_t m_nextOrder = 0;
    // Last: it goes first, taking the student out of the class before the topics go.
    std::unique_ptr<Peer> m_peer;
};

} // namespace pramox::demo
