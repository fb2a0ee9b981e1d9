#pragma once

#include "frameworks/libPramoxOSX/include/RoomRecords.h"
#include "frameworks/libPramoxOSX/include/UserInfo.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Receiver of the room events (the room controller). Every method defaults to what an absent
// handler means: nothing, or NO for the settings questions. Called inside the heart beat, on the
// main thread; records are valid for the call only.
class roomDelegate
{
public:
    virtual ~roomDelegate() = default;

    virtual void OnInit(bool /*success*/) {}
    virtual void OnRoomJoin(int32_t /*result*/, int64_t /*userid*/, bool /*svrFailover*/) {}
    virtual void OnRoomLeave(int32_t /*reason*/) {}
    virtual void OnRoomReconnecting() {}
    virtual void OnRoomLock(bool /*locked*/) {}
    virtual void OnRoomPublish(STATE & /*state*/) {}
    virtual void OnRoomRecord(STATE & /*state*/) {}
    virtual void OnRoomData(const std::string & /*key*/, int64_t /*value*/) {}
    virtual void OnRoomDataKey(const std::string & /*key*/, const std::string & /*value*/) {}
    virtual void OnRoomUserJoin(const UserInfo * /*user*/) {}
    virtual void OnRoomUserUpdate(const UserInfo * /*user*/, int32_t /*updateFlag*/) {}
    virtual void OnRoomUserLeave(int64_t /*userId*/) {}
    virtual void OnRoomBroadcastMsg(const std::string & /*msg*/) {}
    virtual void OnRoomRollcall(int32_t /*value*/) {}
    virtual void OnRoomRollcallAck(int64_t /*userId*/) {}
    virtual void OnRoomHandup(int64_t /*userId*/, const std::string & /*data*/) {}
    virtual void OnRoomHanddown(int64_t /*userId*/) {}
    virtual void OnRoomSendLog() {}
    // The integer question hands over the value only; nothing is written back to the library.
    virtual bool OnSettingQuery(const std::string & /*key*/, int32_t /*val*/) { return false; }
    virtual bool OnSettingQuery(const std::string & /*key*/, std::string & /*valStr*/)
    {
        return false;
    }
    virtual bool OnSettingSet(const std::string & /*key*/, int32_t /*val*/) { return false; }
    virtual bool OnSettingSet(const std::string & /*key*/, const std::string & /*valStr*/)
    {
        return false;
    }
    virtual void OnUpgradeNotify(const std::string & /*info*/) {}
    virtual void OnNetworkReport(uint8_t /*code*/) {}
    virtual void OnNetworkBandwidth(uint32_t /*bpsSend*/, uint32_t /*bpsRecv*/) {}
    virtual void OnLottery(uint8_t /*code*/, const std::string & /*userList*/) {}
    virtual void OnRandomSelect(uint8_t /*code*/, const std::string & /*userlist*/) {}
    virtual void OnRoomWebLayoutChange(int32_t /*layout*/) {}
    virtual void OnRoomPushUserQuantity2WebChange(bool /*push*/) {}
    virtual void OnRoomPushUserList2WebChange(bool /*push*/) {}
    virtual void OnLessonTimerPaused(bool /*paused*/) {}
    virtual void OnRoomRollcallAddNotify() {}
    virtual void OnSetRecordRemindInfo(bool /*result*/, bool /*bShow*/, uint32_t /*dwLastTime*/) {}
    virtual void OnRoomClassAlarm(uint32_t /*time*/) {}
    virtual void OnRoomClassReuninCmd() {}
    virtual void OnRoomClassSeparateCmd() {}
    virtual void OnRoomSubClassUserNum(int32_t /*number*/) {}
    virtual void OnRoomDBTDataPrepared() {}
    virtual void OnRoomAbsenceInfo(const std::vector<AbsenceInfo> & /*absences*/) {}
    virtual void OnRoomSendAbsenceMessage(int32_t /*result*/) {}
    virtual void OnRoomAbsenceEnable(bool /*enable*/) {}
    virtual void OnRoomBroadcastCmd(const std::map<std::string, std::string> & /*cmd*/) {}
    // A command with the service's id of its sender; without a handler of its own it goes on
    // as OnRoomBroadcastCmd.
    virtual void OnRoomBroadcastCmdFrom(int64_t /*senderId*/,
                                        const std::map<std::string, std::string> &cmd)
    {
        OnRoomBroadcastCmd(cmd);
    }
    virtual void OnLayoutSync(const LayoutInfo & /*layout*/) {}
    virtual void OnRoomPresentorChanged(int64_t /*userId*/) {}
    virtual void OnRoomNeedSetPresentor() {}
    virtual void OnRoomNewEntranceBitData(uint32_t /*bits*/) {}
    virtual void OnVideoPacketRepNotice(bool /*repeat*/) {}
    virtual void OnRoomNavigate(const std::string & /*url*/) {}
};
