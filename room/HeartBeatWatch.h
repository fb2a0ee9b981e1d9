#pragma once

#include <chrono>
#include <optional>

// How long the main thread went without a heart beat. The pump beats every 10 ms, so a longer gap
// is a time in which no window could answer the user: a gap of ReportFrom or more is reported
// (the room logs it, with the longest gap of the process so far).
class HeartBeatWatch
{
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds ReportFrom{200};

    // A beat at `now`: the gap since the last beat when it is to be reported.
    std::optional<std::chrono::milliseconds> beat(Clock::time_point now);
    std::chrono::milliseconds longest() const { return m_longest; }

private:
    std::optional<Clock::time_point> m_last;
    std::chrono::milliseconds m_longest{0};
};
