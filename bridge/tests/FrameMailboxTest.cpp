#include "bridge/FrameMailbox.h"
#include "testsupport/MainThread.h"
#include "testsupport/TestWait.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

// Counts the allocations of the thread that asks, to show that handing frames over makes none.
// The sanitizer build keeps its own allocator (it checks that allocations and releases match).
#if defined(__SANITIZE_ADDRESS__)
#define ORV_COUNT_ALLOCATIONS 0
#else
#define ORV_COUNT_ALLOCATIONS 1
#endif

namespace {
thread_local bool g_counting = false;
thread_local int g_allocations = 0;
} // namespace

#if ORV_COUNT_ALLOCATIONS
void *operator new(std::size_t size)
{
    if (g_counting)
        ++g_allocations;
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void *operator new[](std::size_t size)
{
    return operator new(size);
}

void operator delete(void *p) noexcept
{
    std::free(p);
}

void operator delete[](void *p) noexcept
{
    std::free(p);
}

void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void *p, std::size_t) noexcept
{
    std::free(p);
}
#endif

namespace {

// A frame whose every byte depends on its user and number, so that a torn or mixed-up copy shows.
std::vector<uint8_t> numberedFrame(int64_t userId, uint32_t number, std::size_t size = 256)
{
    std::vector<uint8_t> bytes(size);
    std::memcpy(bytes.data(), &number, sizeof number);
    for (std::size_t i = sizeof number; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(number * 7 + userId * 31 + i);
    return bytes;
}

// The number of a frame made by numberedFrame, or 0 when its bytes do not fit together.
uint32_t numberOf(const VideoFrame &frame)
{
    uint32_t number = 0;
    if (frame.bytes.size() < qsizetype(sizeof number))
        return 0;
    std::memcpy(&number, frame.bytes.constData(), sizeof number);
    const std::vector<uint8_t> expected = numberedFrame(frame.userId, number, frame.bytes.size());
    return std::memcmp(expected.data(), frame.bytes.constData(), expected.size()) == 0 ? number : 0;
}

void post(FrameMailbox &mailbox, int64_t userId, uint32_t number, std::size_t size = 256)
{
    const std::vector<uint8_t> bytes = numberedFrame(userId, number, size);
    mailbox.post(userId, 16, 8, 12, 2.0f, bytes.data(), int32_t(bytes.size()));
}

struct Handed
{
    int64_t userId;
    uint32_t number;
    bool onMainThread;
};

} // namespace

// A library thread posts the frames of three users without pause. Each frame reaches the handler
// on the main thread and whole; a user's frames come in the order they were sent (older ones may
// be skipped for a newer one, never shown after it), and every user's last frame arrives.
TEST(FrameMailboxTest, FramesPostedOnALibraryThreadArriveOnTheMainThread)
{
    std::vector<Handed> handed;
    std::map<int64_t, uint32_t> last;
    FrameMailbox mailbox([&](const VideoFrame &frame) {
        handed.push_back({frame.userId, numberOf(frame), onMainThread()});
        last[frame.userId] = handed.back().number;
    });
    constexpr uint32_t Frames = 300;
    std::thread library([&] {
        for (uint32_t number = 1; number <= Frames; ++number) {
            for (const int64_t userId : {1, 2, 3})
                post(mailbox, userId, number);
        }
    });
    const bool allArrived = TestWait::until(
        [&] { return last[1] == Frames && last[2] == Frames && last[3] == Frames; });
    library.join();
    ASSERT_TRUE(allArrived);

    std::map<int64_t, uint32_t> previous;
    for (const Handed &frame : handed) {
        EXPECT_TRUE(frame.onMainThread);
        ASSERT_NE(frame.number, 0u) << "a torn frame of user " << frame.userId;
        EXPECT_GT(frame.number, previous[frame.userId]) << "user " << frame.userId;
        previous[frame.userId] = frame.number;
    }
}

// What waits for the main thread is each user's newest frame, with its own size, format and
// ratio; a user whose video left has nothing waiting any more.
TEST(FrameMailboxTest, OnlyEachUsersNewestFrameIsHandedOn)
{
    std::vector<VideoFrame> handed;
    FrameMailbox mailbox([&](const VideoFrame &frame) { handed.push_back(frame); });
    for (uint32_t number = 1; number <= 3; ++number)
        post(mailbox, 5, number, 64 * number);
    const std::vector<uint8_t> other = numberedFrame(6, 9);
    mailbox.post(6, 320, 180, 7, 1.5f, other.data(), int32_t(other.size()));
    post(mailbox, 7, 1);
    mailbox.forget(7);
    const uint8_t none[1] = {};
    mailbox.post(8, 1, 1, 12, 1.0f, nullptr, 4);
    mailbox.post(8, 1, 1, 12, 1.0f, none, 0);
    // Posted last, so it is handed on after everything that was handed on at all.
    post(mailbox, 9, 1);

    ASSERT_TRUE(TestWait::until([&] { return !handed.empty() && handed.back().userId == 9; }));
    ASSERT_EQ(handed.size(), 3u);
    EXPECT_EQ(handed[0].userId, 5);
    EXPECT_EQ(numberOf(handed[0]), 3u);
    EXPECT_EQ(handed[0].bytes.size(), 192);
    EXPECT_EQ(handed[1].userId, 6);
    EXPECT_EQ(numberOf(handed[1]), 9u);
    EXPECT_EQ(handed[1].width, 320);
    EXPECT_EQ(handed[1].height, 180);
    EXPECT_EQ(handed[1].format, 7u);
    EXPECT_EQ(handed[1].displayRatio, 1.5f);
}

// A receiver may keep the bytes it was handed; later frames of the same user never write into
// them.
TEST(FrameMailboxTest, BytesAReceiverKeptStayAsTheyWere)
{
    std::vector<QByteArray> kept;
    FrameMailbox mailbox([&](const VideoFrame &frame) { kept.push_back(frame.bytes); });
    for (uint32_t number = 1; number <= 4; ++number) {
        post(mailbox, 5, number);
        mailbox.deliver();
    }
    ASSERT_EQ(kept.size(), 4u);
    for (uint32_t number = 1; number <= 4; ++number) {
        const std::vector<uint8_t> expected = numberedFrame(5, number);
        EXPECT_EQ(kept[number - 1],
                  QByteArray(reinterpret_cast<const char *>(expected.data()),
                             qsizetype(expected.size())));
    }
}

// Once a user's two buffers have the frame size, a frame's way from post() to the handler
// allocates nothing, the wake-up included.
TEST(FrameMailboxTest, HandingFramesOverAllocatesNothingOnceTheBuffersHaveGrown)
{
    if (!ORV_COUNT_ALLOCATIONS)
        GTEST_SKIP() << "allocations are counted in the plain build";
    int handed = 0;
    FrameMailbox mailbox([&](const VideoFrame &frame) { handed += frame.bytes.size() > 0; });
    const std::vector<uint8_t> bytes = numberedFrame(5, 1, 640 * 360 * 2);
    const auto postAndDeliver = [&] {
        mailbox.post(5, 640, 360, 12, 1.0f, bytes.data(), int32_t(bytes.size()));
        mailbox.deliver();
    };
    for (int i = 0; i < 3; ++i) {
        postAndDeliver();
        QCoreApplication::processEvents();
    }
    int allocations = 0;
    for (int i = 0; i < 50; ++i) {
        g_allocations = 0;
        g_counting = true;
        postAndDeliver();
        g_counting = false;
        allocations += g_allocations;
        // Takes the wake-up, so that the next post() writes it again.
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(handed, 53);
}
