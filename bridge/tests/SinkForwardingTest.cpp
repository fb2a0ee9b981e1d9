#include "bridge/tests/RecordingReceivers.h"
#include "bridge/tests/RecordingWorld.h"

#include <functional>
#include <optional>

#include <gtest/gtest.h>

namespace {

using namespace recording;
using Outcome = std::optional<int64_t>;
const Outcome nothing = std::nullopt;

struct Row
{
    std::string expected; // the one message the receiver gets
    std::function<Outcome()> event;
};

struct NoCameraEvents : IDeviceNotify
{
    void OnDeviceChange() override {}
};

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
    void SetUp() override
    {
        RoomManager &m = world.manager;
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
        m.InitMultimediaManagerSink(nullptr);
        m.InitIAudioEngineSink(nullptr, 0);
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
        request = world.routine.requesterObject.sink;
        devices = world.multimedia.sink;
        engine = world.engine.sink;
        preview = world.previewSink;
        renderer = world.renderer;
        ASSERT_TRUE(room && chat && doc && audio && video && vote && lod && as && hongbao && praise
                    && qa && ft && request && devices && engine && preview && renderer);
    }

    // Sends each event twice, with the receiver answering 0 and then 1: the receiver gets exactly
    // the expected message, and its answer goes back to the library unchanged.
    void check(const std::vector<Row> &rows)
    {
        for (const Row &row : rows) {
            for (const int64_t answer : {0, 1}) {
                events.clear();
                events.answer = answer;
                const Outcome outcome = row.event();
                EXPECT_EQ(events.calls, std::vector<std::string>{row.expected})
                    << row.expected << " answering " << answer;
                if (outcome) {
                    EXPECT_EQ(*outcome, answer) << row.expected;
                }
            }
        }
    }

    static Outcome result(bool flag) { return flag ? 1 : 0; }
    static Outcome result(int32_t number) { return number; }
    static Outcome result(const void *pointer) { return pointer ? 1 : 0; }

    RecordingWorld world;
    Journal events;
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

    UserInfo user;
    LiveodItem item;
    RtDocument document;
    RtPage page;
    RtAnnoBase anno;
    CVoteGroup group;
    CPraiseUserInfo giver;
    CPraiseUserInfo taker;
    SomeDevice device;
    NoCameraEvents notify;
    NoCapture capture;
};

TEST_F(SinkForwardingTest, RoomEvents)
{
    STATE state = 3;
    const std::vector<AbsenceInfo> absences(2);
    const std::map<std::string, std::string> command{{"type", "Responder"}};
    const LayoutInfo layout;
    const std::string u = describe(&user);
    check({
        {"OnInit(true)", [&] { return room->OnInit(true), nothing; }},
        {"OnRoomJoin(0, 42, false)", [&] { return room->OnRoomJoin(0, 42, false), nothing; }},
        {"OnRoomLeave(5)", [&] { return room->OnRoomLeave(5), nothing; }},
        {"OnRoomReconnecting()", [&] { return room->OnRoomReconnecting(), nothing; }},
        {"OnRoomLock(true)", [&] { return room->OnRoomLock(true), nothing; }},
        {"OnRoomPublish(3)", [&] { return room->OnRoomPublish(state), nothing; }},
        {"OnRoomRecord(3)", [&] { return room->OnRoomRecord(state), nothing; }},
        {"OnRoomData(\"quorvel_status\", 2)",
         [&] { return room->OnRoomData("quorvel_status", 2), nothing; }},
        {"OnRoomDataKey(\"attende_video_seat\", \"\")",
         [&] { return room->OnRoomDataKey("attende_video_seat", ""), nothing; }},
        {"OnRoomUserJoin(" + u + ")", [&] { return room->OnRoomUserJoin(&user), nothing; }},
        {"OnRoomUserUpdate(" + u + ", 4)",
         [&] { return room->OnRoomUserUpdate(&user, 4), nothing; }},
        {"OnRoomUserLeave(42)", [&] { return room->OnRoomUserLeave(42), nothing; }},
        {"OnRoomBroadcastMsg(\"公告\")", [&] { return room->OnRoomBroadcastMsg("公告"), nothing; }},
        {"OnRoomRollcall(60)", [&] { return room->OnRoomRollcall(60), nothing; }},
        {"OnRoomRollcallAck(42)", [&] { return room->OnRoomRollcallAck(42), nothing; }},
        {"OnRoomHandup(42, \"x\")", [&] { return room->OnRoomHandup(42, "x"), nothing; }},
        {"OnRoomHanddown(42)", [&] { return room->OnRoomHanddown(42), nothing; }},
        {"OnRoomSendLog()", [&] { return room->OnRoomSendLog(), nothing; }},
        {"OnSettingQuery(\"app.version\", 7)",
         [&] {
             int32_t value = 7;
             return result(room->OnSettingQuery("app.version", value));
         }},
        {"OnSettingQuery(\"app.version\", \"\")",
         [&] {
             std::string value;
             return result(room->OnSettingQuery("app.version", value));
         }},
        {"OnSettingSet(\"chat.mode\", 0)",
         [&] { return result(room->OnSettingSet("chat.mode", 0)); }},
        {"OnSettingSet(\"url\", \"https://example.org\")",
         [&] { return result(room->OnSettingSet("url", std::string("https://example.org"))); }},
        {"OnUpgradeNotify(\"1.2\")", [&] { return room->OnUpgradeNotify("1.2"), nothing; }},
        {"OnNetworkReport(100)", [&] { return room->OnNetworkReport(100), nothing; }},
        {"OnNetworkBandwidth(8000, 16000)",
         [&] { return room->OnNetworkBandwidth(8000, 16000), nothing; }},
        {"OnLottery(2, \"[1]\")", [&] { return room->OnLottery(2, "[1]"), nothing; }},
        {"OnRandomSelect(3, \"\")", [&] { return room->OnRandomSelect(3, ""), nothing; }},
        {"OnRoomWebLayoutChange(2)", [&] { return room->OnRoomWebLayoutChange(2), nothing; }},
        {"OnRoomPushUserQuantity2WebChange(true)",
         [&] { return room->OnRoomPushUserQuantity2WebChange(true), nothing; }},
        {"OnRoomPushUserList2WebChange(false)",
         [&] { return room->OnRoomPushUserList2WebChange(false), nothing; }},
        {"OnLessonTimerPaused(true)", [&] { return room->OnLessonTimerPaused(true), nothing; }},
        {"OnRoomRollcallAddNotify()", [&] { return room->OnRoomRollcallAddNotify(), nothing; }},
        {"OnSetRecordRemindInfo(true, false, 300)",
         [&] { return room->OnSetRecordRemindInfo(true, false, 300), nothing; }},
        {"OnRoomClassAlarm(1700)", [&] { return room->OnRoomClassAlarm(1700), nothing; }},
        {"OnRoomClassReuninCmd()", [&] { return room->OnRoomClassReuninCmd(), nothing; }},
        {"OnRoomClassSeparateCmd()", [&] { return room->OnRoomClassSeparateCmd(), nothing; }},
        {"OnRoomSubClassUserNum(4)", [&] { return room->OnRoomSubClassUserNum(4), nothing; }},
        {"OnRoomDBTDataPrepared()", [&] { return room->OnRoomDBTDataPrepared(), nothing; }},
        {"OnRoomAbsenceInfo(" + describe(absences) + ")",
         [&] { return room->OnRoomAbsenceInfo(absences), nothing; }},
        {"OnRoomSendAbsenceMessage(1)", [&] { return room->OnRoomSendAbsenceMessage(1), nothing; }},
        {"OnRoomAbsenceEnable(true)", [&] { return room->OnRoomAbsenceEnable(true), nothing; }},
        {"OnRoomBroadcastCmd([(\"type\", \"Responder\")])",
         [&] { return room->OnRoomBroadcastCmd(command), nothing; }},
        {"OnLayoutSync(" + describe(layout) + ")",
         [&] { return room->OnLayoutSync(layout), nothing; }},
        {"OnRoomPresentorChanged(0)", [&] { return room->OnRoomPresentorChanged(0), nothing; }},
        {"OnRoomNeedSetPresentor()", [&] { return room->OnRoomNeedSetPresentor(), nothing; }},
        {"OnRoomNewEntranceBitData(1)", [&] { return room->OnRoomNewEntranceBitData(1), nothing; }},
        {"OnVideoPacketRepNotice(true)",
         [&] { return room->OnVideoPacketRepNotice(true), nothing; }},
        {"OnRoomNavigate(\"https://example.org\")",
         [&] { return room->OnRoomNavigate("https://example.org"), nothing; }},
    });
}

TEST_F(SinkForwardingTest, ChatDocumentAndMediaFileEvents)
{
    const std::string d = describe(&document);
    const std::string i = describe(&item);
    check({
        {"OnChatJoinConfirm(true)", [&] { return chat->OnChatJoinConfirm(true), nothing; }},
        {"OnChatEnable(false)", [&] { return chat->OnChatEnable(false), nothing; }},
        {"OnChatEmotionIconUpdate(\"e\")",
         [&] { return chat->OnChatEmotionIconUpdate("e"), nothing; }},
        {"OnChatMessage(9, 1, \"老师\", 2, \"m\", \"r\", \"id\")",
         [&] { return chat->OnChatMessage(9, 1, "老师", 2, "m", "r", "id"), nothing; }},
        {"OnChatCensor(9)", [&] { return chat->OnChatCensor(9), nothing; }},
        {"OnChatCensorStrmsgID(\"id\")", [&] { return chat->OnChatCensorStrmsgID("id"), nothing; }},
        {"OnDocJoinConfirm(true)", [&] { return doc->OnDocJoinConfirm(true), nothing; }},
        {"OnDocOpened(" + d + ")", [&] { return doc->OnDocOpened(&document), nothing; }},
        {"OnDocClosed(3)", [&] { return doc->OnDocClosed(3), nothing; }},
        {"OnDocGotoPage(3, 4, 1)", [&] { return doc->OnDocGotoPage(3, 4, 1), nothing; }},
        {"OnDocSavedOnServer(3, true, false)",
         [&] { return doc->OnDocSavedOnServer(3, true, false), nothing; }},
        {"OnDocPublish(3, true, true, false)",
         [&] { return doc->OnDocPublish(3, true, true, false), nothing; }},
        {"OnDocPageReady(3, " + describe(&page) + ")",
         [&] { return doc->OnDocPageReady(3, &page), nothing; }},
        {"OnDocReceiveAnno(3, 4, " + describe(&anno) + ")",
         [&] { return doc->OnDocReceiveAnno(3, 4, &anno), nothing; }},
        {"OnDocRemoveAnno(3, 4, 99)", [&] { return doc->OnDocRemoveAnno(3, 4, 99), nothing; }},
        {"OnDocRename(3, \"n\")", [&] { return doc->OnDocRename(3, "n"), nothing; }},
        {"OnPageChanged(3, 4, 5, 6)", [&] { return doc->OnPageChanged(3, 4, 5, 6), nothing; }},
        {"OnDocPageStartRequest(3, 4)", [&] { return doc->OnDocPageStartRequest(3, 4), nothing; }},
        {"OnDocUploadStatus(\"f.pdf\", 2, 50)",
         [&] { return doc->OnDocUploadStatus("f.pdf", 2, 50), nothing; }},
        {"OnDocExtInfo(3, \"{}\")", [&] { return doc->OnDocExtInfo(3, "{}"), nothing; }},
        {"OnLodJoinConfirm(true)", [&] { return lod->OnLodJoinConfirm(true), nothing; }},
        {"OnLodFailed(\"e\")", [&] { return lod->OnLodFailed("e"), nothing; }},
        {"OnLodStart(" + i + ")", [&] { return lod->OnLodStart(&item), nothing; }},
        {"OnLodSkip(" + i + ")", [&] { return lod->OnLodSkip(&item), nothing; }},
        {"OnLodPause(" + i + ")", [&] { return lod->OnLodPause(&item), nothing; }},
        {"OnLodStop(" + i + ")", [&] { return lod->OnLodStop(&item), nothing; }},
        {"OnLodPlaying(" + i + ")", [&] { return lod->OnLodPlaying(&item), nothing; }},
        {"OnLodResourceAdd(" + i + ")", [&] { return lod->OnLodResourceAdd(&item), nothing; }},
        {"OnLodResourceRemove(\"m\")", [&] { return lod->OnLodResourceRemove("m"), nothing; }},
    });
}

TEST_F(SinkForwardingTest, AudioAndVideoEvents)
{
    const std::string u = describe(&user);
    const std::vector<int64_t> seated{4, 5};
    const uint8_t frame[4] = {1, 2, 3, 4};
    check({
        {"OnAudioJoinConfirm(true)", [&] { return audio->OnAudioJoinConfirm(true), nothing; }},
        {"OnAudioMicAvailable(false)", [&] { return audio->OnAudioMicAvailable(false), nothing; }},
        {"OnAudioMicClosed()", [&] { return audio->OnAudioMicClosed(), nothing; }},
        {"OnAudioMicLevel(12)", [&] { return audio->OnAudioMicLevel(12), nothing; }},
        {"OnAudioMicVolume(13)", [&] { return audio->OnAudioMicVolume(13), nothing; }},
        {"OnAudioSpeakerAvailable(true)",
         [&] { return audio->OnAudioSpeakerAvailable(true), nothing; }},
        {"OnAudioSpeakerOpened()", [&] { return audio->OnAudioSpeakerOpened(), nothing; }},
        {"OnAudioSpeakerClosed()", [&] { return audio->OnAudioSpeakerClosed(), nothing; }},
        {"OnAudioSpeakerLevel(14)", [&] { return audio->OnAudioSpeakerLevel(14), nothing; }},
        {"OnAudioSpeakerLevel(15, 9)", [&] { return audio->OnAudioSpeakerLevel(15, 9), nothing; }},
        {"OnAudioSpeakerVolume(16)", [&] { return audio->OnAudioSpeakerVolume(16), nothing; }},
        {"OnAudioStreamPlayStatus(2)", [&] { return audio->OnAudioStreamPlayStatus(2), nothing; }},
        {"OnVideoJoinConfirm(0)", [&] { return video->OnVideoJoinConfirm(0), nothing; }},
        {"OnVideoCameraAvailiable(true)",
         [&] { return video->OnVideoCameraAvailiable(true), nothing; }},
        {"OnVideoCameraClosed()", [&] { return video->OnVideoCameraClosed(), nothing; }},
        {"OnVideoJoin(" + u + ")", [&] { return video->OnVideoJoin(&user), nothing; }},
        {"OnVideoLeave(9)", [&] { return video->OnVideoLeave(9), nothing; }},
        {"OnVideoActived(" + u + ", true)",
         [&] { return video->OnVideoActived(&user, true), nothing; }},
        {"OnVideoDisplay(" + u + ")", [&] { return video->OnVideoDisplay(&user), nothing; }},
        {"OnVideoUndisplay(9)", [&] { return video->OnVideoUndisplay(9), nothing; }},
        {"OnVideoSyncDisplay(true, [4, 5])",
         [&] { return video->OnVideoSyncDisplay(true, seated), nothing; }},
        {"OnVideoData4Render(9, 320, 180, 12, 1.5, " + describe(frame) + ", 4)",
         [&] { return video->OnVideoData4Render(9, 320, 180, 12, 1.5f, frame, 4), nothing; }},
        {"OnVideoStartCaptureVideo(" + describe(&capture) + ", \"cam\", 640, 360, 15)",
         [&] { return result(video->OnVideoStartCaptureVideo(&capture, "cam", 640, 360, 15)); }},
        {"OnVideoStopCaptureVideo()", [&] { return result(video->OnVideoStopCaptureVideo()); }},
        {"OnVideoNumberOfCaptureDevices()",
         [&] { return result(video->OnVideoNumberOfCaptureDevices()); }},
        {"OnVideoGetDevice(1, \"\", \"\")",
         [&] {
             std::string shortName, uniqueName;
             return result(video->OnVideoGetDevice(1, shortName, uniqueName));
         }},
    });
}

TEST_F(SinkForwardingTest, VoteCardSharingAndPraiseEvents)
{
    const std::string g = describe(&group);
    const std::list<CPraiseInfo> praises(1);
    const uint8_t frame[2] = {7, 8};
    int32_t width = 0, height = 0;
    int sign = 0;
    check({
        {"OnVoteJoinConfirm(true)", [&] { return vote->OnVoteJoinConfirm(true), nothing; }},
        {"OnVoteAdd(" + g + ", 9)", [&] { return vote->OnVoteAdd(group, 9), nothing; }},
        {"OnVoteDel(" + g + ", 9)", [&] { return vote->OnVoteDel(group, 9), nothing; }},
        {"OnVotePublish(" + g + ", 9)", [&] { return vote->OnVotePublish(group, 9), nothing; }},
        {"OnVotePublishResult(" + g + ", 9)",
         [&] { return vote->OnVotePublishResult(group, 9), nothing; }},
        {"OnVoteSubmit(" + g + ", 9)", [&] { return vote->OnVoteSubmit(group, 9), nothing; }},
        {"OnVoteDeadline(" + g + ", 9)", [&] { return vote->OnVoteDeadline(group, 9), nothing; }},
        // The address arrives as the program's own text.
        {"OnVotePostUrl(Q\"https://example.org/问卷\", 9)",
         [&] { return vote->OnVotePostUrl("https://example.org/问卷", 9), nothing; }},
        {"OnVoteClose()", [&] { return vote->OnVoteClose(), nothing; }},
        {"OnCardPublish(1, [(1, \"A\")], 30)",
         [&] {
             return vote->OnCardPublish(1, {{1, "A"}}, 30), nothing;
         }},
        {"OnCardResultPublish(1, 5, [(1, true)])",
         [&] {
             return vote->OnCardResultPublish(1, 5, {{1, true}}), nothing;
         }},
        {"OnCardSubmit(9, [1, 2])",
         [&] {
             return vote->OnCardSubmit(9, {1, 2}), nothing;
         }},
        {"OnCardEnd()", [&] { return vote->OnCardEnd(), nothing; }},
        {"OnAsJoinConfirm(true)", [&] { return as->OnAsJoinConfirm(true), nothing; }},
        {"OnAsBegin(9)", [&] { return as->OnAsBegin(9), nothing; }},
        {"OnAsData(" + describe(frame) + ", 2, 1, 1)",
         [&] { return as->OnAsData(frame, 2, 1, 1), nothing; }},
        {"OnAsEnd()", [&] { return as->OnAsEnd(), nothing; }},
        {"OnDsBegin(9)", [&] { return as->OnDsBegin(9), nothing; }},
        {"OnDsEnd()", [&] { return as->OnDsEnd(), nothing; }},
        {"OnAsCaptureData(\"\", " + describe(&width) + ", " + describe(&height) + ", "
             + describe(&sign) + ")",
         [&] {
             std::string data;
             return result(as->OnAsCaptureData(data, &width, &height, &sign));
         }},
        {"OnAsPushModeForceKey(" + describe(&sign) + ")",
         [&] { return result(as->OnAsPushModeForceKey(&sign)); }},
        {"OnSetPraiseInfo(0, \"medal\", " + describe(giver) + ")",
         [&] { return praise->OnSetPraiseInfo(0, "medal", giver), nothing; }},
        {"OnGetPraiseInfo(0, \"favour\", " + describe(giver) + ")",
         [&] { return praise->OnGetPraiseInfo(0, "favour", giver), nothing; }},
        {"OnSendPraise(10301, \"medal\", " + describe(giver) + ")",
         [&] { return praise->OnSendPraise(10301, "medal", giver), nothing; }},
        {"OnGetPraiseTotal(0, \"medal\", 30)",
         [&] { return praise->OnGetPraiseTotal(0, "medal", 30), nothing; }},
        {"OnGetPraiseRecvList(0, \"medal\", " + describe(praises) + ")",
         [&] { return praise->OnGetPraiseRecvList(0, "medal", praises), nothing; }},
        {"OnSendPraiseNotify(\"medal\", 1, 9, 1700, " + describe(giver) + ", " + describe(taker)
             + ", \"棒\", 1)",
         [&] {
             return praise->OnSendPraiseNotify("medal", 1, 9, 1700, giver, taker, "棒", 1), nothing;
         }},
        {"OnSendPraiseBatch(0, \"medal\", " + describe(taker) + ")",
         [&] { return praise->OnSendPraiseBatch(0, "medal", taker), nothing; }},
    });
}

// The three sinks the program never registers still forward when someone does register them.
TEST_F(SinkForwardingTest, RedEnvelopeQuestionAndFileTransferEvents)
{
    check({
        {"OnHongbaoCreate(0, \"h\")", [&] { return hongbao->OnHongbaoCreate(0, "h"), nothing; }},
        {"OnHongbaoGrabHongbao(0, \"h\", 5)",
         [&] { return hongbao->OnHongbaoGrabHongbao(0, "h", 5), nothing; }},
        {"OnHongbaoQueryHongbaoList(\"[]\")",
         [&] { return hongbao->OnHongbaoQueryHongbaoList("[]"), nothing; }},
        {"OnHongbaoQueryHongbaoGrabList(\"h\", \"[]\")",
         [&] { return hongbao->OnHongbaoQueryHongbaoGrabList("h", "[]"), nothing; }},
        {"OnHongbaoQuerySelfGrabList(\"[]\")",
         [&] { return hongbao->OnHongbaoQuerySelfGrabList("[]"), nothing; }},
        {"OnHongbaoQueryBalance(0, 7)",
         [&] { return hongbao->OnHongbaoQueryBalance(0, 7), nothing; }},
        {"OnHongbaoComingNotify(\"h\")",
         [&] { return hongbao->OnHongbaoComingNotify("h"), nothing; }},
        {"OnHongbaoGrabbedNotify(\"h\", \"g\", 2)",
         [&] { return hongbao->OnHongbaoGrabbedNotify("h", "g", 2), nothing; }},
        {"OnTipQueryTotalAmount(0, 8)",
         [&] { return hongbao->OnTipQueryTotalAmount(0, 8), nothing; }},
        {"OnTipQueryTopList(0, \"[]\")",
         [&] { return hongbao->OnTipQueryTopList(0, "[]"), nothing; }},
        {"OnTipComingNotify(\"t\", 9)",
         [&] { return hongbao->OnTipComingNotify("t", 9), nothing; }},
        {"OnQaJoinConfirm(true)", [&] { return qa->OnQaJoinConfirm(true), nothing; }},
        {"OnQaSettingUpdate(0, true, false)",
         [&] { return qa->OnQaSettingUpdate(0, true, false), nothing; }},
        {"OnQaQuestion(\"q\", 1)", [&] { return qa->OnQaQuestion("q", 1), nothing; }},
        {"OnFtJoinConfirm(true)", [&] { return ft->OnFtJoinConfirm(true), nothing; }},
        {"OnFtSettingUpdate(true, 1024)",
         [&] { return ft->OnFtSettingUpdate(true, 1024), nothing; }},
        {"OnFtNewFile(4, \"f\", 10, 9)", [&] { return ft->OnFtNewFile(4, "f", 10, 9), nothing; }},
        {"OnFtRemoveFile(4)", [&] { return ft->OnFtRemoveFile(4), nothing; }},
        {"OnFtUploadProgress(4, 50)", [&] { return ft->OnFtUploadProgress(4, 50), nothing; }},
        {"OnFtDownloadProgress(4, 60)", [&] { return ft->OnFtDownloadProgress(4, 60), nothing; }},
    });
}

TEST_F(SinkForwardingTest, DeviceEnginePreviewRendererAndRequestEvents)
{
    const std::string dev = describe(&device);
    const VideoDisPlayParam param;
    const uint8_t frame[3] = {1, 2, 3};
    check({
        {"OnDeviceAdd(" + dev + ")", [&] { return devices->OnDeviceAdd(&device), nothing; }},
        {"OnDeviceRemove(" + dev + ")", [&] { return devices->OnDeviceRemove(&device), nothing; }},
        {"OnMicLevelIndication(30)", [&] { return devices->OnMicLevelIndication(30), nothing; }},
        {"OnSpeakerLevelIndication(31)",
         [&] { return devices->OnSpeakerLevelIndication(31), nothing; }},
        {"OnTestMicStop()", [&] { return devices->OnTestMicStop(), nothing; }},
        {"OnMicLevelIndicationVolume(1)",
         [&] { return engine->OnMicLevelIndicationVolume(1), nothing; }},
        {"OnSpeakerLevelIndication(70000, 2)",
         [&] { return engine->OnSpeakerLevelIndication(70000, 2), nothing; }},
        {"OnSpeakerAverageLevelIndication(3)",
         [&] { return engine->OnSpeakerAverageLevelIndication(3), nothing; }},
        {"OnSpeakerVolumeIndication(4)",
         [&] { return engine->OnSpeakerVolumeIndication(4), nothing; }},
        {"OnMicVolumeIndication(5)", [&] { return engine->OnMicVolumeIndication(5), nothing; }},
        {"OnSpeakerDeviceStatusNotify(6)",
         [&] { return engine->OnSpeakerDeviceStatusNotify(6), nothing; }},
        {"OnMicDeviceStatusNotify(7)", [&] { return engine->OnMicDeviceStatusNotify(7), nothing; }},
        {"OnSaveDefMicDeviceName(\"麦克风\")",
         [&] { return engine->OnSaveDefMicDeviceName("麦克风"), nothing; }},
        {"OnReadDefMicDeviceName(\"\")",
         [&] {
             std::string name;
             return engine->OnReadDefMicDeviceName(name), nothing;
         }},
        {"OnSaveDefSpeakerDeviceName(\"s\")",
         [&] { return engine->OnSaveDefSpeakerDeviceName("s"), nothing; }},
        {"OnReadDefSpeakerDeviceName(\"\")",
         [&] {
             std::string name;
             return engine->OnReadDefSpeakerDeviceName(name), nothing;
         }},
        {"CreateVideoEnum(" + describe(&notify) + ")",
         [&] { return result(preview->CreateVideoEnum(&notify)); }},
        {"DeleteVideoEnum(null)", [&] { return preview->DeleteVideoEnum(nullptr), nothing; }},
        {"OnVideoStartCaptureVideo(" + describe(&capture) + ", \"cam\", 1280, 720, 30)",
         [&] { return result(preview->OnVideoStartCaptureVideo(&capture, "cam", 1280, 720, 30)); }},
        {"OnVideoStopCaptureVideo()", [&] { return result(preview->OnVideoStopCaptureVideo()); }},
        {"OnVideoNumberOfCaptureDevices()",
         [&] { return result(preview->OnVideoNumberOfCaptureDevices()); }},
        {"OnVideoGetDevice(0, \"\", \"\")",
         [&] {
             std::string shortName, uniqueName;
             return result(preview->OnVideoGetDevice(0, shortName, uniqueName));
         }},
        {"OnVideoData(" + describe(param) + ", " + describe(frame) + ", 3)",
         [&] { return result(renderer->OnVideoData(param, frame, 3)); }},
        {"OnRequestResult(\"42\", 31, 200)",
         [&] { return request->OnRequestResult("42", 31, 200), nothing; }},
        {"OnRequestResultString(\"42\", \"{}\")",
         [&] { return request->OnRequestResultString("42", "{}"), nothing; }},
    });
}

// Texts the library hands over to be filled come back with what the receiver wrote.
TEST_F(SinkForwardingTest, TextsToBeFilledReachTheReceiverByReference)
{
    std::string valStr, shortName, uniqueName, micName, speakerName, shared;
    int32_t width = 0, height = 0;
    room->OnSettingQuery("k", valStr);
    video->OnVideoGetDevice(0, shortName, uniqueName);
    engine->OnReadDefMicDeviceName(micName);
    engine->OnReadDefSpeakerDeviceName(speakerName);
    as->OnAsCaptureData(shared, &width, &height, nullptr);
    EXPECT_EQ(
        (std::vector<std::string>{valStr, shortName, uniqueName, micName, speakerName, shared}),
        std::vector<std::string>(6, "filled"));
}

// The integer question hands over the value only: the library's integer is never written.
TEST_F(SinkForwardingTest, IntegerSettingsQueryNeverChangesTheLibrarysInteger)
{
    struct Writing : roomDelegate
    {
        bool OnSettingQuery(const std::string &, int32_t val) override
        {
            val = 1000; // a receiver may change its own copy
            (void) val;
            return true;
        }
    };
    world.keep(world.manager.setRoomEvent(std::make_shared<Writing>()));
    int32_t value = 7;
    EXPECT_TRUE(world.routine.roomSink->OnSettingQuery("video.fps.index", value));
    EXPECT_EQ(value, 7);
}

} // namespace
