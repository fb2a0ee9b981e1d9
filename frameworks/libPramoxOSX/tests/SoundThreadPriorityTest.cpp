#include "frameworks/libPramoxOSX/src/SoundThreadPriority.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace pramox;

namespace {

// A kernel that allows real time up to a priority (or none) and nice down to a floor, and
// remembers what the thread asked for.
struct FakeKernel
{
    bool privileged = false; // real time at any priority
    int rtLimit = 0;
    int niceNow = 0;
    int floor = 20;
    std::vector<int> rtAsked;
    std::vector<int> niceAsked;

    SoundScheduling scheduling()
    {
        SoundScheduling s;
        s.realTime = [this](int priority) {
            rtAsked.push_back(priority);
            return privileged || priority <= rtLimit ? 0 : EPERM;
        };
        s.realTimeLimit = [this] { return rtLimit; };
        s.setNice = [this](int nice) {
            niceAsked.push_back(nice);
            if (nice < floor)
                return EACCES;
            niceNow = nice;
            return 0;
        };
        s.nice = [this] { return niceNow; };
        s.niceFloor = [this] { return floor; };
        return s;
    }
};

struct Case
{
    const char *name;
    FakeKernel kernel;
    SoundPriority::Kind kind;
    int value;
};

} // namespace

TEST(SoundThreadPriorityTest, TakesTheBestSchedulingTheSystemAllows)
{
    const std::vector<Case> cases = {
        {"privileged: real time at the modest priority",
         {.privileged = true},
         SoundPriority::RealTime,
         SoundRealTimePriority},
        {"a user allowed real time up to 99",
         {.rtLimit = 99},
         SoundPriority::RealTime,
         SoundRealTimePriority},
        {"a user allowed real time up to 5 only", {.rtLimit = 5}, SoundPriority::RealTime, 5},
        {"no real time, nice down to -20 allowed", {.floor = -20}, SoundPriority::Nice, SoundNice},
        {"no real time, nice down to -5 allowed", {.floor = -5}, SoundPriority::Nice, -5},
        {"no real time, no lower nice allowed", {.floor = 20}, SoundPriority::Unchanged, 0},
        {"no real time, already nicer than allowed",
         {.niceNow = -15, .floor = -20},
         SoundPriority::Unchanged,
         -15},
    };
    for (Case c : cases) {
        const SoundPriority got = raiseSoundThread(c.kernel.scheduling());
        EXPECT_EQ(got.kind, c.kind) << c.name << ": " << got.line;
        EXPECT_EQ(got.value, c.value) << c.name << ": " << got.line;
        EXPECT_FALSE(got.line.empty()) << c.name;
        // Never a priority above the modest one, never a nice below the floor.
        for (int asked : c.kernel.rtAsked)
            EXPECT_LE(asked, SoundRealTimePriority) << c.name;
        for (int asked : c.kernel.niceAsked)
            EXPECT_GE(asked, SoundNice) << c.name;
    }
}

namespace {

// How far ahead of ordinary threads a thread runs: real time above every nice value.
int standing(const SoundPriority &priority)
{
    return priority.kind == SoundPriority::RealTime ? 100 + priority.value : -priority.value;
}

} // namespace

// The line's reader and the class service's socket thread, which hand sound on, come ahead of
// ordinary threads but always behind the sound threads, also where the system allows less than
// either asks for.
TEST(SoundThreadPriorityTest, ThreadsThatHandSoundOnStayBelowTheSoundThreads)
{
    const int wished = 0; // the value: what the thread asks for
    const std::vector<Case> cases = {
        {"privileged", {.privileged = true}, SoundPriority::RealTime, wished},
        {"real time up to 99", {.rtLimit = 99}, SoundPriority::RealTime, wished},
        {"real time up to 5 only", {.rtLimit = 5}, SoundPriority::RealTime, 4},
        {"real time up to 1 only, nice down to -20",
         {.rtLimit = 1, .floor = -20},
         SoundPriority::Nice,
         wished},
        {"no real time, nice down to -20", {.floor = -20}, SoundPriority::Nice, wished},
        {"no real time, nice down to -5", {.floor = -5}, SoundPriority::Nice, -4},
        {"no real time, no lower nice", {.floor = 20}, SoundPriority::Unchanged, 0},
    };
    for (const ThreadPriorityWish &wish : {LineThreads, ServiceSocketThread}) {
        for (Case c : cases) {
            SCOPED_TRACE(std::string(wish.who) + ", " + c.name);
            FakeKernel forSound = c.kernel;
            const SoundPriority sound = raiseSoundThread(forSound.scheduling());
            const SoundPriority got = raiseThread(c.kernel.scheduling(), wish);
            int value = c.value;
            if (c.kind != SoundPriority::Unchanged && value == wished)
                value = c.kind == SoundPriority::RealTime ? wish.realTime : wish.nice;
            EXPECT_EQ(got.kind, c.kind) << got.line;
            EXPECT_EQ(got.value, value) << got.line;
            EXPECT_NE(got.line.find(wish.who), std::string::npos) << got.line;
            if (sound.kind != SoundPriority::Unchanged)
                EXPECT_LT(standing(got), standing(sound)) << sound.line;
        }
    }
}

TEST(SoundThreadPriorityTest, ARefusedNiceLeavesTheThreadAsItWasAndSaysWhy)
{
    FakeKernel kernel{.floor = -20};
    SoundScheduling s = kernel.scheduling();
    s.setNice = [](int) { return EPERM; };
    const SoundPriority got = raiseSoundThread(s);
    EXPECT_EQ(got.kind, SoundPriority::Unchanged);
    EXPECT_NE(got.line.find("ordinary priority"), std::string::npos) << got.line;
}

// What the kernel of this machine says a sound thread got is what the thread reports.
TEST(SoundThreadPriorityTest, TheKernelShowsWhatTheThreadReports)
{
    SoundPriority got;
    int policy = -1;
    int priority = -1;
    int nice = 0;
    std::thread thread([&] {
        got = raiseSoundThread(systemSoundScheduling());
        policy = sched_getscheduler(0);
        sched_param param{};
        sched_getparam(0, &param);
        priority = param.sched_priority;
        nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    });
    thread.join();
    std::printf("this machine: %s\n", got.line.c_str());
    switch (got.kind) {
    case SoundPriority::RealTime:
        EXPECT_EQ(policy & ~SCHED_RESET_ON_FORK, SCHED_RR);
        EXPECT_EQ(priority, got.value);
        break;
    case SoundPriority::Nice:
        EXPECT_EQ(policy, SCHED_OTHER);
        EXPECT_EQ(nice, got.value);
        break;
    case SoundPriority::Unchanged:
        EXPECT_EQ(policy, SCHED_OTHER);
        break;
    }
    // This thread, which asked for nothing, is as it was.
    EXPECT_EQ(sched_getscheduler(0), SCHED_OTHER);
}
