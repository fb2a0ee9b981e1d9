/*
 * Drives a RoomManager over fakes and checks both directions: requests that go down into the
 * library and events that come back up through the sinks it registered. The usual path is to
 * register a receiver, pick up the sink the fake stored, send an event on that sink and read the
 * receiver's journal. Calls into the library land in world.library and calls on receivers in a
 * journal of the test's own, so a test can tell which side was reached. The answer of a journal
 * decides what its fakes return, so it is set before the call under test. Registrations go to
 * world.keep so that they last as long as the manager is used.
 */
#include "bridge/tests/RecordingReceivers.h"
#include "bridge/tests/RecordingWorld.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

using namespace recording;

// GoogleTest builds a new fixture for every TEST_F, so journals, sinks and the manager start fresh
// and no test depends on the order of the others.
class RoomManagerTest : public ::testing::Test
{
protected:
    RecordingWorld world;
    // Written by the receiver that is registered last and is therefore expected to get the events.
    Journal events;
    // Written by a receiver that a later registration replaces; an entry here after that would
    // mean a sink still holds on to its first receiver.
    Journal earlier;
};

TEST_F(RoomManagerTest, EveryRoomRegistrationMakesASinkAndAllForwardToTheLatestReceiver)
{
    world.keep(world.manager.setRoomEvent(std::make_shared<RecordingRoomDelegate>(earlier)));
    // The fake has one slot for the room sink, so the first pointer must be copied before the
    // second registration overwrites it.
    IRoomEvent *first = world.routine.roomSink;
    world.keep(world.manager.setRoomEvent(std::make_shared<RecordingRoomDelegate>(events)));
    IRoomEvent *second = world.routine.roomSink;
    // ASSERT rather than EXPECT, because the test goes on to call through this pointer and must
    // stop here if it is null.
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);

    // The different arguments tell the sinks apart in the journal: 1 can only have come through
    // the older sink, 2 through the newer one.
    first->OnRoomLeave(1);
    second->OnRoomLeave(2);
    EXPECT_EQ(events.calls, (std::vector<std::string>{"OnRoomLeave(1)", "OnRoomLeave(2)"}));
    EXPECT_TRUE(earlier.calls.empty());
}

// Each area's registration, called twice: two sinks registered, and the first one already forwards
// to the second receiver.
TEST_F(RoomManagerTest, EveryAreaRegistersANewSinkAtEveryCall)
{
    // The areas have unrelated sink interfaces, so a row hides them behind void pointers and
    // closures, which lets one loop run the same check on them all.
    struct Area
    {
        const char *name;
        std::function<void(Journal &)> registerReceiver;
        // Returns what the fake holds at the moment of the call, so the loop can ask again after
        // the second registration and see the new sink.
        std::function<void *()> registeredSink;
        // The cast inside has to name the very interface the pointer had when it became void*;
        // another type would compile just as well but the call would be undefined.
        std::function<void(void *)> sendEvent;
        // Must match the journal's text exactly, with quotes around string arguments, as in
        // OnLodFailed("x").
        const char *expected;
    };
    RoomManager &m = world.manager;
    RecordingRoutine &r = world.routine;
    const Area areas[] = {
        {"chat",
         [&](Journal &j) {
             world.keep(m.setChatEvent(std::make_shared<RecordingChatDelegate>(j)));
         },
         [&]() -> void * { return r.chatSink; },
         [](void *s) { static_cast<IChatEvent *>(s)->OnChatCensor(1); },
         "OnChatCensor(1)"},
        {"doc",
         [&](Journal &j) { world.keep(m.setDocEvent(std::make_shared<RecordingDocDelegate>(j))); },
         [&]() -> void * { return r.docSink; },
         [](void *s) { static_cast<IDocEvent *>(s)->OnDocClosed(1); },
         "OnDocClosed(1)"},
        {"audio",
         [&](Journal &j) {
             world.keep(m.setAudioEvent(std::make_shared<RecordingAudioDelegate>(j)));
         },
         [&]() -> void * { return r.audioSink; },
         [](void *s) { static_cast<IAudioEvent *>(s)->OnAudioMicClosed(); },
         "OnAudioMicClosed()"},
        {"video",
         [&](Journal &j) {
             world.keep(m.setVideoEvent(std::make_shared<RecordingVideoDelegate>(j)));
         },
         [&]() -> void * { return r.videoSink; },
         [](void *s) { static_cast<IVideoEvent *>(s)->OnVideoLeave(1); },
         "OnVideoLeave(1)"},
        {"vote",
         [&](Journal &j) {
             world.keep(m.setVoteEvent(std::make_shared<RecordingVoteDelegate>(j)));
         },
         [&]() -> void * { return r.voteSink; },
         [](void *s) { static_cast<IVoteEvent *>(s)->OnCardEnd(); },
         "OnCardEnd()"},
        {"lod",
         [&](Journal &j) { world.keep(m.setLodEvent(std::make_shared<RecordingLodDelegate>(j))); },
         [&]() -> void * { return r.lodSink; },
         [](void *s) { static_cast<ILodEvent *>(s)->OnLodFailed("x"); },
         "OnLodFailed(\"x\")"},
        {"as",
         [&](Journal &j) { world.keep(m.setAsEvent(std::make_shared<RecordingAsDelegate>(j))); },
         [&]() -> void * { return r.asSink; },
         [](void *s) { static_cast<IAsEvent *>(s)->OnAsEnd(); },
         "OnAsEnd()"},
        {"hongbao",
         [&](Journal &j) {
             world.keep(m.setHongbaoEvent(std::make_shared<RecordingHongbaoDelegate>(j)));
         },
         [&]() -> void * { return r.hongbaoSink; },
         [](void *s) { static_cast<IHongbaoEvent *>(s)->OnHongbaoComingNotify("h"); },
         "OnHongbaoComingNotify(\"h\")"},
        {"praise",
         [&](Journal &j) {
             world.keep(m.setMedalPraiseEvent(std::make_shared<RecordingMedalPraiseDelegate>(j)));
         },
         [&]() -> void * { return r.medalPraiseSink; },
         [](void *s) { static_cast<IMedalPraiseEvent *>(s)->OnGetPraiseTotal(0, "medal", 1); },
         "OnGetPraiseTotal(0, \"medal\", 1)"},
        {"qa",
         [&](Journal &j) { world.keep(m.setQaEvent(std::make_shared<RecordingQaDelegate>(j))); },
         [&]() -> void * { return r.qaSink; },
         [](void *s) { static_cast<IQaEvent *>(s)->OnQaJoinConfirm(true); },
         "OnQaJoinConfirm(true)"},
        {"ft",
         [&](Journal &j) { world.keep(m.setFtEvent(std::make_shared<RecordingFtDelegate>(j))); },
         [&]() -> void * { return r.ftSink; },
         [](void *s) { static_cast<IFtEvent *>(s)->OnFtRemoveFile(1); },
         "OnFtRemoveFile(1)"},
    };
    for (const Area &area : areas) {
        // These journals end with each turn while the registered receivers stay kept in the world,
        // so nothing may be sent to an area's sinks once its turn is over.
        Journal first, second;
        area.registerReceiver(first);
        void *firstSink = area.registeredSink();
        area.registerReceiver(second);
        void *secondSink = area.registeredSink();
        // The area's name is streamed into the checks because a failure inside the loop would
        // otherwise not tell which row it belongs to.
        ASSERT_NE(firstSink, nullptr) << area.name;
        EXPECT_NE(firstSink, secondSink) << area.name;
        // Sent through the older sink on purpose: the entry turning up in the second journal shows
        // that the receiver is looked up per area and not fixed when the sink is made.
        area.sendEvent(firstSink);
        EXPECT_TRUE(first.calls.empty()) << area.name;
        EXPECT_EQ(second.calls, std::vector<std::string>{area.expected}) << area.name;
    }
}

// Unlike the area sinks, this one is reused: the second registration changes the receiver behind
// it, and the library sees a single RegisterSink call.
TEST_F(RoomManagerTest, BehaviourRequestSinkIsMadeAndRegisteredOnce)
{
    world.keep(world.manager.setIBhvRquestEvent(
        std::make_shared<RecordingIBhvRquestSinkDelegate>(earlier)));
    IBhvRquestSink *sink = world.routine.requesterObject.sink;
    world.keep(world.manager.setIBhvRquestEvent(
        std::make_shared<RecordingIBhvRquestSinkDelegate>(events)));

    int registrations = 0;
    // rfind with position 0 can match only at the start, so this is a prefix test, and its bool
    // adds 0 or 1. Counting by prefix also catches a registration made with a different sink.
    for (const std::string &call : world.library.calls)
        registrations += call.rfind("RegisterSink(", 0) == 0;
    EXPECT_EQ(registrations, 1);
    EXPECT_EQ(world.routine.requesterObject.sink, sink);
    // The sink dates from the first registration, yet its event must reach the second receiver and
    // leave the earlier journal empty.
    sink->OnRequestResult("7", 192, 200);
    EXPECT_EQ(events.calls, std::vector<std::string>{"OnRequestResult(\"7\", 192, 200)"});
    EXPECT_TRUE(earlier.calls.empty());
}

// A library that has no requester yet gets the sink at a later registration.
TEST_F(RoomManagerTest, BehaviourRequestSinkWaitsForTheRequester)
{
    // With no requester to register at, the first call can only store the receiver; it must
    // neither crash nor count the sink as registered.
    world.routine.requester = nullptr;
    world.keep(world.manager.setIBhvRquestEvent(
        std::make_shared<RecordingIBhvRquestSinkDelegate>(events)));
    world.routine.requester = &world.routine.requesterObject;
    world.keep(world.manager.setIBhvRquestEvent(
        std::make_shared<RecordingIBhvRquestSinkDelegate>(events)));
    // The requester already has the sink by now, so this third call has to leave the library
    // alone, which the count of 1 below confirms.
    world.keep(world.manager.setIBhvRquestEvent(
        std::make_shared<RecordingIBhvRquestSinkDelegate>(events)));
    ASSERT_NE(world.routine.requesterObject.sink, nullptr);
    // The expected entry is built with describe, the same way the journal's text names a pointer,
    // so it matches the registration of exactly this sink.
    EXPECT_EQ(std::count(world.library.calls.begin(),
                         world.library.calls.end(),
                         "RegisterSink(" + describe(world.routine.requesterObject.sink) + ")"),
              1);
}

TEST_F(RoomManagerTest, PreviewSinkIsMadeOnceAndThePreviewStartsAtEveryCall)
{
    world.keep(world.manager.setIVideoPreviewSinkDelegate(
        std::make_shared<RecordingIVideoPreviewSinkDelegate>(earlier)));
    // Taken after the first call; as both expected entries are built from it, a second sink made
    // by the later call would break the comparison.
    IVideoPreviewSink *sink = world.previewSink;
    world.keep(world.manager.setIVideoPreviewSinkDelegate(
        std::make_shared<RecordingIVideoPreviewSinkDelegate>(events)));
    const std::string started = "InitVideoPreview(" + describe(sink) + ")";
    // Compares the whole journal, so besides the two starts the registrations may make no other
    // call into the library.
    EXPECT_EQ(world.library.calls, (std::vector<std::string>{started, started}));
    sink->OnVideoStopCaptureVideo();
    EXPECT_EQ(events.calls, std::vector<std::string>{"OnVideoStopCaptureVideo()"});
}

TEST_F(RoomManagerTest, RendererSinkIsMadeOnceAndRunsTheGivenCameraAtEveryCall)
{
    // Two separate objects give two addresses, which is how the journal shows that the second call
    // ran the newly given camera and not the first one again.
    SomeDevice camera, other;
    world.keep(world.manager.setIRendererEvent(
        std::make_shared<RecordingIRendererDelegate>(earlier), &camera, 640, 360, 15));
    IRenderer *sink = world.renderer;
    world.keep(world.manager.setIRendererEvent(
        std::make_shared<RecordingIRendererDelegate>(events), &other, 1280, 720, 30));
    // The sizes and frame rates do not show up here, because the RunVideoPreview entry point takes
    // just the device and the renderer.
    EXPECT_EQ(world.library.calls,
              (std::vector<std::string>{
                  "RunVideoPreview(" + describe(&camera) + ", " + describe(sink) + ")",
                  "RunVideoPreview(" + describe(&other) + ", " + describe(sink) + ")"}));
}

TEST_F(RoomManagerTest, ApplyingACameraMakesANewRendererAndPassesNoneOnStage)
{
    SomeDevice camera;
    // Starts a preview first so that there is a running renderer, against which the one made by
    // the later apply can be compared.
    world.keep(world.manager.setIRendererEvent(
        std::make_shared<RecordingIRendererDelegate>(events), &camera, 0, 0, 0));
    IRenderer *running = world.renderer;
    world.library.clear();

    // The last argument chooses the renderer: true passes null to the library, false makes a new
    // renderer, and the camera, size and rate go through unchanged in both cases.
    world.manager.applyVideoDevice(&camera, 640, 360, 15, true);
    EXPECT_EQ(world.library.last(),
              "ApplyVideoDevice(" + describe(&camera) + ", 640, 360, 15, null)");

    world.manager.applyVideoDevice(&camera, 320, 180, 10, false);
    // The fake's ApplyVideoDevice does not store its renderer, so the new pointer cannot be known
    // beforehand. The entry is checked by its fixed beginning, and then the two wrong endings, the
    // running renderer and null, are ruled out.
    const std::string call = world.library.last();
    const std::string prefix = "ApplyVideoDevice(" + describe(&camera) + ", 320, 180, 10, ";
    ASSERT_EQ(call.rfind(prefix, 0), 0u) << call;
    EXPECT_NE(call, prefix + describe(running) + ")");
    EXPECT_NE(call, prefix + "null)");

    // The applied renderer forwards to the current renderer receiver, as the running one does.
    const VideoDisPlayParam param;
    const uint8_t frame[1] = {5};
    running->OnVideoData(param, frame, 1);
    // A count of exactly 1 also shows that the two applies before it sent nothing to the receiver.
    EXPECT_EQ(events.calls.size(), 1u);
}

TEST_F(RoomManagerTest, ManagerIsMadeOnceAndEveryNilRegistrationAddsASink)
{
    world.keep(world.manager.setDeviceManage(
        std::make_shared<RecordingIMultimediaManagerDelegate>(events)));
    // The result follows the library's answer: false while the journal has its starting answer,
    // true once it is set to 1. A sink is registered either way, which is why first can be read
    // after a false.
    EXPECT_FALSE(world.manager.InitMultimediaManagerSink(nullptr));
    IMultimediaManagerSink *first = world.multimedia.sink;
    world.library.answer = 1;
    EXPECT_TRUE(world.manager.InitMultimediaManagerSink(nullptr));
    IMultimediaManagerSink *second = world.multimedia.sink;
    EXPECT_NE(first, second);
    // Counted over the whole journal, so the manager made by the first call must serve the second
    // as well.
    EXPECT_EQ(std::count(world.library.calls.begin(),
                         world.library.calls.end(),
                         "CreateMultimediaManager()"),
              1);
    first->OnTestMicStop();
    second->OnTestMicStop();
    // One entry from each sink, both in the same journal: a sink added later does not cut off the
    // one before it.
    EXPECT_EQ(events.calls, std::vector<std::string>(2, "OnTestMicStop()"));

    // A sink of the caller's own is registered unchanged.
    struct Own : IMultimediaManagerSink
    {
        // Empty bodies are enough, since the test compares the sink's address and sends it no
        // events.
        void OnDeviceAdd(IDevice *) override {}
        void OnDeviceRemove(IDevice *) override {}
        void OnMicLevelIndication(uint16_t) override {}
        void OnSpeakerLevelIndication(uint16_t) override {}
        void OnTestMicStop() override {}
    } own;
    // A given sink takes the place of a made one. It is a local of this test, so the fake's
    // pointer to it must not be used after the body ends.
    world.manager.InitMultimediaManagerSink(&own);
    EXPECT_EQ(world.multimedia.sink, &own);
}

TEST_F(RoomManagerTest, EngineIsMadeOnceAndEveryNilRegistrationAddsASink)
{
    world.keep(world.manager.setAudioEngineSink(
        std::make_shared<RecordingIAudioEngineSinkDelegate>(events)));
    // A negative value shows that the engine's own number comes back; a result reduced to true or
    // false could not give -1.
    world.library.answer = -1;
    EXPECT_EQ(world.manager.InitIAudioEngineSink(nullptr, 0), -1);
    IAudioEngineSink *first = world.engine.sink;
    // The 3 is there to be recognised in the Init entry below, which pairs it with the new sink.
    EXPECT_EQ(world.manager.InitIAudioEngineSink(nullptr, 3), -1);
    EXPECT_NE(world.engine.sink, first);
    // Creation has to be the very first library call, as Init needs an engine to be called on.
    EXPECT_EQ(world.library.calls.front(), "CreateAudioEngine()");
    EXPECT_EQ(world.library.last(), "Init(" + describe(world.engine.sink) + ", 3)");
    EXPECT_EQ(
        std::count(world.library.calls.begin(), world.library.calls.end(), "CreateAudioEngine()"),
        1);
}

// Before the manager and the engine exist their operations reach nothing and answer 0 or null.
TEST_F(RoomManagerTest, ManagerAndEngineOperationsAnswerZeroBeforeCreation)
{
    RoomManager &m = world.manager;
    SomeDevice device;
    // Set to 1 so that the zeros below mean something: with an answer of 0, a call that did reach
    // the library would look the same as one that was held back.
    world.library.answer = 1;
    // These two are called outside the table and are covered by the empty journal at the end.
    m.SetMode(1);
    m.SetDeviceState(1, true);
    // One int64_t array holds the bool and integer results alike, and the pointer from GetDevice
    // is turned into 0 or 1 by the comparison with null.
    const int64_t answers[] = {
        m.DeviceCount(0),
        m.GetDevice(0, 0) != nullptr,
        m.SetMicVolume(1),
        m.SetSpeakerVolume(1),
        m.TestMic(&device),
        m.TestSpeaker(&device, "f.pcm"),
        m.StopTestMic(),
        m.StopTestSpeaker(),
        m.TestMicEx(&device, &device, 1),
        m.StopPreview(),
        m.ApplyChange(),
        m.StartSpeaker(),
        m.StartMic(),
        m.SetAgcFlag(true),
        m.StopSpeaker(),
        m.StopMic(),
    };
    for (const int64_t answer : answers)
        EXPECT_EQ(answer, 0);
    // Also proves that none of these operations creates the manager or the engine on the side,
    // since that would leave a Create entry.
    EXPECT_TRUE(world.library.calls.empty());
}

// A library whose manager or engine cannot be made: the creating operations report failure.
TEST(RoomManagerWithoutDevicesTest, CreatingOperationsFailWithoutManagerOrEngine)
{
    // Declared first and so destroyed last, after the routine and the manager that lead to it.
    Journal journal;
    RecordingRoutine routine(journal);
    // Only the routine is filled in; the creating and preview entry points stay as the struct
    // leaves them, which is why this test does without RecordingWorld.
    PramoxLibrary library;
    library.routine = &routine;
    RoomManager manager(library);
    EXPECT_FALSE(manager.InitMultimediaManagerSink(nullptr));
    // With no engine the answer is 0, whereas a value such as -1 comes from an engine that exists.
    EXPECT_EQ(manager.InitIAudioEngineSink(nullptr, 0), 0);
    // Kept in locals declared after the manager, so both registrations are released before the
    // manager is destroyed.
    const ReceiverRegistration preview = manager.setIVideoPreviewSinkDelegate(nullptr);
    const ReceiverRegistration renderer = manager.setIRendererEvent(nullptr, nullptr, 0, 0, 0);
    manager.applyVideoDevice(nullptr, 0, 0, 0, false);
    manager.TermVideoPreview();
    EXPECT_TRUE(journal.calls.empty());
}

// What a sink answers the library when its area has no receiver, and when the receiver has no
// handler of its own (the receiver interface's defaults): the two must agree.
TEST_F(RoomManagerTest, AnsweredEventsGiveTheirDefaultsWithoutReceiverOrHandler)
{
    RoomManager &m = world.manager;
    // A null receiver still makes and registers a sink, which is what allows events to be sent
    // with nobody behind them.
    world.keep(m.setRoomEvent(nullptr));
    world.keep(m.setVideoEvent(nullptr));
    world.keep(m.setAsEvent(nullptr));
    world.keep(m.setIVideoPreviewSinkDelegate(nullptr));
    world.keep(m.setIRendererEvent(nullptr, nullptr, 0, 0, 0));
    // Taken before the second round of registrations, so both passes over the table go through
    // these same sinks while the receivers behind them change.
    IRoomEvent *room = world.routine.roomSink;
    IVideoEvent *video = world.routine.videoSink;
    IAsEvent *as = world.routine.asSink;
    IVideoPreviewSink *preview = world.previewSink;
    IRenderer *renderer = world.renderer;

    // A question the library may ask a sink, with the answer expected in both passes; send widens
    // bool, integer and pointer checks to one type.
    struct Case
    {
        const char *event;
        std::function<int64_t()> send;
        int64_t expected;
    };
    // Passed as the output arguments of the queries. Both have to come back untouched, so the end
    // of the test checks for an empty string and the starting 5.
    std::string text;
    int32_t number = 5;
    const VideoDisPlayParam param;
    // The defaults belong to the interface and not to the method name: OnVideoStopCaptureVideo
    // gives 0 on the video sink but 1 on the preview sink. A changed default must therefore be
    // changed in the sink and in the receiver interface together.
    const Case cases[] = {
        {"room OnSettingQuery int", [&] { return room->OnSettingQuery("k", number); }, 0},
        {"room OnSettingQuery text", [&] { return room->OnSettingQuery("k", text); }, 0},
        {"room OnSettingSet int", [&] { return room->OnSettingSet("k", 1); }, 0},
        {"room OnSettingSet text", [&] { return room->OnSettingSet("k", std::string("v")); }, 0},
        {"video OnVideoStartCaptureVideo",
         [&] { return video->OnVideoStartCaptureVideo(nullptr, "c", 1, 1, 1); },
         0},
        {"video OnVideoStopCaptureVideo", [&] { return video->OnVideoStopCaptureVideo(); }, 0},
        {"video OnVideoNumberOfCaptureDevices",
         [&] { return video->OnVideoNumberOfCaptureDevices(); },
         0},
        {"video OnVideoGetDevice", [&] { return video->OnVideoGetDevice(0, text, text); }, 0},
        {"as OnAsCaptureData",
         [&] { return as->OnAsCaptureData(text, nullptr, nullptr, nullptr); },
         0},
        {"as OnAsPushModeForceKey", [&] { return as->OnAsPushModeForceKey(nullptr); }, 0},
        {"preview CreateVideoEnum",
         [&] { return preview->CreateVideoEnum(nullptr) != nullptr; },
         0},
        {"preview OnVideoStartCaptureVideo",
         [&] { return preview->OnVideoStartCaptureVideo(nullptr, "c", 1, 1, 1); },
         1},
        {"preview OnVideoStopCaptureVideo", [&] { return preview->OnVideoStopCaptureVideo(); }, 1},
        {"preview OnVideoNumberOfCaptureDevices",
         [&] { return preview->OnVideoNumberOfCaptureDevices(); },
         1},
        {"preview OnVideoGetDevice", [&] { return preview->OnVideoGetDevice(0, text, text); }, 0},
        {"renderer OnVideoData", [&] { return renderer->OnVideoData(param, nullptr, 0); }, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.send(), c.expected) << c.event << " without receiver";

    // Plain instances of the receiver interfaces override nothing, so this pass reaches the
    // interface's own defaults instead of the sink's fallback.
    world.keep(m.setRoomEvent(std::make_shared<roomDelegate>()));
    world.keep(m.setVideoEvent(std::make_shared<videoDelegate>()));
    world.keep(m.setAsEvent(std::make_shared<asDelegate>()));
    world.keep(m.setIVideoPreviewSinkDelegate(std::make_shared<IVideoPreviewSinkDelegate>()));
    world.keep(m.setIRendererEvent(std::make_shared<IRendererDelegate>(), nullptr, 0, 0, 0));
    for (const Case &c : cases)
        EXPECT_EQ(c.send(), c.expected) << c.event << " without handler";
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(number, 5);
}

// The sharing sink answers three questions itself, whatever its receiver would say.
TEST_F(RoomManagerTest, SharingSinkAnswersItsFixedQuestionsItself)
{
    // The receiver's journal would answer 1, a value none of the three checks accepts, so a
    // forwarded question could not pass unnoticed.
    events.answer = 1;
    world.keep(world.manager.setAsEvent(std::make_shared<RecordingAsDelegate>(events)));
    IAsEvent *as = world.routine.asSink;
    EXPECT_EQ(as->OnAsReserved1(), -1);
    EXPECT_EQ(as->OnAsReserved2(), 0);
    EXPECT_EQ(as->OnAsReserved3(), 0);
    EXPECT_TRUE(events.calls.empty());
}

// Events without a message of their own reach no receiver, and events the receiver has no handler
// for leave it as it was.
TEST_F(RoomManagerTest, IgnoredAndUnhandledEventsChangeNothing)
{
    // All six receivers share one journal, so a single check for emptiness covers every event sent
    // below.
    world.keep(world.manager.setRoomEvent(std::make_shared<RecordingRoomDelegate>(events)));
    world.keep(world.manager.setAudioEvent(std::make_shared<RecordingAudioDelegate>(events)));
    world.keep(world.manager.setVideoEvent(std::make_shared<RecordingVideoDelegate>(events)));
    world.keep(world.manager.setVoteEvent(std::make_shared<RecordingVoteDelegate>(events)));
    world.keep(world.manager.setHongbaoEvent(std::make_shared<RecordingHongbaoDelegate>(events)));
    world.keep(world.manager.setAudioEngineSink(
        std::make_shared<RecordingIAudioEngineSinkDelegate>(events)));
    // The engine's sink is handed over by this call; without it world.engine.sink would have
    // nothing to send the engine events through.
    world.manager.InitIAudioEngineSink(nullptr, 0);
    RecordingRoutine &r = world.routine;
    r.roomSink->OnRoomReserved1();
    r.roomSink->OnRoomReserved2();
    r.roomSink->OnRoomReserved3();
    r.audioSink->OnAudioReserved1();
    r.videoSink->OnVideoReserved1();
    r.videoSink->OnVideoReserved2();
    r.videoSink->OnVideoReserved3();
    r.voteSink->OnVoteReserved1();
    r.voteSink->OnVoteReserved2();
    r.voteSink->OnVoteReserved3();
    r.hongbaoSink->OnHongbaoReserved1();
    world.engine.sink->OnEngineReserved1();
    world.engine.sink->OnEngineReserved2();
    world.engine.sink->OnEngineReserved3();
    EXPECT_TRUE(events.calls.empty());

    // The room controller handles room data but not the sub-class and absence events.
    struct Controller : roomDelegate
    {
        // The one handler this receiver has, so the other events have to fall through to the
        // defaults of roomDelegate.
        void OnRoomData(const std::string &key, int64_t value) override
        {
            data.emplace_back(key, value);
        }
        std::vector<std::pair<std::string, int64_t>> data;
    };
    auto controller = std::make_shared<Controller>();
    world.keep(world.manager.setRoomEvent(controller));
    // Fetched again because registering the controller put a new sink into the fake.
    IRoomEvent *room = world.routine.roomSink;
    room->OnRoomData("chat.mode", 1);
    room->OnRoomDBTDataPrepared();
    room->OnRoomClassReuninCmd();
    room->OnRoomClassSeparateCmd();
    room->OnRoomSubClassUserNum(3);
    room->OnRoomAbsenceInfo({AbsenceInfo{}});
    room->OnRoomSendAbsenceMessage(0);
    // One entry, from the first call. The six events after it must neither add data nor arrive
    // disguised as room data.
    EXPECT_EQ(controller->data, (std::vector<std::pair<std::string, int64_t>>{{"chat.mode", 1}}));
}

TEST_F(RoomManagerTest, FrameBeforeAnyVideoReceiverDoesNothing)
{
    world.keep(world.manager.setVideoEvent(nullptr));
    const uint8_t frame[4] = {};
    // There is no result to check: the point is that the frame is dropped without touching the
    // null receiver.
    world.routine.videoSink->OnVideoData4Render(1, 2, 2, 12, 1.0f, frame, 4);
    EXPECT_EQ(world.manager.videoReceiver(), nullptr);
}

// Every report is a new task handed to the uploader fetched at that moment; the uploader keeps it
// whatever it answers.
TEST_F(RoomManagerTest, BehaviourReportsBuildANewTaskForEveryCall)
{
    // An upload call and the fields its task must carry. A field the call has no argument for is
    // expected as empty text or 0.
    struct Case
    {
        std::function<bool(RoomManager &)> upload;
        const char *kind;
        int64_t userId;
        int64_t optUserId;
        const char *text;
        int32_t action;
        uint32_t value;
    };
    // The arguments land in the fields by position: uploadPodiumTaskWithUserId(6, 1, 2) gives user
    // 6, opt user 1 and action 2, while the vote call adds "p3" as text, 4 as action and 3 as
    // value.
    const Case cases[] = {
        {[](RoomManager &m) { return m.uploadHandUpTaskWithUserId(5, 5); },
         "handup",
         5,
         5,
         "",
         0,
         0},
        {[](RoomManager &m) { return m.uploadPodiumTaskWithUserId(6, 1, 2); },
         "podium",
         6,
         1,
         "",
         2,
         0},
        {[](RoomManager &m) { return m.uploadMedalTaskWithUserId(6, 1, 1); },
         "medal",
         6,
         1,
         "",
         1,
         0},
        {[](RoomManager &m) { return m.uploadClassTaskWithUserId(1, 1, 2); },
         "class",
         1,
         1,
         "",
         2,
         0},
        {[](RoomManager &m) { return m.uploadCardTaskWithUserId(5, 5, "c9"); },
         "card",
         5,
         5,
         "c9",
         0,
         0},
        {[](RoomManager &m) { return m.uploadVoteTaskWithUserId(5, 5, "p3", 4, 3); },
         "vote",
         5,
         5,
         "p3",
         4,
         3},
    };
    // A reference, since the list grows with every report and a copy would miss the new tasks.
    auto &uploaded = world.routine.uploaderObject.tasks;
    for (const Case &c : cases) {
        // Run with both answers to show that the result follows the uploader while the task is
        // added to its list even when it answers 0.
        for (const int64_t answer : {0, 1}) {
            // Cleared so that front() below belongs to this report, which proves that the uploader
            // is fetched anew and before anything else.
            world.library.clear();
            world.library.answer = answer;
            const std::size_t before = uploaded.size();
            EXPECT_EQ(c.upload(world.manager), answer != 0) << c.kind;
            ASSERT_EQ(uploaded.size(), before + 1) << c.kind;
            const BhvTask &task = *uploaded.back();
            EXPECT_EQ(task.m_kind, c.kind);
            EXPECT_EQ(task.m_userId, c.userId) << c.kind;
            EXPECT_EQ(task.m_optUserId, c.optUserId) << c.kind;
            EXPECT_EQ(task.m_text, c.text) << c.kind;
            EXPECT_EQ(task.m_action, c.action) << c.kind;
            EXPECT_EQ(task.m_value, c.value) << c.kind;
            EXPECT_EQ(world.library.calls.front(), "RoomGetBhvUploader()") << c.kind;
            // The very first report has no predecessor. For the others, earlier tasks are still
            // held by the list, so their addresses cannot be reused and a different address does
            // mean a new object.
            if (before > 0) {
                EXPECT_NE(uploaded[before - 1].get(), &task) << c.kind;
            }
        }
    }
    // No delete follows: the uploader owns the task after the hand-over, and the pointer
    // comparison shows that it got this object and not a copy.
    auto *summary = new CardUserTask(1, 1);
    summary->add(5, true);
    world.library.answer = 1;
    EXPECT_TRUE(world.manager.uploadTask(summary));
    EXPECT_EQ(uploaded.back().get(), summary);
    EXPECT_EQ(world.manager.RoomGetBhvUploader(), world.routine.uploader);
    EXPECT_EQ(world.manager.RoomGetBhvRequester(), world.routine.requester);
}

// Without an uploader the task cannot be handed over: the report fails and the task is freed
// rather than lost.
TEST_F(RoomManagerTest, ReportWithoutUploaderFailsAndFreesTheTask)
{
    // A task that reports its own destruction through a flag living outside it, because the object
    // itself can no longer be asked.
    struct Watched : ClassTask
    {
        explicit Watched(bool &gone)
            : ClassTask(1, 1, 1)
            , gone(gone)
        {}
        // Overrides a virtual destructor, so the flag is set even when the task is deleted through
        // a pointer to its base.
        ~Watched() override { gone = true; }
        bool &gone;
    };
    world.routine.uploader = nullptr;
    // An uploader would answer yes, so the false results below can come only from its absence.
    world.library.answer = 1;
    bool gone = false;
    // The caller gives up the task with the call even when it fails, so it must not delete or use
    // it afterwards.
    EXPECT_FALSE(world.manager.uploadTask(new Watched(gone)));
    EXPECT_TRUE(gone);
    EXPECT_FALSE(world.manager.uploadHandUpTaskWithUserId(5, 5));
    // A null task is turned down with the same false and needs no check by the caller.
    EXPECT_FALSE(world.manager.uploadTask(nullptr));
}

// Uses no fakes: the shared manager has to return the same pointer every time and sit on the
// client from RoutineInstance(0), which is shown by both giving the same user info.
TEST(ShareRoomManagerTest, IsOneInstanceOverTheOwnClient)
{
    RoomManager *manager = RoomManager::shareRoomManager();
    EXPECT_EQ(manager, RoomManager::shareRoomManager());
    EXPECT_EQ(manager->getMyUserInfo(), RoutineInstance(0)->getMyUserInfo());
}

} // namespace
