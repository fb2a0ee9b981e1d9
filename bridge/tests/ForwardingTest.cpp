/*
 * Checks that RoomManager hands its operations on to the library one for one, with the arguments
 * in order and the answer brought back. Most tests list rows that pair a call on the manager with
 * the text the recording library must write down for it, and checkRows runs them all against the
 * fixture's RecordingWorld. What a row cannot show has its own checks: output arguments, the
 * copied recording state, the own user record and the reading of the media token.
 */
#include "bridge/tests/RecordingWorld.h"

#include <QString>

#include <functional>
#include <optional>

#include <gtest/gtest.h>

namespace {

using Outcome = std::optional<int64_t>;

// The overloads turn the different answer types into one number that checkRows can compare with
// the answer it set. An integer of another type converts equally well to bool and to int64_t,
// which makes the call ambiguous, so the rows cast such answers to int64_t first.
Outcome result(bool flag)
{
    return flag ? 1 : 0;
}
Outcome result(int64_t number)
{
    return number;
}
// For a record just its presence is compared: null counts as 0 and a pointer as 1, matching the
// recording library, which answers null for 0 and a pointer otherwise. A pointer prefers this
// overload to the bool one, because C++ ranks the conversion to void pointer higher.
Outcome result(const void *record)
{
    return record ? 1 : 0;
}
// An empty text stands for the answer 0 and a text such as "1" is read as its number. A text that
// does not begin with a number makes std::stoll throw, which fails the test instead of passing as
// some default.
Outcome result(const std::string &text)
{
    return text.empty() ? 0 : std::stoll(text);
}
// Returned by rows whose answer is not compared, mostly because the operation returns void.
// checkRows then checks the recorded call alone.
const Outcome nothing = std::nullopt;

// One line of a test's table. The call is held in a std::function so that lambdas with and without
// captures fit in the same vector.
struct Row
{
    std::string expected; // the one call the library gets
    // Makes the call on the manager and returns its answer as a number, or `nothing`. It runs
    // twice for each row, so it must leave behind no state that would change the recorded text.
    std::function<Outcome(RoomManager &)> call;
};

// Runs each operation twice, with the library answering 0 and then 1: the library gets exactly the
// expected call, and its answer comes back unchanged.
void checkRows(RecordingWorld &world, const std::vector<Row> &rows)
{
    for (const Row &row : rows) {
        // Two answers are needed because an operation that ignored the library and returned a
        // constant would still match one of them. 0 and 1 suit each kind of result: false and
        // true, null and a pointer, an empty and a non-empty text.
        for (const int64_t answer : {0, 1}) {
            // Has to come before the call, since the journal still holds what the previous run
            // recorded. Clearing removes the calls but not the answer, which is set separately on
            // the next line.
            world.library.clear();
            world.library.answer = answer;
            const Outcome outcome = row.call(world.manager);
            // Comparing the whole list with a list of one fails on a missing call, on an extra one
            // and on different arguments alike. With last() in its place, an additional call made
            // earlier would go unnoticed.
            EXPECT_EQ(world.library.calls, std::vector<std::string>{row.expected})
                << row.expected << " answering " << answer;
            if (outcome) {
                EXPECT_EQ(*outcome, answer) << row.expected;
            }
        }
    }
}

// The test framework builds a new fixture for each test, so calls, answers and filled records do
// not carry over from one test to the next. Within a test all rows share the same world.
class ForwardingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The manager and the engine exist once their creating operations have run.
        world.manager.InitMultimediaManagerSink(nullptr);
        // Null sinks are enough here, because these tests look at calls going to the library and
        // not at events coming back. Whatever these two calls record is gone before the first row
        // runs, as checkRows clears the journal.
        world.manager.InitIAudioEngineSink(nullptr, 0);
    }

    RecordingWorld world;
    // These objects are written down by address, so a row that names one passes when the manager
    // hands on this very object and fails when it hands on a copy. As fixture members they keep
    // their addresses for the whole test.
    recording::SomeDevice device;
    recording::SomeDevice speaker;
    RtAnnoBase anno;
    CVoteGroup group;
};

TEST_F(ForwardingTest, RoomUserAndRoomDataOperations)
{
    // A map is a container of plain pairs, so it is written by content: this one becomes [("type",
    // "CountDown")]. The constant key type of a map's pair makes no difference, since isPlain
    // strips it.
    const std::map<std::string, std::string> command{{"type", "CountDown"}};
    // The lambdas below capture these locals by reference, and the expected texts hold the
    // addresses of `lines`, `layouts` and `layout` as they are when the table is built. They must
    // therefore be declared before the rows and stay in scope until checkRows returns.
    std::vector<IDCInfo> lines;
    std::string idc;
    std::vector<LayoutInfo> layouts;
    LayoutInfo layout;
    // The expected text is what callText writes: the library's name for the operation, then each
    // argument. Where the manager is called with fewer arguments than the text shows, the manager
    // supplies the rest: RoomRename(7, "小明") must arrive with an empty third text, and
    // RoomEjectUser(7) with false.
    const std::vector<Row> rows = {
        {"getUserFromId(7)", [](RoomManager &m) { return result(m.getUserFromId(7)); }},
        {"RoomGetPresentor()", [](RoomManager &m) { return result(m.RoomGetPresentor()); }},
        {"RoomSetPresentor(7)", [](RoomManager &m) { return result(m.RoomSetPresentor(7)); }},
        // Ejecting never blocks the user's address.
        {"RoomEjectUser(7, false)", [](RoomManager &m) { return result(m.RoomEjectUser(7)); }},
        {"RoomEjectUser(7, true)", [](RoomManager &m) { return result(m.RoomEjectUser(7, true)); }},
        {"RoomSetAnnoPri(7)", [](RoomManager &m) { return result(m.RoomSetAnnoPri(7)); }},
        {"RoomCancelAnnoPri(7)", [](RoomManager &m) { return result(m.RoomCancelAnnoPri(7)); }},
        {"RoomSetUserTopmost(7, true)",
         [](RoomManager &m) { return result(m.RoomSetUserTopmost(7, true)); }},
        {"RoomUpgradeUserClient(7)",
         [](RoomManager &m) { return result(m.RoomUpgradeUserClient(7)); }},
        {"RoomRename(7, \"小明\", \"\")",
         [](RoomManager &m) { return result(m.RoomRename(7, "小明")); }},
        {"RoomGrantHost(7)", [](RoomManager &m) { return result(m.RoomGrantHost(7)); }},
        {"RoomCloseUserAudio(7)", [](RoomManager &m) { return result(m.RoomCloseUserAudio(7)); }},
        {"RoomCloseUserVideo(7)", [](RoomManager &m) { return result(m.RoomCloseUserVideo(7)); }},
        {"RoomInvateUserAudio(7, true)",
         [](RoomManager &m) { return result(m.RoomInvateUserAudio(7, true)); }},
        {"RoomInvateUserVideo(7, false)",
         [](RoomManager &m) { return result(m.RoomInvateUserVideo(7, false)); }},
        {"RoomInvateUserAudioVideo(7, true)",
         [](RoomManager &m) { return result(m.RoomInvateUserAudioVideo(7, true)); }},
        {"RoomSetData(\"quorvel_status\", 1)",
         [](RoomManager &m) { return result(m.RoomSetData(QStringLiteral("quorvel_status"), 1)); }},
        // A missing text reaches the library as the empty text.
        {"RoomSetData(\"\", -5)",
         [](RoomManager &m) { return result(m.RoomSetData(QString(), -5)); }},
        {"RoomSetDataKey(\"teacher_video_seat\", \"1,2\")",
         [](RoomManager &m) {
             // The key goes in as a QString, yet the expected text has no Q before its quote,
             // which describe() would write for one. The row therefore also checks that the
             // manager converts the key to a plain text.
             return result(m.RoomSetDataKey(QStringLiteral("teacher_video_seat"), "1,2"));
         }},
        {"RoomLock(true)", [](RoomManager &m) { return result(m.RoomLock(true)); }},
        {"RoomRecord(1)", [](RoomManager &m) { return result(m.RoomRecord(STATE(1))); }},
        {"RoomPublish(3)", [](RoomManager &m) { return result(m.RoomPublish(STATE(3))); }},
        {"SetRecordRemindInfo(true, 600)",
         [](RoomManager &m) { return result(m.SetRecordRemindInfo(true, 600)); }},
        {"RoomNewEntranceBitSet(0)",
         [](RoomManager &m) {
             m.RoomNewEntranceBitSet(0);
             return nothing;
         }},
        {"RoomNewEntranceBitGet(2)",
         [](RoomManager &m) { return result(m.RoomNewEntranceBitGet(2)); }},
        {"RoomGetSvrTime()", [](RoomManager &m) { return result(int64_t(m.RoomGetSvrTime())); }},
        {"RoomClassAlarm()", [](RoomManager &m) { return result(m.RoomClassAlarm()); }},
        {"RoomStartLessonTimer()", [](RoomManager &m) { return result(m.RoomStartLessonTimer()); }},
        {"RoomGetLessonTime()",
         [](RoomManager &m) { return result(int64_t(m.RoomGetLessonTime())); }},
        {"RoomPauseLessonTimer()", [](RoomManager &m) { return result(m.RoomPauseLessonTimer()); }},
        {"ResumeLessonTimer()", [](RoomManager &m) { return result(m.ResumeLessonTimer()); }},
        {"RoomPushUserList2Web(true)",
         [](RoomManager &m) { return result(m.RoomPushUserList2Web(true)); }},
        {"RoomSetFakeUserBaseQuantity(30)",
         [](RoomManager &m) { return result(m.RoomSetFakeUserBaseQuantity(30)); }},
        {"RoomGetFakeUserBaseQuantity()",
         [](RoomManager &m) { return result(int64_t(m.RoomGetFakeUserBaseQuantity())); }},
        {"RoomSetWebLayout(2)", [](RoomManager &m) { return result(m.RoomSetWebLayout(2)); }},
        {"RoomDetectToken()", [](RoomManager &m) { return result(int64_t(m.RoomDetectToken())); }},
        {"RoomGetToken(2)", [](RoomManager &m) { return result(m.RoomGetToken(2)); }},
        {"RoomHandup(\"举手\")",
         [](RoomManager &m) { return result(m.RoomHandup(QStringLiteral("举手"))); }},
        {"RoomHandup(\"\")", [](RoomManager &m) { return result(m.RoomHandup(QString())); }},
        {"RoomHanddown(false)", [](RoomManager &m) { return result(m.RoomHanddown(false)); }},
        {"RoomRollcall(60)", [](RoomManager &m) { return result(int64_t(m.RoomRollcall(60))); }},
        {"RoomRollcallAck()", [](RoomManager &m) { return result(m.RoomRollcallAck()); }},
        {"IsRollCalling()", [](RoomManager &m) { return result(m.IsRollCalling()); }},
        {"RoomSaveRollcallResult()",
         [](RoomManager &m) { return result(m.RoomSaveRollcallResult()); }},
        {"PushNotSignRollcall([3, 9])",
         [](RoomManager &m) {
             // Given as 9, 3 and expected as [3, 9]: the ids reach the library in ascending order,
             // whatever order the caller wrote them in.
             return result(m.PushNotSignRollcall({9, 3}));
         }},
        {"RoomNotifyBroadcastMsg(\"下课\", true)",
         [](RoomManager &m) { return result(m.RoomNotifyBroadcastMsg("下课", true)); }},
        {"RoomBroadcastCmd([(\"type\", \"CountDown\")], true)",
         [&](RoomManager &m) { return result(m.RoomBroadcastCmd(command, true)); }},
        {"Navigate(\"https://example.org\")",
         [](RoomManager &m) { return result(m.Navigate("https://example.org")); }},
        {"RoomIDCGetList(" + describe(lines) + ")",
         [&](RoomManager &m) { return result(m.RoomIDCGetList(lines)); }},
        {"RoomIDCGetCurrent(\"\")",
         [&](RoomManager &m) {
             // The library fills this text, and the row runs twice. Without the clearing, the
             // second run would record the argument as "filled" and no longer match the expected
             // empty text.
             idc.clear();
             return result(m.RoomIDCGetCurrent(idc));
         }},
        {"RoomIDCSetCurrent(\"idc-2\")",
         [](RoomManager &m) { return result(m.RoomIDCSetCurrent("idc-2")); }},
        {"GetAllSyncLayout(" + describe(layouts) + ")",
         [&](RoomManager &m) {
             // This list is filled on the first run too, but needs no clearing. A list of records
             // is written by address and not by content, so the recorded text is the same on both
             // runs.
             m.GetAllSyncLayout(layouts);
             return nothing;
         }},
        {"RoomLayoutSync(" + describe(layout) + ")",
         [&](RoomManager &m) { return result(m.RoomLayoutSync(layout)); }},
    };
    checkRows(world, rows);
}

TEST_F(ForwardingTest, OutputArgumentsAreFilledByTheLibrary)
{
    // The texts and lists start empty and the numbers at zero, so anything found in them later
    // must have come back through the manager's reference arguments. A copy made on the way would
    // leave them as they are here.
    std::vector<IDCInfo> lines;
    std::string idc;
    std::vector<LayoutInfo> layouts;
    std::string papers;
    int32_t width = 0, height = 0, fps = 0, quality = 0;
    // The answers of these calls are left aside, because the row tests compare those that return
    // one. What counts here is what the calls leave in their arguments.
    world.manager.RoomIDCGetList(lines);
    world.manager.RoomIDCGetCurrent(idc);
    world.manager.GetAllSyncLayout(layouts);
    world.manager.VoteExport(papers);
    world.manager.VideoGetParam(7, width, height, fps, quality);
    // An ASSERT and not an EXPECT, because the next line reads lines[0], which does not exist if
    // the list came back empty.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].id, "idc-1");
    EXPECT_EQ(idc, "filled");
    EXPECT_EQ(layouts.size(), 1u);
    EXPECT_EQ(papers, "filled");
    // The recording library fills each of the four numbers with 42, so one that still reads 0
    // points to an argument that was not passed on by reference. Comparing them as one list shows
    // all four values in a single failure message.
    EXPECT_EQ(std::vector<int32_t>({width, height, fps, quality}),
              std::vector<int32_t>({42, 42, 42, 42}));
}

// The library may write to the state it is handed; the caller's byte stays as it was.
TEST_F(ForwardingTest, RecordingStateIsCopiedBeforeTheLibrarySeesIt)
{
    const STATE recording = 1;
    // Not const, unlike the state above, so the compiler would accept a direct reference to it and
    // a write by the library would show up here. With the manager's copy in between it must still
    // be 2 after the call.
    STATE publishing = 2;
    world.manager.RoomRecord(recording);
    world.manager.RoomPublish(publishing);
    EXPECT_EQ(recording, 1);
    EXPECT_EQ(publishing, 2);
    // The copy must carry the caller's value as well as protect it: the library's last call has to
    // show 2, the state given to RoomPublish.
    EXPECT_EQ(world.library.calls.back(), "RoomPublish(2)");
}

TEST_F(ForwardingTest, AudioVideoDeviceOperations)
{
    // Devices are passed as pointers, so the expected text is the address, as in TestMic(@...).
    // TestMicEx takes two devices and is given two different objects, which makes a swapped pair
    // visible.
    const std::string other = describe(&device);
    // Volumes must arrive exactly as given, 65535 in AudioSetMicVolume as much as 30 in
    // SetMicVolume, so a manager that scaled or clamped them would fail here. The rows with
    // similar names, such as AudioSetMicVolume and SetMicVolume, are separate library operations
    // and must not be mixed up.
    const std::vector<Row> rows = {
        {"AudioCloseMic()", [](RoomManager &m) { return result(m.AudioCloseMic()); }},
        {"AudioOpenSpeaker()", [](RoomManager &m) { return result(m.AudioOpenSpeaker()); }},
        {"AudioCloseSpeaker()", [](RoomManager &m) { return result(m.AudioCloseSpeaker()); }},
        {"AudioMuteMic(true)", [](RoomManager &m) { return result(m.AudioMuteMic(true)); }},
        {"AudioIsMicMute()", [](RoomManager &m) { return result(m.AudioIsMicMute()); }},
        {"AudioMuteSpeaker(false)",
         [](RoomManager &m) { return result(m.AudioMuteSpeaker(false)); }},
        {"AudioIsSpeakerMute()", [](RoomManager &m) { return result(m.AudioIsSpeakerMute()); }},
        {"AudioGetMicVolume()",
         [](RoomManager &m) { return result(int64_t(m.AudioGetMicVolume())); }},
        {"AudioSetMicVolume(65535)",
         [](RoomManager &m) { return result(m.AudioSetMicVolume(65535)); }},
        {"AudioGetSpeakerVolume()",
         [](RoomManager &m) { return result(int64_t(m.AudioGetSpeakerVolume())); }},
        {"AudioSetSpeakerVolume(12)",
         [](RoomManager &m) { return result(m.AudioSetSpeakerVolume(12)); }},
        {"VideoCloseCamera()", [](RoomManager &m) { return result(m.VideoCloseCamera()); }},
        {"VideoDisplayVideo(8)", [](RoomManager &m) { return result(m.VideoDisplayVideo(8)); }},
        {"VideoUndisplayVideo(8)", [](RoomManager &m) { return result(m.VideoUndisplayVideo(8)); }},
        {"VideoActive(8, true)", [](RoomManager &m) { return result(m.VideoActive(8, true)); }},
        {"VideoSetParam(8, 640, 360, 15, 2)",
         [](RoomManager &m) { return result(m.VideoSetParam(8, 640, 360, 15, 2)); }},
        {"VideoGetParam(8, 0, 0, 0, 0)",
         [](RoomManager &m) {
             // Declared inside the lambda so that both runs start from zeros. The library writes
             // 42 into each of them, so variables shared between runs would be recorded as
             // VideoGetParam(8, 42, 42, 42, 42) the second time.
             int32_t w = 0, h = 0, f = 0, q = 0;
             return result(m.VideoGetParam(8, w, h, f, q));
         }},
        {"VideoSetSyncDisplay(true)",
         [](RoomManager &m) { return result(m.VideoSetSyncDisplay(true)); }},
        {"VideoControlDevice(false)",
         [](RoomManager &m) { return result(m.VideoControlDevice(false)); }},
        {"SetMode(1)",
         [](RoomManager &m) {
             m.SetMode(1);
             return nothing;
         }},
        {"DeviceCount(1)", [](RoomManager &m) { return result(int64_t(m.DeviceCount(1))); }},
        {"GetDevice(0, 2)", [](RoomManager &m) { return result(m.GetDevice(0, 2)); }},
        {"SetDeviceState(2, true)",
         [](RoomManager &m) {
             m.SetDeviceState(2, true);
             return nothing;
         }},
        {"SetMicVolume(30)", [](RoomManager &m) { return result(m.SetMicVolume(30)); }},
        {"SetSpeakerVolume(40)", [](RoomManager &m) { return result(m.SetSpeakerVolume(40)); }},
        {"TestMic(" + other + ")", [&](RoomManager &m) { return result(m.TestMic(&device)); }},
        {"TestSpeaker(" + other + ", \"/tmp/测试.pcm\")",
         [&](RoomManager &m) { return result(m.TestSpeaker(&device, "/tmp/测试.pcm")); }},
        {"StopTestMic()", [](RoomManager &m) { return result(m.StopTestMic()); }},
        {"StopTestSpeaker()", [](RoomManager &m) { return result(m.StopTestSpeaker()); }},
        {"TestMicEx(" + other + ", " + describe(&speaker) + ", 300)",
         [&](RoomManager &m) { return result(m.TestMicEx(&device, &speaker, 300)); }},
        {"StopPreview()", [](RoomManager &m) { return result(int64_t(m.StopPreview())); }},
        {"TermVideoPreview()",
         [](RoomManager &m) {
             m.TermVideoPreview();
             return nothing;
         }},
        {"ApplyChange()", [](RoomManager &m) { return result(int64_t(m.ApplyChange())); }},
        {"StartSpeaker()", [](RoomManager &m) { return result(int64_t(m.StartSpeaker())); }},
        {"StartMic()", [](RoomManager &m) { return result(int64_t(m.StartMic())); }},
        {"SetAgcFlag(true)", [](RoomManager &m) { return result(int64_t(m.SetAgcFlag(true))); }},
        {"StopSpeaker()", [](RoomManager &m) { return result(int64_t(m.StopSpeaker())); }},
        {"StopMic()", [](RoomManager &m) { return result(int64_t(m.StopMic())); }},
    };
    checkRows(world, rows);
}

TEST_F(ForwardingTest, DocumentMediaFileAndSharingOperations)
{
    const std::string a = describe(&anno);
    // The document is 3 and the page 4 wherever a row takes both, so exchanged numbers would
    // change the recorded text. DocGotoAnimation adds a third value, 2, for the same reason.
    const std::vector<Row> rows = {
        {"DocRemoteOpen(\"/tmp/课件.pdf\", \"\", 1)",
         [](RoomManager &m) {
             // The recorded text is compared byte for byte with the literal, so the Chinese
             // characters in the path must come out of the QString as UTF-8. The null QString in
             // second place must become an empty text.
             return result(m.DocRemoteOpen(QStringLiteral("/tmp/课件.pdf"), QString(), 1));
         }},
        {"DocRemoteOpen(\"a.pdf\", \"desc\")",
         [](RoomManager &m) {
             // The manager has a name of its own for this form, but it reaches the library's
             // DocRemoteOpen. The number of arguments tells the two forms apart in the recorded
             // text: three for the row above, two here.
             return result(
                 m.DocRemoteOpenfileName(QStringLiteral("a.pdf"), QStringLiteral("desc")));
         }},
        {"GetDocById(3)", [](RoomManager &m) { return result(m.GetDocById(3)); }},
        {"DocOpen(\"b.pdf\")",
         [](RoomManager &m) { return result(m.DocOpen(QStringLiteral("b.pdf"))); }},
        {"DocOpen_server(\"c.pdf\")",
         [](RoomManager &m) { return result(m.DocOpen_server("c.pdf")); }},
        {"DocGetCurrentDoc()", [](RoomManager &m) { return result(m.DocGetCurrentDoc()); }},
        {"DocNewBlackboard(\"白板\", 64, true, false)",
         [](RoomManager &m) { return result(m.DocNewBlackboard("白板", 64, true, false)); }},
        {"DocNewWhiteboard(\"board\", true)",
         [](RoomManager &m) { return result(m.DocNewWhiteboard(QStringLiteral("board"), true)); }},
        {"DocGotoPage(3, 4, true)",
         [](RoomManager &m) { return result(m.DocGotoPage(3, 4, true)); }},
        {"DocGotoAnimation(3, 4, 2, false)",
         [](RoomManager &m) { return result(m.DocGotoAnimation(3, 4, 2, false)); }},
        {"DocPublish(3, true)", [](RoomManager &m) { return result(m.DocPublish(3, true)); }},
        {"DocSaveToServer(3)", [](RoomManager &m) { return result(m.DocSaveToServer(3)); }},
        {"DocClose(3, true)", [](RoomManager &m) { return result(m.DocClose(3, true)); }},
        {"DocRename(3, \"新名\")", [](RoomManager &m) { return result(m.DocRename(3, "新名")); }},
        {"DocAddAnnotation(3, 4, " + a + ")",
         [&](RoomManager &m) { return result(m.DocAddAnnotation(3, 4, &anno)); }},
        // The two add operations reach the same library operation.
        {"DocAddAnnotation(3, 4, " + a + ")",
         [&](RoomManager &m) { return result(m.DocAddAnnotationEx(3, 4, &anno)); }},
        {"DocModifyAnnotation(3, 4, " + a + ")",
         [&](RoomManager &m) { return result(m.DocModifyAnnotation(3, 4, &anno)); }},
        {"DocRemoveAnnotation(3, 4, " + a + ")",
         [&](RoomManager &m) { return result(m.DocRemoveAnnotation(3, 4, &anno)); }},
        {"DocRemoveAllAnnotation(3, 4)",
         [](RoomManager &m) { return result(m.DocRemoveAllAnnotation(3, 4)); }},
        {"DocTranslateBegin(3)", [](RoomManager &m) { return result(m.DocTranslateBegin(3)); }},
        {"DocTranslataData(3, 1, 800, 600, 24, \"t\", \"f\", \"\", \"c\", \"d\")",
         [](RoomManager &m) {
             // Five of the ten arguments are texts, so the compiler would accept them in any
             // order. Four different letters and one empty text, along with five different
             // numbers, make an exchanged pair show up in the recorded call.
             return result(m.DocTranslataData(3,
                                              1,
                                              800,
                                              600,
                                              24,
                                              QStringLiteral("t"),
                                              QStringLiteral("f"),
                                              QString(),
                                              QStringLiteral("c"),
                                              QStringLiteral("d")));
         }},
        {"DocTranslateEnd(3, true)",
         [](RoomManager &m) { return result(m.DocTranslateEnd(3, true)); }},
        {"LodStart(\"m*1.mp4\", 500, 1)",
         [](RoomManager &m) { return result(m.LodStart("m*1.mp4", 500, 1)); }},
        {"LodSkip(\"m*1.mp4\", 900)",
         [](RoomManager &m) { return result(m.LodSkip("m*1.mp4", 900)); }},
        {"LodPause(\"m*1.mp4\")", [](RoomManager &m) { return result(m.LodPause("m*1.mp4")); }},
        {"LodStop(\"m*1.mp4\")", [](RoomManager &m) { return result(m.LodStop("m*1.mp4")); }},
        {"LodAdd(\"m*1.mp4\", \"https://example.org/m.mp4\")",
         [](RoomManager &m) { return result(m.LodAdd("m*1.mp4", "https://example.org/m.mp4")); }},
        {"LodRemove(\"m*1.mp4\")", [](RoomManager &m) { return result(m.LodRemove("m*1.mp4")); }},
        // Sharing always starts as a screen share, never as the browser's.
        {"AsBegin(false)", [](RoomManager &m) { return result(m.AsBegin()); }},
        {"AsEnd()", [](RoomManager &m) { return result(m.AsEnd()); }},
        {"AsForceKey()",
         [](RoomManager &m) {
             m.AsForceKey();
             return nothing;
         }},
        {"AsBrowserEnd()", [](RoomManager &m) { return result(m.AsBrowserEnd()); }},
    };
    checkRows(world, rows);
}

TEST_F(ForwardingTest, ChatVoteCardToolAndPraiseOperations)
{
    // Holds one default item. As a list of records it is written by address, so the VoteSubmit row
    // passes when the manager hands on this very list, and the item's content plays no part.
    const std::list<CVoteResultItem> answers(1);
    // ChatSendCensorMsg is one library name with two forms, which the manager offers under two
    // names. The quotes in the recorded text tell them apart: "m1" went in as a text, 9 as a
    // number. A row that called the wrong form would fail even though the operation's name
    // matches.
    const std::vector<Row> rows = {
        {"ChatWithPublic(\"hi\", \"<b>hi</b>\", \"m1\", \"\", \"g\", \"text\")",
         [](RoomManager &m) {
             // All six arguments are texts, so each has its own value and the fourth is empty. An
             // exchange that the compiler accepts would then change the recorded order.
             return result(m.ChatWithPublic("hi", "<b>hi</b>", "m1", "", "g", "text"));
         }},
        {"ChatWithPersion(\"hi\", \"r\", 9, \"m2\", \"text\")",
         [](RoomManager &m) { return result(m.ChatWithPersion("hi", "r", 9, "m2", "text")); }},
        {"ChatWithPanelist(\"hi\", \"r\", \"m3\", \"text\")",
         [](RoomManager &m) { return result(m.ChatWithPanelist("hi", "r", "m3", "text")); }},
        {"ChatSendCensorMsg(\"m1\")",
         [](RoomManager &m) { return result(m.ChatSendCensorMsgstrMsgID("m1")); }},
        {"ChatSendCensorMsg(9)",
         [](RoomManager &m) { return result(m.ChatSendCensorMsg(int64_t(9))); }},
        {"ChatEnable(9, false)", [](RoomManager &m) { return result(m.ChatEnable(9, false)); }},
        {"VoteAdd(" + describe(group) + ")",
         [&](RoomManager &m) { return result(m.VoteAdd(group)); }},
        {"VoteDel(\"p1\")", [](RoomManager &m) { return result(m.VoteDel("p1")); }},
        {"VotePublish(\"p1\", true)",
         [](RoomManager &m) { return result(m.VotePublish("p1", true)); }},
        {"VotePublishResult(\"p1\")",
         [](RoomManager &m) { return result(m.VotePublishResult("p1")); }},
        {"VoteSubmit(\"p1\", " + describe(answers) + ")",
         [&](RoomManager &m) { return result(m.VoteSubmit("p1", answers)); }},
        {"VoteDeadline(\"p1\")", [](RoomManager &m) { return result(m.VoteDeadline("p1")); }},
        {"VoteAddThirdUrl(\"https://example.org/q\")",
         [](RoomManager &m) { return result(m.VoteAddThirdUrl("https://example.org/q")); }},
        {"VoteImport(\"[]\")", [](RoomManager &m) { return result(m.VoteImport("[]")); }},
        {"VoteExport(\"\")",
         [](RoomManager &m) {
             // A new empty text for each run, because the library fills it. One kept between the
             // runs would be recorded as "filled" the second time, and the row expects
             // VoteExport("").
             std::string papers;
             return result(m.VoteExport(papers));
         }},
        {"VoteClose()",
         [](RoomManager &m) {
             m.VoteClose();
             return nothing;
         }},
        {"CardPublish(1, [(1, \"A\"), (2, \"B\")], 30)",
         [](RoomManager &m) {
             // The braces build the list of pairs in place. Being plain, the pairs are written by
             // content, as [(1, "A"), (2, "B")], so the row needs no named object whose address
             // would have to match.
             return result(m.CardPublish(1, {{1, "A"}, {2, "B"}}, 30));
         }},
        {"CardPublishResult([2])", [](RoomManager &m) { return result(m.CardPublishResult({2})); }},
        {"CardSubmit([1, 2])",
         [](RoomManager &m) {
             return result(m.CardSubmit({1, 2}));
         }},
        {"CardEnd()", [](RoomManager &m) { return result(m.CardEnd()); }},
        {"CardID()", [](RoomManager &m) { return result(m.CardID()); }},
        {"LotteryBegin(\"3\")", [](RoomManager &m) { return result(m.LotteryBegin("3")); }},
        {"LotteryEnd(\"[1,2]\")",
         [](RoomManager &m) { return result(m.LotteryEnd(QStringLiteral("[1,2]"))); }},
        {"LotteryCancel()", [](RoomManager &m) { return result(m.LotteryCancel()); }},
        {"RandomSelectBegin(\"2\")",
         [](RoomManager &m) { return result(m.RandomSelectBegin(QStringLiteral("2"))); }},
        {"RandomSelectEnd(\"\")",
         [](RoomManager &m) { return result(m.RandomSelectEnd(QString())); }},
        {"RandomSelectCancel()", [](RoomManager &m) { return result(m.RandomSelectCancel()); }},
        {"GetPraiseInfo(\"medal\", 9)",
         [](RoomManager &m) { return result(m.GetPraiseInfo("medal", 9)); }},
        {"SetPraiseInfo(\"favour\", 100)",
         [](RoomManager &m) { return result(m.SetPraiseInfo("favour", 100)); }},
        {"SendPraise(\"medal\", 9, \"小红\", \"好\")",
         [](RoomManager &m) { return result(m.SendPraise("medal", 9, "小红", "好")); }},
        {"SendPraiseBatch(\"medal\", 9, \"小红\", \"\", 3)",
         [](RoomManager &m) { return result(m.SendPraiseBatch("medal", 9, "小红", "", 3)); }},
        {"GetPraiseRecvList(\"medal\", 10)",
         [](RoomManager &m) { return result(m.GetPraiseRecvList("medal", 10)); }},
        {"GetPraiseTotal(\"favour\")",
         [](RoomManager &m) { return result(m.GetPraiseTotal("favour")); }},
        {"HongbaoCreateRandom(100, 5, 60, true, \"c\")",
         [](RoomManager &m) { return result(m.HongbaoCreateRandom(100, 5, 60, true, "c")); }},
        {"HongbaoCreateForSomeBody(100, 60, 9, \"n\", \"c\")",
         [](RoomManager &m) { return result(m.HongbaoCreateForSomeBody(100, 60, 9, "n", "c")); }},
        {"HongbaoGrab(\"h\")", [](RoomManager &m) { return result(m.HongbaoGrab("h")); }},
        {"HongbaoQueryGrabList(\"h\")",
         [](RoomManager &m) { return result(m.HongbaoQueryGrabList("h")); }},
        {"HongbaoQueryList()", [](RoomManager &m) { return result(m.HongbaoQueryList()); }},
        {"HongbaoQuerySelfGrabList()",
         [](RoomManager &m) { return result(m.HongbaoQuerySelfGrabList()); }},
        {"HongbaoQueryBalance()", [](RoomManager &m) { return result(m.HongbaoQueryBalance()); }},
        {"TipQueryTotalAmount()", [](RoomManager &m) { return result(m.TipQueryTotalAmount()); }},
        {"TipQueryTopList(5)", [](RoomManager &m) { return result(m.TipQueryTopList(5)); }},
        {"QaAddQuestion(\"q\")", [](RoomManager &m) { return result(m.QaAddQuestion("q")); }},
        {"QaAddAnswer(\"q1\", \"a\")",
         [](RoomManager &m) { return result(m.QaAddAnswer("q1", "a")); }},
        {"QaPublish(\"q1\", true)", [](RoomManager &m) { return result(m.QaPublish("q1", true)); }},
        {"QaPush2Panelist(\"q1\")", [](RoomManager &m) { return result(m.QaPush2Panelist("q1")); }},
        {"QaAssign2Panelist(\"q1\", 9)",
         [](RoomManager &m) { return result(m.QaAssign2Panelist("q1", 9)); }},
        {"QaSetReplyByVoice(\"q1\", true)",
         [](RoomManager &m) { return result(m.QaSetReplyByVoice("q1", true)); }},
        {"QaNowReplyingByVoice(\"q1\", false)",
         [](RoomManager &m) { return result(m.QaNowReplyingByVoice("q1", false)); }},
        {"QaNowReplyingByText(\"q1\", 30)",
         [](RoomManager &m) { return result(m.QaNowReplyingByText("q1", 30)); }},
        {"QaSetState(true, false, true)",
         [](RoomManager &m) { return result(m.QaSetState(true, false, true)); }},
        {"QaAskExistQuestion(\"q1\")",
         [](RoomManager &m) { return result(m.QaAskExistQuestion("q1")); }},
        {"FtDownloadFile(4, \"/tmp/f\")",
         [](RoomManager &m) { return result(m.FtDownloadFile(4, "/tmp/f")); }},
        {"FtUploadFile(\"/tmp/f\")",
         [](RoomManager &m) { return result(m.FtUploadFile("/tmp/f")); }},
        {"FtCancelDownload(4)", [](RoomManager &m) { return result(m.FtCancelDownload(4)); }},
        {"FtCancelUpload(4)", [](RoomManager &m) { return result(m.FtCancelUpload(4)); }},
        {"FtRemoveFile(4)", [](RoomManager &m) { return result(m.FtRemoveFile(4)); }},
    };
    checkRows(world, rows);
}

TEST_F(ForwardingTest, StartJoinLeaveAndTheOwnRecord)
{
    // Init is among the rows and runs twice like the others, so the manager must pass the launch
    // code on again at a repeated start and not answer from an earlier one. Leave differs from the
    // manager's leave in its first letter; the expected text uses the library's spelling.
    const std::vector<Row> rows = {
        {"Init(\"vantixorva?class=1\")",
         [](RoomManager &m) { return result(m.Init("vantixorva?class=1")); }},
        {"Join()", [](RoomManager &m) { return result(m.Join()); }},
        {"Leave(true)", [](RoomManager &m) { return result(m.leave(true)); }},
        {"getMyUserInfo()",
         [](RoomManager &m) {
             // The returned record is not compared here, because it does not follow the answer
             // that checkRows sets. It is checked by itself after the rows, once the routine has a
             // record to give.
             m.getMyUserInfo();
             return nothing;
         }},
    };
    checkRows(world, rows);
    UserInfo me;
    // The routine keeps a pointer to this local record, and the world outlives it. Nothing may ask
    // for the own record after this test's body has ended.
    world.routine.me = &me;
    // Compares addresses, so an equal copy would not pass: the caller must get the library's own
    // record.
    EXPECT_EQ(world.manager.getMyUserInfo(), &me);
}

// The token's holder codes: 0 free, 1 screen sharing, 2 a media file.
TEST_F(ForwardingTest, MediaTokenReadsAndTakesTheHolderCode)
{
    // The code 3 belongs to neither holder and must read as neither. It also shows that the codes
    // are compared as whole numbers: taken as bits, 3 would contain both 1 and 2 and report
    // sharing and a media file at once.
    struct Case
    {
        int64_t holder;
        bool sharing;
        bool mediaFile;
    } cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, false, false}};
    for (const Case &c : cases) {
        // One setting serves both questions below, since the answer stays until it is changed.
        world.library.answer = c.holder;
        EXPECT_EQ(world.manager.IsAsRunning(), c.sharing) << c.holder;
        EXPECT_EQ(world.manager.IsLodRunning(), c.mediaFile) << c.holder;
    }
    // Taking the token uses the same codes as reading it: SetAsRunning asks for 1 and
    // SetLodRunning for 2. The release carries no code, so ClearAsLodRunning is the same call for
    // either holder.
    const std::vector<Row> rows = {
        {"RoomGetToken(1)", [](RoomManager &m) { return result(m.SetAsRunning()); }},
        {"RoomGetToken(2)", [](RoomManager &m) { return result(m.SetLodRunning()); }},
        {"RoomReleaseToken()", [](RoomManager &m) { return result(m.ClearAsLodRunning()); }},
    };
    // The answer 3 left by the last case does no harm, as checkRows sets its own answer before
    // each call.
    checkRows(world, rows);
}

} // namespace
