#include "video/FrameBufferPool.h"

#include <cstring>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

TEST(FrameBufferPoolTest, ACopyHoldsTheBytesAndStaysWhileHeld)
{
    FrameBufferPool pool;
    std::vector<uint8_t> bytes(64, 7);
    const FrameRef first = pool.copy(bytes.data(), int64_t(bytes.size()));
    std::memset(bytes.data(), 9, bytes.size());
    const FrameRef second = pool.copy(bytes.data(), int64_t(bytes.size()));

    ASSERT_EQ(first->size(), 64);
    EXPECT_EQ(first->data()[0], 7) << "a held copy is never written again";
    EXPECT_EQ(first->data()[63], 7);
    EXPECT_EQ(second->data()[0], 9);
    EXPECT_NE(first->data(), second->data());
}

TEST(FrameBufferPoolTest, ReleasedBuffersAreReusedWithoutAllocating)
{
    FrameBufferPool pool;
    std::vector<uint8_t> big(640 * 480 * 2, 1);
    std::vector<uint8_t> small(100, 2);
    FrameRef held = pool.copy(big.data(), int64_t(big.size()));
    for (int i = 0; i < 3; ++i) {
        FrameRef next = pool.copy(big.data(), int64_t(big.size()));
        held = next; // the older buffer goes back to the pool
    }
    const int64_t settled = pool.allocations();
    EXPECT_EQ(settled, 2);
    for (int i = 0; i < 50; ++i) {
        held = pool.copy(big.data(), int64_t(big.size()));
        held = pool.copy(small.data(), int64_t(small.size())); // fits a larger free buffer
    }
    EXPECT_EQ(pool.allocations(), settled);
    EXPECT_EQ(held->size(), 100);
    EXPECT_EQ(held->data()[99], 2);
}

// Nine tiles each hold their camera's latest frame while a share's larger frames pass through the
// same pool and are let go at once: once the pool has a buffer for every frame in use, no size
// takes the other's buffers, and nothing is made or grown again.
TEST(FrameBufferPoolTest, FramesOfTwoSizesKeepToBuffersOfTheirSize)
{
    FrameBufferPool pool;
    const std::vector<uint8_t> camera(640 * 480 * 2, 3);
    const std::vector<uint8_t> share(1920 * 1080 * 2, 4);
    std::vector<FrameRef> tiles(9);
    const auto round = [&] {
        for (FrameRef &tile : tiles)
            tile = pool.copy(camera.data(), int64_t(camera.size()));
        const FrameRef shown = pool.copy(share.data(), int64_t(share.size()));
        ASSERT_EQ(shown->size(), int64_t(share.size()));
        EXPECT_EQ(shown->data()[share.size() - 1], 4);
    };
    for (int i = 0; i < 3; ++i)
        round();
    const int64_t settled = pool.allocations();
    // The tiles' nine, one more for the copy made before a tile lets its last go, the share's.
    EXPECT_LE(settled, 11);
    for (int i = 0; i < 50; ++i)
        round();
    EXPECT_EQ(pool.allocations(), settled) << "a frame of one size grew a buffer of the other";
    for (const FrameRef &tile : tiles)
        EXPECT_EQ(tile->data()[camera.size() - 1], 3);
}

TEST(FrameBufferPoolTest, CopiesFromSeveralThreadsNeverShareABuffer)
{
    FrameBufferPool pool;
    std::vector<std::thread> threads;
    std::vector<int> faults(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&pool, &faults, t] {
            std::vector<uint8_t> bytes(4096, uint8_t(t));
            for (int i = 0; i < 2000; ++i) {
                const FrameRef copy = pool.copy(bytes.data(), int64_t(bytes.size()));
                for (int64_t b = 0; b < copy->size(); b += 512)
                    faults[std::size_t(t)] += copy->data()[b] != uint8_t(t);
            }
        });
    }
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(faults, std::vector<int>(4, 0));
    EXPECT_LE(pool.bufferCount(), 4);
}
