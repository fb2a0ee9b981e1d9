#include "bench/classload/DeliveryAccount.h"

#include <gtest/gtest.h>

using namespace classload;

namespace {

struct Case
{
    const char *name;
    std::map<int64_t, Sent> sent;
    std::vector<std::pair<int64_t, Arrivals>> receivers;
    DeliveryAccount expected;
};

} // namespace

// Senders and their receivers: what each receiver lacks, has twice or has that was never sent;
// nobody expects its own messages, nor one its sender's call refused.
TEST(DeliveryAccountTest, countsLostDoubledAndUnknownArrivalsPerReceiver)
{
    const std::vector<Case> cases = {
        {"everything once",
         {{1, {2, {}}}, {2, {1, {}}}},
         {{1, {{2, {{1, 1}}}}},
          {2, {{1, {{1, 1}, {2, 1}}}}},
          {3, {{1, {{1, 1}, {2, 1}}}, {2, {{1, 1}}}}}},
         {6, 6, 0, 0, 0}},
        {"a receiver misses one and gets another twice",
         {{1, {2, {}}}, {2, {1, {}}}},
         {{3, {{1, {{2, 2}}}, {2, {{1, 1}}}}}},
         {3, 3, 1, 1, 0}},
        {"nothing arrived from a sender",
         {{1, {2, {}}}, {2, {1, {}}}},
         {{3, {{2, {{1, 1}}}}}},
         {3, 1, 2, 0, 0}},
        {"a sequence beyond what was sent, and one from a stranger",
         {{1, {1, {}}}},
         {{3, {{1, {{1, 1}, {2, 1}}}, {9, {{1, 1}}}}}},
         {1, 1, 0, 0, 2}},
        {"a sender's own messages are not expected back",
         {{1, {3, {}}}},
         {{1, {}}},
         {0, 0, 0, 0, 0}},
        {"a refused one is not expected, and counted apart when it comes all the same",
         {{1, {3, {2, 3}}}},
         {{3, {{1, {{1, 1}, {2, 1}}}}}},
         {1, 1, 0, 0, 0, 1}},
    };
    for (const Case &c : cases) {
        const DeliveryAccount got = account(c.sent, c.receivers);
        EXPECT_EQ(got.expected, c.expected.expected) << c.name;
        EXPECT_EQ(got.delivered, c.expected.delivered) << c.name;
        EXPECT_EQ(got.lost, c.expected.lost) << c.name;
        EXPECT_EQ(got.doubled, c.expected.doubled) << c.name;
        EXPECT_EQ(got.unknown, c.expected.unknown) << c.name;
        EXPECT_EQ(got.refusedYetDelivered, c.expected.refusedYetDelivered) << c.name;
    }
}
