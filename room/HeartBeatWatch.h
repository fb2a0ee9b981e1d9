#pragma once

#include <chrono>
#include <optional>

// How long the main thread went without a heart beat. The pump beats every 10 ms, so a longer gap
// is a time in which no window could answer the user: a gap of ReportFrom or more is reported
// (the room logs it, with the longest gap of the process so far).
//
// A gap is made of three times: the thread running (work of its own), the thread ready to run
// while the processors served other programs (a machine loaded past its cores), and the thread
// asleep (waiting for a lock, a call or a file). Where the kernel counts the first two for the
// thread, a report splits the gap into them; the rest is the time asleep.
class HeartBeatWatch
{
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds ReportFrom{200};
    // The thread's times are read at most this often, and at the end of every gap to be reported
    // (wantsTimes): the kernel writes them out as text for each reading, which at every beat cost
    // a quiet program a sixth of its time. A split then counts from the last reading, up to this
    // long before the gap began, so its shares may take in that much of the time before the gap
    // (never more than the gap).
    static constexpr std::chrono::milliseconds ReadEvery{100};

    // What the kernel has counted for a thread since it began.
    struct ThreadTimes
    {
        std::chrono::nanoseconds running{0};
        std::chrono::nanoseconds waiting{0}; // ready to run, not given a processor
    };
    // A reported gap, with its running and waiting shares when both beats had the thread's times.
    struct Gap
    {
        std::chrono::milliseconds length{0};
        std::optional<std::chrono::milliseconds> running;
        std::optional<std::chrono::milliseconds> waiting;
        // The part of the gap the program held the thread (running or asleep): the whole gap
        // less the time the processors went to others.
        std::chrono::milliseconds held() const { return length - waiting.value_or(length.zero()); }
    };

    // Whether a beat at `now` should bring the thread's times: the last reading is ReadEvery old,
    // or the gap since the last beat is to be reported.
    bool wantsTimes(Clock::time_point now) const;
    // A beat at `now`, with the thread's times then when read: the gap since the last beat when
    // it is to be reported, split from the last reading when this beat has times.
    std::optional<Gap> beat(Clock::time_point now, std::optional<ThreadTimes> times = std::nullopt);
    std::chrono::milliseconds longest() const { return m_longest; }

    // The calling thread's times as the kernel counts them (/proc/thread-self/schedstat), read
    // through a file opened once on that thread; nothing where the kernel keeps no such count.
    class ThreadClock
    {
    public:
        ThreadClock();
        ~ThreadClock();
        ThreadClock(const ThreadClock &) = delete;
        ThreadClock &operator=(const ThreadClock &) = delete;
        std::optional<ThreadTimes> read() const;

    private:
        int m_file = -1;
    };

private:
    std::optional<Clock::time_point> m_last;
    std::optional<ThreadTimes> m_lastTimes;
    std::optional<Clock::time_point> m_lastRead;
    std::chrono::milliseconds m_longest{0};
};
