/*
 * Gives tests a library they can work from both ends: calls going in turn into text in a Journal,
 * and the event sinks handed over are kept so a test can fire events back through them. The usual
 * method journals its call and then derives its result from the journal's one answer, where zero
 * reads as false, null or an empty string. Output arguments are journaled first and overwritten
 * through fillOutput afterwards, so the text shows what the caller passed in. The answer has to be
 * set before the call it should shape. Each recorder holds its Journal by reference, so the
 * Journal must outlive it.
 */
#pragma once

#include "bridge/PramoxLibrary.h"
#include "bridge/tests/Describe.h"
#include "frameworks/libPramoxOSX/include/PramoxOSX.h"

#include <string>
#include <vector>

// The library side of the facade, made to write down every call it gets, with its arguments, and
// to answer with its journal's answer. Output arguments are filled with recognisable values; a
// recording state is overwritten with 99, so a test sees whether the caller's byte was copied.
namespace recording {

// The overloads are picked by the static type of the output argument, so a recording method just
// calls fillOutput and a new output type needs its own overload here.
inline void fillOutput(std::string &text)
{
    // Assignment drops whatever the caller had in the string, so an output that still holds its
    // old text was never copied back.
    text = "filled";
}
inline void fillOutput(int32_t &number)
{
    number = 42;
}
// Must stay apart from the int32_t overload: a non-const reference binds only to its own type, so
// a STATE gets 99 from here while an int32_t gets 42 from the one above.
inline void fillOutput(STATE &state)
{
    state = 99;
}
inline void fillOutput(LayoutInfo &layout)
{
    // Only this field changes. The other fields return as the caller sent them, so a test can
    // check that a layout made the trip in both directions.
    layout.m_state = 3;
}
inline void fillOutput(std::vector<IDCInfo> &list)
{
    // Appends instead of replacing: an empty list comes back with one entry, and a list of two
    // comes back with three, its first two untouched.
    list.push_back({"idc-1", "line one"});
}
inline void fillOutput(std::vector<LayoutInfo> &list)
{
    // The new entry holds default values, so the list's growth by one is what tells a test that
    // the output came back.
    list.push_back(LayoutInfo{});
}
inline void fillOutput(std::vector<UserInfo> &list)
{
    // As with the layouts, the entry carries no distinctive values; a test counts entries, for
    // example one where it passed an empty list.
    list.push_back(UserInfo{});
}

// A camera, microphone or speaker the recording manager hands out.
class SomeDevice : public IDevice
{
public:
    // The device has no journal. Its getters return constants, so asking a device for its name
    // leaves no trace among the recorded calls.
    std::string GetName() override { return "device"; }
    std::string GetUniqueName() override { return "device-1"; }
    // The type is fixed, whatever type was passed to GetDevice: a request for another type still
    // gets a device that reports Camera.
    uint8_t GetType() override { return DeviceType::Camera; }
    // Fixed at 0 and independent of the journal's answer, unlike the recorders' methods.
    int32_t Prepare() override { return 0; }
};

// Records uploads and takes over the tasks. RecordingRoutine owns one of these and hands out its
// address through RoomGetBhvUploader.
class RecordingUploader : public IBhvUpload
{
public:
    explicit RecordingUploader(Journal &journal)
        : journal(journal)
    {}

    // Keeps every task it is given, as the library would.
    bool Upload(BhvTask *task) override
    {
        // The JSON is taken at the time of the call, so later changes to the task do not alter the
        // record. A null task is journaled as the word null, built as a std::string so that both
        // branches have one type.
        journal.add("Upload", task ? task->ToJson() : std::string("null"));
        // Ownership passes here whatever the answer is: even when Upload returns false, the caller
        // must not delete the task, and handing in the same pointer twice would delete it twice. A
        // null task adds an empty entry, so the size of the list equals the number of calls.
        tasks.emplace_back(task);
        return journal.answer != 0;
    }

    Journal &journal;
    // The tasks live as long as the uploader unless a test clears the list, so a test can inspect
    // a task after the call that handed it over.
    std::vector<std::unique_ptr<BhvTask>> tasks;
};

// Records behaviour requests and remembers the sink for their replies. It never calls the sink
// itself; a test does that when it wants a reply to arrive.
class RecordingRequester : public IBhvRequest
{
public:
    explicit RecordingRequester(Journal &journal)
        : journal(journal)
    {}

    void RegisterSink(IBhvRquestSink *registered) override
    {
        journal.add("RegisterSink", registered);
        // Replaces the previous sink without telling it, and passing null clears it. The pointer
        // is borrowed, so the registered object must live for as long as a test calls through it.
        sink = registered;
    }
    bool Request(int32_t type, int64_t userId, const std::string &param) override
    {
        // Only the three arguments are recorded. No reply is produced here, so a true result means
        // just that the answer was not zero.
        journal.add("Request", type, userId, param);
        return journal.answer != 0;
    }

    Journal &journal;
    // Null until RegisterSink is called, so a test that fires a reply must have the sink
    // registered first.
    IBhvRquestSink *sink = nullptr;
};

// The recorder for the room's main interface, covering room, media, document, vote, chat and gift
// calls. It keeps no room state: Join does not require Init, and opening something does not change
// what a later query returns. Only sinks, the uploader's tasks and the journal remember earlier
// calls.
class RecordingRoutine : public IRoutine
{
public:
    // The uploader and requester get the same journal as the routine, so their calls land in one
    // sequence with the routine's own and a test can check the order across all three.
    explicit RecordingRoutine(Journal &journal)
        : journal(journal)
        , uploaderObject(journal)
        , requesterObject(journal)
    {}

    // Shows the pattern of the bool methods below: the text is added first, then any nonzero
    // answer reads as true. With an answer of 5 this returns true, with 0 it returns false, and
    // the call is recorded in both cases.
    bool Init(const std::string &launchCode) override
    {
        journal.add("Init", launchCode);
        return journal.answer != 0;
    }

    // A call without arguments is journaled by name alone, so it can be checked for its presence,
    // count and position but for nothing else.
    bool Join() override
    {
        journal.add("Join");
        return journal.answer != 0;
    }

    bool Leave(bool endClass) override
    {
        journal.add("Leave", endClass);
        return journal.answer != 0;
    }

    // The pointer is both journaled and kept. A test reads roomSink after registering a receiver
    // and calls it as the library would, which leads the event through the facade to the receiver.
    // The same holds for the other sink setters.
    void SetRoomEvent(IRoomEvent *sink) override
    {
        journal.add("SetRoomEvent", sink);
        roomSink = sink;
    }

    void SetChatEvent(IChatEvent *sink) override
    {
        journal.add("SetChatEvent", sink);
        chatSink = sink;
    }

    void SetDocEvent(IDocEvent *sink) override
    {
        journal.add("SetDocEvent", sink);
        docSink = sink;
    }

    void SetAudioEvent(IAudioEvent *sink) override
    {
        journal.add("SetAudioEvent", sink);
        audioSink = sink;
    }

    // The pointer is written without any synchronisation. Tests that deliver frames on another
    // thread copy videoSink into a local before they start that thread, which keeps the later
    // thread from racing with a new registration.
    void SetVideoEvent(IVideoEvent *sink) override
    {
        journal.add("SetVideoEvent", sink);
        videoSink = sink;
    }

    void SetVoteEvent(IVoteEvent *sink) override
    {
        journal.add("SetVoteEvent", sink);
        voteSink = sink;
    }

    void SetLodEvent(ILodEvent *sink) override
    {
        journal.add("SetLodEvent", sink);
        lodSink = sink;
    }

    void SetAsEvent(IAsEvent *sink) override
    {
        journal.add("SetAsEvent", sink);
        asSink = sink;
    }

    void SetHongbaoEvent(IHongbaoEvent *sink) override
    {
        journal.add("SetHongbaoEvent", sink);
        hongbaoSink = sink;
    }

    void SetMedalPraiseEvent(IMedalPraiseEvent *sink) override
    {
        journal.add("SetMedalPraiseEvent", sink);
        medalPraiseSink = sink;
    }

    void SetQaEvent(IQaEvent *sink) override
    {
        journal.add("SetQaEvent", sink);
        qaSink = sink;
    }

    // Last of the twelve sink setters. Each writes its own field, so a facade that registers a
    // sink with the wrong setter shows up both in the journal's name and in a field that stays
    // null.
    void SetFtEvent(IFtEvent *sink) override
    {
        journal.add("SetFtEvent", sink);
        ftSink = sink;
    }

    // The id is recorded but not looked up: any id gets the same user, so a test that needs
    // particular values sets them on the user field beforehand.
    const UserInfo *getUserFromId(int64_t userId) override
    {
        journal.add("getUserFromId", userId);
        // The address of a member is returned, so the pointer is good for as long as the routine
        // lives and later changes to user show through it.
        return journal.answer ? &user : nullptr;
    }

    // Does not look at the answer, unlike getUserFromId. A test decides the result by setting me,
    // and the default of null plays a library that has no own user yet.
    const UserInfo *getMyUserInfo() override
    {
        journal.add("getMyUserInfo");
        return me;
    }

    void RoomGetUserList(std::vector<UserInfo> &users) override
    {
        // Must come before fillOutput. In the other order the journal would show the added entry
        // and the caller's own list could no longer be told from the library's output.
        journal.add("RoomGetUserList", users);
        fillOutput(users);
    }

    // Returns the answer as a number where its bool neighbours reduce it to true or false: with an
    // answer of 7, this gives 7 and RoomSetPresentor gives true.
    int64_t RoomGetPresentor() override
    {
        journal.add("RoomGetPresentor");
        return static_cast<int64_t>(journal.answer);
    }

    bool RoomSetPresentor(int64_t userId) override
    {
        journal.add("RoomSetPresentor", userId);
        return journal.answer != 0;
    }

    // The user and the flag are recorded separately, so a test that checks forwarding should try
    // both values of the flag; with one value a constant in the facade would look the same.
    bool RoomEjectUser(int64_t userId, bool blockIP) override
    {
        journal.add("RoomEjectUser", userId, blockIP);
        return journal.answer != 0;
    }

    bool RoomSetAnnoPri(int64_t userId) override
    {
        journal.add("RoomSetAnnoPri", userId);
        return journal.answer != 0;
    }

    bool RoomCancelAnnoPri(int64_t userId) override
    {
        journal.add("RoomCancelAnnoPri", userId);
        return journal.answer != 0;
    }

    bool RoomSetUserTopmost(int64_t userId, bool top) override
    {
        journal.add("RoomSetUserTopmost", userId, top);
        return journal.answer != 0;
    }

    bool RoomUpgradeUserClient(int64_t userId) override
    {
        journal.add("RoomUpgradeUserClient", userId);
        return journal.answer != 0;
    }

    // Two strings follow each other here, so a swap would still compile. Distinct values in the
    // test make the journal's text reveal it.
    bool RoomRename(int64_t userId, const std::string &newName, const std::string &extra) override
    {
        journal.add("RoomRename", userId, newName, extra);
        return journal.answer != 0;
    }

    bool RoomGrantHost(int64_t userId) override
    {
        journal.add("RoomGrantHost", userId);
        return journal.answer != 0;
    }

    bool RoomOpenUserAudio(int64_t userId) override
    {
        journal.add("RoomOpenUserAudio", userId);
        return journal.answer != 0;
    }

    bool RoomCloseUserAudio(int64_t userId) override
    {
        journal.add("RoomCloseUserAudio", userId);
        return journal.answer != 0;
    }

    bool RoomOpenUserVideo(int64_t userId) override
    {
        journal.add("RoomOpenUserVideo", userId);
        return journal.answer != 0;
    }

    bool RoomCloseUserVideo(int64_t userId) override
    {
        journal.add("RoomCloseUserVideo", userId);
        return journal.answer != 0;
    }

    // The journal uses the method's exact spelling, so an expected text must say
    // RoomInvateUserAudio. Setting and cancelling an invitation share that name and differ only in
    // the flag.
    bool RoomInvateUserAudio(int64_t userId, bool cancel) override
    {
        journal.add("RoomInvateUserAudio", userId, cancel);
        return journal.answer != 0;
    }

    bool RoomInvateUserVideo(int64_t userId, bool cancel) override
    {
        journal.add("RoomInvateUserVideo", userId, cancel);
        return journal.answer != 0;
    }

    bool RoomInvateUserAudioVideo(int64_t userId, bool cancel) override
    {
        journal.add("RoomInvateUserAudioVideo", userId, cancel);
        return journal.answer != 0;
    }

    bool RoomSetData(const std::string &key, int64_t value) override
    {
        journal.add("RoomSetData", key, value);
        return journal.answer != 0;
    }

    // A sibling of RoomSetData that takes text as its value. It has a name of its own, so the
    // journal shows which of the two the facade chose.
    bool RoomSetDataKey(const std::string &key, const std::string &value) override
    {
        journal.add("RoomSetDataKey", key, value);
        return journal.answer != 0;
    }

    bool RoomLock(bool lock) override
    {
        journal.add("RoomLock", lock);
        return journal.answer != 0;
    }

    // The state is used in both directions: the incoming value goes to the journal and the
    // outgoing one is written over it. A caller passing 1 is recorded with 1 and gets 99 back.
    bool RoomRecord(STATE &state) override
    {
        journal.add("RoomRecord", state);
        fillOutput(state);
        // The state has already been overwritten at this point, so a false result still comes with
        // 99. That lets a test see what the facade does with an output when the call reports
        // failure.
        return journal.answer != 0;
    }

    bool RoomPublish(STATE &state) override
    {
        journal.add("RoomPublish", state);
        fillOutput(state);
        return journal.answer != 0;
    }

    bool SetRecordRemindInfo(bool show, uint32_t dwLastTime) override
    {
        journal.add("SetRecordRemindInfo", show, dwLastTime);
        return journal.answer != 0;
    }

    // Has no result, so the journal is the only evidence that the call arrived.
    void RoomNewEntranceBitSet(int32_t bit) override { journal.add("RoomNewEntranceBitSet", bit); }

    bool RoomNewEntranceBitGet(int32_t bit) override
    {
        journal.add("RoomNewEntranceBitGet", bit);
        return journal.answer != 0;
    }

    // The answer plays the clock. It does not advance between calls, so repeated queries give the
    // same time until the test changes it.
    uint32_t RoomGetSvrTime() override
    {
        journal.add("RoomGetSvrTime");
        return static_cast<uint32_t>(journal.answer);
    }

    bool RoomClassAlarm() override
    {
        journal.add("RoomClassAlarm");
        return journal.answer != 0;
    }

    bool RoomStartLessonTimer() override
    {
        journal.add("RoomStartLessonTimer");
        return journal.answer != 0;
    }

    // Not tied to the start, pause and resume calls around it: the lesson time is the answer, even
    // if no timer was started.
    uint32_t RoomGetLessonTime() override
    {
        journal.add("RoomGetLessonTime");
        return static_cast<uint32_t>(journal.answer);
    }

    bool RoomPauseLessonTimer() override
    {
        journal.add("RoomPauseLessonTimer");
        return journal.answer != 0;
    }

    // Recorded without the Room prefix that the other timer calls carry, because that is how the
    // method is named.
    bool ResumeLessonTimer() override
    {
        journal.add("ResumeLessonTimer");
        return journal.answer != 0;
    }

    bool RoomPushUserList2Web(bool push) override
    {
        journal.add("RoomPushUserList2Web", push);
        return journal.answer != 0;
    }

    bool RoomSetFakeUserBaseQuantity(uint32_t quantity) override
    {
        journal.add("RoomSetFakeUserBaseQuantity", quantity);
        return journal.answer != 0;
    }

    uint32_t RoomGetFakeUserBaseQuantity() override
    {
        journal.add("RoomGetFakeUserBaseQuantity");
        return static_cast<uint32_t>(journal.answer);
    }

    bool RoomSetWebLayout(int32_t layout) override
    {
        journal.add("RoomSetWebLayout", layout);
        return journal.answer != 0;
    }

    bool RoomHandup(const std::string &data) override
    {
        journal.add("RoomHandup", data);
        return journal.answer != 0;
    }

    bool RoomHanddown(bool all) override
    {
        journal.add("RoomHanddown", all);
        return journal.answer != 0;
    }

    // Passes the answer on as a number, so values other than 0 and 1 can be checked on their way
    // through the facade, while RoomRollcallAck reduces the same answer to a bool.
    int32_t RoomRollcall(int32_t duration) override
    {
        journal.add("RoomRollcall", duration);
        return static_cast<int32_t>(journal.answer);
    }

    bool RoomRollcallAck() override
    {
        journal.add("RoomRollcallAck");
        return journal.answer != 0;
    }

    bool IsRollCalling() override
    {
        journal.add("IsRollCalling");
        return journal.answer != 0;
    }

    bool RoomSaveRollcallResult() override
    {
        journal.add("RoomSaveRollcallResult");
        return journal.answer != 0;
    }

    // The argument is a std::set taken by value. Duplicates are gone and the ids are in ascending
    // order before the call is journaled, so ids inserted as 5, 3, 5 arrive as 3, 5.
    bool PushNotSignRollcall(std::set<int64_t> users) override
    {
        journal.add("PushNotSignRollcall", users);
        return journal.answer != 0;
    }

    bool RoomNotifyBroadcastMsg(const std::string &msg, bool bBuffer) override
    {
        journal.add("RoomNotifyBroadcastMsg", msg, bBuffer);
        return journal.answer != 0;
    }

    // A std::map keeps its entries sorted by key, so the order in which a test inserted them has
    // no effect on what is passed here.
    bool RoomBroadcastCmd(const std::map<std::string, std::string> &cmd, bool bBuffer) override
    {
        journal.add("RoomBroadcastCmd", cmd, bBuffer);
        return journal.answer != 0;
    }

    bool Navigate(const std::string &url) override
    {
        journal.add("Navigate", url);
        return journal.answer != 0;
    }

    // The incoming list is recorded, then gets the entry idc-1 appended. The bool result follows
    // the answer alone and says nothing about how many entries the list has.
    bool RoomIDCGetList(std::vector<IDCInfo> &list) override
    {
        journal.add("RoomIDCGetList", list);
        fillOutput(list);
        return journal.answer != 0;
    }

    // Although the method is a getter, the caller's incoming text is recorded too. Called with an
    // empty string, it journals that empty text and leaves the word filled in the caller's
    // variable.
    bool RoomIDCGetCurrent(std::string &idcId) override
    {
        journal.add("RoomIDCGetCurrent", idcId);
        fillOutput(idcId);
        return journal.answer != 0;
    }

    bool RoomIDCSetCurrent(const std::string &idcId) override
    {
        journal.add("RoomIDCSetCurrent", idcId);
        return journal.answer != 0;
    }

    // Has no result to report failure with, so the list gains its entry whatever the answer is.
    void GetAllSyncLayout(std::vector<LayoutInfo> &layouts) override
    {
        journal.add("GetAllSyncLayout", layouts);
        fillOutput(layouts);
    }

    // Unlike GetAllSyncLayout this works on one layout, which goes in as the request and comes
    // back changed. The journal keeps the request because it is written before the change.
    bool RoomLayoutSync(LayoutInfo &layout) override
    {
        journal.add("RoomLayoutSync", layout);
        fillOutput(layout);
        return journal.answer != 0;
    }

    // The answer is handed out as a number. Taking or releasing the token through the next two
    // methods does not alter it.
    int32_t RoomDetectToken() override
    {
        journal.add("RoomDetectToken");
        return static_cast<int32_t>(journal.answer);
    }

    bool RoomGetToken(int32_t code) override
    {
        journal.add("RoomGetToken", code);
        return journal.answer != 0;
    }

    bool RoomReleaseToken() override
    {
        journal.add("RoomReleaseToken");
        return journal.answer != 0;
    }

    // Returns the pointer field and ignores the answer. Setting uploader to null lets a test play
    // a library that offers no uploader, without making other calls fail.
    IBhvUpload *RoomGetBhvUploader() override
    {
        journal.add("RoomGetBhvUploader");
        return uploader;
    }

    // Works like RoomGetBhvUploader with its own field, so the requester can be withheld while the
    // uploader stays available.
    IBhvRequest *RoomGetBhvRequester() override
    {
        journal.add("RoomGetBhvRequester");
        return requester;
    }

    // Opening and closing devices changes nothing that later queries see. AudioIsMicMute, for
    // instance, reports the current answer and not the last AudioMuteMic call.
    bool AudioOpenMic() override
    {
        journal.add("AudioOpenMic");
        return journal.answer != 0;
    }

    bool AudioCloseMic() override
    {
        journal.add("AudioCloseMic");
        return journal.answer != 0;
    }

    bool AudioOpenSpeaker() override
    {
        journal.add("AudioOpenSpeaker");
        return journal.answer != 0;
    }

    bool AudioCloseSpeaker() override
    {
        journal.add("AudioCloseSpeaker");
        return journal.answer != 0;
    }

    bool AudioMuteMic(bool mute) override
    {
        journal.add("AudioMuteMic", mute);
        return journal.answer != 0;
    }

    bool AudioIsMicMute() override
    {
        journal.add("AudioIsMicMute");
        return journal.answer != 0;
    }

    bool AudioMuteSpeaker(bool mute) override
    {
        journal.add("AudioMuteSpeaker", mute);
        return journal.answer != 0;
    }

    bool AudioIsSpeakerMute() override
    {
        journal.add("AudioIsSpeakerMute");
        return journal.answer != 0;
    }

    // The answer is cut to 16 bits, so a test should stay within 0 to 65535: an answer of 70000
    // comes back as 4464, which is 70000 minus 65536.
    uint16_t AudioGetMicVolume() override
    {
        journal.add("AudioGetMicVolume");
        return static_cast<uint16_t>(journal.answer);
    }

    // The volume is recorded as given, with no upper limit applied, and a following
    // AudioGetMicVolume still returns the answer, not this value.
    bool AudioSetMicVolume(uint16_t volume) override
    {
        journal.add("AudioSetMicVolume", volume);
        return journal.answer != 0;
    }

    uint16_t AudioGetSpeakerVolume() override
    {
        journal.add("AudioGetSpeakerVolume");
        return static_cast<uint16_t>(journal.answer);
    }

    bool AudioSetSpeakerVolume(uint16_t volume) override
    {
        journal.add("AudioSetSpeakerVolume", volume);
        return journal.answer != 0;
    }

    bool VideoOpenCamera() override
    {
        journal.add("VideoOpenCamera");
        return journal.answer != 0;
    }

    bool VideoCloseCamera() override
    {
        journal.add("VideoCloseCamera");
        return journal.answer != 0;
    }

    // The answer is not tied to the user, so displaying two users gives the same result for both
    // unless the test changes the answer in between.
    bool VideoDisplayVideo(int64_t userId) override
    {
        journal.add("VideoDisplayVideo", userId);
        return journal.answer != 0;
    }

    bool VideoUndisplayVideo(int64_t userId) override
    {
        journal.add("VideoUndisplayVideo", userId);
        return journal.answer != 0;
    }

    bool VideoActive(int64_t userId, bool bActive) override
    {
        journal.add("VideoActive", userId, bActive);
        return journal.answer != 0;
    }

    // The four numbers share one type and could be swapped without a compile error. Giving each
    // its own value, such as 640, 480, 15 and 1, lets the journal show the order.
    bool VideoSetParam(
        int64_t userId, int32_t nWidth, int32_t nHeight, int32_t nFPS, int32_t nQpType) override
    {
        journal.add("VideoSetParam", userId, nWidth, nHeight, nFPS, nQpType);
        return journal.answer != 0;
    }

    // The four numbers are recorded as they come in, then all become 42. Since the outputs are
    // equal, it is the journaled incoming values, if distinct, that show which variable was passed
    // in which place.
    bool VideoGetParam(
        int64_t userId, int32_t &nWidth, int32_t &nHeight, int32_t &nFPS, int32_t &nQpType) override
    {
        journal.add("VideoGetParam", userId, nWidth, nHeight, nFPS, nQpType);
        fillOutput(nWidth);
        fillOutput(nHeight);
        fillOutput(nFPS);
        fillOutput(nQpType);
        return journal.answer != 0;
    }

    bool VideoSetSyncDisplay(bool sync) override
    {
        journal.add("VideoSetSyncDisplay", sync);
        return journal.answer != 0;
    }

    bool VideoControlDevice(bool control) override
    {
        journal.add("VideoControlDevice", control);
        return journal.answer != 0;
    }

    // Both overloads are journaled as DocRemoteOpen. This one records three arguments and the
    // other two, so the text shows which was called.
    bool
    DocRemoteOpen(const std::string &file, const std::string &strDescription, int32_t mode) override
    {
        journal.add("DocRemoteOpen", file, strDescription, mode);
        return journal.answer != 0;
    }

    bool DocRemoteOpen(const std::string &fileName, const std::string &strDescription) override
    {
        journal.add("DocRemoteOpen", fileName, strDescription);
        return journal.answer != 0;
    }

    // Any id leads to the one document member when the answer is nonzero, so a test that needs an
    // unknown document sets the answer to 0 to get null.
    RtDocument *GetDocById(uint32_t docId) override
    {
        journal.add("GetDocById", docId);
        return journal.answer ? &document : nullptr;
    }

    // Nothing is opened or read. The result is the same document that GetDocById returns, not a
    // new one for each file, and it must not be deleted by the caller.
    RtDocument *DocOpen(const std::string &file) override
    {
        journal.add("DocOpen", file);
        return journal.answer ? &document : nullptr;
    }

    RtDocument *DocOpen_server(const std::string &file) override
    {
        journal.add("DocOpen_server", file);
        return journal.answer ? &document : nullptr;
    }

    // Independent of the calls that open, switch or close documents: after DocClose it still
    // returns the document as long as the answer is nonzero.
    RtDocument *DocGetCurrentDoc() override
    {
        journal.add("DocGetCurrentDoc");
        return journal.answer ? &document : nullptr;
    }

    // The two flags stand side by side, so a test should pass them with different values to notice
    // a swap.
    bool DocNewBlackboard(const std::string &name, int32_t type, bool bGoto, bool bSync) override
    {
        journal.add("DocNewBlackboard", name, type, bGoto, bSync);
        return journal.answer != 0;
    }

    bool DocNewWhiteboard(const std::string &name, bool createOnce) override
    {
        journal.add("DocNewWhiteboard", name, createOnce);
        return journal.answer != 0;
    }

    bool DocGotoPage(uint32_t docId, uint32_t pageId, bool sync2other) override
    {
        journal.add("DocGotoPage", docId, pageId, sync2other);
        return journal.answer != 0;
    }

    // Three numbers of one type precede the flag; values such as 1, 2 and 3 let the journal prove
    // that document, page and step kept their places.
    bool DocGotoAnimation(uint32_t docId, uint32_t pageId, uint32_t step, bool sync2other) override
    {
        journal.add("DocGotoAnimation", docId, pageId, step, sync2other);
        return journal.answer != 0;
    }

    bool DocPublish(uint32_t docId, bool bPublished) override
    {
        journal.add("DocPublish", docId, bPublished);
        return journal.answer != 0;
    }

    bool DocSaveToServer(uint32_t docId) override
    {
        journal.add("DocSaveToServer", docId);
        return journal.answer != 0;
    }

    bool DocClose(uint32_t docId, bool onServer) override
    {
        journal.add("DocClose", docId, onServer);
        return journal.answer != 0;
    }

    bool DocRename(uint32_t docId, const std::string &strNewName) override
    {
        journal.add("DocRename", docId, strNewName);
        return journal.answer != 0;
    }

    // The annotation is only journaled, neither kept nor deleted, so ownership stays with the
    // caller. This differs from Upload, which takes its task over.
    bool DocAddAnnotation(uint32_t docId, uint32_t pageId, RtAnnoBase *pAnno) override
    {
        journal.add("DocAddAnnotation", docId, pageId, pAnno);
        return journal.answer != 0;
    }

    bool DocModifyAnnotation(uint32_t docId, uint32_t pageId, RtAnnoBase *pAnno) override
    {
        journal.add("DocModifyAnnotation", docId, pageId, pAnno);
        return journal.answer != 0;
    }

    // Removing does not free the annotation either. Because no list is kept, an annotation can be
    // removed here without having been added first.
    bool DocRemoveAnnotation(uint32_t docId, uint32_t pageId, RtAnnoBase *pAnno) override
    {
        journal.add("DocRemoveAnnotation", docId, pageId, pAnno);
        return journal.answer != 0;
    }

    bool DocRemoveAllAnnotation(uint32_t docId, uint32_t pageId) override
    {
        journal.add("DocRemoveAllAnnotation", docId, pageId);
        return journal.answer != 0;
    }

    bool DocTranslateBegin(uint32_t docId) override
    {
        journal.add("DocTranslateBegin", docId);
        return journal.answer != 0;
    }

    // The widest forwarding in this interface, with neighbouring arguments of equal type in both
    // halves: three page numbers after the document id, then five strings. Only distinct values
    // for all ten let the journal show that none was swapped or dropped.
    bool DocTranslataData(uint32_t docId,
                          uint32_t pageHandle,
                          uint32_t pageWidth,
                          uint32_t pageHeight,
                          int32_t bitCount,
                          const std::string &titleText,
                          const std::string &fullText,
                          const std::string &aniCfg,
                          const std::string &pageComment,
                          const std::string &data) override
    {
        journal.add("DocTranslataData",
                    docId,
                    pageHandle,
                    pageWidth,
                    pageHeight,
                    bitCount,
                    titleText,
                    fullText,
                    aniCfg,
                    pageComment,
                    data);
        return journal.answer != 0;
    }

    // Does not check that DocTranslateBegin or any data came before it; a test that cares about
    // that order compares the sequence in the journal.
    bool DocTranslateEnd(uint32_t docId, bool bSuccess) override
    {
        journal.add("DocTranslateEnd", docId, bSuccess);
        return journal.answer != 0;
    }

    // The id is passed through as plain text and never matched against LodAdd, so starting an
    // unknown id succeeds whenever the answer is nonzero.
    bool LodStart(const std::string &id, uint32_t startTime, int32_t repeat) override
    {
        journal.add("LodStart", id, startTime, repeat);
        return journal.answer != 0;
    }

    bool LodSkip(const std::string &id, uint32_t skipToTime) override
    {
        journal.add("LodSkip", id, skipToTime);
        return journal.answer != 0;
    }

    bool LodPause(const std::string &id) override
    {
        journal.add("LodPause", id);
        return journal.answer != 0;
    }

    bool LodStop(const std::string &id) override
    {
        journal.add("LodStop", id);
        return journal.answer != 0;
    }

    bool LodAdd(const std::string &id, const std::string &url) override
    {
        journal.add("LodAdd", id, url);
        return journal.answer != 0;
    }

    bool LodRemove(const std::string &id) override
    {
        journal.add("LodRemove", id);
        return journal.answer != 0;
    }

    bool AsBegin(bool browser) override
    {
        journal.add("AsBegin", browser);
        return journal.answer != 0;
    }

    bool AsEnd() override
    {
        journal.add("AsEnd");
        return journal.answer != 0;
    }

    void AsForceKey() override { journal.add("AsForceKey"); }

    bool AsBrowserEnd() override
    {
        journal.add("AsBrowserEnd");
        return journal.answer != 0;
    }

    // All six arguments are strings, so the compiler cannot catch a wrong order and the journal's
    // text is what a test has to rely on.
    bool ChatWithPublic(const std::string &msg,
                        const std::string &richText,
                        const std::string &strMsgID,
                        const std::string &str2SubClass,
                        const std::string &str2Group,
                        const std::string &contentType) override
    {
        journal.add(
            "ChatWithPublic", msg, richText, strMsgID, str2SubClass, str2Group, contentType);
        return journal.answer != 0;
    }

    // The user id sits between the texts here, while the panelist variant below has none and the
    // public one has two target strings instead. Each records its arguments in its own parameter
    // order.
    bool ChatWithPersion(const std::string &msg,
                         const std::string &richText,
                         int64_t userId,
                         const std::string &strMsgID,
                         const std::string &contentType) override
    {
        journal.add("ChatWithPersion", msg, richText, userId, strMsgID, contentType);
        return journal.answer != 0;
    }

    bool ChatWithPanelist(const std::string &msg,
                          const std::string &richText,
                          const std::string &strMsgID,
                          const std::string &contentType) override
    {
        journal.add("ChatWithPanelist", msg, richText, strMsgID, contentType);
        return journal.answer != 0;
    }

    // Shares its journaled name with the overload for a user id, so a test tells them apart by the
    // argument: a message id given as text here, a number there.
    bool ChatSendCensorMsg(const std::string &strMsgID) override
    {
        journal.add("ChatSendCensorMsg", strMsgID);
        return journal.answer != 0;
    }

    bool ChatSendCensorMsg(int64_t userId) override
    {
        journal.add("ChatSendCensorMsg", userId);
        return journal.answer != 0;
    }

    bool ChatEnable(int64_t userId, bool enable) override
    {
        journal.add("ChatEnable", userId, enable);
        return journal.answer != 0;
    }

    // The group is received by reference and turned into text during the call. No copy of the
    // object is kept, so a test checks the text and not a stored group.
    bool VoteAdd(const CVoteGroup &group) override
    {
        journal.add("VoteAdd", group);
        return journal.answer != 0;
    }

    bool VoteDel(const std::string &id) override
    {
        journal.add("VoteDel", id);
        return journal.answer != 0;
    }

    bool VotePublish(const std::string &id, bool bForceAnswer) override
    {
        journal.add("VotePublish", id, bForceAnswer);
        return journal.answer != 0;
    }

    bool VotePublishResult(const std::string &id) override
    {
        journal.add("VotePublishResult", id);
        return journal.answer != 0;
    }

    // A std::list keeps the order and any duplicates the caller put in, so the answers arrive
    // exactly as the facade built them.
    bool VoteSubmit(const std::string &id, const std::list<CVoteResultItem> &answers) override
    {
        journal.add("VoteSubmit", id, answers);
        return journal.answer != 0;
    }

    bool VoteDeadline(const std::string &id) override
    {
        journal.add("VoteDeadline", id);
        return journal.answer != 0;
    }

    bool VoteAddThirdUrl(const std::string &url) override
    {
        journal.add("VoteAddThirdUrl", url);
        return journal.answer != 0;
    }

    bool VoteImport(const std::string &papers) override
    {
        journal.add("VoteImport", papers);
        return journal.answer != 0;
    }

    // The incoming text is recorded before it is replaced, and the replacement happens even when
    // the answer makes the result false.
    bool VoteExport(std::string &papers) override
    {
        journal.add("VoteExport", papers);
        fillOutput(papers);
        return journal.answer != 0;
    }

    void VoteClose() override { journal.add("VoteClose"); }

    // Cards have no stored state: CardSubmit and CardEnd work without a published card, and CardID
    // depends on the answer alone.
    bool CardPublish(int32_t type, const CardItemList &items, int32_t timeout) override
    {
        journal.add("CardPublish", type, items, timeout);
        return journal.answer != 0;
    }

    bool CardPublishResult(const CardIdList &rightIds) override
    {
        journal.add("CardPublishResult", rightIds);
        return journal.answer != 0;
    }

    bool CardSubmit(const CardIdList &itemIds) override
    {
        journal.add("CardSubmit", itemIds);
        return journal.answer != 0;
    }

    bool CardEnd() override
    {
        journal.add("CardEnd");
        return journal.answer != 0;
    }

    std::string CardID() override
    {
        journal.add("CardID");
        // Zero stands for no id and gives an empty string, so the text 0 is never returned. An
        // answer of 42 gives the text 42.
        return journal.answer ? std::to_string(journal.answer) : std::string();
    }

    bool LotteryBegin(const std::string &param) override
    {
        journal.add("LotteryBegin", param);
        return journal.answer != 0;
    }

    bool LotteryEnd(const std::string &result) override
    {
        journal.add("LotteryEnd", result);
        return journal.answer != 0;
    }

    bool LotteryCancel() override
    {
        journal.add("LotteryCancel");
        return journal.answer != 0;
    }

    bool RandomSelectBegin(const std::string &param) override
    {
        journal.add("RandomSelectBegin", param);
        return journal.answer != 0;
    }

    bool RandomSelectEnd(const std::string &result) override
    {
        journal.add("RandomSelectEnd", result);
        return journal.answer != 0;
    }

    bool RandomSelectCancel() override
    {
        journal.add("RandomSelectCancel");
        return journal.answer != 0;
    }

    // Only the request is recorded. No praise event follows by itself; a test sends one through
    // medalPraiseSink if it needs the reply.
    bool GetPraiseInfo(const std::string &type, int64_t llUserID) override
    {
        journal.add("GetPraiseInfo", type, llUserID);
        return journal.answer != 0;
    }

    bool SetPraiseInfo(const std::string &type, uint32_t dwTotal) override
    {
        journal.add("SetPraiseInfo", type, dwTotal);
        return journal.answer != 0;
    }

    bool SendPraise(const std::string &type,
                    int64_t llToUserID,
                    const std::string &strToUserName,
                    const std::string &strComment) override
    {
        journal.add("SendPraise", type, llToUserID, strToUserName, strComment);
        return journal.answer != 0;
    }

    // Has the arguments of SendPraise plus a count at the end. It is recorded as one call,
    // whatever the count, and not as that many single ones.
    bool SendPraiseBatch(const std::string &type,
                         int64_t llToUserID,
                         const std::string &strToUserName,
                         const std::string &strComment,
                         uint32_t dwNum) override
    {
        journal.add("SendPraiseBatch", type, llToUserID, strToUserName, strComment, dwNum);
        return journal.answer != 0;
    }

    bool GetPraiseRecvList(const std::string &type, uint32_t dwMaxUser) override
    {
        journal.add("GetPraiseRecvList", type, dwMaxUser);
        return journal.answer != 0;
    }

    bool GetPraiseTotal(const std::string &type) override
    {
        journal.add("GetPraiseTotal", type);
        return journal.answer != 0;
    }

    // The returned id is made from the answer as in CardID: 7 gives the text 7, and 0 gives an
    // empty string. The id is not remembered, so HongbaoGrab accepts any other text just as well.
    std::string HongbaoCreateRandom(uint32_t amount,
                                    uint32_t hongbaoCount,
                                    uint32_t timeLimit,
                                    bool fixed,
                                    const std::string &comment) override
    {
        journal.add("HongbaoCreateRandom", amount, hongbaoCount, timeLimit, fixed, comment);
        return journal.answer ? std::to_string(journal.answer) : std::string();
    }

    // Amount and time limit come first and share a type, as they do in HongbaoCreateRandom, but
    // the count is missing here. A facade mixing up the two parameter lists shows in the journal.
    std::string HongbaoCreateForSomeBody(uint32_t amount,
                                         uint32_t timeLimit,
                                         int64_t recvUserId,
                                         const std::string &recvUserName,
                                         const std::string &comment) override
    {
        journal.add(
            "HongbaoCreateForSomeBody", amount, timeLimit, recvUserId, recvUserName, comment);
        return journal.answer ? std::to_string(journal.answer) : std::string();
    }

    bool HongbaoGrab(const std::string &hongbaoId) override
    {
        journal.add("HongbaoGrab", hongbaoId);
        return journal.answer != 0;
    }

    bool HongbaoQueryGrabList(const std::string &hongbaoId) override
    {
        journal.add("HongbaoQueryGrabList", hongbaoId);
        return journal.answer != 0;
    }

    // The bool says only what the answer says. The list itself would come as an event, which a
    // test raises through hongbaoSink.
    bool HongbaoQueryList() override
    {
        journal.add("HongbaoQueryList");
        return journal.answer != 0;
    }

    bool HongbaoQuerySelfGrabList() override
    {
        journal.add("HongbaoQuerySelfGrabList");
        return journal.answer != 0;
    }

    bool HongbaoQueryBalance() override
    {
        journal.add("HongbaoQueryBalance");
        return journal.answer != 0;
    }

    bool TipQueryTotalAmount() override
    {
        journal.add("TipQueryTotalAmount");
        return journal.answer != 0;
    }

    bool TipQueryTopList(int32_t count) override
    {
        journal.add("TipQueryTopList", count);
        return journal.answer != 0;
    }

    bool QaAddQuestion(const std::string &question) override
    {
        journal.add("QaAddQuestion", question);
        return journal.answer != 0;
    }

    bool QaAddAnswer(const std::string &questionId, const std::string &answerContent) override
    {
        journal.add("QaAddAnswer", questionId, answerContent);
        return journal.answer != 0;
    }

    // One method serves both publishing and withdrawing, so the flag in the journal is what
    // separates the two.
    bool QaPublish(const std::string &questionId, bool bPublish) override
    {
        journal.add("QaPublish", questionId, bPublish);
        return journal.answer != 0;
    }

    bool QaPush2Panelist(const std::string &questionId) override
    {
        journal.add("QaPush2Panelist", questionId);
        return journal.answer != 0;
    }

    bool QaAssign2Panelist(const std::string &questionId, int64_t userId) override
    {
        journal.add("QaAssign2Panelist", questionId, userId);
        return journal.answer != 0;
    }

    bool QaSetReplyByVoice(const std::string &questionId, bool bReplyByVoice) override
    {
        journal.add("QaSetReplyByVoice", questionId, bReplyByVoice);
        return journal.answer != 0;
    }

    bool QaNowReplyingByVoice(const std::string &questionId, bool bNowReplying) override
    {
        journal.add("QaNowReplyingByVoice", questionId, bNowReplying);
        return journal.answer != 0;
    }

    bool QaNowReplyingByText(const std::string &questionId, uint32_t dwDuration) override
    {
        journal.add("QaNowReplyingByText", questionId, dwDuration);
        return journal.answer != 0;
    }

    // Three flags in a row: two of them always share a value, so one call cannot expose each
    // possible swap. A second call with a different pattern settles it.
    bool QaSetState(bool state, bool bAutoPublishQuestion, bool bQAEnable) override
    {
        journal.add("QaSetState", state, bAutoPublishQuestion, bQAEnable);
        return journal.answer != 0;
    }

    bool QaAskExistQuestion(const std::string &questionId) override
    {
        journal.add("QaAskExistQuestion", questionId);
        return journal.answer != 0;
    }

    // No file is touched. The id and path are recorded, and progress or completion has to be
    // raised by the test through ftSink.
    bool FtDownloadFile(uint32_t fileId, const std::string &filePath) override
    {
        journal.add("FtDownloadFile", fileId, filePath);
        return journal.answer != 0;
    }

    bool FtUploadFile(const std::string &filePath) override
    {
        journal.add("FtUploadFile", filePath);
        return journal.answer != 0;
    }

    bool FtCancelDownload(uint32_t fileId) override
    {
        journal.add("FtCancelDownload", fileId);
        return journal.answer != 0;
    }

    bool FtCancelUpload(uint32_t fileId) override
    {
        journal.add("FtCancelUpload", fileId);
        return journal.answer != 0;
    }

    bool FtRemoveFile(uint32_t fileId) override
    {
        journal.add("FtRemoveFile", fileId);
        return journal.answer != 0;
    }

    // Declared first because the uploader and requester below are constructed from the same
    // journal. It is public so that a test holding only the routine can set the answer or clear
    // the calls.
    Journal &journal;
    // The one user that getUserFromId hands out by address; a test fills it before the call.
    UserInfo user;
    // Shared by the four methods that return a document. They return it as non-const, so a change
    // made through one result is visible through the next.
    RtDocument document;
    // Borrowed: the user it points to must stay alive while getMyUserInfo can be called. Pointing
    // it at user is enough for many tests.
    const UserInfo *me = nullptr;
    RecordingUploader uploaderObject;
    RecordingRequester requesterObject;
    // Kept apart from uploaderObject so a test can set it to null or to another uploader. By
    // default it points into this same routine, which therefore has to stay where it is.
    IBhvUpload *uploader = &uploaderObject;
    IBhvRequest *requester = &requesterObject;
    // The sinks start as null and are set by their Set methods alone. They are not owned, and
    // after the facade that registered them is gone they must not be called.
    IRoomEvent *roomSink = nullptr;
    IChatEvent *chatSink = nullptr;
    IDocEvent *docSink = nullptr;
    IAudioEvent *audioSink = nullptr;
    IVideoEvent *videoSink = nullptr;
    IVoteEvent *voteSink = nullptr;
    ILodEvent *lodSink = nullptr;
    IAsEvent *asSink = nullptr;
    IHongbaoEvent *hongbaoSink = nullptr;
    IMedalPraiseEvent *medalPraiseSink = nullptr;
    IQaEvent *qaSink = nullptr;
    IFtEvent *ftSink = nullptr;
};

// The recorder for device handling and device tests. Like the routine it keeps no state besides
// the sink: setting a volume or starting a test does not affect later results.
class RecordingMultimediaManager : public IMultimediaManager
{
public:
    explicit RecordingMultimediaManager(Journal &journal)
        : journal(journal)
    {}

    bool SetSink(IMultimediaManagerSink *sink) override
    {
        // The parameter hides the member of the same name, so this-> is needed; without it the
        // parameter would be assigned to itself and the member would stay null. The sink is kept
        // even if the answer makes the result false.
        this->sink = sink;
        journal.add("SetSink", sink);
        return journal.answer != 0;
    }

    void SetMode(int32_t mode) override { journal.add("SetMode", mode); }

    // The count is the answer and is unrelated to GetDevice, which does not check its index
    // against it. With an answer of 2, index 9 still yields the device.
    int32_t DeviceCount(uint8_t type) override
    {
        journal.add("DeviceCount", type);
        return static_cast<int32_t>(journal.answer);
    }

    IDevice *GetDevice(uint8_t type, int32_t index) override
    {
        journal.add("GetDevice", type, index);
        // Every type and index leads to this single object, so two results compare equal and the
        // journal is what tells the requests apart.
        return journal.answer ? &device : nullptr;
    }

    void SetDeviceState(uint8_t type, bool enable) override
    {
        journal.add("SetDeviceState", type, enable);
    }

    bool SetMicVolume(uint16_t volume) override
    {
        journal.add("SetMicVolume", volume);
        return journal.answer != 0;
    }

    bool SetSpeakerVolume(uint16_t volume) override
    {
        journal.add("SetSpeakerVolume", volume);
        return journal.answer != 0;
    }

    // The device is recorded and not used: neither Prepare nor any other method of it is called.
    bool TestMic(IDevice *device) override
    {
        journal.add("TestMic", device);
        return journal.answer != 0;
    }

    bool TestSpeaker(IDevice *device, const char *lpszFile) override
    {
        journal.add("TestSpeaker", device, lpszFile);
        return journal.answer != 0;
    }

    bool StopTestMic() override
    {
        journal.add("StopTestMic");
        return journal.answer != 0;
    }

    bool StopTestSpeaker() override
    {
        journal.add("StopTestSpeaker");
        return journal.answer != 0;
    }

    // Microphone and speaker have the same pointer type, and GetDevice returns one object for
    // both. To see their order in the journal, a test must pass two different devices.
    bool TestMicEx(IDevice *mic, IDevice *speaker, int32_t iDelay) override
    {
        journal.add("TestMicEx", mic, speaker, iDelay);
        return journal.answer != 0;
    }

    // Returns the answer as a number, while the calls that stop a microphone or speaker test
    // reduce it to a bool.
    int32_t StopPreview() override
    {
        journal.add("StopPreview");
        return static_cast<int32_t>(journal.answer);
    }

    int32_t ApplyChange() override
    {
        journal.add("ApplyChange");
        return static_cast<int32_t>(journal.answer);
    }

    Journal &journal;
    SomeDevice device;
    IMultimediaManagerSink *sink = nullptr;
};

// The recorder for the audio engine. Its methods return the answer as a number and not as a bool,
// so a test can check that a particular code reaches the caller unchanged.
class RecordingAudioEngine : public IAudioEngine
{
public:
    explicit RecordingAudioEngine(Journal &journal)
        : journal(journal)
    {}

    // Journaled under the same name as the routine's Init. The arguments separate them: a sink and
    // a number here, a launch code there.
    int32_t Init(IAudioEngineSink *sink, int32_t acp) override
    {
        // Stored through this-> for the same reason as in the multimedia manager, and before the
        // result is known, so a failing Init still leaves the sink set.
        this->sink = sink;
        journal.add("Init", sink, acp);
        return static_cast<int32_t>(journal.answer);
    }

    // Does not depend on Init having run; the recorded sequence is the place to check that the
    // facade calls them in the right order.
    int32_t StartSpeaker() override
    {
        journal.add("StartSpeaker");
        return static_cast<int32_t>(journal.answer);
    }

    int32_t StartMic() override
    {
        journal.add("StartMic");
        return static_cast<int32_t>(journal.answer);
    }

    // The flag is recorded and has no effect on StartMic or StopMic.
    int32_t SetAgcFlag(bool enable) override
    {
        journal.add("SetAgcFlag", enable);
        return static_cast<int32_t>(journal.answer);
    }

    int32_t StopSpeaker() override
    {
        journal.add("StopSpeaker");
        return static_cast<int32_t>(journal.answer);
    }

    int32_t StopMic() override
    {
        journal.add("StopMic");
        return static_cast<int32_t>(journal.answer);
    }

    Journal &journal;
    SomeDevice device;
    // Null until Init is called, and borrowed from the caller like the other sinks.
    IAudioEngineSink *sink = nullptr;
};

} // namespace recording
