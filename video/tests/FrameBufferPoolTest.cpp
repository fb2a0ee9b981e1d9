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
