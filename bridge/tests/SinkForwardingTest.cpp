/*
 * Raises events on the library-facing sinks directly, as the library would, and checks what
 * reaches the receivers behind them. SetUp registers recording receivers with the manager of a
 * RecordingWorld, then picks up the sink pointers that the world holds. Most tests hand check() a
 * table pairing an expected text with a lambda that raises one event; the receiver writes its text
 * into the shared journal, and its answer travels back through the sink into the lambda's result.
 * The order matters: receivers are registered before sinks are read, and the journal is cleared
 * and its answer set before an event is raised. The two closing tests look at how arguments are
 * passed instead.
 */
#include "bridge/tests/RecordingReceivers.h"
#include "bridge/tests/RecordingWorld.h"

#include <functional>
#include <optional>

#include <gtest/gtest.h>

namespace {

using namespace recording;
using Outcome = std::optional<int64_t>;
// Stands for "no answer to compare". Rows use it with the comma operator, as in
// "room->OnInit(true), noAnswer": the call runs first, whatever it gives is dropped, and the
// lambda still has an Outcome to return. check() then skips the comparison of answers.
const Outcome noAnswer = std::nullopt;

// Pairs an event with the text it must leave in the journal. The text is built when the table is
// built, before any event has run, so it must not depend on anything an event changes.
struct EventRow
{
    std::string expected; // the one message the receiver gets
    // Run twice by check(), so it must behave the same on a second call. The lambdas capture by
    // reference, which works because the test's locals and the fixture outlive the check() call.
    std::function<Outcome()> event;
};

// Gives CreateVideoEnum a real object to be passed; the row compares its description with the one
// recorded, so the handler has nothing to do.
struct NoCameraEvents : IDeviceNotify
{
    void OnDeviceChange() override {}
};

// A capture target to be handed through the two OnVideoStartCaptureVideo events. Like
// NoCameraEvents it matters as an argument, not for what it does with a frame.
struct NoCapture : IVideoDataSink
{
    int32_t OnVideoCaptureData(const VideoDisPlayParam *, const uint8_t *, int32_t) override
    {
        return 0;
    }
};

// Every sink of the facade, as the library sees them once the receivers are registered, with
// receivers that write what reaches them into one journal.
class SinkForwardingTest : public ::testing::Test
{
protected:
    // Runs before each test, so a test starts with its own world, journal and sinks, and nothing
    // recorded by one test can show up in another.
    void SetUp() override
    {
        RoomManager &m = world.manager;
        // The receivers share one journal. A message that reaches the wrong receiver, or a second
        // receiver as well, therefore still lands where check() looks and breaks the comparison if
        // it adds or alters an entry.
        world.keep(m.setRoomEvent(std::make_shared<RecordingRoomDelegate>(events)));
        world.keep(m.setChatEvent(std::make_shared<RecordingChatDelegate>(events)));
        world.keep(m.setDocEvent(std::make_shared<RecordingDocDelegate>(events)));
        world.keep(m.setAudioEvent(std::make_shared<RecordingAudioDelegate>(events)));
        world.keep(m.setVideoEvent(std::make_shared<RecordingVideoDelegate>(events)));
        world.keep(m.setVoteEvent(std::make_shared<RecordingVoteDelegate>(events)));
        world.keep(m.setLodEvent(std::make_shared<RecordingLodDelegate>(events)));
        world.keep(m.setAsEvent(std::make_shared<RecordingAsDelegate>(events)));
        world.keep(m.setHongbaoEvent(std::make_shared<RecordingHongbaoDelegate>(events)));
        world.keep(m.setMedalPraiseEvent(std::make_shared<RecordingMedalPraiseDelegate>(events)));
        world.keep(m.setQaEvent(std::make_shared<RecordingQaDelegate>(events)));
        world.keep(m.setFtEvent(std::make_shared<RecordingFtDelegate>(events)));
        world.keep(m.setIBhvRquestEvent(std::make_shared<RecordingIBhvRquestSinkDelegate>(events)));
        world.keep(
            m.setDeviceManage(std::make_shared<RecordingIMultimediaManagerDelegate>(events)));
        world.keep(
            m.setAudioEngineSink(std::make_shared<RecordingIAudioEngineSinkDelegate>(events)));
        world.keep(m.setIVideoPreviewSinkDelegate(
            std::make_shared<RecordingIVideoPreviewSinkDelegate>(events)));
        world.keep(m.setIRendererEvent(
            std::make_shared<RecordingIRendererDelegate>(events), nullptr, 0, 0, 0));
        // The device and engine sinks are read from world.multimedia and world.engine below, after
        // these two calls and after their receivers were registered above. Keep that order when
        // adding a sink of this kind.
        m.InitMultimediaManagerSink(nullptr);
        m.InitIAudioEngineSink(nullptr, 0);
        // From here on the sinks are only borrowed from the world: the fixture keeps raw pointers,
        // taken at this moment, and never deletes them. A pointer read here does not follow a
        // later registration.
        room = world.routine.roomSink;
        chat = world.routine.chatSink;
        doc = world.routine.docSink;
        audio = world.routine.audioSink;
        video = world.routine.videoSink;
        vote = world.routine.voteSink;
        lod = world.routine.lodSink;
        as = world.routine.asSink;
        hongbao = world.routine.hongbaoSink;
        praise = world.routine.medalPraiseSink;
        qa = world.routine.qaSink;
        ft = world.routine.ftSink;
        // The request sink sits on the requester object, and the next two on the multimedia and
        // engine objects, rather than on the routine like those above.
        request = world.routine.requesterObject.sink;
        devices = world.multimedia.sink;
        engine = world.engine.sink;
        preview = world.previewSink;
        renderer = world.renderer;
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the rows can
        // dereference these pointers without checks of their own. A newly added sink belongs in
        // this condition too.
        ASSERT_TRUE(room && chat && doc && audio && video && vote && lod && as && hongbao && praise
                    && qa && ft && request && devices && engine && preview && renderer);
    }

    // Sends each event twice, with the receiver answering 0 and then 1: the receiver gets exactly
    // the expected message, and its answer goes back to the library unchanged.
    void check(const std::vector<EventRow> &rows)
    {
        for (const EventRow &row : rows) {
            // Two answers are needed to show that the value is really passed on: a sink that
            // returned a constant 0 or a constant 1 would pass one run and fail the other. Both
            // values also fit in a bool, so they survive events that answer with a flag.
            for (const int64_t answer : {0, 1}) {
                // Without this the second run would find two entries, its own and the one from the
                // run before, and the comparison with a single message would fail.
                events.clear();
                events.answer = answer;
                const Outcome outcome = row.event();
                // Compares the whole journal with a list of one entry, so a message that is lost,
                // sent twice or worded differently fails alike.
                EXPECT_EQ(events.calls, std::vector<std::string>{row.expected})
                    << row.expected << " answering " << answer;
                // Asks whether there is an answer, not whether it is nonzero: an Outcome holding 0
                // is still true here, so the run with answer 0 is compared as well.
                if (outcome) {
                    EXPECT_EQ(*outcome, answer) << row.expected;
                }
            }
        }
    }

    // The result() overloads bring the different return types of the sinks to one Outcome. A flag
    // becomes 1 or 0, to match the two answers check() sets.
    static Outcome result(bool flag) { return flag ? 1 : 0; }
    // Keeps the number as it is, only widened to 64 bits, so an answer other than the expected 0
    // or 1 shows up in the comparison instead of being folded into a flag.
    static Outcome result(int32_t number) { return number; }
    // Catches events that answer with an object pointer, where only null or not null can be
    // compared. Overload resolution prefers the conversion to const void * over the one to bool,
    // so a pointer lands here and not in the flag version.
    static Outcome result(const void *pointer) { return pointer ? 1 : 0; }

    RecordingWorld world;
    // Shared by the receivers and check(): the text of each event comes out of calls, and answer
    // is what the receivers are to return next.
    Journal events;
    // The sinks under test, null until SetUp fills them from the world.
    IRoomEvent *room = nullptr;
    IChatEvent *chat = nullptr;
    IDocEvent *doc = nullptr;
    IAudioEvent *audio = nullptr;
    IVideoEvent *video = nullptr;
    IVoteEvent *vote = nullptr;
    ILodEvent *lod = nullptr;
    IAsEvent *as = nullptr;
    IHongbaoEvent *hongbao = nullptr;
    IMedalPraiseEvent *praise = nullptr;
    IQaEvent *qa = nullptr;
    IFtEvent *ft = nullptr;
    IBhvRquestSink *request = nullptr;
    IMultimediaManagerSink *devices = nullptr;
    IAudioEngineSink *engine = nullptr;
    IVideoPreviewSink *preview = nullptr;
    IRenderer *renderer = nullptr;

    // Default-built arguments for events that take an object by pointer or reference. Tests
    // describe them for the expected text and pass the same objects to the sink, so changing one
    // between those two steps could make a row fail.
    UserInfo user;
    LiveodItem item;
    RtDocument document;
    RtPage page;
    RtAnnoBase anno;
    CVoteGroup group;
    // Two separate objects, because OnSendPraiseNotify takes one of each in the same call.
    CPraiseUserInfo giver;
    CPraiseUserInfo taker;
    SomeDevice device;
    NoCameraEvents notify;
    NoCapture capture;
};

// Covers the room sink alone. Where an event has several numbers they mostly differ, as in
// OnNetworkBandwidth(8000, 16000), so that swapped arguments change the recorded text.
TEST_F(SinkForwardingTest, RoomEvents)
{
    // Used for both OnRoomPublish and OnRoomRecord, whose rows expect it written as the plain
    // number 3.
    STATE state = 3;
    // Two entries, so that the list crosses the sink with something in it. The expected text comes
    // from describe() on this same list.
    const std::vector<AbsenceInfo> absences(2);
    // A map with a single pair is written as a list of pairs: [("type", "Responder")].
    const std::map<std::string, std::string> command{{"type", "Responder"}};
    const LayoutInfo layout;
    // Described once and reused by the join and update rows, which pass the same user.
    const std::string u = describe(&user);
    check({
        {"OnInit(true)", [&] { return room->OnInit(true), noAnswer; }},
        {"OnRoomJoin(0, 42, false)", [&] { return room->OnRoomJoin(0, 42, false), noAnswer; }},
        {"OnRoomLeave(5)", [&] { return room->OnRoomLeave(5), noAnswer; }},
        {"OnRoomReconnecting()", [&] { return room->OnRoomReconnecting(), noAnswer; }},
        {"OnRoomLock(true)", [&] { return room->OnRoomLock(true), noAnswer; }},
        {"OnRoomPublish(3)", [&] { return room->OnRoomPublish(state), noAnswer; }},
        {"OnRoomRecord(3)", [&] { return room->OnRoomRecord(state), noAnswer; }},
        {"OnRoomData(\"quorvel_status\", 2)",
         [&] { return room->OnRoomData("quorvel_status", 2), noAnswer; }},
        {"OnRoomDataKey(\"attende_video_seat\", \"\")",
         [&] { return room->OnRoomDataKey("attende_video_seat", ""), noAnswer; }},
        {"OnRoomUserJoin(" + u + ")", [&] { return room->OnRoomUserJoin(&user), noAnswer; }},
        {"OnRoomUserUpdate(" + u + ", 4)",
         [&] { return room->OnRoomUserUpdate(&user, 4), noAnswer; }},
        {"OnRoomUserLeave(42)", [&] { return room->OnRoomUserLeave(42), noAnswer; }},
        {"OnRoomBroadcastMsg(\"公告\")",
         [&] { return room->OnRoomBroadcastMsg("公告"), noAnswer; }},
        {"OnRoomRollcall(60)", [&] { return room->OnRoomRollcall(60), noAnswer; }},
        {"OnRoomRollcallAck(42)", [&] { return room->OnRoomRollcallAck(42), noAnswer; }},
        {"OnRoomHandup(42, \"x\")", [&] { return room->OnRoomHandup(42, "x"), noAnswer; }},
        {"OnRoomHanddown(42)", [&] { return room->OnRoomHanddown(42), noAnswer; }},
        {"OnRoomSendLog()", [&] { return room->OnRoomSendLog(), noAnswer; }},
        {"OnSettingQuery(\"app.version\", 7)",
         [&] {
             // The type of this local picks the overload of OnSettingQuery: an int32_t takes the
             // integer question, and its current value 7 is part of the recorded text.
             int32_t value = 7;
             return result(room->OnSettingQuery("app.version", value));
         }},
        {"OnSettingQuery(\"app.version\", \"\")",
         [&] {
             // A std::string picks the text question. It is declared inside the lambda so that
             // each of the two runs starts empty; the receiver can write into it, and a string
             // kept from the first run could then no longer be recorded as "" in the second.
             std::string value;
             return result(room->OnSettingQuery("app.version", value));
         }},
        {"OnSettingSet(\"chat.mode\", 0)",
         [&] { return result(room->OnSettingSet("chat.mode", 0)); }},
        {"OnSettingSet(\"url\", \"https://example.org\")",
         [&] { return result(room->OnSettingSet("url", std::string("https://example.org"))); }},
        {"OnUpgradeNotify(\"1.2\")", [&] { return room->OnUpgradeNotify("1.2"), noAnswer; }},
        {"OnNetworkReport(100)", [&] { return room->OnNetworkReport(100), noAnswer; }},
        {"OnNetworkBandwidth(8000, 16000)",
         [&] { return room->OnNetworkBandwidth(8000, 16000), noAnswer; }},
        {"OnLottery(2, \"[1]\")", [&] { return room->OnLottery(2, "[1]"), noAnswer; }},
        {"OnRandomSelect(3, \"\")", [&] { return room->OnRandomSelect(3, ""), noAnswer; }},
        {"OnRoomWebLayoutChange(2)", [&] { return room->OnRoomWebLayoutChange(2), noAnswer; }},
        {"OnRoomPushUserQuantity2WebChange(true)",
         [&] { return room->OnRoomPushUserQuantity2WebChange(true), noAnswer; }},
        {"OnRoomPushUserList2WebChange(false)",
         [&] { return room->OnRoomPushUserList2WebChange(false), noAnswer; }},
        {"OnLessonTimerPaused(true)", [&] { return room->OnLessonTimerPaused(true), noAnswer; }},
        {"OnRoomRollcallAddNotify()", [&] { return room->OnRoomRollcallAddNotify(), noAnswer; }},
        {"OnSetRecordRemindInfo(true, false, 300)",
         [&] { return room->OnSetRecordRemindInfo(true, false, 300), noAnswer; }},
        {"OnRoomClassAlarm(1700)", [&] { return room->OnRoomClassAlarm(1700), noAnswer; }},
        {"OnRoomClassReuninCmd()", [&] { return room->OnRoomClassReuninCmd(), noAnswer; }},
        {"OnRoomClassSeparateCmd()", [&] { return room->OnRoomClassSeparateCmd(), noAnswer; }},
        {"OnRoomSubClassUserNum(4)", [&] { return room->OnRoomSubClassUserNum(4), noAnswer; }},
        {"OnRoomDBTDataPrepared()", [&] { return room->OnRoomDBTDataPrepared(), noAnswer; }},
        {"OnRoomAbsenceInfo(" + describe(absences) + ")",
         [&] { return room->OnRoomAbsenceInfo(absences), noAnswer; }},
        {"OnRoomSendAbsenceMessage(1)",
         [&] { return room->OnRoomSendAbsenceMessage(1), noAnswer; }},
        {"OnRoomAbsenceEnable(true)", [&] { return room->OnRoomAbsenceEnable(true), noAnswer; }},
        {"OnRoomBroadcastCmd([(\"type\", \"Responder\")])",
         [&] { return room->OnRoomBroadcastCmd(command), noAnswer; }},
        {"OnLayoutSync(" + describe(layout) + ")",
         [&] { return room->OnLayoutSync(layout), noAnswer; }},
        {"OnRoomPresentorChanged(0)", [&] { return room->OnRoomPresentorChanged(0), noAnswer; }},
        {"OnRoomNeedSetPresentor()", [&] { return room->OnRoomNeedSetPresentor(), noAnswer; }},
        {"OnRoomNewEntranceBitData(1)",
         [&] { return room->OnRoomNewEntranceBitData(1), noAnswer; }},
        {"OnVideoPacketRepNotice(true)",
         [&] { return room->OnVideoPacketRepNotice(true), noAnswer; }},
        {"OnRoomNavigate(\"https://example.org\")",
         [&] { return room->OnRoomNavigate("https://example.org"), noAnswer; }},
    });
}

// Covers the chat, doc and lod sinks. Rows such as OnPageChanged(3, 4, 5, 6) use a different
// number in each place, so two arguments exchanged on the way would show in the text. Chinese
// names and plain ones are expected back unchanged.
TEST_F(SinkForwardingTest, ChatDocumentAndMediaFileEvents)
{
    // The two descriptions are taken before the table is built, since several rows of the lod sink
    // repeat the same item.
    const std::string d = describe(&document);
    const std::string i = describe(&item);
    check({
        {"OnChatJoinConfirm(true)", [&] { return chat->OnChatJoinConfirm(true), noAnswer; }},
        {"OnChatEnable(false)", [&] { return chat->OnChatEnable(false), noAnswer; }},
        {"OnChatEmotionIconUpdate(\"e\")",
         [&] { return chat->OnChatEmotionIconUpdate("e"), noAnswer; }},
        {"OnChatMessage(9, 1, \"老师\", 2, \"m\", \"r\", \"id\")",
         [&] { return chat->OnChatMessage(9, 1, "老师", 2, "m", "r", "id"), noAnswer; }},
        {"OnChatCensor(9)", [&] { return chat->OnChatCensor(9), noAnswer; }},
        {"OnChatCensorStrmsgID(\"id\")",
         [&] { return chat->OnChatCensorStrmsgID("id"), noAnswer; }},
        {"OnChatSendState(\"id\", 2)", [&] { return chat->OnChatSendState("id", 2), noAnswer; }},
        {"OnDocJoinConfirm(true)", [&] { return doc->OnDocJoinConfirm(true), noAnswer; }},
        {"OnDocOpened(" + d + ")", [&] { return doc->OnDocOpened(&document), noAnswer; }},
        {"OnDocClosed(3)", [&] { return doc->OnDocClosed(3), noAnswer; }},
        {"OnDocGotoPage(3, 4, 1)", [&] { return doc->OnDocGotoPage(3, 4, 1), noAnswer; }},
        {"OnDocSavedOnServer(3, true, false)",
         [&] { return doc->OnDocSavedOnServer(3, true, false), noAnswer; }},
        {"OnDocPublish(3, true, true, false)",
         [&] { return doc->OnDocPublish(3, true, true, false), noAnswer; }},
        {"OnDocPageReady(3, " + describe(&page) + ")",
         [&] { return doc->OnDocPageReady(3, &page), noAnswer; }},
        {"OnDocReceiveAnno(3, 4, " + describe(&anno) + ")",
         [&] { return doc->OnDocReceiveAnno(3, 4, &anno), noAnswer; }},
        {"OnDocRemoveAnno(3, 4, 99)", [&] { return doc->OnDocRemoveAnno(3, 4, 99), noAnswer; }},
        {"OnDocRename(3, \"n\")", [&] { return doc->OnDocRename(3, "n"), noAnswer; }},
        {"OnPageChanged(3, 4, 5, 6)", [&] { return doc->OnPageChanged(3, 4, 5, 6), noAnswer; }},
        {"OnDocPageStartRequest(3, 4)", [&] { return doc->OnDocPageStartRequest(3, 4), noAnswer; }},
        {"OnDocUploadStatus(\"f.pdf\", 2, 50)",
         [&] { return doc->OnDocUploadStatus("f.pdf", 2, 50), noAnswer; }},
        {"OnDocExtInfo(3, \"{}\")", [&] { return doc->OnDocExtInfo(3, "{}"), noAnswer; }},
        {"OnLodJoinConfirm(true)", [&] { return lod->OnLodJoinConfirm(true), noAnswer; }},
        {"OnLodFailed(\"e\")", [&] { return lod->OnLodFailed("e"), noAnswer; }},
        {"OnLodStart(" + i + ")", [&] { return lod->OnLodStart(&item), noAnswer; }},
        {"OnLodSkip(" + i + ")", [&] { return lod->OnLodSkip(&item), noAnswer; }},
        {"OnLodPause(" + i + ")", [&] { return lod->OnLodPause(&item), noAnswer; }},
        {"OnLodStop(" + i + ")", [&] { return lod->OnLodStop(&item), noAnswer; }},
        {"OnLodPlaying(" + i + ")", [&] { return lod->OnLodPlaying(&item), noAnswer; }},
        {"OnLodResourceAdd(" + i + ")", [&] { return lod->OnLodResourceAdd(&item), noAnswer; }},
        {"OnLodResourceRemove(\"m\")", [&] { return lod->OnLodResourceRemove("m"), noAnswer; }},
    });
}

// Covers the audio and video sinks. OnAudioSpeakerLevel exists with one and with two arguments,
// and has a row for each: 14 alone, then 15 with 9. The capture questions at the end go through
// result(), because their answers must come back to the library.
TEST_F(SinkForwardingTest, AudioAndVideoEvents)
{
    const std::string u = describe(&user);
    // Expected as [4, 5], so both the values and their order are checked.
    const std::vector<int64_t> seated{4, 5};
    // The length travels as a separate argument: the row expects the description of the frame and
    // then 4, the number of bytes here. The 1.5f in the same row has an exact binary form, so its
    // text is 1.5 without rounding digits.
    const uint8_t frame[4] = {1, 2, 3, 4};
    check({
        {"OnAudioJoinConfirm(true)", [&] { return audio->OnAudioJoinConfirm(true), noAnswer; }},
        {"OnAudioMicAvailable(false)", [&] { return audio->OnAudioMicAvailable(false), noAnswer; }},
        {"OnAudioMicClosed()", [&] { return audio->OnAudioMicClosed(), noAnswer; }},
        {"OnAudioMicLevel(12)", [&] { return audio->OnAudioMicLevel(12), noAnswer; }},
        {"OnAudioMicVolume(13)", [&] { return audio->OnAudioMicVolume(13), noAnswer; }},
        {"OnAudioSpeakerAvailable(true)",
         [&] { return audio->OnAudioSpeakerAvailable(true), noAnswer; }},
        {"OnAudioSpeakerOpened()", [&] { return audio->OnAudioSpeakerOpened(), noAnswer; }},
        {"OnAudioSpeakerClosed()", [&] { return audio->OnAudioSpeakerClosed(), noAnswer; }},
        {"OnAudioSpeakerLevel(14)", [&] { return audio->OnAudioSpeakerLevel(14), noAnswer; }},
        {"OnAudioSpeakerLevel(15, 9)", [&] { return audio->OnAudioSpeakerLevel(15, 9), noAnswer; }},
        {"OnAudioSpeakerVolume(16)", [&] { return audio->OnAudioSpeakerVolume(16), noAnswer; }},
        {"OnAudioStreamPlayStatus(2)", [&] { return audio->OnAudioStreamPlayStatus(2), noAnswer; }},
        {"OnVideoJoinConfirm(0)", [&] { return video->OnVideoJoinConfirm(0), noAnswer; }},
        {"OnVideoCameraAvailiable(true)",
         [&] { return video->OnVideoCameraAvailiable(true), noAnswer; }},
        {"OnVideoCameraClosed()", [&] { return video->OnVideoCameraClosed(), noAnswer; }},
        {"OnVideoJoin(" + u + ")", [&] { return video->OnVideoJoin(&user), noAnswer; }},
        {"OnVideoLeave(9)", [&] { return video->OnVideoLeave(9), noAnswer; }},
        {"OnVideoActived(" + u + ", true)",
         [&] { return video->OnVideoActived(&user, true), noAnswer; }},
        {"OnVideoDisplay(" + u + ")", [&] { return video->OnVideoDisplay(&user), noAnswer; }},
        {"OnVideoUndisplay(9)", [&] { return video->OnVideoUndisplay(9), noAnswer; }},
        {"OnVideoSyncDisplay(true, [4, 5])",
         [&] { return video->OnVideoSyncDisplay(true, seated), noAnswer; }},
        {"OnVideoData4Render(9, 320, 180, 12, 1.5, " + describe(frame) + ", 4)",
         [&] { return video->OnVideoData4Render(9, 320, 180, 12, 1.5f, frame, 4), noAnswer; }},
        {"OnVideoStartCaptureVideo(" + describe(&capture) + ", \"cam\", 640, 360, 15)",
         [&] { return result(video->OnVideoStartCaptureVideo(&capture, "cam", 640, 360, 15)); }},
        {"OnVideoStopCaptureVideo()", [&] { return result(video->OnVideoStopCaptureVideo()); }},
        {"OnVideoNumberOfCaptureDevices()",
         [&] { return result(video->OnVideoNumberOfCaptureDevices()); }},
        {"OnVideoGetDevice(1, \"\", \"\")",
         [&] {
             // Both texts are filled by the receiver, so they are fresh for each run; the row
             // expects them to be empty at the moment the message is recorded.
             std::string shortName, uniqueName;
             return result(video->OnVideoGetDevice(1, shortName, uniqueName));
         }},
    });
}

// Covers the vote, as and praise sinks. Card events belong to the vote sink, and the OnDs events
// to the same sink as the OnAs ones.
TEST_F(SinkForwardingTest, VoteCardSharingAndPraiseEvents)
{
    const std::string g = describe(&group);
    // One default entry is enough to have a list that is not empty.
    const std::list<CPraiseInfo> praises(1);
    const uint8_t frame[2] = {7, 8};
    // These three stay outside the lambdas because the expected texts describe their addresses in
    // advance, and the event must then pass the very same variables.
    int32_t width = 0, height = 0;
    int sign = 0;
    check({
        {"OnVoteJoinConfirm(true)", [&] { return vote->OnVoteJoinConfirm(true), noAnswer; }},
        {"OnVoteAdd(" + g + ", 9)", [&] { return vote->OnVoteAdd(group, 9), noAnswer; }},
        {"OnVoteDel(" + g + ", 9)", [&] { return vote->OnVoteDel(group, 9), noAnswer; }},
        {"OnVotePublish(" + g + ", 9)", [&] { return vote->OnVotePublish(group, 9), noAnswer; }},
        {"OnVotePublishResult(" + g + ", 9)",
         [&] { return vote->OnVotePublishResult(group, 9), noAnswer; }},
        {"OnVoteSubmit(" + g + ", 9)", [&] { return vote->OnVoteSubmit(group, 9), noAnswer; }},
        {"OnVoteDeadline(" + g + ", 9)", [&] { return vote->OnVoteDeadline(group, 9), noAnswer; }},
        // The address arrives as the program's own text.
        {"OnVotePostUrl(Q\"https://example.org/问卷\", 9)",
         [&] { return vote->OnVotePostUrl("https://example.org/问卷", 9), noAnswer; }},
        {"OnVoteClose()", [&] { return vote->OnVoteClose(), noAnswer; }},
        {"OnCardPublish(1, [(1, \"A\")], 30)",
         [&] {
             // The inner braces build a container with one pair, written as [(1, "A")]. It is a
             // temporary that lives until the end of this full expression, so it is still there
             // while the receiver records it.
             return vote->OnCardPublish(1, {{1, "A"}}, 30), noAnswer;
         }},
        {"OnCardResultPublish(1, 5, [(1, true)])",
         [&] {
             // Same shape as above with a flag as the second half of the pair: one entry, expected
             // as [(1, true)].
             return vote->OnCardResultPublish(1, 5, {{1, true}}), noAnswer;
         }},
        {"OnCardSubmit(9, [1, 2])",
         [&] {
             // Here the braces hold two plain numbers, not a pair, and the expected text is
             // accordingly [1, 2] without parentheses.
             return vote->OnCardSubmit(9, {1, 2}), noAnswer;
         }},
        {"OnCardEnd()", [&] { return vote->OnCardEnd(), noAnswer; }},
        {"OnAsJoinConfirm(true)", [&] { return as->OnAsJoinConfirm(true), noAnswer; }},
        {"OnAsBegin(9)", [&] { return as->OnAsBegin(9), noAnswer; }},
        {"OnAsData(" + describe(frame) + ", 2, 1, 1)",
         [&] { return as->OnAsData(frame, 2, 1, 1), noAnswer; }},
        {"OnAsEnd()", [&] { return as->OnAsEnd(), noAnswer; }},
        {"OnDsBegin(9)", [&] { return as->OnDsBegin(9), noAnswer; }},
        {"OnDsEnd()", [&] { return as->OnDsEnd(), noAnswer; }},
        {"OnAsCaptureData(\"\", " + describe(&width) + ", " + describe(&height) + ", "
             + describe(&sign) + ")",
         [&] {
             // The text to be filled is new for each run, whereas the pointers beside it are the
             // same in both.
             std::string data;
             return result(as->OnAsCaptureData(data, &width, &height, &sign));
         }},
        {"OnAsPushModeForceKey(" + describe(&sign) + ")",
         [&] { return result(as->OnAsPushModeForceKey(&sign)); }},
        {"OnSetPraiseInfo(0, \"medal\", " + describe(giver) + ")",
         [&] { return praise->OnSetPraiseInfo(0, "medal", giver), noAnswer; }},
        {"OnGetPraiseInfo(0, \"favour\", " + describe(giver) + ")",
         [&] { return praise->OnGetPraiseInfo(0, "favour", giver), noAnswer; }},
        {"OnSendPraise(10301, \"medal\", " + describe(giver) + ")",
         [&] { return praise->OnSendPraise(10301, "medal", giver), noAnswer; }},
        {"OnGetPraiseTotal(0, \"medal\", 30)",
         [&] { return praise->OnGetPraiseTotal(0, "medal", 30), noAnswer; }},
        {"OnGetPraiseRecvList(0, \"medal\", " + describe(praises) + ")",
         [&] { return praise->OnGetPraiseRecvList(0, "medal", praises), noAnswer; }},
        {"OnSendPraiseNotify(\"medal\", 1, 9, 1700, " + describe(giver) + ", " + describe(taker)
             + ", \"棒\", 1)",
         [&] {
             // The longest argument list in this table. The two people follow each other with the
             // same type, so the compiler would not notice an exchange; giver comes first, then
             // taker.
             return praise->OnSendPraiseNotify("medal", 1, 9, 1700, giver, taker, "棒", 1),
                    noAnswer;
         }},
        {"OnSendPraiseBatch(0, \"medal\", " + describe(taker) + ")",
         [&] { return praise->OnSendPraiseBatch(0, "medal", taker), noAnswer; }},
    });
}

// The three sinks the program never registers still forward when someone does register them.
TEST_F(SinkForwardingTest, RedEnvelopeQuestionAndFileTransferEvents)
{
    // The arguments here are numbers, flags and literals, so the expected texts can be written out
    // in full without describe(). The upload and download rows use 50 and 60 for the same file 4,
    // which keeps the two apart by value as well as by name.
    check({
        {"OnHongbaoCreate(0, \"h\")", [&] { return hongbao->OnHongbaoCreate(0, "h"), noAnswer; }},
        {"OnHongbaoGrabHongbao(0, \"h\", 5)",
         [&] { return hongbao->OnHongbaoGrabHongbao(0, "h", 5), noAnswer; }},
        {"OnHongbaoQueryHongbaoList(\"[]\")",
         [&] { return hongbao->OnHongbaoQueryHongbaoList("[]"), noAnswer; }},
        {"OnHongbaoQueryHongbaoGrabList(\"h\", \"[]\")",
         [&] { return hongbao->OnHongbaoQueryHongbaoGrabList("h", "[]"), noAnswer; }},
        {"OnHongbaoQuerySelfGrabList(\"[]\")",
         [&] { return hongbao->OnHongbaoQuerySelfGrabList("[]"), noAnswer; }},
        {"OnHongbaoQueryBalance(0, 7)",
         [&] { return hongbao->OnHongbaoQueryBalance(0, 7), noAnswer; }},
        {"OnHongbaoComingNotify(\"h\")",
         [&] { return hongbao->OnHongbaoComingNotify("h"), noAnswer; }},
        {"OnHongbaoGrabbedNotify(\"h\", \"g\", 2)",
         [&] { return hongbao->OnHongbaoGrabbedNotify("h", "g", 2), noAnswer; }},
        {"OnTipQueryTotalAmount(0, 8)",
         [&] { return hongbao->OnTipQueryTotalAmount(0, 8), noAnswer; }},
        {"OnTipQueryTopList(0, \"[]\")",
         [&] { return hongbao->OnTipQueryTopList(0, "[]"), noAnswer; }},
        {"OnTipComingNotify(\"t\", 9)",
         [&] { return hongbao->OnTipComingNotify("t", 9), noAnswer; }},
        {"OnQaJoinConfirm(true)", [&] { return qa->OnQaJoinConfirm(true), noAnswer; }},
        {"OnQaSettingUpdate(0, true, false)",
         [&] { return qa->OnQaSettingUpdate(0, true, false), noAnswer; }},
        {"OnQaQuestion(\"q\", 1)", [&] { return qa->OnQaQuestion("q", 1), noAnswer; }},
        {"OnFtJoinConfirm(true)", [&] { return ft->OnFtJoinConfirm(true), noAnswer; }},
        {"OnFtSettingUpdate(true, 1024)",
         [&] { return ft->OnFtSettingUpdate(true, 1024), noAnswer; }},
        {"OnFtNewFile(4, \"f\", 10, 9)", [&] { return ft->OnFtNewFile(4, "f", 10, 9), noAnswer; }},
        {"OnFtRemoveFile(4)", [&] { return ft->OnFtRemoveFile(4), noAnswer; }},
        {"OnFtUploadProgress(4, 50)", [&] { return ft->OnFtUploadProgress(4, 50), noAnswer; }},
        {"OnFtDownloadProgress(4, 60)", [&] { return ft->OnFtDownloadProgress(4, 60), noAnswer; }},
    });
}

// Covers five sinks, two of which have an event called OnSpeakerLevelIndication: the device sink
// takes one number, the engine sink two. The 70000 in the latter is above 65535, so an argument
// cut to 16 unsigned bits on the way would arrive as 4464 and fail the row.
TEST_F(SinkForwardingTest, DeviceEnginePreviewRendererAndRequestEvents)
{
    const std::string dev = describe(&device);
    // Passed to OnVideoData by name and described from the same object, so a default-built one is
    // sufficient.
    const VideoDisPlayParam param;
    // Three bytes, matching the length 3 that the OnVideoData row passes and expects.
    const uint8_t frame[3] = {1, 2, 3};
    check({
        {"OnDeviceAdd(" + dev + ")", [&] { return devices->OnDeviceAdd(&device), noAnswer; }},
        {"OnDeviceRemove(" + dev + ")", [&] { return devices->OnDeviceRemove(&device), noAnswer; }},
        {"OnMicLevelIndication(30)", [&] { return devices->OnMicLevelIndication(30), noAnswer; }},
        {"OnSpeakerLevelIndication(31)",
         [&] { return devices->OnSpeakerLevelIndication(31), noAnswer; }},
        {"OnTestMicStop()", [&] { return devices->OnTestMicStop(), noAnswer; }},
        {"OnMicLevelIndicationVolume(1)",
         [&] { return engine->OnMicLevelIndicationVolume(1), noAnswer; }},
        {"OnSpeakerLevelIndication(70000, 2)",
         [&] { return engine->OnSpeakerLevelIndication(70000, 2), noAnswer; }},
        {"OnSpeakerAverageLevelIndication(3)",
         [&] { return engine->OnSpeakerAverageLevelIndication(3), noAnswer; }},
        {"OnSpeakerVolumeIndication(4)",
         [&] { return engine->OnSpeakerVolumeIndication(4), noAnswer; }},
        {"OnMicVolumeIndication(5)", [&] { return engine->OnMicVolumeIndication(5), noAnswer; }},
        {"OnSpeakerDeviceStatusNotify(6)",
         [&] { return engine->OnSpeakerDeviceStatusNotify(6), noAnswer; }},
        {"OnMicDeviceStatusNotify(7)",
         [&] { return engine->OnMicDeviceStatusNotify(7), noAnswer; }},
        {"OnSaveDefMicDeviceName(\"麦克风\")",
         [&] { return engine->OnSaveDefMicDeviceName("麦克风"), noAnswer; }},
        {"OnReadDefMicDeviceName(\"\")",
         [&] {
             // Empty again for each run, as the row expects ""; what the receiver writes into it
             // is checked separately by TextsToBeFilledReachTheReceiverByReference.
             std::string name;
             return engine->OnReadDefMicDeviceName(name), noAnswer;
         }},
        {"OnSaveDefSpeakerDeviceName(\"s\")",
         [&] { return engine->OnSaveDefSpeakerDeviceName("s"), noAnswer; }},
        {"OnReadDefSpeakerDeviceName(\"\")",
         [&] {
             // Separate from the microphone's name above, and likewise new for each run.
             std::string name;
             return engine->OnReadDefSpeakerDeviceName(name), noAnswer;
         }},
        {"CreateVideoEnum(" + describe(&notify) + ")",
         [&] { return result(preview->CreateVideoEnum(&notify)); }},
        {"DeleteVideoEnum(null)", [&] { return preview->DeleteVideoEnum(nullptr), noAnswer; }},
        {"OnVideoStartCaptureVideo(" + describe(&capture) + ", \"cam\", 1280, 720, 30)",
         [&] { return result(preview->OnVideoStartCaptureVideo(&capture, "cam", 1280, 720, 30)); }},
        {"OnVideoStopCaptureVideo()", [&] { return result(preview->OnVideoStopCaptureVideo()); }},
        {"OnVideoNumberOfCaptureDevices()",
         [&] { return result(preview->OnVideoNumberOfCaptureDevices()); }},
        {"OnVideoGetDevice(0, \"\", \"\")",
         [&] {
             // The same question as on the video sink, put to the preview sink with index 0
             // instead of 1.
             std::string shortName, uniqueName;
             return result(preview->OnVideoGetDevice(0, shortName, uniqueName));
         }},
        {"OnVideoData(" + describe(param) + ", " + describe(frame) + ", 3)",
         [&] { return result(renderer->OnVideoData(param, frame, 3)); }},
        {"OnRequestResult(\"42\", 31, 200)",
         [&] { return request->OnRequestResult("42", 31, 200), noAnswer; }},
        {"OnRequestResultString(\"42\", \"{}\")",
         [&] { return request->OnRequestResultString("42", "{}"), noAnswer; }},
    });
}

// Texts the library hands over to be filled come back with what the receiver wrote.
TEST_F(SinkForwardingTest, TextsToBeFilledReachTheReceiverByReference)
{
    // One string for each place to be filled, all empty at the start. A sink that passed on a copy
    // would leave its string empty, which the comparison at the end would show.
    std::string valStr, shortName, uniqueName, micName, speakerName, shared;
    // Only needed to give OnAsCaptureData valid places for the size; the test does not look at
    // what they hold afterwards. The last pointer is passed as null.
    int32_t width = 0, height = 0;
    // The answers of these calls are ignored on purpose: check() compares answers, while here only
    // the strings matter. The std::string argument selects the text version of the question.
    room->OnSettingQuery("k", valStr);
    video->OnVideoGetDevice(0, shortName, uniqueName);
    engine->OnReadDefMicDeviceName(micName);
    engine->OnReadDefSpeakerDeviceName(speakerName);
    as->OnAsCaptureData(shared, &width, &height, nullptr);
    // The six texts are compared as one list, in the order they are named, so a failure shows
    // which position was not filled. The extra parentheses keep the commas inside the braces from
    // being read by the macro as separate arguments.
    EXPECT_EQ(
        (std::vector<std::string>{valStr, shortName, uniqueName, micName, speakerName, shared}),
        std::vector<std::string>(6, "filled"));
}

// The integer question hands over the value only: the library's integer is never written.
TEST_F(SinkForwardingTest, IntegerSettingsQueryNeverChangesTheLibrarysInteger)
{
    // Overrides just the integer question and leaves the rest to roomDelegate, since no other
    // event is raised in this test.
    struct Writing : roomDelegate
    {
        // The value comes in by value, so an assignment to it ends with the call.
        bool OnSettingQuery(const std::string &, int32_t val) override
        {
            val = 1000; // a receiver may change its own copy
            (void) val;
            return true;
        }
    };
    // Registers a second receiver for the room, after the recording one from SetUp. The sink is
    // therefore read from world.routine again below; the fixture's room pointer was taken before
    // this registration.
    world.keep(world.manager.setRoomEvent(std::make_shared<Writing>()));
    int32_t value = 7;
    // An int32_t variable selects the integer question. The true returned by Writing must also
    // come back through the sink.
    EXPECT_TRUE(world.routine.roomSink->OnSettingQuery("video.fps.index", value));
    // Still 7 and not the 1000 that the receiver gave its own copy.
    EXPECT_EQ(value, 7);
}

} // namespace
