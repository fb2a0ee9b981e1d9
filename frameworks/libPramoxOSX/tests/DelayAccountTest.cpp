/*
 * Checks the quantiles, count and maximum of a set of delays, including an empty account and
 * delays beyond its range.
 */
#include "frameworks/libPramoxOSX/src/DelayAccount.h"

#include <gtest/gtest.h>

using namespace pramox;

TEST(DelayAccountTest, QuantilesOfTheCountedDelays)
{
    DelayAccount account;
    // 1, 2, ... 100 ms in a shuffled order, and one delay far above the others.
    for (int i = 0; i < 100; ++i)
        account.add(double((i * 37) % 100 + 1));
    account.add(1500.25);
    const struct
    {
        double share;
        // The middle of the 101 delays is the 51st, 51 ms; the outlier's quantile comes in tenths,
        // 1500.3, while maxMs() keeps 1500.25.
        double ms;
    } cases[] = {{0.0, 1.0}, {0.01, 2.0}, {0.5, 51.0}, {0.99, 100.0}, {1.0, 1500.3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.share);
        EXPECT_NEAR(account.quantile(c.share), c.ms, 1e-9);
    }
    EXPECT_EQ(account.count(), 101u);
    EXPECT_NEAR(account.maxMs(), 1500.25, 1e-9);
}

TEST(DelayAccountTest, DelaysOutsideTheRangeCountAtItsEndsAndClearEmpties)
{
    DelayAccount account;
    EXPECT_EQ(account.quantile(0.99), 0.0);
    // A negative delay counts as 0, and a huge one as MaxMs, in the maximum too.
    account.add(-3.0);
    account.add(1e9);
    EXPECT_EQ(account.quantile(0.0), 0.0);
    EXPECT_EQ(account.quantile(1.0), DelayAccount::MaxMs);
    EXPECT_EQ(account.maxMs(), DelayAccount::MaxMs);
    account.clear();
    EXPECT_EQ(account.count(), 0u);
    EXPECT_EQ(account.quantile(0.5), 0.0);
    EXPECT_EQ(account.maxMs(), 0.0);
}
