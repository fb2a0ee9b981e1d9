/*
 * Turns the callbacks a client makes into lines of text, the callback's name first and its
 * arguments after it, so that a test can compare events as plain strings. attach hands the
 * recorder to the client; from then on each callback formats its arguments and reaches add exactly
 * once, directly or through paper or praise, which also keep a copy of the record they print.
 * take, matching and has then read the list back. Tests compare these texts, so a changed label,
 * space or order of arguments changes what matching and has find.
 */
#include "frameworks/libPramoxOSX/testing/EventRecorder.h"

#include <algorithm>

namespace {

// User 7 named Ann with role 2 and status 1 becomes "7 Ann role=2 status=1". A null pointer is
// written as the word null, so the event still leaves a line. The name goes in unescaped.
std::string user(const UserInfo *u)
{
    if (!u)
        return "null";
    return std::to_string(u->m_userId) + " " + u->m_name + " role=" + std::to_string(u->m_role)
           + " status=" + std::to_string(u->m_status);
}

// Joins the ids with commas in the order of the list: 3, 1, 4 gives "3,1,4", and an empty list
// gives an empty text.
std::string ids(const CardIdList &list)
{
    std::string out;
    // An empty out marks the first id, which works because to_string never yields an empty text.
    for (const int32_t id : list)
        out += (out.empty() ? "" : ",") + std::to_string(id);
    return out;
}

} // namespace

// The client is given plain pointers to this recorder, and nothing here takes them back, so the
// recorder has to live as long as the client may still deliver events.
void EventRecorder::attach(IRoutine &client)
{
    client.SetRoomEvent(this);
    client.SetChatEvent(this);
    client.SetVoteEvent(this);
    client.SetMedalPraiseEvent(this);
    // The requester is used without a check, so attach needs a client that already has one.
    client.RoomGetBhvRequester()->RegisterSink(this);
}

// Leaves the kept records (lastPaper, lastJson and the others) as they are; only the lines go. A
// second call with no event in between returns an empty list.
std::vector<std::string> EventRecorder::take()
{
    std::vector<std::string> out;
    // Swapping with an empty vector hands over the lines and empties m_lines in one step, without
    // copying a string.
    out.swap(m_lines);
    return out;
}

// Returns copies in arrival order and leaves the recorded lines in place. The prefix isn't tied to
// a whole event name: "OnVotePublish" also finds the OnVotePublishResult lines, while
// "OnVotePublish " with a space at its end doesn't.
std::vector<std::string> EventRecorder::matching(const std::string &prefix) const
{
    std::vector<std::string> out;
    std::copy_if(
        m_lines.begin(), m_lines.end(), std::back_inserter(out), [&](const std::string &line) {
            // A line shorter than the prefix is compared with the characters it has and so doesn't
            // match; an empty prefix matches every line.
            return line.compare(0, prefix.size(), prefix) == 0;
        });
    return out;
}

// Compares the text to its last character. An event whose last argument is an empty text or list
// keeps the space before it, so a card submission by user 5 without items is "OnCardSubmit 5 " and
// is found only with that space.
bool EventRecorder::has(const std::string &line) const
{
    return std::find(m_lines.begin(), m_lines.end(), line) != m_lines.end();
}

// to_string takes a bool as an int, here and in the callbacks below, so flags read 1 or 0, not
// true or false.
void EventRecorder::OnInit(bool success)
{
    add("OnInit " + std::to_string(success));
}
void EventRecorder::OnRoomJoin(int32_t result, int64_t userid, bool svrFailover)
{
    add("OnRoomJoin " + std::to_string(result) + " " + std::to_string(userid) + " "
        + std::to_string(svrFailover));
}
void EventRecorder::OnRoomLeave(int32_t reason)
{
    add("OnRoomLeave " + std::to_string(reason));
}
void EventRecorder::OnRoomReconnecting()
{
    add("OnRoomReconnecting");
}
void EventRecorder::OnRoomLock(bool locked)
{
    add("OnRoomLock " + std::to_string(locked));
}
// The state comes by a reference the callback could write through; it is only read here, so the
// caller's value stays as it was.
void EventRecorder::OnRoomPublish(STATE &state)
{
    add("OnRoomPublish " + std::to_string(state));
}
void EventRecorder::OnRoomRecord(STATE &state)
{
    add("OnRoomRecord " + std::to_string(state));
}
void EventRecorder::OnRoomData(const std::string &key, int64_t value)
{
    add("OnRoomData " + key + "=" + std::to_string(value));
}
void EventRecorder::OnRoomDataKey(const std::string &key, const std::string &value)
{
    add("OnRoomDataKey " + key + "=" + value);
}
void EventRecorder::OnRoomUserJoin(const UserInfo *u)
{
    add("OnRoomUserJoin " + user(u));
}
// The flag is written as one plain decimal number, so a test for a combination of bits compares
// with their sum.
void EventRecorder::OnRoomUserUpdate(const UserInfo *u, int32_t updateFlag)
{
    add("OnRoomUserUpdate " + user(u) + " flag=" + std::to_string(updateFlag));
}
void EventRecorder::OnRoomUserLeave(int64_t userId)
{
    add("OnRoomUserLeave " + std::to_string(userId));
}
void EventRecorder::OnRoomBroadcastMsg(const std::string &msg)
{
    add("OnRoomBroadcastMsg " + msg);
}
void EventRecorder::OnRoomRollcall(int32_t duration)
{
    add("OnRoomRollcall " + std::to_string(duration));
}
void EventRecorder::OnRoomRollcallAck(int64_t userId)
{
    add("OnRoomRollcallAck " + std::to_string(userId));
}
void EventRecorder::OnRoomHandup(int64_t userId, const std::string &data)
{
    add("OnRoomHandup " + std::to_string(userId) + " " + data);
}
void EventRecorder::OnRoomHanddown(int64_t userId)
{
    add("OnRoomHanddown " + std::to_string(userId));
}
void EventRecorder::OnRoomSendLog()
{
    add("OnRoomSendLog");
}
void EventRecorder::OnRoomReserved1()
{
    add("OnRoomReserved1");
}
void EventRecorder::OnRoomReserved2()
{
    add("OnRoomReserved2");
}
// Refuses number settings: the result is false and the caller's value isn't touched. The line has
// the same form as that of the text overload, so the recorded lines don't tell which of the two
// was asked.
bool EventRecorder::OnSettingQuery(const std::string &key, int32_t &)
{
    add("OnSettingQuery " + key);
    return false;
}
// Answers true for each key, but fills in a value for one only; for other keys the caller's text
// stays as it was passed in.
bool EventRecorder::OnSettingQuery(const std::string &key, std::string &valStr)
{
    add("OnSettingQuery " + key);
    // answeredVersion is read at the time of the query, so a test that wants another version has
    // to set it before the client asks.
    if (key == "app.version")
        valStr = answeredVersion;
    return true;
}
// The value lives on in the line only: a later OnSettingQuery doesn't give it back.
bool EventRecorder::OnSettingSet(const std::string &key, int32_t val)
{
    add("OnSettingSet " + key + "=" + std::to_string(val));
    return true;
}
// Writes the same form as the number overload: the text "5" and the number 5 under one key give
// equal lines.
bool EventRecorder::OnSettingSet(const std::string &key, const std::string &valStr)
{
    add("OnSettingSet " + key + "=" + valStr);
    return true;
}
void EventRecorder::OnUpgradeNotify(const std::string &info)
{
    add("OnUpgradeNotify " + info);
}
// The uint8_t is promoted to int by to_string, so a level of 3 is written as the digit 3 and not
// as a control character. The codes of OnLottery and OnRandomSelect work the same way.
void EventRecorder::OnNetworkReport(uint8_t level)
{
    add("OnNetworkReport " + std::to_string(level));
}
void EventRecorder::OnNetworkBandwidth(uint32_t bpsSend, uint32_t bpsRecv)
{
    add("OnNetworkBandwidth " + std::to_string(bpsSend) + " " + std::to_string(bpsRecv));
}
void EventRecorder::OnLottery(uint8_t code, const std::string &userList)
{
    add("OnLottery " + std::to_string(code) + " " + userList);
}
void EventRecorder::OnRandomSelect(uint8_t code, const std::string &userlist)
{
    add("OnRandomSelect " + std::to_string(code) + " " + userlist);
}
void EventRecorder::OnRoomWebLayoutChange(int32_t layout)
{
    add("OnRoomWebLayoutChange " + std::to_string(layout));
}
void EventRecorder::OnRoomPushUserQuantity2WebChange(bool push)
{
    add("OnRoomPushUserQuantity2WebChange " + std::to_string(push));
}
void EventRecorder::OnRoomPushUserList2WebChange(bool push)
{
    add("OnRoomPushUserList2WebChange " + std::to_string(push));
}
void EventRecorder::OnLessonTimerPaused(bool paused)
{
    add("OnLessonTimerPaused " + std::to_string(paused));
}
void EventRecorder::OnRoomReserved3()
{
    add("OnRoomReserved3");
}
void EventRecorder::OnRoomRollcallAddNotify()
{
    add("OnRoomRollcallAddNotify");
}
void EventRecorder::OnSetRecordRemindInfo(bool result, bool bShow, uint32_t dwLastTime)
{
    add("OnSetRecordRemindInfo " + std::to_string(result) + " " + std::to_string(bShow) + " "
        + std::to_string(dwLastTime));
}
// The argument is left out of the line, so a test can see that the alarm came but not its value.
void EventRecorder::OnRoomClassAlarm(uint32_t)
{
    add("OnRoomClassAlarm");
}
void EventRecorder::OnRoomClassReuninCmd()
{
    add("OnRoomClassReuninCmd");
}
void EventRecorder::OnRoomClassSeparateCmd()
{
    add("OnRoomClassSeparateCmd");
}
void EventRecorder::OnRoomSubClassUserNum(int32_t number)
{
    add("OnRoomSubClassUserNum " + std::to_string(number));
}
void EventRecorder::OnRoomDBTDataPrepared()
{
    add("OnRoomDBTDataPrepared");
}
// Writes only how many entries came: three absences give "OnRoomAbsenceInfo 3". The entries
// themselves aren't kept.
void EventRecorder::OnRoomAbsenceInfo(const std::vector<AbsenceInfo> &absences)
{
    add("OnRoomAbsenceInfo " + std::to_string(absences.size()));
}
void EventRecorder::OnRoomSendAbsenceMessage(int32_t result)
{
    add("OnRoomSendAbsenceMessage " + std::to_string(result));
}
void EventRecorder::OnRoomAbsenceEnable(bool enable)
{
    add("OnRoomAbsenceEnable " + std::to_string(enable));
}
void EventRecorder::OnRoomBroadcastCmd(const std::map<std::string, std::string> &cmd)
{
    std::string line = "OnRoomBroadcastCmd";
    // A std::map is walked in key order, so the line doesn't depend on the order in which the
    // pairs were put in: b=2 and a=1 give "OnRoomBroadcastCmd a=1 b=2". An empty map leaves the
    // bare name.
    for (const auto &[key, value] : cmd)
        line += " " + key + "=" + value;
    add(line);
}
// Two fields of the layout go into the line; others aren't compared by a test that looks at lines.
void EventRecorder::OnLayoutSync(const LayoutInfo &layout)
{
    add("OnLayoutSync " + std::to_string(layout.m_module) + " " + std::to_string(layout.m_index));
}
void EventRecorder::OnRoomPresentorChanged(int64_t userId)
{
    add("OnRoomPresentorChanged " + std::to_string(userId));
}
void EventRecorder::OnRoomNeedSetPresentor()
{
    add("OnRoomNeedSetPresentor");
}
void EventRecorder::OnRoomNewEntranceBitData(uint32_t bits)
{
    add("OnRoomNewEntranceBitData " + std::to_string(bits));
}
void EventRecorder::OnVideoPacketRepNotice(bool repeat)
{
    add("OnVideoPacketRepNotice " + std::to_string(repeat));
}
void EventRecorder::OnRoomNavigate(const std::string &url)
{
    add("OnRoomNavigate " + url);
}

void EventRecorder::OnChatJoinConfirm(bool success)
{
    add("OnChatJoinConfirm " + std::to_string(success));
}
void EventRecorder::OnChatEnable(bool enable)
{
    add("OnChatEnable " + std::to_string(enable));
}
void EventRecorder::OnChatEmotionIconUpdate(const std::string &info)
{
    add("OnChatEmotionIconUpdate " + info);
}
// A message "hi" from user 5, Ann, with role 2, type 0, no rich text and id m1 reads
// "OnChatMessage 5 role=2 Ann type=0 hi rich= id=m1". The texts go in as they are, so a message
// that itself holds " rich=" makes the line ambiguous to split.
void EventRecorder::OnChatMessage(int64_t userId,
                                  uint32_t role,
                                  const std::string &userName,
                                  int32_t msgType,
                                  const std::string &msg,
                                  const std::string &rich,
                                  const std::string &msgID)
{
    add("OnChatMessage " + std::to_string(userId) + " role=" + std::to_string(role) + " " + userName
        + " type=" + std::to_string(msgType) + " " + msg + " rich=" + rich + " id=" + msgID);
}
void EventRecorder::OnChatCensor(int64_t userId)
{
    add("OnChatCensor " + std::to_string(userId));
}
void EventRecorder::OnChatCensorStrmsgID(const std::string &msgID)
{
    add("OnChatCensorStrmsgID " + msgID);
}

void EventRecorder::OnChatSendState(const std::string &msgID, int32_t state)
{
    add("OnChatSendState " + msgID + " " + std::to_string(state));
}

// Common path of the vote events that carry a paper. Voters are written as counts, not ids; a test
// that needs to know who voted looks in lastPaper.
void EventRecorder::paper(const char *event, const CVoteGroup &group, int64_t optUser)
{
    // A copy, so the test can still read the paper after the callback has returned.
    lastPaper = group;
    std::string votes;
    for (const auto &q : group.m_questions) {
        // Bars part questions and commas part answers: a first question with 2 and 0 voters and a
        // second with 1 give "2,0|1".
        votes += votes.empty() ? "" : "|";
        for (std::size_t i = 0; i < q.m_answers.size(); ++i)
            votes += (i ? "," : "") + std::to_string(q.m_answers[i].m_userIds.size());
    }
    // The casts give to_string a plain int, so the three marks are written as numbers.
    add(std::string(event) + " " + group.m_id + " by=" + std::to_string(optUser)
        + " published=" + std::to_string(int(group.m_published))
        + " deadline=" + std::to_string(int(group.m_deadline))
        + " results=" + std::to_string(int(group.m_resultPublished)) + " votes=" + votes);
}
void EventRecorder::OnVoteJoinConfirm(bool success)
{
    add("OnVoteJoinConfirm " + std::to_string(success));
}
void EventRecorder::OnVoteAdd(const CVoteGroup &group, int64_t optUser)
{
    paper("OnVoteAdd", group, optUser);
}
// The deleted paper also replaces lastPaper, so after a deletion the record shows the paper that
// went.
void EventRecorder::OnVoteDel(const CVoteGroup &group, int64_t optUser)
{
    paper("OnVoteDel", group, optUser);
}
void EventRecorder::OnVotePublish(const CVoteGroup &group, int64_t optUser)
{
    paper("OnVotePublish", group, optUser);
}
void EventRecorder::OnVotePublishResult(const CVoteGroup &group, int64_t optUser)
{
    paper("OnVotePublishResult", group, optUser);
}
void EventRecorder::OnVoteSubmit(const CVoteGroup &group, int64_t optUser)
{
    paper("OnVoteSubmit", group, optUser);
}
void EventRecorder::OnVoteDeadline(const CVoteGroup &group, int64_t optUser)
{
    paper("OnVoteDeadline", group, optUser);
}
void EventRecorder::OnVotePostUrl(const std::string &url, int64_t optUser)
{
    add("OnVotePostUrl " + url + " by=" + std::to_string(optUser));
}
void EventRecorder::OnVoteClose()
{
    add("OnVoteClose");
}
// Items are written as id:text pairs, such as "1:A,2:B", and aren't kept elsewhere; lastCardResult
// belongs to the results event.
void EventRecorder::OnCardPublish(int32_t type, const CardItemList &items, int32_t timeout)
{
    std::string list;
    for (const auto &[id, text] : items)
        list += (list.empty() ? "" : ",") + std::to_string(id) + ":" + text;
    add("OnCardPublish " + std::to_string(type) + " " + list
        + " timeout=" + std::to_string(timeout));
}
void EventRecorder::OnCardResultPublish(int32_t type,
                                        int32_t totalSubmitted,
                                        const CardResultList &items)
{
    lastCardResult = items;
    std::string list;
    // An R after the count marks a right item: 3 picks of a right one and 1 of a wrong one give
    // "3R,1".
    for (const auto &[count, right] : items)
        list += (list.empty() ? "" : ",") + std::to_string(count) + (right ? "R" : "");
    add("OnCardResultPublish " + std::to_string(type) + " total=" + std::to_string(totalSubmitted)
        + " " + list);
}
void EventRecorder::OnCardSubmit(int64_t userId, const CardIdList &itemIds)
{
    add("OnCardSubmit " + std::to_string(userId) + " " + ids(itemIds));
}
void EventRecorder::OnCardEnd()
{
    add("OnCardEnd");
}
void EventRecorder::OnVoteReserved1()
{
    add("OnVoteReserved1");
}
void EventRecorder::OnVoteReserved2()
{
    add("OnVoteReserved2");
}
void EventRecorder::OnVoteReserved3()
{
    add("OnVoteReserved3");
}

// Common path of the four praise answers that carry a user's figures; the event name passed in is
// what tells their lines apart.
void EventRecorder::praise(const char *event,
                           int32_t result,
                           const std::string &type,
                           const CPraiseUserInfo &info)
{
    // Stored whatever the result code says, so a test should look at the result in the line before
    // it relies on these figures.
    lastPraiseInfo = info;
    add(std::string(event) + " " + std::to_string(result) + " " + type + " user="
        + std::to_string(info.m_userId) + " remaining=" + std::to_string(info.m_remaining)
        + " given=" + std::to_string(info.m_given)
        + " received=" + std::to_string(info.m_received));
}
void EventRecorder::OnSetPraiseInfo(int32_t result,
                                    const std::string &type,
                                    const CPraiseUserInfo &info)
{
    praise("OnSetPraiseInfo", result, type, info);
}
void EventRecorder::OnGetPraiseInfo(int32_t result,
                                    const std::string &type,
                                    const CPraiseUserInfo &info)
{
    praise("OnGetPraiseInfo", result, type, info);
}
void EventRecorder::OnSendPraise(int32_t result,
                                 const std::string &type,
                                 const CPraiseUserInfo &info)
{
    praise("OnSendPraise", result, type, info);
}
void EventRecorder::OnGetPraiseTotal(int32_t result, const std::string &type, uint32_t total)
{
    add("OnGetPraiseTotal " + std::to_string(result) + " " + type + " " + std::to_string(total));
}
// Each entry becomes user:count, so 2 from user 5 and 1 from user 7 read "5:2,7:1"; an empty list
// leaves the line ending in a space.
void EventRecorder::OnGetPraiseRecvList(int32_t result,
                                        const std::string &type,
                                        const std::list<CPraiseInfo> &praises)
{
    std::string list;
    for (const auto &p : praises)
        list += (list.empty() ? "" : ",") + std::to_string(p.m_userId) + ":"
                + std::to_string(p.m_count);
    add("OnGetPraiseRecvList " + std::to_string(result) + " " + type + " " + list);
}
// Of the two users' figures only the receiver's received count is written; the time and the
// sender's figures are dropped. lastPraiseInfo isn't changed, so it still holds the last answer.
void EventRecorder::OnSendPraiseNotify(const std::string &type,
                                       int64_t userID,
                                       int64_t toUserID,
                                       uint32_t,
                                       const CPraiseUserInfo &,
                                       const CPraiseUserInfo &dst,
                                       const std::string &comment,
                                       int32_t action)
{
    add("OnSendPraiseNotify " + type + " " + std::to_string(userID) + "->"
        + std::to_string(toUserID) + " action=" + std::to_string(action)
        + " received=" + std::to_string(dst.m_received) + " comment=" + comment);
}
void EventRecorder::OnSendPraiseBatch(int32_t result,
                                      const std::string &type,
                                      const CPraiseUserInfo &info)
{
    praise("OnSendPraiseBatch", result, type, info);
}

// Leaves lastJson alone, so after this event it may still hold the text of an earlier request.
void EventRecorder::OnRequestResult(const std::string &key, int32_t type, int32_t result)
{
    add("OnRequestResult " + key + " " + std::to_string(type) + " " + std::to_string(result));
}
void EventRecorder::OnRequestResultString(const std::string &key, const std::string &json)
{
    // Kept apart from the line so that a test can parse the JSON without first cutting off the
    // event name and key.
    lastJson = json;
    add("OnRequestResultString " + key + " " + json);
}
