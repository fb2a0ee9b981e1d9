/*
 * Measures the time between successive beats and splits a long gap by the difference between two
 * readings of the kernel's counters. For each beat wantsTimes comes first, then a ThreadClock
 * reading if it says so, then beat with the same time. The order matters because beat moves on the
 * state that wantsTimes looks at.
 */
#include "room/HeartBeatWatch.h"

#include <algorithm>
#include <charconv>

#include <fcntl.h>
#include <unistd.h>

namespace {

std::chrono::milliseconds wholeMs(std::chrono::nanoseconds time)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(time);
}

} // namespace

bool HeartBeatWatch::wantsTimes(Clock::time_point now) const
{
    return !m_lastRead || now - *m_lastRead >= ReadEvery || (m_last && now - *m_last >= ReportFrom);
}

std::optional<HeartBeatWatch::Gap> HeartBeatWatch::beat(Clock::time_point now,
                                                        std::optional<ThreadTimes> times)
{
    // Copied before the members are overwritten, since the gap and its split need the previous
    // values.
    const std::optional<Clock::time_point> last = m_last;
    const std::optional<ThreadTimes> lastTimes = m_lastTimes;
    m_last = now;
    // A beat without times keeps the older reading, so the next split counts from there.
    if (times) {
        m_lastTimes = times;
        m_lastRead = now;
    }
    if (!last || now <= *last)
        return std::nullopt;
    Gap gap;
    gap.length = std::chrono::duration_cast<std::chrono::milliseconds>(now - *last);
    // Taken before the threshold test, so short gaps count towards the longest too.
    if (gap.length > m_longest)
        m_longest = gap.length;
    if (gap.length < ReportFrom)
        return std::nullopt;
    // Had a counter gone backwards, its share would be negative; the gap is then reported without
    // a split.
    if (times && lastTimes && times->running >= lastTimes->running
        && times->waiting >= lastTimes->waiting) {
        // Counted in the kernel's own ticks, a share may come out a little past the gap.
        gap.running = std::min(gap.length, wholeMs(times->running - lastTimes->running));
        // For example, 252 ms counted in a 250 ms gap gives 250, so held() cannot fall below zero.
        gap.waiting = std::min(gap.length, wholeMs(times->waiting - lastTimes->waiting));
    }
    return gap;
}

HeartBeatWatch::ThreadClock::ThreadClock()
    : m_file(::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC))
{}

HeartBeatWatch::ThreadClock::~ThreadClock()
{
    if (m_file >= 0)
        ::close(m_file);
}

std::optional<HeartBeatWatch::ThreadTimes> HeartBeatWatch::ThreadClock::read() const
{
    if (m_file < 0)
        return std::nullopt;
    // "running waiting slices", nanoseconds; read afresh from the start each time.
    // Read as plain digits: a formatted scan costs more than the kernel's writing of the text.
    char text[96];
    // Reading at offset 0 leaves the file position alone, so no seek is needed between readings.
    const ssize_t length = ::pread(m_file, text, sizeof text, 0);
    if (length <= 0)
        return std::nullopt;
    const char *const end = text + length;
    unsigned long long running = 0;
    unsigned long long waiting = 0;
    const auto first = std::from_chars(text, end, running);
    // The end is tested before the character is looked at, because the text has no terminating
    // zero.
    if (first.ec != std::errc() || first.ptr == end || *first.ptr != ' ')
        return std::nullopt;
    if (std::from_chars(first.ptr + 1, end, waiting).ec != std::errc())
        return std::nullopt;
    return ThreadTimes{std::chrono::nanoseconds(running), std::chrono::nanoseconds(waiting)};
}
