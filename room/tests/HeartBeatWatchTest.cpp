#include "room/HeartBeatWatch.h"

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
                reported.push_back(int(gap->count()));
        }
        EXPECT_EQ(reported, c.reportedMs) << c.what;
        EXPECT_EQ(watch.longest(), milliseconds(c.longestMs)) << c.what;
    }
}
