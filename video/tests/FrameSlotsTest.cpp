#include "testsupport/MainThread.h"
#include "testsupport/TestWait.h"
#include "testsupport/ThreadAllocations.h"
#include "video/FrameSlots.h"

#include <QCoreApplication>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A 16-pixel-wide frame whose every byte depends on its user and number, so that a torn or
// mixed-up copy shows; `rows` rows of 32 bytes.
std::vector<uint8_t> numberedSlotFrame(int64_t userId, uint32_t number, int32_t rows = 8)
{
    std::vector<uint8_t> bytes(std::size_t(rows) * 32);
    std::memcpy(bytes.data(), &number, sizeof number);
    for (std::size_t i = sizeof number; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(number * 7 + userId * 31 + i);
    return bytes;
}

// The number of a frame made by numberedSlotFrame, or 0 when its bytes do not fit together.
uint32_t numberOfSlotFrame(const StageFrame &frame)
{
    uint32_t number = 0;
    if (!frame.bytes || frame.bytes->size() < int64_t(sizeof number) || frame.bytes->size() % 32)
        return 0;
    std::memcpy(&number, frame.bytes->data(), sizeof number);
    const std::vector<uint8_t> expected
        = numberedSlotFrame(frame.userId, number, int32_t(frame.bytes->size() / 32));
    return std::memcmp(expected.data(), frame.bytes->data(), expected.size()) == 0 ? number : 0;
}

void postNumbered(FrameSlots &handOver, int64_t userId, uint32_t number, int32_t rows = 8)
{
    const std::vector<uint8_t> bytes = numberedSlotFrame(userId, number, rows);
    handOver.post(userId, 16, rows, 12, 2.0f, bytes.data(), int32_t(bytes.size()));
}

struct HandedFrame
{
    int64_t userId;
    uint32_t number;
    bool onMainThread;
};

} // namespace

// A library thread posts the frames of three users without pause. Each frame reaches the handler
// on the main thread and whole; a user's frames come in the order they were sent (older ones may
// be skipped for a newer one, never shown after it), and every user's last frame arrives.
TEST(FrameSlotsTest, FramesPostedOnALibraryThreadArriveInOrderOnTheMainThread)
{
    std::vector<HandedFrame> handed;
    std::map<int64_t, uint32_t> last;
    FrameSlots handOver([&](const StageFrame &frame) {
        handed.push_back({frame.userId, numberOfSlotFrame(frame), onMainThread()});
        last[frame.userId] = handed.back().number;
    });
    constexpr uint32_t Frames = 300;
    std::thread library([&] {
        for (uint32_t number = 1; number <= Frames; ++number) {
            for (const int64_t userId : {1, 2, 3})
                postNumbered(handOver, userId, number);
        }
    });
    const bool allArrived = TestWait::until(
        [&] { return last[1] == Frames && last[2] == Frames && last[3] == Frames; });
    library.join();
    ASSERT_TRUE(allArrived);

    std::map<int64_t, uint32_t> previous;
    for (const HandedFrame &frame : handed) {
        EXPECT_TRUE(frame.onMainThread);
        ASSERT_NE(frame.number, 0u) << "a torn frame of user " << frame.userId;
        EXPECT_GT(frame.number, previous[frame.userId]) << "user " << frame.userId;
        previous[frame.userId] = frame.number;
    }
}

// Frames that come before the main thread looks wait in their slots, the newest of each replacing
// the older: one wake-up hands on one frame per user, with that frame's own size, format and
// ratio. Frames FrameRules drops never reach a slot.
TEST(FrameSlotsTest, ManyFramesBeforeTheMainThreadLooksAreHandedOnOncePerUser)
{
    std::vector<StageFrame> handed;
    FrameSlots handOver([&](const StageFrame &frame) { handed.push_back(frame); });
    std::thread library([&] {
        for (uint32_t number = 1; number <= 200; ++number)
            postNumbered(handOver, 5, number, int32_t(2 + number % 3));
        const std::vector<uint8_t> other = numberedSlotFrame(6, 9);
        handOver.post(6, 16, 8, 7, 1.5f, other.data(), int32_t(other.size()));
        const uint8_t none[1] = {};
        handOver.post(8, 2, 2, 12, 1.0f, nullptr, 8);
        handOver.post(8, 2, 2, 12, 1.0f, none, 0);
        handOver.post(8, 3, 2, 12, 1.0f, other.data(), 12); // an odd width
    });
    library.join();

    ASSERT_TRUE(TestWait::until([&] { return handed.size() >= 2; }));
    TestWait::quietFor(50);
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_EQ(handed[0].userId, 5);
    EXPECT_EQ(numberOfSlotFrame(handed[0]), 200u);
    EXPECT_EQ(handed[0].height, 2 + 200 % 3);
    EXPECT_EQ(handed[0].bytes->size(), (2 + 200 % 3) * 32);
    EXPECT_EQ(handed[1].userId, 6);
    EXPECT_EQ(numberOfSlotFrame(handed[1]), 9u);
    EXPECT_EQ(handed[1].width, 16);
    EXPECT_EQ(handed[1].height, 8);
    EXPECT_EQ(handed[1].format, 7u);
    EXPECT_EQ(handed[1].displayRatio, 1.5f);
    EXPECT_EQ(handOver.replaced(), 199);
}

// A forgotten slot hands nothing on, even a frame that was waiting in it; the user's next frame
// opens it again.
TEST(FrameSlotsTest, AForgottenUsersWaitingFrameIsDropped)
{
    std::vector<int64_t> users;
    FrameSlots handOver([&](const StageFrame &frame) { users.push_back(frame.userId); });
    postNumbered(handOver, 7, 1);
    postNumbered(handOver, 8, 1);
    handOver.forget(7);
    handOver.forget(99); // no such slot
    handOver.deliver();
    EXPECT_EQ(users, std::vector<int64_t>{8});

    postNumbered(handOver, 7, 2);
    handOver.deliver();
    EXPECT_EQ(users, (std::vector<int64_t>{8, 7}));
}

// A receiver may keep the bytes it was handed; later frames of the same user never write into
// them.
TEST(FrameSlotsTest, BytesAReceiverKeptStayAsTheyWere)
{
    std::vector<StageFrame> kept;
    FrameSlots handOver([&](const StageFrame &frame) { kept.push_back(frame); });
    for (uint32_t number = 1; number <= 4; ++number) {
        postNumbered(handOver, 5, number);
        handOver.deliver();
    }
    ASSERT_EQ(kept.size(), 4u);
    for (uint32_t number = 1; number <= 4; ++number)
        EXPECT_EQ(numberOfSlotFrame(kept[number - 1]), number);
}

// Once the pool holds the buffers in use, a frame's way from post() to the handler allocates
// nothing, the wake-up included.
TEST(FrameSlotsTest, HandingFramesOverAllocatesNothingOnceTheBuffersHaveGrown)
{
    if (!ThreadAllocations::counted)
        GTEST_SKIP() << "allocations are counted in the plain build";
    int handed = 0;
    FrameSlots handOver([&](const StageFrame &frame) { handed += frame.bytes->size() > 0; });
    const std::vector<uint8_t> bytes(std::size_t(640) * 360 * 2, 0x42);
    const auto postAndDeliver = [&] {
        handOver.post(5, 640, 360, 12, 1.0f, bytes.data(), int32_t(bytes.size()));
        handOver.deliver();
    };
    for (int i = 0; i < 3; ++i) {
        postAndDeliver();
        QCoreApplication::processEvents();
    }
    int allocations = 0;
    for (int i = 0; i < 50; ++i) {
        ThreadAllocations::start();
        postAndDeliver();
        allocations += ThreadAllocations::stop();
        // Takes the wake-up, so that the next post() writes it again.
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(handed, 53);
    EXPECT_EQ(handOver.pool().allocations(), handOver.pool().bufferCount());
}

// The owner destroys the slots while a library thread keeps posting, each post made under the
// guard the owner takes to destroy them: the handler is never called after the slots are gone,
// and a wake-up still pending then runs nothing. The sanitizer build shows any use of the
// destroyed slots.
TEST(FrameSlotsTest, DestroyingTheSlotsWhileALibraryThreadPostsIsClean)
{
    struct Guarded
    {
        std::mutex mutex;
        std::unique_ptr<FrameSlots> handOver;
    } guarded;
    std::atomic<int> handed{0};
    bool destroyed = false;
    bool calledAfterDestruction = false;
    guarded.handOver = std::make_unique<FrameSlots>([&](const StageFrame &) {
        ++handed;
        calledAfterDestruction = calledAfterDestruction || destroyed;
    });
    std::atomic<bool> stop{false};
    std::atomic<int> posted{0};
    std::thread library([&] {
        const std::vector<uint8_t> bytes(std::size_t(320) * 180 * 2, 0x42);
        while (!stop) {
            std::lock_guard lock(guarded.mutex);
            if (guarded.handOver)
                guarded.handOver->post(
                    posted % 3, 320, 180, 12, 1.0f, bytes.data(), int32_t(bytes.size()));
            ++posted;
        }
    });
    ASSERT_TRUE(TestWait::until([&] { return handed > 10; }));
    {
        std::lock_guard lock(guarded.mutex);
        guarded.handOver.reset();
        destroyed = true;
    }
    const int before = posted;
    ASSERT_TRUE(TestWait::until([&] { return posted > before + 50; }));
    stop = true;
    library.join();
    QCoreApplication::processEvents();
    EXPECT_FALSE(calledAfterDestruction);
}
