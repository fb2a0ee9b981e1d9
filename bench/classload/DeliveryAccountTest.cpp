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

// One drawer's strokes counted by what the observer got and by what the calls answered: a call
// that answered no yet reached the class is drawn, and a stroke the observer lacks is a loss
// whatever its call answered.
TEST(DeliveryAccountTest, countsTheObserversArrivalsApartFromTheCallsAnswers)
{
    struct ObservedCase
    {
        const char *name;
        Sent sent;
        Arrivals observer;
        ObservedAccount expected;
    };
    const std::vector<ObservedCase> cases = {
        {"every call answered and every stroke seen",
         {3, {}},
         {{1, {{1, 1}, {2, 1}, {3, 2}}}},
         {3, 3, 3, 0, 0, 0}},
        {"a call whose wait ran out, its stroke seen all the same",
         {3, {2}},
         {{1, {{1, 1}, {2, 1}, {3, 1}}}},
         {3, 2, 3, 1, 0, 0}},
        {"an answered stroke and a refused one never seen",
         {4, {4}},
         {{1, {{1, 1}, {2, 1}}}, {7, {{3, 1}, {4, 1}}}},
         {4, 3, 2, 0, 1, 1}},
        {"nothing from the drawer at all", {2, {}}, {}, {2, 2, 0, 0, 2, 0}},
        {"nothing tried", {0, {}}, {{1, {{1, 1}}}}, {0, 0, 0, 0, 0, 0}},
    };
    for (const ObservedCase &c : cases) {
        const ObservedAccount got = observedAccount(1, c.sent, c.observer);
        EXPECT_EQ(got.tried, c.expected.tried) << c.name;
        EXPECT_EQ(got.answeredYes, c.expected.answeredYes) << c.name;
        EXPECT_EQ(got.observed, c.expected.observed) << c.name;
        EXPECT_EQ(got.answeredNoSeen, c.expected.answeredNoSeen) << c.name;
        EXPECT_EQ(got.answeredYesLost, c.expected.answeredYesLost) << c.name;
        EXPECT_EQ(got.answeredNoLost, c.expected.answeredNoLost) << c.name;
    }
}
