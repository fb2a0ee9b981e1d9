#include "testsupport/TestWait.h"
#include "ui/LoopAlignedTicker.h"
#include "ui/LoopPasses.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdint>

#include <gtest/gtest.h>

// A tick runs at the first pass of the event loop once it is due, keeping its phase; a backstop
// timer brings it when the loop has nothing else to wake for.

namespace {

// A ticker on a clock the test moves. Its backstop is a minute late, so only the loop's passes
// (which the test makes) bring ticks, however slowly the machine runs the test.
struct SteppedTicker
{
    SteppedTicker()
    {
        ticker.setClock([this] { return now; });
        QObject::connect(&ticker, &LoopAlignedTicker::tick, [this] { ticks.push_back(now); });
    }
    // A pass of the loop that is about to sleep.
    void passAt(int64_t time)
    {
        now = time;
        LoopPasses::pass();
    }

    int64_t now = 1000;
    LoopAlignedTicker ticker{150, 60000};
    std::vector<int64_t> ticks;
};

} // namespace

TEST(LoopAlignedTickerTest, TicksAtTheFirstPassOnceDueAndKeepsItsPhase)
{
    SteppedTicker stepped;
    stepped.ticker.start(); // at 1000: due at 1150, 1300, …
    struct Pass
    {
        int64_t at;
        std::size_t ticksAfter;
    };
    const Pass passes[] = {
        {1149, 0}, // not yet due
        {1150, 1}, // due
        {1150, 1}, // one tick a period
        {1299, 1},
        {1308, 2}, // 8 late: the next is still due at 1450
        {1450, 3},
        {1760, 4}, // more than a period late: the one at 1600 is dropped
        {1909, 4}, // due 150 after that late tick
        {1910, 5},
    };
    for (const Pass &pass : passes) {
        stepped.passAt(pass.at);
        EXPECT_EQ(stepped.ticks.size(), pass.ticksAfter) << "pass at " << pass.at;
    }
}

TEST(LoopAlignedTickerTest, StoppedItNeverTicksAndStartedAgainItCountsFromThen)
{
    SteppedTicker stepped;
    stepped.ticker.start();
    stepped.passAt(1150);
    ASSERT_EQ(stepped.ticks.size(), 1u);
    stepped.ticker.stop();
    EXPECT_FALSE(stepped.ticker.isActive());
    stepped.passAt(1300);
    stepped.passAt(2000);
    EXPECT_EQ(stepped.ticks.size(), 1u);

    stepped.ticker.start(); // at 2000
    EXPECT_TRUE(stepped.ticker.isActive());
    stepped.passAt(2149);
    EXPECT_EQ(stepped.ticks.size(), 1u);
    stepped.passAt(2150);
    EXPECT_EQ(stepped.ticks.size(), 2u);
}

// With nothing else to wake the loop before its far deadline, the ticks still come on the real
// clock, long before it; stopped, the ticker ticks no more.
TEST(LoopAlignedTickerTest, TicksComeWhenNothingElseWakesTheLoop)
{
    LoopAlignedTicker ticker(20, 5);
    QEventLoop loop;
    int ticks = 0;
    QObject::connect(&ticker, &LoopAlignedTicker::tick, [&] {
        if (++ticks == 3)
            loop.quit();
    });
    QTimer::singleShot(TestWait::deadlineMs(), &loop, &QEventLoop::quit);
    QElapsedTimer sinceStart;
    sinceStart.start();
    ticker.start();
    loop.exec();
    EXPECT_EQ(ticks, 3);
    EXPECT_LT(sinceStart.elapsed(), TestWait::deadlineMs() / 2);
    ticker.stop();
    TestWait::quietFor(100);
    EXPECT_EQ(ticks, 3);
}
