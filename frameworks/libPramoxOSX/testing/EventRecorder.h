/*
 * Gives a test one object that takes the events of five interfaces and can then be asked what
 * happened. A test calls attach, drives the client, and reads the lines through take, lines,
 * matching or has; the public last… members hold the full record behind the latest line of their
 * kind. All events share one list, so their order across interfaces is kept too. A recorder
 * attached to several clients mixes their lines with no mark of where each came from. Nothing here
 * locks, so events and reads must not run at the same time on different threads.
 */
#pragma once

#include "frameworks/libPramoxOSX/include/IBhvUpload.h"
#include "frameworks/libPramoxOSX/include/IChatEvent.h"
#include "frameworks/libPramoxOSX/include/IMedalPraiseEvent.h"
#include "frameworks/libPramoxOSX/include/IRoomEvent.h"
#include "frameworks/libPramoxOSX/include/IRoutine.h"
#include "frameworks/libPramoxOSX/include/IVoteEvent.h"

#include <string>
#include <vector>

// Sinks for tests that drive clients of the class service: every room, chat, vote, praise and
// behaviour-request event is written down as one line of text ("OnRoomData quorvel_status=1"),
// in arrival order, with the records it carried kept for closer checks.
class EventRecorder
    : public IRoomEvent
    , public IChatEvent
    , public IVoteEvent
    , public IMedalPraiseEvent
    , public IBhvRquestSink
{
public:
    // Registers every sink of this recorder with the client.
    void attach(IRoutine &client);

    // The lines recorded since the last take, and forgets them.
    std::vector<std::string> take();
    // Refers to the live list: it grows with the next event and is emptied by take and clear, so
    // copy it to keep a snapshot.
    const std::vector<std::string> &lines() const { return m_lines; }
    // Lines that begin with prefix.
    std::vector<std::string> matching(const std::string &prefix) const;
    // Needs the whole line, not a part of it; use matching when only the start is known.
    bool has(const std::string &line) const;
    // Forgets the lines only. The last… records and answeredVersion keep their values, so a record
    // seen after clear may come from an earlier event.
    void clear() { m_lines.clear(); }

    // Replaced by the events that go through paper; OnVotePostUrl and OnVoteClose leave it as it
    // is.
    CVoteGroup lastPaper;                  // the paper of the last vote event
    // Set by OnCardResultPublish alone, and replaced whole each time, not added to.
    CardResultList lastCardResult;         // the items of the last card result
    // Set through praise only: totals, received lists and notices to others don't change it.
    CPraiseUserInfo lastPraiseInfo;        // the figures of the last praise answer
    std::string lastJson;                  // the JSON of the last behaviour answer
    // May be changed by the test at any point before the query it is meant for.
    std::string answeredVersion = "1.0.0"; // what OnSettingQuery("app.version") answers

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
    // The pointer may be null and isn't kept: what the line needs is copied out during the call.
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
    // Returns false and doesn't write val.
    bool OnSettingQuery(const std::string &key, int32_t &val) override;
    // Returns true for each key, though valStr is written only for "app.version".
    bool OnSettingQuery(const std::string &key, std::string &valStr) override;
    // Both overloads accept whatever they are given and return true.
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
    // The time isn't written to the line.
    void OnRoomClassAlarm(uint32_t time) override;
    void OnRoomClassReuninCmd() override;
    void OnRoomClassSeparateCmd() override;
    void OnRoomSubClassUserNum(int32_t number) override;
    void OnRoomDBTDataPrepared() override;
    // Only the number of absences is recorded, so tests can't check the entries through this
    // class.
    void OnRoomAbsenceInfo(const std::vector<AbsenceInfo> &absences) override;
    void OnRoomSendAbsenceMessage(int32_t result) override;
    void OnRoomAbsenceEnable(bool enable) override;
    // Pairs are written in key order, which keeps the line the same from run to run.
    void OnRoomBroadcastCmd(const std::map<std::string, std::string> &cmd) override;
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
    void OnChatSendState(const std::string &msgID, int32_t state) override;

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
    // The ids stay in the order submitted, so the same choice sent in another order gives another
    // line.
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
    // time and src leave no trace in the line; of dst only the received count does.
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

    // IBhvRquestSink
    void OnRequestResult(const std::string &key, int32_t type, int32_t result) override;
    // The JSON goes both into the line and into lastJson.
    void OnRequestResultString(const std::string &key, const std::string &json) override;

private:
    // The one place that appends a line, which is what keeps m_lines in call order. The text is
    // taken by value and moved, so the temporaries most callbacks build aren't copied.
    void add(std::string line) { m_lines.push_back(std::move(line)); }
    // event is the callback's name and becomes the start of the line, so it has to match the name
    // tests search for.
    void paper(const char *event, const CVoteGroup &group, int64_t optUser);
    // Stores info in lastPraiseInfo as well as writing the line.
    void
    praise(const char *event, int32_t result, const std::string &type, const CPraiseUserInfo &info);

    // Oldest line first. Grows without a limit until take or clear empties it.
    std::vector<std::string> m_lines;
};
