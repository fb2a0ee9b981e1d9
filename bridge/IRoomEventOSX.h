/*
 * Takes room callbacks through the IRoomEvent interface and connects them to the application by
 * way of one RoomManager pointer. Most callbacks are one-way notices that return nothing; the
 * setting queries and setters return a bool, so there the caller waits for an answer. The pointer
 * is the only data member, so no room state is cached here between calls. Because the class is
 * final and marks its callbacks override, a signature that drifts from the interface fails to
 * compile instead of silently going uncalled.
 */
#pragma once

#include "frameworks/libPramoxOSX/include/IRoomEvent.h"

// A forward declaration is enough because only a pointer is stored; code that calls into the
// manager has to include its full header.
class RoomManager;

// Forwards the library's room events to the facade's room receiver, on the heart-beat thread.
class IRoomEventOSX final : public IRoomEvent
{
public:
    explicit IRoomEventOSX(RoomManager *manager);

    void OnInit(bool success) override;
    void OnRoomJoin(int32_t result, int64_t userid, bool svrFailover) override;
    void OnRoomLeave(int32_t reason) override;
    void OnRoomReconnecting() override;
    void OnRoomLock(bool locked) override;
    // STATE comes as a non-const reference, here and in OnRoomRecord, so a change made during the
    // call reaches the caller's own object.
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
    // The reserved callbacks have empty bodies, so they end here and reach no receiver.
    void OnRoomReserved1() override {}
    void OnRoomReserved2() override {}
    // The type of the second argument picks the overload, int32_t or std::string. It is a
    // non-const reference, so the value travels back through it while the bool is returned
    // separately.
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
    void OnRoomReserved3() override {}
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

private:
    // Not owned: the class declares no destructor and holds a plain pointer, so the manager must
    // outlive the callbacks.
    RoomManager *m_manager;
};
