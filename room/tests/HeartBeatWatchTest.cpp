#include "room/HeartBeatWatch.h"

#include <optional>
#include <vector>

#include <gtest/gtest.h>

// The watch over the main thread's heart beat reports the gaps in which no window could answer,
// and keeps the longest gap of all, reported or not.
TEST(HeartBeatWatchTest, ReportsLongGapsAndKeepsTheLongest)
{
    using std::chrono::milliseconds;
    const struct
    {
        const char *what;
        std::vector<int> beatsMs; // when each beat came
        std::vector<int> reportedMs;
        int longestMs;
    } cases[] = {
        {"a steady pump", {0, 10, 20, 30}, {}, 10},
        {"a late beat under the limit", {0, 10, 199, 209}, {}, 189},
        {"a held thread, then a shorter one", {0, 10, 610, 620, 870}, {600, 250}, 600},
        {"the first beat has no gap", {5000}, {}, 0},
    };
    for (const auto &c : cases) {
        HeartBeatWatch watch;
        std::vector<int> reported;
        for (int at : c.beatsMs) {
            if (const auto gap = watch.beat(HeartBeatWatch::Clock::time_point(milliseconds(at))))
                reported.push_back(int(gap->length.count()));
        }
        EXPECT_EQ(reported, c.reportedMs) << c.what;
        EXPECT_EQ(watch.longest(), milliseconds(c.longestMs)) << c.what;
    }
}

// A reported gap is split by the thread's times at its two beats: what the thread ran, what it
// waited for a processor, and the part the program held it (the gap less the waiting).
TEST(HeartBeatWatchTest, SplitsAGapByTheThreadsTimes)
{
    using std::chrono::milliseconds;
    using Times = HeartBeatWatch::ThreadTimes;
    const auto at = [](int ms) { return HeartBeatWatch::Clock::time_point(milliseconds(ms)); };
    const struct
    {
        const char *what;
        std::optional<Times> before;
        std::optional<Times> after;
        std::optional<int> runningMs;
        std::optional<int> waitingMs;
        int heldMs;
    } cases[] = {
        {"starved: ready to run most of the gap",
         Times{milliseconds(50), milliseconds(20)},
         Times{milliseconds(150), milliseconds(720)},
         100,
         700,
         200},
        {"blocked: asleep most of the gap",
         Times{milliseconds(50), milliseconds(20)},
         Times{milliseconds(60), milliseconds(30)},
         10,
         10,
         890},
        {"no times at the first beat", std::nullopt, Times{}, std::nullopt, std::nullopt, 900},
        {"no times at the second beat", Times{}, std::nullopt, std::nullopt, std::nullopt, 900},
        {"a count that went back",
         Times{milliseconds(500), milliseconds(500)},
         Times{milliseconds(10), milliseconds(10)},
         std::nullopt,
         std::nullopt,
         900},
        {"kernel ticks past the gap",
         Times{},
         Times{milliseconds(10), milliseconds(905)},
         10,
         900,
         0},
    };
    for (const auto &c : cases) {
        HeartBeatWatch watch;
        EXPECT_FALSE(watch.beat(at(100), c.before)) << c.what;
        const auto gap = watch.beat(at(1000), c.after);
        ASSERT_TRUE(gap) << c.what;
        EXPECT_EQ(gap->length, milliseconds(900)) << c.what;
        EXPECT_EQ(gap->running ? std::optional(int(gap->running->count())) : std::nullopt,
                  c.runningMs)
            << c.what;
        EXPECT_EQ(gap->waiting ? std::optional(int(gap->waiting->count())) : std::nullopt,
                  c.waitingMs)
            << c.what;
        EXPECT_EQ(gap->held(), milliseconds(c.heldMs)) << c.what;
    }
}

// The kernel's count for the calling thread grows as the thread runs.
TEST(HeartBeatWatchTest, TheThreadClockCountsTheCallingThread)
{
    const HeartBeatWatch::ThreadClock clock;
    const auto before = clock.read();
    if (!before)
        GTEST_SKIP() << "this kernel keeps no times per thread";
    const auto start = std::chrono::steady_clock::now();
    volatile unsigned spin = 0;
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(30))
        spin = spin + 1;
    const auto after = clock.read();
    ASSERT_TRUE(after);
    EXPECT_GT(after->running, before->running);
    EXPECT_GE(after->waiting, before->waiting);
}

// The thread's times are read once every ReadEvery of a steady pump, not at every beat, and at the
// end of a gap to be reported, whose split then counts from the last reading.
TEST(HeartBeatWatchTest, ReadsTheThreadsTimesRarelyAndAtTheEndOfALongGap)
{
    using std::chrono::milliseconds;
    const auto at = [](int ms) { return HeartBeatWatch::Clock::time_point(milliseconds(ms)); };
    // The thread ran a quarter of the time and waited for a processor half of it.
    const auto timesAt = [](int ms) {
        return HeartBeatWatch::ThreadTimes{milliseconds(ms / 4), milliseconds(ms / 2)};
    };
    HeartBeatWatch watch;
    std::vector<int> readAt;
    std::optional<HeartBeatWatch::Gap> reported;
    const auto beatAt = [&](int ms) {
        std::optional<HeartBeatWatch::ThreadTimes> times;
        if (watch.wantsTimes(at(ms))) {
            times = timesAt(ms);
            readAt.push_back(ms);
        }
        if (const auto gap = watch.beat(at(ms), times))
            reported = gap;
    };
    for (int ms = 0; ms <= 1050; ms += 10) // a steady pump: no gap
        beatAt(ms);
    EXPECT_EQ(readAt, (std::vector<int>{0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000}));
    EXPECT_FALSE(reported);
    beatAt(1350); // a 300 ms gap from the beat at 1050
    EXPECT_EQ(readAt.back(), 1350);
    ASSERT_TRUE(reported);
    EXPECT_EQ(reported->length, milliseconds(300));
    // Counted from the reading at 1000: 350 ms, of which the thread ran 87 and waited 175.
    EXPECT_EQ(reported->running, milliseconds(87));
    EXPECT_EQ(reported->waiting, milliseconds(175));
}
