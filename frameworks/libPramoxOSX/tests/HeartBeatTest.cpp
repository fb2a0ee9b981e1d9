/*
 * Pumps clients' heart beats by hand and checks what each beat hands to the sinks. A call such as
 * RoomSetData only queues an event for the clients in the class; a client's sink hears it when
 * that client's own HeartBeat runs, and the beat returns how many events it delivered. The cases
 * enter participants through the fixture, act through one client, beat the receiving one, then
 * compare the recorder's lines, which take() also clears for the next step. The last case needs no
 * class and asks the media entry points for their failure answers.
 */
#include "frameworks/libPramoxOSX/include/PramoxOSX.h"
#include "frameworks/libPramoxOSX/tests/ClassroomFixture.h"
#include "testsupport/ThreadAllocations.h"

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <thread>

using HeartBeatTest = ClassroomTest;

TEST_F(HeartBeatTest, IdleHeartBeatAllocatesNothing)
{
    if (!ThreadAllocations::counted)
        GTEST_SKIP() << "allocations are counted in the plain build";
    Participant &ann = enter(2001, "Ann", "teacher");
    // Counting starts after Ann has entered, so what joining allocates stays out of the figure.
    ThreadAllocations::start();
    int delivered = 0;
    // 150 beats stay short of the 200th, at which the network figures fall due, so there is
    // nothing to deliver and the sum must stay 0.
    for (int i = 0; i < 150; ++i)
        delivered += ann.client->HeartBeat();
    // The count is read before the expectations run, so that nothing they allocate on this thread
    // is included.
    const int allocations = ThreadAllocations::stop();
    EXPECT_EQ(delivered, 0);
    EXPECT_EQ(allocations, 0);
}

TEST_F(HeartBeatTest, EventsWaitForTheHeartBeatAndArriveInOrder)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(ann->RoomSetData("counter", i));
    // A hundred calls have succeeded by now, yet Bo's sink has heard nothing: sending never runs
    // another client's sink.
    EXPECT_TRUE(bo.events.lines().empty());
    // One beat takes the whole backlog rather than one event per beat.
    EXPECT_EQ(bo.client->HeartBeat(), 100);
    const auto lines = bo.events.take();
    ASSERT_EQ(lines.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(lines[i], "OnRoomData counter=" + std::to_string(i));
    EXPECT_EQ(bo.client->HeartBeat(), 0);
}

TEST_F(HeartBeatTest, WhatASinkCausesArrivesWithTheNextHeartBeat)
{
    // A sink that calls back into its own client while that client is still delivering.
    struct Echo : EventRecorder
    {
        IRoutine *client = nullptr;
        void OnRoomData(const std::string &key, int64_t value) override
        {
            EventRecorder::OnRoomData(key, value);
            // Only "ping" is answered. Answering every key would make the sink answer its own
            // "pong", and each beat would queue another event.
            if (key == "ping")
                client->RoomSetData("pong", value + 1);
        }
    };
    Participant &ann = enter(2001, "Ann", "teacher");
    Echo echo;
    echo.client = ann.client.get();
    echo.attach(*ann.client);
    ASSERT_TRUE(ann->RoomSetData("ping", 1));
    // The answer is queued while this beat runs but is not part of it, so the beat returns 1 and
    // "pong" (1 + 1 = 2) is left to the next one.
    EXPECT_EQ(ann.client->HeartBeat(), 1);
    EXPECT_EQ(echo.take(), std::vector<std::string>{"OnRoomData ping=1"});
    EXPECT_EQ(ann.client->HeartBeat(), 1);
    EXPECT_EQ(echo.take(), std::vector<std::string>{"OnRoomData pong=2"});
}

// A handler that opens a modal dialog runs a nested event loop, in which the room's timer keeps
// pumping the heart beat. The inner beats carry on with the events after the one whose dialog is
// open, and with those that arrive while it is open; the outer beat then has nothing left. Every
// event arrives once, in order, and the open event's arguments stay readable throughout.
TEST_F(HeartBeatTest, NestedHeartBeatCarriesOnWithTheNextEvents)
{
    struct DialogOnOpen : EventRecorder
    {
        std::function<void()> dialogLoop;
        std::vector<std::string> seenWhileOpen;
        void OnRoomData(const std::string &key, int64_t value) override
        {
            EventRecorder::OnRoomData(key, value);
            if (key != "open")
                return;
            // The inner beats run inside this call, while key still refers to the event that the
            // outer beat is delivering.
            dialogLoop();
            // Copied before the outer beat resumes, which shows that b, c and d were delivered by
            // the inner beats and not after the dialog closed.
            seenWhileOpen = lines();
            // Reads the argument again after three nested beats; it fails if one of them released
            // or overwrote the event still being handled.
            EXPECT_EQ(key, "open");
        }
    };
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    DialogOnOpen dialog;
    dialog.attach(*bo.client);
    dialog.dialogLoop = [&] {
        // "b" and "c" were already waiting behind "open"; "d" is sent only afterwards and needs a
        // beat of its own.
        EXPECT_EQ(bo.client->HeartBeat(), 2);
        ASSERT_TRUE(ann->RoomSetData("d", 5));
        EXPECT_EQ(bo.client->HeartBeat(), 1);
        EXPECT_EQ(bo.client->HeartBeat(), 0);
    };
    ASSERT_TRUE(ann->RoomSetData("a", 1));
    ASSERT_TRUE(ann->RoomSetData("open", 2));
    ASSERT_TRUE(ann->RoomSetData("b", 3));
    ASSERT_TRUE(ann->RoomSetData("c", 4));

    // Each beat counts only what it delivered itself: "a" and "open" here, 2 and 1 in the inner
    // beats, five events in all.
    EXPECT_EQ(bo.client->HeartBeat(), 2);
    const std::vector<std::string> expected = {"OnRoomData a=1",
                                               "OnRoomData open=2",
                                               "OnRoomData b=3",
                                               "OnRoomData c=4",
                                               "OnRoomData d=5"};
    EXPECT_EQ(dialog.seenWhileOpen, expected);
    EXPECT_EQ(dialog.take(), expected);
    EXPECT_EQ(bo.client->HeartBeat(), 0);
}

// Two dialogs, one opened from an event delivered inside the other's loop: each inner beat still
// continues where the one around it stopped.
TEST_F(HeartBeatTest, DialogsInsideDialogsKeepEveryEventOnceAndInOrder)
{
    struct DialogOnKeys : EventRecorder
    {
        IRoutine *sender = nullptr;
        pramox::RoutineClient *client = nullptr;
        void OnRoomData(const std::string &key, int64_t value) override
        {
            EventRecorder::OnRoomData(key, value);
            if (key != "open")
                return;
            // Each dialog lets one more event in and pumps until nothing is left.
            sender->RoomSetData("late", value);
            // An inner beat can deliver the next "open" and so enter this handler again, three
            // deep for the three opens. It ends because "late" and "plain" open no dialog, so the
            // queue runs empty and a beat returns 0.
            while (client->HeartBeat() > 0) {
            }
        }
    };
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    DialogOnKeys dialogs;
    dialogs.sender = ann.client.get();
    dialogs.client = bo.client.get();
    dialogs.attach(*bo.client);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(ann->RoomSetData("open", i));
        ASSERT_TRUE(ann->RoomSetData("plain", i));
    }

    bo.client->HeartBeat();
    // When "open=0" is handled, five events are still waiting, so "late=0" goes in behind
    // "plain=2". The later opens append theirs after it, which puts the three late events last and
    // in order.
    EXPECT_EQ(dialogs.take(),
              (std::vector<std::string>{"OnRoomData open=0",
                                        "OnRoomData plain=0",
                                        "OnRoomData open=1",
                                        "OnRoomData plain=1",
                                        "OnRoomData open=2",
                                        "OnRoomData plain=2",
                                        "OnRoomData late=0",
                                        "OnRoomData late=1",
                                        "OnRoomData late=2"}));
    EXPECT_EQ(bo.client->HeartBeat(), 0);
}

TEST_F(HeartBeatTest, RecordsAreSafeToReadFromAnotherThread)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    // Fetched before the reader starts and never reassigned, so both threads may use the pointer;
    // the end of the test checks that it is still the record's address.
    const UserInfo *held = ann->getUserFromId(3001);
    ASSERT_TRUE(held);
    std::atomic<bool> stop{false};
    std::atomic<int64_t> seen{0};
    std::thread reader([&] {
        std::vector<UserInfo> list;
        while (!stop.load()) {
            // Another thread reads a record's numbers as the heart beat stores them: atomically.
            if (const UserInfo *u = ann->getUserFromId(3001))
                seen += __atomic_load_n(&u->m_userId, __ATOMIC_RELAXED) == 3001 ? 1 : 0;
            // The copied list is not examined. The call is there to overlap with the beats that
            // change the same records.
            ann->RoomGetUserList(list);
            seen += __atomic_load_n(&held->m_status, __ATOMIC_RELAXED) != 0 ? 1 : 0;
        }
    });
    // Keep changing the record until the reader has been at it for a while.
    for (int i = 0; i < 100000 && (i < 200 || seen.load() < 1000); ++i) {
        // At least 200 rounds run, then the loop ends once the reader has counted 1000 hits, or
        // after 100000 rounds if it hardly gets to run.
        bo->RoomHandup("");
        bo->RoomHanddown(false);
        ann.client->HeartBeat();
        bo.client->HeartBeat();
    }
    // The reader uses locals of this test by reference, so it has to be stopped and joined before
    // they go out of scope.
    stop = true;
    reader.join();
    EXPECT_GT(seen.load(), 0);
    EXPECT_EQ(ann->getUserFromId(3001), held); // one record per user, at one address
}

TEST_F(HeartBeatTest, NetworkFiguresArriveEveryTwoSecondsOfHeartBeats)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    // 200 beats stand for two seconds, 10 ms each. The 199th must still be silent and the 200th
    // brings both lines.
    for (int i = 0; i < 199; ++i)
        ann.client->HeartBeat();
    EXPECT_TRUE(ann.events.matching("OnNetwork").empty());
    ann.client->HeartBeat();
    const auto lines = ann.events.take();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "OnNetworkReport 100");
    // Only the start of the line is compared, since the bandwidth figures themselves are not fixed
    // here.
    EXPECT_EQ(lines[1].rfind("OnNetworkBandwidth ", 0), 0u);
}

TEST(MediaStandInTest, MediaAndPreviewAnswerFailureOutsideAClassAndWithoutADevice)
{
    IMultimediaManager *manager = CreateMultimediaManager();
    ASSERT_TRUE(manager);
    // Asking again gives the same object, for the manager and for the engine below.
    EXPECT_EQ(CreateMultimediaManager(), manager);
    EXPECT_FALSE(manager->TestMic(nullptr));
    IAudioEngine *engine = CreateAudioEngine();
    ASSERT_TRUE(engine);
    EXPECT_EQ(CreateAudioEngine(), engine);
    EXPECT_FALSE(InitVideoPreview(nullptr));
    EXPECT_FALSE(RunVideoPreview(nullptr, nullptr));
    EXPECT_FALSE(ApplyVideoDevice(nullptr, 640, 480, 15, nullptr));
    // Called although no preview was started: ending one that never ran has to be harmless.
    TermVideoPreview();
    IRoutine *own = RoutineInstance(0);
    EXPECT_FALSE(own->AudioOpenMic());
    EXPECT_FALSE(own->VideoDisplayVideo(1));
    EXPECT_EQ(own->GetDocById(1), nullptr);
    EXPECT_FALSE(own->LodStart("x", 0, 0));
    EXPECT_FALSE(own->AsBegin(false));
    // This call returns a string, so its failure answer is an empty one instead of false.
    EXPECT_EQ(own->HongbaoCreateRandom(1, 1, 1, false, ""), "");
}
