/*
 * Checks that opening the user's own camera or microphone waits for the privacy answer, while
 * other users' devices skip the question. A scripted backend supplies the decision, the recording
 * library lists the calls that reach it, and one journal takes alerts, completions and receiver
 * events, so their order can be compared. Gated answers come through the main event loop: a test
 * makes its call, checks that nothing has happened yet, runs settle() and then looks at the
 * outcome. The backend is installed process-wide, so the fixture sets it before each test and
 * removes it afterwards.
 */
#include "bridge/tests/RecordingReceivers.h"
#include "bridge/tests/RecordingWorld.h"
#include "platform/PrivacyAuthorizer.h"

#include <QCoreApplication>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

namespace {

using namespace recording;

// Answers every question about the camera and the microphone with the decision a test sets.
class ScriptedPrivacy : public PrivacyBackend
{
public:
    Status authorizationStatus(MediaType type) override
    {
        // Noted so that tests can tell how often access was checked, or that it was not checked at
        // all.
        asked.push_back(type);
        return status;
    }
    void requestAccess(MediaType, std::function<void(bool)> done) override
    {
        // Answers before returning, so any delay a test sees comes from the code that asked, not
        // from this backend.
        done(status == Status::Authorized);
    }

    Status status = Status::Authorized;
    std::vector<MediaType> asked;
};

const char *deviceName(PermissionDevice device)
{
    return device == PermissionDevice::Camera ? "camera" : "microphone";
}

class PermissionGateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrivacyAuthorizer::setBackend(privacy);
        // Replaces the real alert with a journal entry, so a denial opens no window and its place
        // among the other events can be checked.
        world.manager.setAlertPresenter(
            [this](PermissionDevice device) { events.add("alert", deviceName(device)); });
        // Makes 5 the own id. Calls for user 5 therefore pass the gate, while calls for user 9 go
        // straight to the library.
        me.m_userId = 5;
        world.routine.me = &me;
    }
    void TearDown() override
    {
        // Lets outstanding answers run while the fixture still exists, since the presenter and the
        // completions capture this. The backend goes only after that, so those answers still find
        // it in place.
        settle();
        PrivacyAuthorizer::setBackend(nullptr);
    }

    // The answers arrive on the main thread, after the asking call has returned.
    static void settle()
    {
        // Handling one event may post another, so several passes give a chain of follow-up steps
        // time to finish.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    int libraryCalls(const std::string &call) const
    {
        // Matches the whole recorded text, arguments included: "RoomOpenUserAudio(5)" does not
        // count a call for user 9.
        return int(std::count(world.library.calls.begin(), world.library.calls.end(), call));
    }
    std::function<void(bool)> completion()
    {
        return [this](bool opened) { events.add("completion", opened); };
    }

    // Shared with PrivacyAuthorizer, so a test can change the decision between two calls without
    // installing a new backend.
    std::shared_ptr<ScriptedPrivacy> privacy = std::make_shared<ScriptedPrivacy>();
    RecordingWorld world;
    Journal events;
    UserInfo me;
};

// Every gated operation answers YES at once; the library opens the device only after access is
// granted, and a denial shows the device's alert instead.
TEST_F(PermissionGateTest, GatedOperationsOpenOnlyAfterAccessIsGranted)
{
    struct Case
    {
        const char *libraryCall;
        PermissionDevice device;
        std::function<bool(RoomManager &)> open;
    };
    const Case cases[] = {
        {"AudioOpenMic()",
         PermissionDevice::Microphone,
         [](RoomManager &m) { return m.AudioOpenMic(); }},
        {"VideoOpenCamera()",
         PermissionDevice::Camera,
         [](RoomManager &m) { return m.VideoOpenCamera(); }},
        {"RoomOpenUserAudio(5)",
         PermissionDevice::Microphone,
         [](RoomManager &m) { return m.RoomOpenUserAudio(5); }},
        {"RoomOpenUserVideo(5)",
         PermissionDevice::Camera,
         [](RoomManager &m) { return m.RoomOpenUserVideo(5); }},
    };
    for (const Case &c : cases) {
        for (const bool granted : {true, false}) {
            SCOPED_TRACE(std::string(c.libraryCall) + (granted ? " granted" : " denied"));
            privacy->status
                = granted ? PrivacyBackend::Status::Authorized : PrivacyBackend::Status::Denied;
            // Both rounds of a case look for the same call, so the granted round's entry has to go
            // or the denied round would count 1 instead of 0.
            world.library.clear();
            world.library.answer = 0; // the library's flag plays no part in the answer
            events.clear();
            EXPECT_TRUE(c.open(world.manager));
            // Checked before settle(): the call has already answered true, yet the device must not
            // have been opened.
            EXPECT_EQ(libraryCalls(c.libraryCall), 0);
            settle();
            EXPECT_EQ(libraryCalls(c.libraryCall), granted ? 1 : 0);
            EXPECT_EQ(events.calls,
                      granted ? std::vector<std::string>{}
                              : std::vector<std::string>{callText("alert", deviceName(c.device))});
        }
    }
}

TEST_F(PermissionGateTest, AnotherUsersDevicesGoToTheLibraryAtOnce)
{
    for (const int64_t answer : {0, 1}) {
        world.library.answer = answer;
        EXPECT_EQ(world.manager.RoomOpenUserVideo(9), answer != 0);
        EXPECT_EQ(world.manager.RoomOpenUserAudio(9), answer != 0);
        world.manager.RoomOpenUserAudio(9, completion());
        // Read without settle(), so the completion must have run before the call returned, unlike
        // on the gated path.
        EXPECT_EQ(events.last(), callText("completion", answer != 0));
    }
    EXPECT_EQ(libraryCalls("RoomOpenUserVideo(9)"), 2);
    // Two rounds, each with one plain call and one with a completion, make 4; the video call has
    // no second form here and stays at 2.
    EXPECT_EQ(libraryCalls("RoomOpenUserAudio(9)"), 4);
    EXPECT_TRUE(privacy->asked.empty());
}

// Before the own record exists no id is the own id.
TEST_F(PermissionGateTest, WithoutOwnRecordEveryIdGoesToTheLibrary)
{
    world.routine.me = nullptr;
    world.library.answer = 1;
    // The gate would return true here as well. What tells the two paths apart is the library call
    // recorded without settle() and the empty list of questions.
    EXPECT_TRUE(world.manager.RoomOpenUserAudio(5));
    EXPECT_EQ(libraryCalls("RoomOpenUserAudio(5)"), 1);
    EXPECT_TRUE(privacy->asked.empty());
}

TEST_F(PermissionGateTest, CompletionsReceiveTheLibrarysFlagOrNoAfterTheAlert)
{
    struct Case
    {
        const char *name;
        PermissionDevice device;
        std::function<void(RoomManager &, std::function<void(bool)>)> open;
    };
    const Case cases[] = {
        {"microphone",
         PermissionDevice::Microphone,
         [](RoomManager &m, std::function<void(bool)> done) {
             m.AudioOpenMicWithCompletion(std::move(done));
         }},
        {"camera",
         PermissionDevice::Camera,
         [](RoomManager &m, std::function<void(bool)> done) {
             m.VideoOpenCameraWithCompletion(std::move(done));
         }},
        {"own audio",
         PermissionDevice::Microphone,
         [](RoomManager &m, std::function<void(bool)> done) {
             m.RoomOpenUserAudio(5, std::move(done));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        privacy->status = PrivacyBackend::Status::Authorized;
        for (const int64_t answer : {0, 1}) {
            world.library.answer = answer;
            events.clear();
            c.open(world.manager, completion());
            EXPECT_TRUE(events.calls.empty());
            settle();
            // The flag comes from the library's answer, 0 giving false and 1 giving true, so the
            // library must have been called before the completion ran.
            EXPECT_EQ(events.calls, std::vector<std::string>{callText("completion", answer != 0)});
        }
        privacy->status = PrivacyBackend::Status::Denied;
        events.clear();
        c.open(world.manager, completion());
        settle();
        // The library's answer is still 1 from the last round, so the false comes from the denial
        // itself. The journal also fixes the order: alert first, completion second.
        EXPECT_EQ(events.calls,
                  (std::vector<std::string>{callText("alert", deviceName(c.device)),
                                            callText("completion", false)}));
        // The completion may be absent.
        c.open(world.manager, nullptr);
        // The denied answer arrives here. Calling an empty std::function throws
        // std::bad_function_call, so the completion has to be tested before use.
        settle();
    }
}

// Nothing is remembered: every call asks again, every denial shows a new alert.
TEST_F(PermissionGateTest, EveryCallAsksAgain)
{
    privacy->status = PrivacyBackend::Status::Denied;
    world.manager.AudioOpenMic();
    world.manager.AudioOpenMic();
    settle();
    // One question for each call: the second does not reuse the first denial, nor is it merged
    // with the first while both are waiting.
    EXPECT_EQ(privacy->asked.size(), 2u);
    EXPECT_EQ(events.calls, std::vector<std::string>(2, callText("alert", "microphone")));
}

// The library's opened events reach the receiver whatever the answer; a denial then alerts.
TEST_F(PermissionGateTest, OpenedEventsReachTheReceiverThenTheAlert)
{
    // The receivers write to the same journal as the alert presenter, which makes the order of
    // event and alert visible.
    world.keep(world.manager.setAudioEvent(std::make_shared<RecordingAudioDelegate>(events)));
    world.keep(world.manager.setVideoEvent(std::make_shared<RecordingVideoDelegate>(events)));
    struct Case
    {
        std::function<void()> event;
        const char *message;
        const char *device;
    };
    const Case cases[] = {
        {[&] { world.routine.audioSink->OnAudioMicOpened(); }, "OnAudioMicOpened()", "microphone"},
        {[&] { world.routine.videoSink->OnVideoCameraOpened(); },
         "OnVideoCameraOpened()",
         "camera"},
    };
    for (const Case &c : cases) {
        for (const bool granted : {true, false}) {
            SCOPED_TRACE(std::string(c.message) + (granted ? " granted" : " denied"));
            privacy->status
                = granted ? PrivacyBackend::Status::Authorized : PrivacyBackend::Status::Denied;
            events.clear();
            c.event();
            // The sink only passes the event on; the receiver hears of it once the main loop runs.
            EXPECT_TRUE(events.calls.empty());
            settle();
            std::vector<std::string> expected{c.message};
            if (!granted)
                expected.push_back(callText("alert", c.device));
            EXPECT_EQ(events.calls, expected);
        }
    }
    world.keep(world.manager.setAudioEvent(nullptr));
    events.clear();
    // The loop ended on a denied round, so the status is still Denied. With no receiver set, the
    // alert must appear all the same, and alone.
    world.routine.audioSink->OnAudioMicOpened();
    settle();
    EXPECT_EQ(events.calls, std::vector<std::string>{callText("alert", "microphone")});
}

// An answer that arrives after the facade is gone does nothing.
TEST_F(PermissionGateTest, AnswerAfterTheFacadeIsGoneDoesNothing)
{
    // A manager of its own, because the test has to destroy it while the fixture's world lives on.
    // It does not share the presenter from SetUp, so it gets one here.
    auto manager = std::make_unique<RoomManager>(world.entryPoints());
    manager->setAlertPresenter([this](PermissionDevice) { events.add("alert"); });
    privacy->status = PrivacyBackend::Status::Denied;
    manager->AudioOpenMic();
    privacy->status = PrivacyBackend::Status::Authorized;
    manager->VideoOpenCamera();
    // Nothing has run the event loop since the two calls, so their answers are still outstanding.
    // One that got through would show up either as an alert in the journal or as a camera call in
    // the library.
    manager.reset();
    settle();
    EXPECT_TRUE(events.calls.empty());
    EXPECT_EQ(libraryCalls("VideoOpenCamera()"), 0);
}

} // namespace
