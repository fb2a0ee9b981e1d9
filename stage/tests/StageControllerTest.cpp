#include "bridge/IVideoEventOSX.h"
#include "bridge/RoomManager.h"
#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"
#include "stage/StageController.h"
#include "stage/tests/StageClass.h"
#include "testsupport/MainThread.h"
#include "testsupport/TestWait.h"

#include <QCoreApplication>
#include <QObject>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct Announcements : UserGoStageDelegate
{
    std::vector<int64_t> rostrum;
    std::vector<int64_t> asker;
    std::vector<int64_t> videoJoins;

    void userGoOnRostrum(int64_t userId) override { rostrum.push_back(userId); }
    void userGoOnAkser(int64_t userId) override { asker.push_back(userId); }
    void onVideoJoin(int64_t userId) override { videoJoins.push_back(userId); }
};

// What an observer of one user's frames saw, watched for as long as its context lives.
struct FrameWatch
{
    QObject context;
    std::vector<int64_t> users;
    QByteArray lastFrame;
    bool allOnMainThread = true;

    void watch(StageController &coordinator, int64_t userId)
    {
        coordinator.setFrameObserver(&context, userId, [this](const StageFrame &frame) {
            users.push_back(frame.userId);
            lastFrame = QByteArray(reinterpret_cast<const char *>(frame.bytes->data()),
                                   qsizetype(frame.bytes->size()));
            allOnMainThread = allOnMainThread && onMainThread();
        });
    }
    int frames() const { return int(users.size()); }
};

} // namespace

TEST(StageControllerTest, SeatListEntriesAreAnnouncedAndTheLastOneRecorded)
{
    StageController coordinator;
    Announcements delegate;
    coordinator.setUserStageDelegate(&delegate);

    coordinator.whenRoomData("teacher_video_seat", 111);
    coordinator.whenRoomData("teacher_video_seat", 222);
    coordinator.whenRoomData("attende_video_seat", 0);

    EXPECT_EQ(delegate.rostrum, (std::vector<int64_t>{111, 222}));
    EXPECT_EQ(delegate.asker, (std::vector<int64_t>{0}));
    EXPECT_EQ(coordinator.stageUserDic().value("teacher_video_seat"), "222");
    EXPECT_EQ(coordinator.askerUserDic().value("attende_video_seat"), "0");

    coordinator.onRoomReconnecting();
    EXPECT_TRUE(coordinator.stageUserDic().isEmpty());
    EXPECT_TRUE(coordinator.askerUserDic().isEmpty());
    EXPECT_TRUE(coordinator.isReconnect());
}

TEST(StageControllerTest, VideoJoinsAreAnnounced)
{
    StageController coordinator;
    Announcements delegate;
    coordinator.setUserStageDelegate(&delegate);

    UserInfo user;
    user.m_userId = 77;
    coordinator.OnVideoJoin(&user);
    coordinator.OnVideoJoin(nullptr);
    EXPECT_EQ(delegate.videoJoins, (std::vector<int64_t>{77}));
}

namespace {

// The seat coordinator as the class registers it: the video receiver of a facade over a client of
// the stand-in's service, and the video sink through which the library hands frames in.
struct RegisteredStage
{
    // The client goes before the facade whose sinks it holds.
    std::unique_ptr<RoomManager> facade;
    std::unique_ptr<pramox::Peer> client = pramox::openPeer();
    std::shared_ptr<StageController> coordinator = std::make_shared<StageController>();
    ReceiverRegistration registration;
    std::unique_ptr<IVideoEventOSX> sink;

    RegisteredStage()
    {
        PramoxLibrary library;
        library.routine = client.get();
        facade = std::make_unique<RoomManager>(library);
        registration = facade->setVideoEvent(coordinator);
        sink = std::make_unique<IVideoEventOSX>(facade.get());
    }
};

} // namespace

// Frames come from the library's video thread; an observer of the user gets the user's newest
// frame on the main thread, as a copy the library's reused buffer cannot change. Empty frames are
// dropped.
TEST(StageControllerTest, FramesFromTheVideoThreadReachTheUsersObserverOnTheMainThread)
{
    RegisteredStage stage;
    FrameWatch watch;
    watch.watch(*stage.coordinator, 5);

    std::thread video([&] {
        uint8_t bytes[4] = {1, 2, 3, 4};
        stage.sink->OnVideoData4Render(5, 2, 1, 0, 1.0f, nullptr, 4);
        stage.sink->OnVideoData4Render(5, 2, 1, 0, 1.0f, bytes, 0);
        stage.sink->OnVideoData4Render(5, 2, 1, 0, 1.0f, bytes, 4);
        bytes[0] = 9; // the library's buffer is reused after the call
    });
    video.join();
    ASSERT_TRUE(TestWait::until([&] { return watch.frames() > 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(watch.users, std::vector<int64_t>{5});
    EXPECT_EQ(watch.lastFrame, QByteArray("\x01\x02\x03\x04", 4));
    EXPECT_TRUE(watch.allOnMainThread);
}

// A context watches one user's frames at a time: watching another replaces the first, and the
// observer goes when it is removed or its context is destroyed, also while a frame is being handed
// on to it. The other users' frames reach only their own observers.
TEST(StageControllerTest, EachContextWatchesOneUserUntilRemovedOrGone)
{
    StageController coordinator;
    const std::vector<uint8_t> bytes(4 * 2 * 2, 128);
    const auto frameOf = [&](int64_t userId) {
        coordinator.OnVideoData4Render(userId, 4, 2, 0, 2.0f, bytes.data(), int32_t(bytes.size()));
        coordinator.deliverFrames();
    };

    FrameWatch first;
    first.watch(coordinator, 5);
    EXPECT_EQ(coordinator.observedUser(&first.context), 5);
    first.watch(coordinator, 6);
    EXPECT_EQ(coordinator.observedUser(&first.context), 6);
    auto second = std::make_unique<FrameWatch>();
    second->watch(coordinator, 6);
    for (const int64_t userId : {5, 6, 7})
        frameOf(userId);
    EXPECT_EQ(first.users, std::vector<int64_t>{6});
    EXPECT_EQ(second->users, std::vector<int64_t>{6});

    coordinator.removeFrameObserver(&first.context);
    EXPECT_EQ(coordinator.observedUser(&first.context), 0);
    second.reset();
    frameOf(6);
    EXPECT_EQ(first.users, std::vector<int64_t>{6});

    // An observer that stops watching while it is called, and one the same frame still reaches.
    QObject once;
    int onceCalls = 0;
    coordinator.setFrameObserver(&once, 6, [&](const StageFrame &) {
        ++onceCalls;
        coordinator.removeFrameObserver(&once);
    });
    first.watch(coordinator, 6);
    frameOf(6);
    frameOf(6);
    EXPECT_EQ(onceCalls, 1);
    EXPECT_EQ(first.users, (std::vector<int64_t>{6, 6, 6}));
}

// The class lets go of the seat coordinator while the video thread keeps handing frames in: the
// coordinator goes on the main thread once the last call into it has returned, nothing reaches
// the stage delegate after that, and the frames that follow find no receiver. The sanitizer build
// shows any use of the released coordinator.
TEST(StageControllerTest, LettingGoOfTheReceiverWhileFramesArriveIsClean)
{
    struct Watched : StageController
    {
        explicit Watched(std::atomic<int> &destroyedOnThread)
            : destroyedOnThread(destroyedOnThread)
        {}
        ~Watched() override { destroyedOnThread = onMainThread() ? 1 : 2; }
        std::atomic<int> &destroyedOnThread;
    };
    std::atomic<int> destroyedOnThread{0};
    RegisteredStage stage;
    stage.coordinator = std::make_shared<Watched>(destroyedOnThread);
    stage.registration = stage.facade->setVideoEvent(stage.coordinator);
    FrameWatch watch;
    watch.watch(*stage.coordinator, 5);

    std::atomic<bool> stop{false};
    std::atomic<int> sent{0};
    std::thread video([&] {
        std::vector<uint8_t> frame(640 * 360 * 2, 0x42);
        while (!stop) {
            for (const int64_t userId : {5, 6, 7})
                stage.sink->OnVideoData4Render(
                    userId, 640, 360, 12, 1.0f, frame.data(), int32_t(frame.size()));
            ++sent;
        }
    });
    ASSERT_TRUE(TestWait::until([&] { return watch.frames() > 10; }));

    // As the room controller goes: its observers first, then the registration and the
    // coordinator.
    stage.coordinator->removeFrameObserver(&watch.context);
    const int shown = watch.frames();
    stage.registration.withdraw();
    std::weak_ptr<StageController> released = stage.coordinator;
    stage.coordinator.reset();
    const int before = sent;
    while (sent < before + 50)
        std::this_thread::yield();
    EXPECT_TRUE(TestWait::until([&] { return released.expired(); }));
    stop = true;
    video.join();
    QCoreApplication::processEvents();

    EXPECT_EQ(destroyedOnThread, 1);
    EXPECT_EQ(watch.frames(), shown);
    EXPECT_EQ(stage.facade->videoReceiver(), nullptr);
}

// A student's camera sends frames on the library's video thread while people join and leave the
// class and the seats change, all on the main thread: the frames still reach the student's
// observer, frames of nobody the class knows go nowhere, and nothing the main thread writes is
// read on the video thread (the sanitizer build shows it).
TEST_F(StageClassTest, FramesArriveWhileTheClassChangesOnTheMainThread)
{
    auto coordinator = std::make_shared<StageController>();
    RoomManager *facade = teacher.facade.get();
    // As the room looks a frame's user up: in the library's user list.
    coordinator->setRoleLookup([facade](int64_t id) -> std::optional<int32_t> {
        const UserInfo *user = facade->getUserFromId(id);
        return user ? std::optional<int32_t>(user->m_role) : std::nullopt;
    });
    ReceiverRegistration registration = teacher.facade->setVideoEvent(coordinator);
    FrameWatch student7;
    student7.watch(*coordinator, StudentId);
    FrameWatch stranger;
    stranger.watch(*coordinator, 99);

    ASSERT_TRUE(student.client->VideoOpenCamera());
    pump();
    ASSERT_TRUE(teacher.facade->VideoDisplayVideo(StudentId));
    ASSERT_TRUE(TestWait::until([&] {
        pump();
        return student7.frames() > 0;
    }));

    const std::vector<uint8_t> bytes(4 * 2 * 2, 128);
    for (int round = 0; round < 12; ++round) {
        ClassMember visitor;
        const int64_t visitorId = 100 + round;
        const auto beat = [&] {
            visitor.client->HeartBeat();
            pump();
            return true;
        };
        ASSERT_TRUE(
            visitor.facade->Init(pramox::makeLaunchCode(ClassId, visitorId, "访客", "student")));
        beat();
        ASSERT_TRUE(visitor.facade->Join());
        ASSERT_TRUE(
            TestWait::until([&] { return beat() && facade->getUserFromId(visitorId) != nullptr; }));
        seat("1", "7," + std::to_string(visitorId));
        ASSERT_TRUE(visitor.client->Leave(false));
        ASSERT_TRUE(
            TestWait::until([&] { return beat() && facade->getUserFromId(visitorId) == nullptr; }));
        seat("1", "7");
        // A frame of somebody the class does not know, as a late one would come.
        std::thread late([&] {
            coordinator->OnVideoData4Render(99, 4, 2, 0, 2.0f, bytes.data(), int32_t(bytes.size()));
        });
        late.join();
        const int before = student7.frames();
        ASSERT_TRUE(TestWait::until([&] {
            pump();
            return student7.frames() > before;
        })) << round;
    }
    EXPECT_TRUE(student7.allOnMainThread);
    EXPECT_EQ(stranger.frames(), 0);
    registration.withdraw();
    pump();
}
