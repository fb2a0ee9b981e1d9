#include "bridge/MainThreadWake.h"
#include "testsupport/MainLoopPolls.h"
#include "testsupport/TestWait.h"

#include <QDir>
#include <QFileInfo>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

// Every wake of the process shares one signal to the main thread's event loop, which polls one
// descriptor for them at most however many hand-overs exist, and each wake still runs its own
// function.

namespace {

int eventCounters()
{
    int count = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo &fd : fds.entryInfoList(QDir::System | QDir::Files))
        count += fd.symLinkTarget().contains(QLatin1String("eventfd")) ? 1 : 0;
    return count;
}

} // namespace

// A loop that passes a hundred times a second pays for each descriptor it polls at every pass:
// the wakes add none to the main loop's wait, which polls its own wake-up alone among the event
// counters, and still end it.
TEST(MainThreadWakeTest, TheMainLoopWaitsOnNoDescriptorOfTheWakes)
{
    if (!MainLoopPolls::available())
        GTEST_SKIP() << "the main loop does not run on GLib here";
    std::atomic<int> runs{0};
    MainThreadWake first([&] { ++runs; });
    MainThreadWake second([&] { ++runs; });
    MainLoopPolls polls;
    std::thread waker([&] {
        first.wake();
        second.wake();
    });
    waker.join();
    ASSERT_TRUE(TestWait::until([&] { return runs == 2; }));
    const std::vector<int> polled = polls.nextWait();
    ASSERT_FALSE(polled.empty());
    EXPECT_EQ(MainLoopPolls::eventCounters(polled), 1);
}

TEST(MainThreadWakeTest, WakesFromOtherThreadsRunEachFunctionOnTheMainThreadOnOneCounter)
{
    const int before = eventCounters();
    constexpr int Wakes = 4;
    std::atomic<int> runs[Wakes] = {};
    std::vector<std::unique_ptr<MainThreadWake>> wakes;
    const std::thread::id mainThread = std::this_thread::get_id();
    std::atomic<bool> offMainThread{false};
    for (int i = 0; i < Wakes; ++i)
        wakes.push_back(std::make_unique<MainThreadWake>([&runs, i, mainThread, &offMainThread] {
            offMainThread = offMainThread || std::this_thread::get_id() != mainThread;
            ++runs[i];
        }));
    EXPECT_LE(eventCounters() - before, 1);

    // Wakes 1 and 3 only, each many times before the main thread looks.
    std::thread waker([&] {
        for (int n = 0; n < 100; ++n) {
            wakes[1]->wake();
            wakes[3]->wake();
        }
    });
    waker.join();
    ASSERT_TRUE(TestWait::until([&] { return runs[1] > 0 && runs[3] > 0; }));
    TestWait::quietFor(50);
    EXPECT_EQ(runs[0], 0);
    EXPECT_EQ(runs[2], 0);
    EXPECT_EQ(runs[1], 1);
    EXPECT_EQ(runs[3], 1);
    EXPECT_FALSE(offMainThread);

    // A later wake-up runs the function again.
    wakes[1]->wake();
    ASSERT_TRUE(TestWait::until([&] { return runs[1] == 2; }));
}

TEST(MainThreadWakeTest, AWakeUpDuringItsFunctionRunsItAgain)
{
    int runs = 0;
    std::unique_ptr<MainThreadWake> wake;
    wake = std::make_unique<MainThreadWake>([&] {
        if (++runs == 1)
            wake->wake();
    });
    wake->wake();
    ASSERT_TRUE(TestWait::until([&] { return runs == 2; }));
    TestWait::quietFor(50);
    EXPECT_EQ(runs, 2);
}

// A function may destroy wakes, its own included (a window closing on a frame); a destroyed
// wake's function never runs, even with a wake-up waiting.
TEST(MainThreadWakeTest, AFunctionMayDestroyWakesWhileTheyRun)
{
    int firstRuns = 0;
    int secondRuns = 0;
    int thirdRuns = 0;
    std::unique_ptr<MainThreadWake> first;
    std::unique_ptr<MainThreadWake> second;
    std::unique_ptr<MainThreadWake> third;
    first = std::make_unique<MainThreadWake>([&] {
        ++firstRuns;
        second.reset();
        first.reset();
    });
    second = std::make_unique<MainThreadWake>([&] { ++secondRuns; });
    third = std::make_unique<MainThreadWake>([&] { ++thirdRuns; });
    second->wake();
    first->wake();
    third->wake();
    ASSERT_TRUE(TestWait::until([&] { return thirdRuns == 1; }));
    EXPECT_EQ(firstRuns, 1);
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    // Made in the list's order: the second's turn came after the first took it away.
    EXPECT_EQ(secondRuns, 0);

    // The shared counter carries on for the wakes that are left.
    third->wake();
    ASSERT_TRUE(TestWait::until([&] { return thirdRuns == 2; }));
}
