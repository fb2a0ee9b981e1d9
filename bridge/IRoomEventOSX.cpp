/*
 * Relays the library's room callbacks, from joining and members to settings, commands and layout,
 * to the room receiver. Each handler asks the RoomManager for the receiver at the moment of the
 * call, so nothing is cached and a replaced receiver gets the next event. Notifications are
 * dropped while there is none. The setting questions and requests return a bool instead, which is
 * the receiver's answer or false without one. The adapter keeps no room state, so any order
 * between events is for the receiver to track.
 */
#include "bridge/IRoomEventOSX.h"

#include "bridge/RoomManager.h"

// The manager is only stored here, not called. The handlers dereference it without a test, so it
// must be valid before the first callback.
IRoomEventOSX::IRoomEventOSX(RoomManager *manager)
    : m_manager(manager)
{}

void IRoomEventOSX::OnInit(bool success)
{
    if (const auto receiver = m_manager->roomReceiver())
        receiver->OnInit(success);
}

void IRoomEventOSX::OnRoomJoin(int32_t result, int64_t userid, bool svrFailover)
{
    // Called for every result, not just a successful join; the receiver has to look at result
    // before it treats the room as entered.
    if (const auto receiver = m_manager->roomReceiver())
        receiver->OnRoomJoin(result, userid, svrFailover);
}

void IRoomEventOSX::OnRoomLeave(int32_t reason)
{
    if (const auto receiver = m_manager->roomReceiver())
        receiver->OnRoomLeave(reason);
}

void IRoomEventOSX::OnRoomReconnecting()
{
    if (const auto receiver = m_manager->roomReceiver())
        receiver->OnRoomReconnecting();
}

void IRoomEventOSX::OnRoomLock(bool locked)
{
    if (const auto receiver = m_manager->roomReceiver())
        receiver->OnRoomLock(locked);
}

void IRoomEventOSX::OnRoomPublish(STATE &state)
{
    // The parameter is a non-const reference, and no copy is made here before it is passed on.
    if (const auto receiver = m_manager->roomReceiver())
        receiver->OnRoomPublish(state);
}

void IRoomEventOSX::OnRoomRecord(STATE &state)
{
    if (const auto receiver = m_manager->roomReceiver())
        receiver->OnRoomRecord(state);
}

void IRoomEventOSX::OnRoomData(const std::string &key, int64_t value)
{
    // Carries an integer value; text values come through the separate handler below, so a receiver
    // interested in both kinds must implement both.
    if (const auto receiver = m_manager->roomReceiver())
        receiver->OnRoomData(key, value);
}

void IRoomEventOSX::OnRoomDataKey(const std::string &key, const std::string &value)
{
    if (const auto receiver = m_manager->roomReceiver())
        receiver->OnRoomDataKey(key, value);
}

void IRoomEventOSX::OnRoomUserJoin(const UserInfo *user)
{
    // The user pointer is forwarded without a null test or a copy, so nothing here extends the
    // life of what it points to.
    if (const auto receiver = m_manager->roomReceiver())
        receiver->OnRoomUserJoin(user);
}

void IRoomEventOSX::OnRoomUserUpdate(const UserInfo *user, int32_t updateFlag)
{
    // The flag is passed on uninterpreted, and the user goes with it whatever the flag says.
    if (const auto receiver = m_manager->roomReceiver())
        receiver->OnRoomUserUpdate(user, updateFlag);
}

void IRoomEventOSX::OnRoomUserLeave(int64_t userId)
{
    // Only the id is given on leaving, so a receiver that needs more about the user must have kept
    // it from earlier events.
    if (const auto receiver = m_manager->roomReceiver())
        receiver->OnRoomUserLeave(userId);
}

void IRoomEventOSX::OnRoomBroadcastMsg(const std::string &msg)
{
    if (const auto receiver = m_manager->roomReceiver())
        receiver->OnRoomBroadcastMsg(msg);
}

void IRoomEventOSX::OnRoomRollcall(int32_t duration)
{
    if (const auto receiver = m_manager->roomReceiver())
        receiver->OnRoomRollcall(duration);
}

void IRoomEventOSX::OnRoomRollcallAck(int64_t userId)
{
    if (const auto receiver = m_manager->roomReceiver())
        receiver->OnRoomRollcallAck(userId);
}

void IRoomEventOSX::OnRoomHandup(int64_t userId, const std::string &data)
{
    if (const auto receiver = m_manager->roomReceiver())
        receiver->OnRoomHandup(userId, data);
}

void IRoomEventOSX::OnRoomHanddown(int64_t userId)
{
    if (const auto receiver = m_manager->roomReceiver())
        receiver->OnRoomHanddown(userId);
}

void IRoomEventOSX::OnRoomSendLog()
{
    if (const auto receiver = m_manager->roomReceiver())
        receiver->OnRoomSendLog();
}

// The integer question hands the receiver the value only: whatever the receiver does, the
// library's integer stays as it was.
bool IRoomEventOSX::OnSettingQuery(const std::string &key, int32_t &val)
{
    const auto receiver = m_manager->roomReceiver();
    // The cast yields a temporary, which cannot bind to a non-const reference, so the receiver's
    // by-value overload is the one that fits. With val at 5, the receiver gets 5, and even if it
    // sets its parameter to 7 the caller still reads 5. Only the bool comes back.
    return receiver ? receiver->OnSettingQuery(key, static_cast<int32_t>(val)) : false;
}

bool IRoomEventOSX::OnSettingQuery(const std::string &key, std::string &valStr)
{
    const auto receiver = m_manager->roomReceiver();
    // Here the string itself is passed on, without the cast used for the integer. With no receiver
    // the answer is false and valStr stays as it was.
    return receiver ? receiver->OnSettingQuery(key, valStr) : false;
}

bool IRoomEventOSX::OnSettingSet(const std::string &key, int32_t val)
{
    const auto receiver = m_manager->roomReceiver();
    // False can mean that the receiver refused or that there was none; the caller cannot tell the
    // two apart.
    return receiver ? receiver->OnSettingSet(key, val) : false;
}

bool IRoomEventOSX::OnSettingSet(const std::string &key, const std::string &valStr)
{
    const auto receiver = m_manager->roomReceiver();
    // The type of the value picks the overload, so text is passed on as text and never converted
    // to a number here.
    return receiver ? receiver->OnSettingSet(key, valStr) : false;
}

void IRoomEventOSX::OnUpgradeNotify(const std::string &info)
{
    if (const auto receiver = m_manager->roomReceiver())
        receiver->OnUpgradeNotify(info);
}

void IRoomEventOSX::OnNetworkReport(uint8_t level)
{
    // An 8-bit number, passed on with no range check.
    if (const auto receiver = m_manager->roomReceiver())
        receiver->OnNetworkReport(level);
}

void IRoomEventOSX::OnNetworkBandwidth(uint32_t bpsSend, uint32_t bpsRecv)
{
    // Both values have the same type, so swapping send and receive would compile without
    // complaint.
    if (const auto receiver = m_manager->roomReceiver())
        receiver->OnNetworkBandwidth(bpsSend, bpsRecv);
}

void IRoomEventOSX::OnLottery(uint8_t code, const std::string &userList)
{
    if (const auto receiver = m_manager->roomReceiver())
        receiver->OnLottery(code, userList);
}

void IRoomEventOSX::OnRandomSelect(uint8_t code, const std::string &userlist)
{
    if (const auto receiver = m_manager->roomReceiver())
        receiver->OnRandomSelect(code, userlist);
}

void IRoomEventOSX::OnRoomWebLayoutChange(int32_t layout)
{
    if (const auto receiver = m_manager->roomReceiver())
        receiver->OnRoomWebLayoutChange(layout);
}

void IRoomEventOSX::OnRoomPushUserQuantity2WebChange(bool push)
{
    if (const auto receiver = m_manager->roomReceiver())
        receiver->OnRoomPushUserQuantity2WebChange(push);
}

void IRoomEventOSX::OnRoomPushUserList2WebChange(bool push)
{
    if (const auto receiver = m_manager->roomReceiver())
        receiver->OnRoomPushUserList2WebChange(push);
}

void IRoomEventOSX::OnLessonTimerPaused(bool paused)
{
    if (const auto receiver = m_manager->roomReceiver())
        receiver->OnLessonTimerPaused(paused);
}

void IRoomEventOSX::OnRoomRollcallAddNotify()
{
    if (const auto receiver = m_manager->roomReceiver())
        receiver->OnRoomRollcallAddNotify();
}

void IRoomEventOSX::OnSetRecordRemindInfo(bool result, bool bShow, uint32_t dwLastTime)
{
    // The two leading flags are both bool, so their order matters: first the result, then whether
    // to show.
    if (const auto receiver = m_manager->roomReceiver())
        receiver->OnSetRecordRemindInfo(result, bShow, dwLastTime);
}

void IRoomEventOSX::OnRoomClassAlarm(uint32_t time)
{
    if (const auto receiver = m_manager->roomReceiver())
        receiver->OnRoomClassAlarm(time);
}

void IRoomEventOSX::OnRoomClassReuninCmd()
{
    if (const auto receiver = m_manager->roomReceiver())
        receiver->OnRoomClassReuninCmd();
}

void IRoomEventOSX::OnRoomClassSeparateCmd()
{
    if (const auto receiver = m_manager->roomReceiver())
        receiver->OnRoomClassSeparateCmd();
}

void IRoomEventOSX::OnRoomSubClassUserNum(int32_t number)
{
    if (const auto receiver = m_manager->roomReceiver())
        receiver->OnRoomSubClassUserNum(number);
}

void IRoomEventOSX::OnRoomDBTDataPrepared()
{
    if (const auto receiver = m_manager->roomReceiver())
        receiver->OnRoomDBTDataPrepared();
}

void IRoomEventOSX::OnRoomAbsenceInfo(const std::vector<AbsenceInfo> &absences)
{
    // The list is passed on even when it is empty, so the receiver must cope with no entries.
    if (const auto receiver = m_manager->roomReceiver())
        receiver->OnRoomAbsenceInfo(absences);
}

void IRoomEventOSX::OnRoomSendAbsenceMessage(int32_t result)
{
    if (const auto receiver = m_manager->roomReceiver())
        receiver->OnRoomSendAbsenceMessage(result);
}

void IRoomEventOSX::OnRoomAbsenceEnable(bool enable)
{
    if (const auto receiver = m_manager->roomReceiver())
        receiver->OnRoomAbsenceEnable(enable);
}

void IRoomEventOSX::OnRoomBroadcastCmd(const std::map<std::string, std::string> &cmd)
{
    // The command map is passed on whole; no key is looked up or checked here.
    if (const auto receiver = m_manager->roomReceiver())
        receiver->OnRoomBroadcastCmd(cmd);
}

void IRoomEventOSX::OnRoomBroadcastCmdFrom(int64_t senderId,
                                           const std::map<std::string, std::string> &cmd)
{
    // Separate from the handler above, which has no sender. Neither calls the other, so one
    // callback from the library gives the receiver one event.
    if (const auto receiver = m_manager->roomReceiver())
        receiver->OnRoomBroadcastCmdFrom(senderId, cmd);
}

void IRoomEventOSX::OnLayoutSync(const LayoutInfo &layout)
{
    // The layout is only passed on; nothing here compares it with an earlier one, so repeats reach
    // the receiver too.
    if (const auto receiver = m_manager->roomReceiver())
        receiver->OnLayoutSync(layout);
}

void IRoomEventOSX::OnRoomPresentorChanged(int64_t userId)
{
    if (const auto receiver = m_manager->roomReceiver())
        receiver->OnRoomPresentorChanged(userId);
}

void IRoomEventOSX::OnRoomNeedSetPresentor()
{
    if (const auto receiver = m_manager->roomReceiver())
        receiver->OnRoomNeedSetPresentor();
}

void IRoomEventOSX::OnRoomNewEntranceBitData(uint32_t bits)
{
    // The bits go on as one unsigned number; no single bit is tested here.
    if (const auto receiver = m_manager->roomReceiver())
        receiver->OnRoomNewEntranceBitData(bits);
}

void IRoomEventOSX::OnVideoPacketRepNotice(bool repeat)
{
    if (const auto receiver = m_manager->roomReceiver())
        receiver->OnVideoPacketRepNotice(repeat);
}

void IRoomEventOSX::OnRoomNavigate(const std::string &url)
{
    // The address is passed on as received, without being parsed or opened here; what to do with
    // it is up to the receiver.
    if (const auto receiver = m_manager->roomReceiver())
        receiver->OnRoomNavigate(url);
}
