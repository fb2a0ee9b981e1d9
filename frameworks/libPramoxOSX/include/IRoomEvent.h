#pragma once

#include "frameworks/libPramoxOSX/include/RoomRecords.h"
#include "frameworks/libPramoxOSX/include/UserInfo.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Room events, delivered inside the client's heart beat, on the thread that calls it, in the
// order the class service sent them. Records passed are valid for the call only, except the
// UserInfo records, which stay where they are (see UserInfo).
class IRoomEvent
{
public:
    virtual ~IRoomEvent() = default;

    virtual void OnInit(bool success) = 0;
    // result: 0 joined; 1 refused (link invalid, not initialised); 2 the class is locked;
    // 7 this user was barred from the class. userid is the own id on success.
    virtual void OnRoomJoin(int32_t result, int64_t userid, bool svrFailover) = 0;
    // 0 left; 1 ejected by a teacher; 3 the class was ended; 5 the same user entered elsewhere.
    virtual void OnRoomLeave(int32_t reason) = 0;
    virtual void OnRoomReconnecting() = 0;
    virtual void OnRoomLock(bool locked) = 0;
    virtual void OnRoomPublish(STATE &state) = 0;
    virtual void OnRoomRecord(STATE &state) = 0;
    virtual void OnRoomData(const std::string &key, int64_t value) = 0;
    virtual void OnRoomDataKey(const std::string &key, const std::string &value) = 0;
    virtual void OnRoomUserJoin(const UserInfo *user) = 0;
    virtual void OnRoomUserUpdate(const UserInfo *user, int32_t updateFlag) = 0;
    // The record stays readable through getUserFromId while this event runs.
    virtual void OnRoomUserLeave(int64_t userId) = 0;
    virtual void OnRoomBroadcastMsg(const std::string &msg) = 0;
    virtual void OnRoomRollcall(int32_t duration) = 0;
    virtual void OnRoomRollcallAck(int64_t userId) = 0;
    virtual void OnRoomHandup(int64_t userId, const std::string &data) = 0;
    virtual void OnRoomHanddown(int64_t userId) = 0;
    virtual void OnRoomSendLog() = 0;
    virtual void OnRoomReserved1() = 0; // never sent
    virtual void OnRoomReserved2() = 0; // never sent
    virtual bool OnSettingQuery(const std::string &key, int32_t &val) = 0;
    virtual bool OnSettingQuery(const std::string &key, std::string &valStr) = 0;
    // Site settings: they follow the join answer (see IRoutine::Join).
    virtual bool OnSettingSet(const std::string &key, int32_t val) = 0;
    virtual bool OnSettingSet(const std::string &key, const std::string &valStr) = 0;
    virtual void OnUpgradeNotify(const std::string &info) = 0;
    virtual void OnNetworkReport(uint8_t level) = 0; // 0 worst … 100 best
    virtual void OnNetworkBandwidth(uint32_t bpsSend, uint32_t bpsRecv) = 0;
    // code: 1 begun, 2 ended, 3 cancelled; userList: the draw payload.
    virtual void OnLottery(uint8_t code, const std::string &userList) = 0;
    virtual void OnRandomSelect(uint8_t code, const std::string &userlist) = 0;
    virtual void OnRoomWebLayoutChange(int32_t layout) = 0;
    virtual void OnRoomPushUserQuantity2WebChange(bool push) = 0;
    virtual void OnRoomPushUserList2WebChange(bool push) = 0;
    virtual void OnLessonTimerPaused(bool paused) = 0;
    virtual void OnRoomReserved3() = 0; // never sent
    virtual void OnRoomRollcallAddNotify() = 0;
    virtual void OnSetRecordRemindInfo(bool result, bool bShow, uint32_t dwLastTime) = 0;
    virtual void OnRoomClassAlarm(uint32_t time) = 0;
    virtual void OnRoomClassReuninCmd() = 0;
    virtual void OnRoomClassSeparateCmd() = 0;
    virtual void OnRoomSubClassUserNum(int32_t number) = 0;
    virtual void OnRoomDBTDataPrepared() = 0;
    virtual void OnRoomAbsenceInfo(const std::vector<AbsenceInfo> &absences) = 0;
    virtual void OnRoomSendAbsenceMessage(int32_t result) = 0;
    virtual void OnRoomAbsenceEnable(bool enable) = 0;
    virtual void OnRoomBroadcastCmd(const std::map<std::string, std::string> &cmd) = 0;
    // The same command with the service's id of the user who sent it. The library delivers
    // commands through this one; the default hands the command on without the sender.
    virtual void OnRoomBroadcastCmdFrom(int64_t /*senderId*/,
                                        const std::map<std::string, std::string> &cmd)
    {
        OnRoomBroadcastCmd(cmd);
    }
    virtual void OnLayoutSync(const LayoutInfo &layout) = 0;
    virtual void OnRoomPresentorChanged(int64_t userId) = 0; // 0: nobody presents
    virtual void OnRoomNeedSetPresentor() = 0;
    // Bit n is (bits >> n) & 1, numbered as IRoutine::RoomNewEntranceBitSet numbers them.
    virtual void OnRoomNewEntranceBitData(uint32_t bits) = 0;
    virtual void OnVideoPacketRepNotice(bool repeat) = 0;
    virtual void OnRoomNavigate(const std::string &url) = 0;
};
