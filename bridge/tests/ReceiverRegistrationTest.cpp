#include "bridge/tests/RecordingReceivers.h"
#include "bridge/tests/RecordingWorld.h"
#include "testsupport/MainThread.h"
#include "testsupport/TestWait.h"

#include <QCoreApplication>
#include <QThread>
#include <QWidget>

#include <atomic>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

namespace {

using namespace recording;

// A receiver that is a widget, as the room's views are.
class RoomWidget
    : public QWidget
    , public roomDelegate
{
public:
    RoomWidget(Journal &journal, QWidget *parent)
        : QWidget(parent)
        , m_journal(journal)
    {}
    void OnRoomLeave(int32_t reason) override { m_journal.add("OnRoomLeave", reason); }

private:
    Journal &m_journal;
};

class VideoWidget
    : public QWidget
    , public videoDelegate
{
public:
    void OnVideoLeave(int64_t) override { ++calls; }
    void OnVideoData4Render(
        int64_t, int32_t, int32_t, uint32_t, float, const uint8_t *, int32_t) override
    {
        ++calls;
    }
    std::atomic<int> calls{0};
};

class ReceiverRegistrationTest : public ::testing::Test
{
protected:
    RecordingWorld world;
    Journal events;
    Journal earlier;
};

} // namespace

// A registration takes its receiver out of the slot only while the slot still holds it: a later
// registration of the area stays when an earlier one goes.
TEST_F(ReceiverRegistrationTest, ARegistrationWithdrawsOnlyItsOwnReceiver)
{
    ReceiverRegistration first
        = world.manager.setRoomEvent(std::make_shared<RecordingRoomDelegate>(earlier));
    ReceiverRegistration second
        = world.manager.setRoomEvent(std::make_shared<RecordingRoomDelegate>(events));
    IRoomEvent *sink = world.routine.roomSink;

    first.withdraw();
    sink->OnRoomLeave(1);
    ReceiverRegistration moved = std::move(second);
    sink->OnRoomLeave(2);
    EXPECT_EQ(events.calls, (std::vector<std::string>{"OnRoomLeave(1)", "OnRoomLeave(2)"}));

    moved = ReceiverRegistration();
    sink->OnRoomLeave(3);
    EXPECT_EQ(events.calls.size(), 2u);
    EXPECT_TRUE(earlier.calls.empty());
    EXPECT_EQ(world.manager.roomReceiver(), nullptr);

    // Going out of scope withdraws as well.
    {
        const ReceiverRegistration scoped
            = world.manager.setRoomEvent(std::make_shared<RecordingRoomDelegate>(earlier));
        EXPECT_NE(world.manager.roomReceiver(), nullptr);
    }
    EXPECT_EQ(world.manager.roomReceiver(), nullptr);
}

// A widget that its parent deletes while it is registered drops out of its slot at once: no event
// reaches the deleted object, and withdrawing afterwards is harmless.
TEST_F(ReceiverRegistrationTest, AWidgetDeletedByItsParentIsNoLongerReached)
{
    auto *parent = new QWidget;
    auto *view = new RoomWidget(events, parent);
    ReceiverRegistration registration = world.manager.setRoomEvent(view);
    IRoomEvent *sink = world.routine.roomSink;
    sink->OnRoomLeave(1);

    delete parent;
    EXPECT_EQ(world.manager.roomReceiver(), nullptr);
    sink->OnRoomLeave(2);
    registration.withdraw();
    EXPECT_EQ(events.calls, std::vector<std::string>{"OnRoomLeave(1)"});
}

// A widget is never called on a library thread, however it was registered: the sink finds no
// receiver there. On the main thread the same events reach it.
TEST_F(ReceiverRegistrationTest, AWidgetIsNeverCalledOnALibraryThread)
{
    VideoWidget plain;
    auto held = std::make_shared<VideoWidget>();
    const uint8_t frame[4] = {1, 2, 3, 4};
    for (VideoWidget *view : {&plain, held.get()}) {
        ReceiverRegistration registration = view == &plain ? world.manager.setVideoEvent(view)
                                                           : world.manager.setVideoEvent(held);
        IVideoEvent *sink = world.routine.videoSink;
        std::thread library([&] {
            sink->OnVideoData4Render(3, 2, 1, 12, 1.0f, frame, 4);
            sink->OnVideoLeave(3);
            EXPECT_EQ(world.manager.videoReceiver(), nullptr);
        });
        library.join();
        EXPECT_EQ(view->calls.load(), 0);
        sink->OnVideoLeave(3);
        EXPECT_EQ(view->calls.load(), 1);
    }
}

// When a receiver is withdrawn and let go while a library thread's call still holds it, the
// call's end does not destroy it on the library thread: it goes on the main thread.
TEST_F(ReceiverRegistrationTest, AReceiverLetGoDuringALibraryCallGoesOnTheMainThread)
{
    struct Blocking : videoDelegate
    {
        Blocking(std::atomic<bool> &destroyed, std::atomic<bool> &destroyedOnMain)
            : destroyed(destroyed)
            , destroyedOnMain(destroyedOnMain)
        {}
        ~Blocking() override
        {
            destroyedOnMain = onMainThread();
            destroyed = true;
        }
        void OnVideoData4Render(
            int64_t, int32_t, int32_t, uint32_t, float, const uint8_t *, int32_t) override
        {
            entered = true;
            while (!release)
                std::this_thread::yield();
        }
        std::atomic<bool> &destroyed;
        std::atomic<bool> &destroyedOnMain;
        std::atomic<bool> entered{false};
        std::atomic<bool> release{false};
    };
    std::atomic<bool> destroyed{false};
    std::atomic<bool> destroyedOnMain{false};
    auto receiver = std::make_shared<Blocking>(destroyed, destroyedOnMain);
    Blocking *call = receiver.get();
    ReceiverRegistration registration = world.manager.setVideoEvent(receiver);
    IVideoEvent *sink = world.routine.videoSink;
    const uint8_t frame[1] = {};
    std::thread library([&] { sink->OnVideoData4Render(3, 1, 1, 12, 1.0f, frame, 1); });
    while (!call->entered)
        std::this_thread::yield();

    registration.withdraw();
    receiver.reset();
    call->release = true;
    library.join();
    EXPECT_FALSE(destroyed);
    EXPECT_TRUE(TestWait::until([&] { return destroyed.load(); }));
    EXPECT_TRUE(destroyedOnMain);
}

// A registration that outlives its facade (a test's facade, or the order of teardown) does
// nothing when it goes.
TEST_F(ReceiverRegistrationTest, ARegistrationOutlivingItsFacadeDoesNothing)
{
    ReceiverRegistration registration;
    {
        RecordingWorld other;
        registration = other.manager.setRoomEvent(std::make_shared<RecordingRoomDelegate>(events));
    }
    registration.withdraw();
    EXPECT_TRUE(events.calls.empty());
}
