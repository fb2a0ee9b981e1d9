#include "frameworks/libPramoxOSX/src/BodyPool.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct Block
{
    uint8_t *bytes = nullptr;
    std::size_t size = 0;
    uint8_t mark = 0;
};

// Every block handed out is its own: none overlaps another that is still held, and each keeps
// what was written into it, also when the blocks were given back on other threads before.
TEST(BodyPoolTest, BlocksHandedOutNeverOverlapAndKeepTheirBytes)
{
    const std::size_t sizes[] = {1, 24, 32, 33, 72, 100, 255, 256, 257, 1000};
    std::vector<Block> held;
    uint8_t mark = 0;
    const auto take = [&](std::size_t size) {
        Block block{static_cast<uint8_t *>(pramox::bodyPool::allocate(size)), size, ++mark};
        std::memset(block.bytes, block.mark, size);
        held.push_back(block);
    };
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 40; ++i) {
            for (const std::size_t size : sizes)
                take(size);
        }
        // Half of them go back on another thread, a quarter on this one.
        std::vector<Block> away(held.begin(), held.begin() + held.size() / 2);
        held.erase(held.begin(), held.begin() + held.size() / 2);
        std::thread([&away] {
            for (const Block &block : away)
                pramox::bodyPool::release(block.bytes, block.size);
        }).join();
        for (std::size_t i = 0; i < held.size() / 2; ++i)
            pramox::bodyPool::release(held[i].bytes, held[i].size);
        held.erase(held.begin(), held.begin() + held.size() / 2);

        std::vector<Block> sorted = held;
        std::sort(sorted.begin(), sorted.end(), [](const Block &a, const Block &b) {
            return a.bytes < b.bytes;
        });
        for (std::size_t i = 0; i + 1 < sorted.size(); ++i)
            ASSERT_LE(sorted[i].bytes + sorted[i].size, sorted[i + 1].bytes);
        for (const Block &block : held) {
            ASSERT_EQ(std::count(block.bytes, block.bytes + block.size, block.mark),
                      static_cast<std::ptrdiff_t>(block.size));
        }
    }
    for (const Block &block : held)
        pramox::bodyPool::release(block.bytes, block.size);
}

} // namespace
