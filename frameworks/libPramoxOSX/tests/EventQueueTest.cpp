#include "frameworks/libPramoxOSX/src/ClassMessages.h"
#include "frameworks/libPramoxOSX/src/EventQueue.h"

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Several threads post into one client's queue while the client takes everything, again and
// again: every event arrives once, and each sender's events in the order it sent them.
TEST(EventQueueTest, ConcurrentSendersKeepTheirOrderAndLoseNothing)
{
    constexpr int Senders = 6;
    constexpr int64_t PerSender = 20000;
    pramox::EventQueue queue;
    std::vector<std::thread> senders;
    for (int s = 0; s < Senders; ++s) {
        senders.emplace_back([&queue, s] {
            for (int64_t i = 1; i <= PerSender; ++i)
                queue.post(pramox::msg::EvData{.value = i, .writer = s});
        });
    }
    std::vector<int64_t> last(Senders, 0);
    int64_t received = 0;
    bool inOrder = true;
    std::vector<pramox::Message> taken;
    // Generous: the senders only post.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (received < Senders * PerSender && std::chrono::steady_clock::now() < deadline) {
        if (!queue.hasEvents()) {
            std::this_thread::yield();
            continue;
        }
        queue.takeAll(taken);
        for (const pramox::Message &event : taken) {
            const auto &data = event.as<pramox::msg::EvData>();
            inOrder = inOrder && data.value == last[data.writer] + 1;
            last[data.writer] = data.value;
            ++received;
        }
        taken.clear();
    }
    for (std::thread &sender : senders)
        sender.join();
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(received, Senders * PerSender);
    EXPECT_FALSE(queue.hasEvents());
    for (int s = 0; s < Senders; ++s)
        EXPECT_EQ(last[s], PerSender) << "sender " << s;
}

} // namespace
