/*
 * Turns each bridge callback interface into an observer for tests: an overridden callback makes
 * one journal.add call with its own name as a string literal, then its parameters in declared
 * order. Callbacks that return a value derive it from journal.answer, read at the moment of the
 * call, so one number steers them all. The receivers keep no state beyond a reference to the
 * Journal, and several can share one; their calls then reach it in the order they happen, without
 * the receiver's class name. Callbacks with text to fill journal first and fill afterwards, so add
 * is given the text as the caller passed it.
 */
#pragma once

#include "bridge/AsDelegate.h"
#include "bridge/AudioDelegate.h"
#include "bridge/ChatDelegate.h"
#include "bridge/DocDelegate.h"
#include "bridge/FtDelegate.h"
#include "bridge/HongbaoDelegate.h"
#include "bridge/IAudioEngineSinkDelegate.h"
#include "bridge/IBhvRquestSinkDelegate.h"
#include "bridge/IMultimediaManagerDelegate.h"
#include "bridge/IRendererDelegate.h"
#include "bridge/IVideoPreviewSinkDelegate.h"
#include "bridge/LodDelegate.h"
#include "bridge/MedalPraiseDelegate.h"
#include "bridge/QaDelegate.h"
#include "bridge/RoomDelegate.h"
#include "bridge/VideoDelegate.h"
#include "bridge/VoteDelegate.h"
#include "bridge/tests/Describe.h"

#include <string>

// Receivers that write down every message they get, with its arguments, into one journal and
// answer with the journal's answer. Texts they are asked to fill become "filled".

namespace recording {

// Replaces the whole string, so whatever the caller passed is lost; callbacks must therefore call
// journal.add before this. A text of "abc" comes back as "filled", which shows a test that the
// reference reached the receiver. A test that passes in "filled" itself could not see any
// difference.
inline void fillText(std::string &text)
{
    text = "filled";
}

// The camera enumerator a recording preview receiver hands out.
inline IAvDeviceEnum *someEnumerator()
{
    // Declared inside the function because callers need only the IAvDeviceEnum interface. It
    // describes an empty device list, whatever number of devices journal.answer makes the
    // receivers report.
    struct NoCameras : IAvDeviceEnum
    {
        int32_t Count() override { return 0; }
        // Refuses every index, in keeping with a Count of 0, and leaves both strings untouched;
        // fillText is not used here.
        bool GetDevice(int32_t, std::string &, std::string &) override { return false; }
    };
    // One object serves all callers and lives until the program ends, so the returned pointer does
    // not dangle and must not be deleted. Because the function is inline, all translation units
    // share this same object, and a test may compare the pointer with a second call of
    // someEnumerator.
    static NoCameras enumerator;
    return &enumerator;
}

// Only the four setting callbacks here return a value; the rest just journal. The names are plain
// literals, so renaming a callback in roomDelegate makes override fail to compile here, but the
// string has to be changed by hand along with it.
class RecordingRoomDelegate : public roomDelegate
{
public:
    // In the initializer, the first journal is the member and the one in brackets is the parameter
    // of the same name. The constructor is explicit, so a Journal is not silently converted into a
    // receiver.
    explicit RecordingRoomDelegate(Journal &journal)
        : journal(journal)
    {}

    void OnInit(bool success) override { journal.add("OnInit", success); }

    void OnRoomJoin(int32_t result, int64_t userid, bool svrFailover) override
    {
        journal.add("OnRoomJoin", result, userid, svrFailover);
    }

    void OnRoomLeave(int32_t reason) override { journal.add("OnRoomLeave", reason); }

    void OnRoomReconnecting() override { journal.add("OnRoomReconnecting"); }

    void OnRoomLock(bool locked) override { journal.add("OnRoomLock", locked); }

    // state is a non-const reference, yet this method assigns nothing to it; unlike the text
    // parameter of OnSettingQuery, it is only handed to the journal.
    void OnRoomPublish(STATE &state) override { journal.add("OnRoomPublish", state); }

    void OnRoomRecord(STATE &state) override { journal.add("OnRoomRecord", state); }

    void OnRoomData(const std::string &key, int64_t value) override
    {
        journal.add("OnRoomData", key, value);
    }

    void OnRoomDataKey(const std::string &key, const std::string &value) override
    {
        journal.add("OnRoomDataKey", key, value);
    }

    // The pointer itself is passed on and not dereferenced here, so coping with a null user is
    // left to journal.add. The same goes for the other callbacks that take pointers.
    void OnRoomUserJoin(const UserInfo *user) override { journal.add("OnRoomUserJoin", user); }

    void OnRoomUserUpdate(const UserInfo *user, int32_t updateFlag) override
    {
        journal.add("OnRoomUserUpdate", user, updateFlag);
    }

    void OnRoomUserLeave(int64_t userId) override { journal.add("OnRoomUserLeave", userId); }

    void OnRoomBroadcastMsg(const std::string &msg) override
    {
        journal.add("OnRoomBroadcastMsg", msg);
    }

    void OnRoomRollcall(int32_t value) override { journal.add("OnRoomRollcall", value); }

    void OnRoomRollcallAck(int64_t userId) override { journal.add("OnRoomRollcallAck", userId); }

    void OnRoomHandup(int64_t userId, const std::string &data) override
    {
        journal.add("OnRoomHandup", userId, data);
    }

    void OnRoomHanddown(int64_t userId) override { journal.add("OnRoomHanddown", userId); }

    void OnRoomSendLog() override { journal.add("OnRoomSendLog"); }

    // Any non-zero answer counts as true: 0 gives false, while 1, 7 and -1 all give true. The
    // string overload below journals the same name, so a test tells the two apart by the second
    // argument, a number here and a text there.
    bool OnSettingQuery(const std::string &key, int32_t val) override
    {
        journal.add("OnSettingQuery", key, val);
        return journal.answer != 0;
    }

    bool OnSettingQuery(const std::string &key, std::string &valStr) override
    {
        // Must stay ahead of fillText. In the other order the journal would be given "filled" for
        // each query and the text the caller sent in would be lost.
        journal.add("OnSettingQuery", key, valStr);
        fillText(valStr);
        // The answer does not decide whether the text is filled: with an answer of 0 the caller
        // gets false and still finds "filled" in valStr.
        return journal.answer != 0;
    }

    bool OnSettingSet(const std::string &key, int32_t val) override
    {
        journal.add("OnSettingSet", key, val);
        return journal.answer != 0;
    }

    // Here the text is const input, so nothing is filled and the boolean is the only thing the
    // caller gets back. As with the queries, both OnSettingSet overloads share one journal name.
    bool OnSettingSet(const std::string &key, const std::string &valStr) override
    {
        journal.add("OnSettingSet", key, valStr);
        return journal.answer != 0;
    }

    void OnUpgradeNotify(const std::string &info) override { journal.add("OnUpgradeNotify", info); }

    // code is handed over as uint8_t, without widening. On common platforms that is a character
    // type, so the way it appears in an entry rests on how the journal treats that type; casting
    // it here could change the entries tests compare against.
    void OnNetworkReport(uint8_t code) override { journal.add("OnNetworkReport", code); }

    void OnNetworkBandwidth(uint32_t bpsSend, uint32_t bpsRecv) override
    {
        journal.add("OnNetworkBandwidth", bpsSend, bpsRecv);
    }

    void OnLottery(uint8_t code, const std::string &userList) override
    {
        journal.add("OnLottery", code, userList);
    }

    void OnRandomSelect(uint8_t code, const std::string &userlist) override
    {
        journal.add("OnRandomSelect", code, userlist);
    }

    void OnRoomWebLayoutChange(int32_t layout) override
    {
        journal.add("OnRoomWebLayoutChange", layout);
    }

    void OnRoomPushUserQuantity2WebChange(bool push) override
    {
        journal.add("OnRoomPushUserQuantity2WebChange", push);
    }

    void OnRoomPushUserList2WebChange(bool push) override
    {
        journal.add("OnRoomPushUserList2WebChange", push);
    }

    void OnLessonTimerPaused(bool paused) override { journal.add("OnLessonTimerPaused", paused); }

    void OnRoomRollcallAddNotify() override { journal.add("OnRoomRollcallAddNotify"); }

    void OnSetRecordRemindInfo(bool result, bool bShow, uint32_t dwLastTime) override
    {
        journal.add("OnSetRecordRemindInfo", result, bShow, dwLastTime);
    }

    void OnRoomClassAlarm(uint32_t time) override { journal.add("OnRoomClassAlarm", time); }

    void OnRoomClassReuninCmd() override { journal.add("OnRoomClassReuninCmd"); }

    void OnRoomClassSeparateCmd() override { journal.add("OnRoomClassSeparateCmd"); }

    void OnRoomSubClassUserNum(int32_t number) override
    {
        journal.add("OnRoomSubClassUserNum", number);
    }

    void OnRoomDBTDataPrepared() override { journal.add("OnRoomDBTDataPrepared"); }

    // The whole vector goes in as one argument. journal.add has to accept each type used as a
    // callback parameter, so a callback with a new structure or container compiles only once the
    // journal can take it.
    void OnRoomAbsenceInfo(const std::vector<AbsenceInfo> &absences) override
    {
        journal.add("OnRoomAbsenceInfo", absences);
    }

    void OnRoomSendAbsenceMessage(int32_t result) override
    {
        journal.add("OnRoomSendAbsenceMessage", result);
    }

    void OnRoomAbsenceEnable(bool enable) override { journal.add("OnRoomAbsenceEnable", enable); }

    // The map is passed as a single argument too. A std::map iterates in key order, so the order
    // in which the sender inserted the pairs cannot be seen from it.
    void OnRoomBroadcastCmd(const std::map<std::string, std::string> &cmd) override
    {
        journal.add("OnRoomBroadcastCmd", cmd);
    }

    void OnLayoutSync(const LayoutInfo &layout) override { journal.add("OnLayoutSync", layout); }

    void OnRoomPresentorChanged(int64_t userId) override
    {
        journal.add("OnRoomPresentorChanged", userId);
    }

    void OnRoomNeedSetPresentor() override { journal.add("OnRoomNeedSetPresentor"); }

    void OnRoomNewEntranceBitData(uint32_t bits) override
    {
        journal.add("OnRoomNewEntranceBitData", bits);
    }

    void OnVideoPacketRepNotice(bool repeat) override
    {
        journal.add("OnVideoPacketRepNotice", repeat);
    }

    void OnRoomNavigate(const std::string &url) override { journal.add("OnRoomNavigate", url); }

    // A reference, not a copy: the Journal must outlive the receiver, and the receiver sees
    // changes to answer at once. A reference member also rules out copy assignment, while a
    // copy-constructed receiver would write to the same Journal.
    Journal &journal;
};

// Every callback here returns void, so journal.answer has no effect on this receiver; what a test
// can check is the entries alone.
class RecordingChatDelegate : public chatDelegate
{
public:
    explicit RecordingChatDelegate(Journal &journal)
        : journal(journal)
    {}

    void OnChatJoinConfirm(bool success) override { journal.add("OnChatJoinConfirm", success); }

    void OnChatEnable(bool enable) override { journal.add("OnChatEnable", enable); }

    void OnChatEmotionIconUpdate(const std::string &info) override
    {
        journal.add("OnChatEmotionIconUpdate", info);
    }

    // userName, msg, rich and msgID are all strings, the last three side by side. Swapping them in
    // the add call would still compile and would only show up as entries with values in the wrong
    // place, so keep the order of the parameter list.
    void OnChatMessage(int64_t userId,
                       uint32_t role,
                       const std::string &userName,
                       int32_t msgType,
                       const std::string &msg,
                       const std::string &rich,
                       const std::string &msgID) override
    {
        journal.add("OnChatMessage", userId, role, userName, msgType, msg, rich, msgID);
    }

    void OnChatCensor(int64_t userId) override { journal.add("OnChatCensor", userId); }

    void OnChatCensorStrmsgID(const std::string &msgID) override
    {
        journal.add("OnChatCensorStrmsgID", msgID);
    }

    void OnChatSendState(const std::string &msgID, int32_t state) override
    {
        journal.add("OnChatSendState", msgID, state);
    }

    Journal &journal;
};

// Records document events without keeping any document state. An event for a docId that was never
// opened, or a second close of the same one, is journaled like any other, so checking that a
// sequence makes sense is up to the test.
class RecordingDocDelegate : public docDelegate
{
public:
    explicit RecordingDocDelegate(Journal &journal)
        : journal(journal)
    {}

    void OnDocJoinConfirm(bool success) override { journal.add("OnDocJoinConfirm", success); }

    void OnDocOpened(RtDocument *doc) override { journal.add("OnDocOpened", doc); }

    void OnDocClosed(uint32_t docId) override { journal.add("OnDocClosed", docId); }

    void OnDocGotoPage(uint32_t docId, uint32_t pageId, int32_t step) override
    {
        journal.add("OnDocGotoPage", docId, pageId, step);
    }

    void OnDocSavedOnServer(uint32_t docId, bool bRet, bool savedByMyself) override
    {
        journal.add("OnDocSavedOnServer", docId, bRet, savedByMyself);
    }

    // Three booleans follow each other, and the compiler cannot notice if they are mixed up. A
    // call with 5, true, false, true must be journaled in just that order: the result flag bRet,
    // then bPublish, then publishByMyself.
    void OnDocPublish(uint32_t docId, bool bRet, bool bPublish, bool publishByMyself) override
    {
        journal.add("OnDocPublish", docId, bRet, bPublish, publishByMyself);
    }

    void OnDocPageReady(uint32_t docId, RtPage *pPage) override
    {
        journal.add("OnDocPageReady", docId, pPage);
    }

    // The annotation is passed as a pointer to its base type RtAnnoBase, so telling one kind of
    // annotation from another is not done here.
    void OnDocReceiveAnno(uint32_t docId, uint32_t pageId, RtAnnoBase *pAnno) override
    {
        journal.add("OnDocReceiveAnno", docId, pageId, pAnno);
    }

    void OnDocRemoveAnno(uint32_t docId, uint32_t pageId, int64_t llAnnoId) override
    {
        journal.add("OnDocRemoveAnno", docId, pageId, llAnnoId);
    }

    void OnDocRename(uint32_t docId, const std::string &strName) override
    {
        journal.add("OnDocRename", docId, strName);
    }

    // All four numbers have the same type, so position alone gives them meaning: the first
    // document and page, then the pair marked New. A call with 1, 4, 1, 5 keeps document 1 and
    // goes from page 4 to page 5.
    void
    OnPageChanged(uint32_t docId, uint32_t pageId, uint32_t docIdNew, uint32_t pageIdNew) override
    {
        journal.add("OnPageChanged", docId, pageId, docIdNew, pageIdNew);
    }

    void OnDocPageStartRequest(uint32_t docId, uint32_t pageId) override
    {
        journal.add("OnDocPageStartRequest", docId, pageId);
    }

    void OnDocUploadStatus(const std::string &file, int32_t nStatus, int32_t percent) override
    {
        journal.add("OnDocUploadStatus", file, nStatus, percent);
    }

    void OnDocExtInfo(uint32_t docId, const std::string &extInfo) override
    {
        journal.add("OnDocExtInfo", docId, extInfo);
    }

    Journal &journal;
};

// None of these callbacks returns a value. Levels and volumes are passed on as they come, with no
// clamping or scaling, so a test sees the exact number the bridge delivered, up to 65535 for
// uint16_t.
class RecordingAudioDelegate : public audioDelegate
{
public:
    explicit RecordingAudioDelegate(Journal &journal)
        : journal(journal)
    {}

    void OnAudioJoinConfirm(bool success) override { journal.add("OnAudioJoinConfirm", success); }

    void OnAudioMicAvailable(bool available) override
    {
        journal.add("OnAudioMicAvailable", available);
    }

    void OnAudioMicOpened() override { journal.add("OnAudioMicOpened"); }

    void OnAudioMicClosed() override { journal.add("OnAudioMicClosed"); }

    void OnAudioMicLevel(uint16_t level) override { journal.add("OnAudioMicLevel", level); }

    void OnAudioMicVolume(uint16_t volume) override { journal.add("OnAudioMicVolume", volume); }

    void OnAudioSpeakerAvailable(bool available) override
    {
        journal.add("OnAudioSpeakerAvailable", available);
    }

    void OnAudioSpeakerOpened() override { journal.add("OnAudioSpeakerOpened"); }

    void OnAudioSpeakerClosed() override { journal.add("OnAudioSpeakerClosed"); }

    void OnAudioSpeakerLevel(uint16_t level) override { journal.add("OnAudioSpeakerLevel", level); }

    // Shares its journal name with the overload above. An entry for level 30 of user 8 carries two
    // arguments, while the overload without a user carries only the 30, so tests have to compare
    // arguments as well as names.
    void OnAudioSpeakerLevel(uint16_t level, int64_t userId) override
    {
        journal.add("OnAudioSpeakerLevel", level, userId);
    }

    void OnAudioSpeakerVolume(uint16_t volume) override
    {
        journal.add("OnAudioSpeakerVolume", volume);
    }

    void OnAudioStreamPlayStatus(int32_t status) override
    {
        journal.add("OnAudioStreamPlayStatus", status);
    }

    Journal &journal;
};

// Combines plain notifications with capture callbacks that must reply. A single answer drives them
// all: with 2, starting and stopping capture return true and the device count is 2; with 0, they
// return false and the count is 0.
class RecordingVideoDelegate : public videoDelegate
{
public:
    explicit RecordingVideoDelegate(Journal &journal)
        : journal(journal)
    {}

    void OnVideoJoinConfirm(int32_t result) override { journal.add("OnVideoJoinConfirm", result); }

    // The spelling has to match videoDelegate, or override would not compile, and the literal
    // repeats it letter for letter. Tests must look for the name in this spelling.
    void OnVideoCameraAvailiable(bool available) override
    {
        journal.add("OnVideoCameraAvailiable", available);
    }

    void OnVideoCameraOpened() override { journal.add("OnVideoCameraOpened"); }

    void OnVideoCameraClosed() override { journal.add("OnVideoCameraClosed"); }

    void OnVideoJoin(const UserInfo *user) override { journal.add("OnVideoJoin", user); }

    void OnVideoLeave(int64_t userId) override { journal.add("OnVideoLeave", userId); }

    void OnVideoActived(const UserInfo *user, bool bActived) override
    {
        journal.add("OnVideoActived", user, bActived);
    }

    void OnVideoDisplay(const UserInfo *user) override { journal.add("OnVideoDisplay", user); }

    void OnVideoUndisplay(int64_t userId) override { journal.add("OnVideoUndisplay", userId); }

    void OnVideoSyncDisplay(bool sync, const std::vector<int64_t> &users) override
    {
        journal.add("OnVideoSyncDisplay", sync, users);
    }

    // The frame pointer and its length are two separate arguments, with the length last. This
    // method neither copies nor reads the pixels and does not check iLen against width, height or
    // format.
    void OnVideoData4Render(int64_t userId,
                            int32_t nWidth,
                            int32_t nHeight,
                            uint32_t dwFrameFormat,
                            float fDisplayRatio,
                            const uint8_t *pData,
                            int32_t iLen) override
    {
        journal.add("OnVideoData4Render",
                    userId,
                    nWidth,
                    nHeight,
                    dwFrameFormat,
                    fDisplayRatio,
                    pData,
                    iLen);
    }

    // sink is only journaled: no frame is delivered to it from here, even when the return value is
    // true. A test that needs frames has to push them into the sink itself.
    bool OnVideoStartCaptureVideo(IVideoDataSink *sink,
                                  const std::string &strUniqueName,
                                  int32_t width,
                                  int32_t height,
                                  int32_t fps) override
    {
        journal.add("OnVideoStartCaptureVideo", sink, strUniqueName, width, height, fps);
        return journal.answer != 0;
    }

    bool OnVideoStopCaptureVideo() override
    {
        journal.add("OnVideoStopCaptureVideo");
        return journal.answer != 0;
    }

    // Uses the answer as a number instead of a yes or no, so 3 means three devices and -1 is
    // returned as -1. The cast narrows to int32_t, so an answer outside that range would not come
    // back unchanged.
    int32_t OnVideoNumberOfCaptureDevices() override
    {
        journal.add("OnVideoNumberOfCaptureDevices");
        return static_cast<int32_t>(journal.answer);
    }

    // index is journaled but not compared with the device count. With an answer of 2, asking for
    // index 9 still returns true, and both names become "filled", so all devices look alike to the
    // caller.
    bool
    OnVideoGetDevice(int32_t index, std::string &strShortName, std::string &strUniqueName) override
    {
        // Comes before both fillText calls so that the journal is given the two names as the
        // caller passed them in.
        journal.add("OnVideoGetDevice", index, strShortName, strUniqueName);
        fillText(strShortName);
        fillText(strUniqueName);
        return journal.answer != 0;
    }

    Journal &journal;
};

// Six of the vote callbacks take the same group and optUser pair, so their entries can differ in
// nothing but the name. A literal copied wrongly from a neighbour would compile and make one event
// pass for another.
class RecordingVoteDelegate : public voteDelegate
{
public:
    explicit RecordingVoteDelegate(Journal &journal)
        : journal(journal)
    {}

    void OnVoteJoinConfirm(bool success) override { journal.add("OnVoteJoinConfirm", success); }

    void OnVoteAdd(const CVoteGroup &group, int64_t optUser) override
    {
        journal.add("OnVoteAdd", group, optUser);
    }

    void OnVoteDel(const CVoteGroup &group, int64_t optUser) override
    {
        journal.add("OnVoteDel", group, optUser);
    }

    void OnVotePublish(const CVoteGroup &group, int64_t optUser) override
    {
        journal.add("OnVotePublish", group, optUser);
    }

    void OnVotePublishResult(const CVoteGroup &group, int64_t optUser) override
    {
        journal.add("OnVotePublishResult", group, optUser);
    }

    void OnVoteSubmit(const CVoteGroup &group, int64_t optUser) override
    {
        journal.add("OnVoteSubmit", group, optUser);
    }

    void OnVoteDeadline(const CVoteGroup &group, int64_t optUser) override
    {
        journal.add("OnVoteDeadline", group, optUser);
    }

    // The address arrives as a QString, where the other receivers in this header take std::string.
    // It is passed on unconverted, so the journal must accept the Qt type as well.
    void OnVotePostUrl(const QString &url, int64_t optUser) override
    {
        journal.add("OnVotePostUrl", url, optUser);
    }

    void OnVoteClose() override { journal.add("OnVoteClose"); }

    void OnCardPublish(int32_t type, const CardItemList &items, int32_t timeout) override
    {
        journal.add("OnCardPublish", type, items, timeout);
    }

    // totalSubmitted is journaled as a number of its own and is not compared with the contents of
    // items, so a mismatch between the two reaches the test unaltered.
    void
    OnCardResultPublish(int32_t type, int32_t totalSubmitted, const CardResultList &items) override
    {
        journal.add("OnCardResultPublish", type, totalSubmitted, items);
    }

    void OnCardSubmit(int64_t userId, const CardIdList &itemIds) override
    {
        journal.add("OnCardSubmit", userId, itemIds);
    }

    void OnCardEnd() override { journal.add("OnCardEnd"); }

    Journal &journal;
};

// Six callbacks hand over the same kind of LiveodItem pointer, which makes the name the only sign
// of which playback event took place. The receiver does not keep the pointer in a member and does
// not free the item.
class RecordingLodDelegate : public lodDelegate
{
public:
    explicit RecordingLodDelegate(Journal &journal)
        : journal(journal)
    {}

    void OnLodJoinConfirm(bool success) override { journal.add("OnLodJoinConfirm", success); }

    void OnLodFailed(const std::string &error) override { journal.add("OnLodFailed", error); }

    void OnLodStart(LiveodItem *item) override { journal.add("OnLodStart", item); }

    void OnLodSkip(LiveodItem *item) override { journal.add("OnLodSkip", item); }

    void OnLodPause(LiveodItem *item) override { journal.add("OnLodPause", item); }

    void OnLodStop(LiveodItem *item) override { journal.add("OnLodStop", item); }

    void OnLodPlaying(LiveodItem *item) override { journal.add("OnLodPlaying", item); }

    void OnLodResourceAdd(LiveodItem *item) override { journal.add("OnLodResourceAdd", item); }

    // Takes the id text and not an item, unlike OnLodResourceAdd. A test that pairs an add with
    // its removal has to compare this id with the one it gave the item.
    void OnLodResourceRemove(const std::string &id) override
    {
        journal.add("OnLodResourceRemove", id);
    }

    Journal &journal;
};

class RecordingAsDelegate : public asDelegate
{
public:
    explicit RecordingAsDelegate(Journal &journal)
        : journal(journal)
    {}

    void OnAsJoinConfirm(bool success) override { journal.add("OnAsJoinConfirm", success); }

    void OnAsBegin(int64_t userId) override { journal.add("OnAsBegin", userId); }

    // data and dataLen stand next to each other, but nothing here checks that dataLen fits width
    // and height. The buffer is not changed by this method.
    void OnAsData(const uint8_t *data, uint32_t dataLen, int32_t width, int32_t height) override
    {
        journal.add("OnAsData", data, dataLen, width, height);
    }

    void OnAsEnd() override { journal.add("OnAsEnd"); }

    void OnDsBegin(int64_t userId) override { journal.add("OnDsBegin", userId); }

    void OnDsEnd() override { journal.add("OnDsEnd"); }

    // Of the three output parameters only data gets a new value from this method. width and height
    // are passed to the journal as pointers and no size is assigned through them, so a test should
    // set both variables before the call if it reads them later.
    bool OnAsCaptureData(std::string &data, int32_t *width, int32_t *height, void *sign) override
    {
        // Called while data still holds the caller's text; the next line overwrites it.
        journal.add("OnAsCaptureData", data, width, height, sign);
        fillText(data);
        return journal.answer != 0;
    }

    // sign is an untyped pointer that is passed on without a cast, so a test can check that the
    // value it supplied came through the bridge unchanged.
    bool OnAsPushModeForceKey(void *sign) override
    {
        journal.add("OnAsPushModeForceKey", sign);
        return journal.answer != 0;
    }

    Journal &journal;
};

// Replies and notifications are journaled alike. Lists and grab details arrive as ready-made texts
// and are passed on unparsed, so an empty or malformed text is recorded and not rejected.
class RecordingHongbaoDelegate : public HongbaoDelegate
{
public:
    explicit RecordingHongbaoDelegate(Journal &journal)
        : journal(journal)
    {}

    void OnHongbaoCreate(int32_t result, const std::string &hongbaoId) override
    {
        journal.add("OnHongbaoCreate", result, hongbaoId);
    }

    // A failed request is recorded in the same way as a successful one: result does not decide
    // whether money is journaled, so an entry can hold an error code together with an amount.
    void OnHongbaoGrabHongbao(int32_t result, const std::string &hongbaoId, uint32_t money) override
    {
        journal.add("OnHongbaoGrabHongbao", result, hongbaoId, money);
    }

    void OnHongbaoQueryHongbaoList(const std::string &list) override
    {
        journal.add("OnHongbaoQueryHongbaoList", list);
    }

    void OnHongbaoQueryHongbaoGrabList(const std::string &hongbaoId,
                                       const std::string &grabs) override
    {
        journal.add("OnHongbaoQueryHongbaoGrabList", hongbaoId, grabs);
    }

    void OnHongbaoQuerySelfGrabList(const std::string &list) override
    {
        journal.add("OnHongbaoQuerySelfGrabList", list);
    }

    void OnHongbaoQueryBalance(int32_t result, uint32_t balance) override
    {
        journal.add("OnHongbaoQueryBalance", result, balance);
    }

    void OnHongbaoComingNotify(const std::string &hongbaoId) override
    {
        journal.add("OnHongbaoComingNotify", hongbaoId);
    }

    // The type number comes last, after the two texts. Both texts are plain strings, so their
    // order, id first and details second, is something the compiler cannot guard.
    void OnHongbaoGrabbedNotify(const std::string &hongbaoId,
                                const std::string &grabInfo,
                                int32_t hongbaoType) override
    {
        journal.add("OnHongbaoGrabbedNotify", hongbaoId, grabInfo, hongbaoType);
    }

    void OnTipQueryTotalAmount(int32_t result, uint32_t dwAmount) override
    {
        journal.add("OnTipQueryTotalAmount", result, dwAmount);
    }

    void OnTipQueryTopList(int32_t result, const std::string &tips) override
    {
        journal.add("OnTipQueryTopList", result, tips);
    }

    void OnTipComingNotify(const std::string &tip, uint32_t totalAmount) override
    {
        journal.add("OnTipComingNotify", tip, totalAmount);
    }

    Journal &journal;
};

// Setting, getting, sending and batch sending all share the parameters result, strPraiseType and
// userinfo. Only the literal name separates their entries, so each one must match its own method
// exactly.
class RecordingMedalPraiseDelegate : public MedalPraiseDelegate
{
public:
    explicit RecordingMedalPraiseDelegate(Journal &journal)
        : journal(journal)
    {}

    void OnSetPraiseInfo(int32_t result,
                         const std::string &strPraiseType,
                         const CPraiseUserInfo &userinfo) override
    {
        journal.add("OnSetPraiseInfo", result, strPraiseType, userinfo);
    }

    void OnGetPraiseInfo(int32_t result,
                         const std::string &strPraiseType,
                         const CPraiseUserInfo &userinfo) override
    {
        journal.add("OnGetPraiseInfo", result, strPraiseType, userinfo);
    }

    void OnSendPraise(int32_t result,
                      const std::string &strPraiseType,
                      const CPraiseUserInfo &userinfo) override
    {
        journal.add("OnSendPraise", result, strPraiseType, userinfo);
    }

    void
    OnGetPraiseTotal(int32_t result, const std::string &strPraiseType, uint32_t dwTotle) override
    {
        journal.add("OnGetPraiseTotal", result, strPraiseType, dwTotle);
    }

    // The list is passed whole, in the order the bridge built it, and result has no influence: an
    // empty list is still journaled, with the list as its third argument.
    void OnGetPraiseRecvList(int32_t result,
                             const std::string &strPraiseType,
                             const std::list<CPraiseInfo> &praises) override
    {
        journal.add("OnGetPraiseRecvList", result, strPraiseType, praises);
    }

    // Two pairs here can be swapped without a compile error: userID with toUserID, and
    // srcPraiseInfo with dstPraiseInfo. For a praise from user 7 to user 9, the entry has to give
    // 7 before 9 and the source information before the destination information.
    void OnSendPraiseNotify(const std::string &strPraiseType,
                            int64_t userID,
                            int64_t toUserID,
                            uint32_t time,
                            const CPraiseUserInfo &srcPraiseInfo,
                            const CPraiseUserInfo &dstPraiseInfo,
                            const std::string &strComment,
                            int32_t nAction) override
    {
        journal.add("OnSendPraiseNotify",
                    strPraiseType,
                    userID,
                    toUserID,
                    time,
                    srcPraiseInfo,
                    dstPraiseInfo,
                    strComment,
                    nAction);
    }

    void OnSendPraiseBatch(int32_t result,
                           const std::string &strPraiseType,
                           const CPraiseUserInfo &userinfo) override
    {
        journal.add("OnSendPraiseBatch", result, strPraiseType, userinfo);
    }

    Journal &journal;
};

// None of the callbacks returns a value, and the question is journaled as the text received,
// without being parsed. Nothing ties the callbacks together, so a question is recorded even after
// a settings update that reports bQAEnable as false.
class RecordingQaDelegate : public qaDelegate
{
public:
    explicit RecordingQaDelegate(Journal &journal)
        : journal(journal)
    {}

    void OnQaJoinConfirm(bool success) override { journal.add("OnQaJoinConfirm", success); }

    // The two flags are adjacent booleans; automatic publishing comes first and the general switch
    // second. A call with 0, true, false therefore means result 0, publishing on and the switch
    // off.
    void OnQaSettingUpdate(int32_t result, bool bAutoPublishQuestion, bool bQAEnable) override
    {
        journal.add("OnQaSettingUpdate", result, bAutoPublishQuestion, bQAEnable);
    }

    void OnQaQuestion(const std::string &question, int32_t state) override
    {
        journal.add("OnQaQuestion", question, state);
    }

    Journal &journal;
};

// Keeps no table of files: progress for an unknown fileId, or a second removal of the same one,
// gives one more journal call. maxSingleSize is likewise recorded but not held against the sizes
// of new files.
class RecordingFtDelegate : public FtDelegate
{
public:
    explicit RecordingFtDelegate(Journal &journal)
        : journal(journal)
    {}

    void OnFtJoinConfirm(bool success) override { journal.add("OnFtJoinConfirm", success); }

    void OnFtSettingUpdate(bool enable, uint32_t maxSingleSize) override
    {
        journal.add("OnFtSettingUpdate", enable, maxSingleSize);
    }

    void OnFtNewFile(uint32_t fileId,
                     const std::string &fileName,
                     uint32_t fileSize,
                     int64_t fileOwner) override
    {
        journal.add("OnFtNewFile", fileId, fileName, fileSize, fileOwner);
    }

    void OnFtRemoveFile(uint32_t fileId) override { journal.add("OnFtRemoveFile", fileId); }

    // Upload and download progress have identical parameters, so the name alone shows the
    // direction. percent is signed and passed on without a range check, which means that a value
    // such as -1 or 120 would be visible to a test.
    void OnFtUploadProgress(uint32_t fileId, int32_t percent) override
    {
        journal.add("OnFtUploadProgress", fileId, percent);
    }

    void OnFtDownloadProgress(uint32_t fileId, int32_t percent) override
    {
        journal.add("OnFtDownloadProgress", fileId, percent);
    }

    Journal &journal;
};

// Devices are passed on as pointers and not kept in a member, so this receiver has no say in how
// long an IDevice lives. None of its callbacks returns a value.
class RecordingIMultimediaManagerDelegate : public IMultimediaManagerDelegate
{
public:
    explicit RecordingIMultimediaManagerDelegate(Journal &journal)
        : journal(journal)
    {}

    void OnDeviceAdd(IDevice *device) override { journal.add("OnDeviceAdd", device); }

    void OnDeviceRemove(IDevice *device) override { journal.add("OnDeviceRemove", device); }

    void OnMicLevelIndication(uint16_t level) override
    {
        journal.add("OnMicLevelIndication", level);
    }

    // RecordingIAudioEngineSinkDelegate journals this same name, but with a second argument for
    // the volume. When both write to one Journal, the number of arguments is what tells their
    // entries apart.
    void OnSpeakerLevelIndication(uint16_t level) override
    {
        journal.add("OnSpeakerLevelIndication", level);
    }

    void OnTestMicStop() override { journal.add("OnTestMicStop"); }

    Journal &journal;
};

// Two callbacks that read a default device name answer through a string reference; everything else
// is a one-way notification. As all return void, journal.answer plays no part.
class RecordingIAudioEngineSinkDelegate : public IAudioEngineSinkDelegate
{
public:
    explicit RecordingIAudioEngineSinkDelegate(Journal &journal)
        : journal(journal)
    {}

    void OnMicLevelIndicationVolume(uint16_t volume) override
    {
        journal.add("OnMicLevelIndicationVolume", volume);
    }

    void OnSpeakerLevelIndication(uint32_t level, uint16_t wVolume) override
    {
        journal.add("OnSpeakerLevelIndication", level, wVolume);
    }

    void OnSpeakerAverageLevelIndication(uint16_t level) override
    {
        journal.add("OnSpeakerAverageLevelIndication", level);
    }

    void OnSpeakerVolumeIndication(uint16_t volume) override
    {
        journal.add("OnSpeakerVolumeIndication", volume);
    }

    void OnMicVolumeIndication(uint16_t volume) override
    {
        journal.add("OnMicVolumeIndication", volume);
    }

    void OnSpeakerDeviceStatusNotify(uint16_t status) override
    {
        journal.add("OnSpeakerDeviceStatusNotify", status);
    }

    void OnMicDeviceStatusNotify(uint16_t status) override
    {
        journal.add("OnMicDeviceStatusNotify", status);
    }

    void OnSaveDefMicDeviceName(const std::string &name) override
    {
        journal.add("OnSaveDefMicDeviceName", name);
    }

    // The string is the whole reply, since there is no return value to signal failure. The caller
    // gets "filled" on each call, even after OnSaveDefMicDeviceName was given another name,
    // because saved names are not remembered.
    void OnReadDefMicDeviceName(std::string &name) override
    {
        journal.add("OnReadDefMicDeviceName", name);
        fillText(name);
    }

    void OnSaveDefSpeakerDeviceName(const std::string &name) override
    {
        journal.add("OnSaveDefSpeakerDeviceName", name);
    }

    void OnReadDefSpeakerDeviceName(std::string &name) override
    {
        // Placed before the fill so that the journal is given the name the caller had before
        // asking.
        journal.add("OnReadDefSpeakerDeviceName", name);
        fillText(name);
    }

    Journal &journal;
};

// Its four capture callbacks have the same names and parameters as those of
// RecordingVideoDelegate. An entry does not say which receiver wrote it, so a test that must know
// the difference should give each its own Journal.
class RecordingIVideoPreviewSinkDelegate : public IVideoPreviewSinkDelegate
{
public:
    explicit RecordingIVideoPreviewSinkDelegate(Journal &journal)
        : journal(journal)
    {}

    IAvDeviceEnum *CreateVideoEnum(IDeviceNotify *notify) override
    {
        journal.add("CreateVideoEnum", notify);
        // An answer of 0 stands for failure and yields a null pointer; any other value yields the
        // shared enumerator. With an answer of 3 the caller gets an enumerator whose Count is 0,
        // although OnVideoNumberOfCaptureDevices reports 3.
        return journal.answer ? someEnumerator() : nullptr;
    }

    // Only journals the pointer and must not delete it: CreateVideoEnum hands out an object with
    // static storage, which no caller owns. A test can compare this argument with the pointer it
    // was given to see that creation and deletion are paired.
    void DeleteVideoEnum(IAvDeviceEnum *deviceEnum) override
    {
        journal.add("DeleteVideoEnum", deviceEnum);
    }

    bool OnVideoStartCaptureVideo(IVideoDataSink *sink,
                                  const std::string &strUniqueName,
                                  int32_t width,
                                  int32_t height,
                                  int32_t fps) override
    {
        journal.add("OnVideoStartCaptureVideo", sink, strUniqueName, width, height, fps);
        return journal.answer != 0;
    }

    bool OnVideoStopCaptureVideo() override
    {
        journal.add("OnVideoStopCaptureVideo");
        return journal.answer != 0;
    }

    // The number is the answer itself, whereas the boolean callbacks around it reduce the answer
    // to zero or non-zero. A test that wants a failed start has to use 0 and will then also see a
    // count of 0.
    int32_t OnVideoNumberOfCaptureDevices() override
    {
        journal.add("OnVideoNumberOfCaptureDevices");
        return static_cast<int32_t>(journal.answer);
    }

    bool
    OnVideoGetDevice(int32_t index, std::string &strShortName, std::string &strUniqueName) override
    {
        // Has to run before the two fills, which overwrite both names whether the method goes on
        // to return true or false.
        journal.add("OnVideoGetDevice", index, strShortName, strUniqueName);
        fillText(strShortName);
        fillText(strUniqueName);
        return journal.answer != 0;
    }

    Journal &journal;
};

class RecordingIRendererDelegate : public IRendererDelegate
{
public:
    explicit RecordingIRendererDelegate(Journal &journal)
        : journal(journal)
    {}

    // Returns the answer as a number and not as a flag, so a test can choose a specific code: -1
    // comes back as -1, and 0 as 0. The frame is neither drawn nor copied by this method.
    int32_t OnVideoData(const VideoDisPlayParam &param, const uint8_t *pData, int32_t iLen) override
    {
        journal.add("OnVideoData", param, pData, iLen);
        return static_cast<int32_t>(journal.answer);
    }

    Journal &journal;
};

// Records request results with the key as the first argument, which lets a test match a result to
// its request. The receiver does not track open requests, so a repeated or unexpected key is
// journaled as well.
class RecordingIBhvRquestSinkDelegate : public IBhvRquestSinkDelegate
{
public:
    explicit RecordingIBhvRquestSinkDelegate(Journal &journal)
        : journal(journal)
    {}

    void OnRequestResult(const std::string &key, int32_t type, int32_t result) override
    {
        journal.add("OnRequestResult", key, type, result);
    }

    // strJson is passed on as plain text and not parsed, so a comparison is sensitive to spacing
    // and to the order of fields.
    void OnRequestResultString(const std::string &key, const std::string &strJson) override
    {
        journal.add("OnRequestResultString", key, strJson);
    }

    Journal &journal;
};

} // namespace recording
