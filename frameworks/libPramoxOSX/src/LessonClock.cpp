/*
 * Estimates the lesson's time by adding the clock's advance since the service's last word to the
 * time it gave, under one mutex.
 */
#include "frameworks/libPramoxOSX/src/LessonClock.h"

#include <chrono>

namespace pramox {

namespace {

int64_t steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

LessonClock::LessonClock()
    : m_clock(steadyMs)
{}

void LessonClock::setClock(Clock clock)
{
    std::lock_guard lock(m_mutex);
    m_clock = clock ? std::move(clock) : Clock(steadyMs);
    // Readings of two clocks do not compare, so the mark is taken anew.
    m_heardAt = m_clock();
}

void LessonClock::heard(int64_t lessonMs, bool running)
{
    std::lock_guard lock(m_mutex);
    m_lessonMs = lessonMs < 0 ? 0 : lessonMs;
    m_running = running;
    m_heardAt = m_clock();
}

uint32_t LessonClock::seconds() const
{
    std::lock_guard lock(m_mutex);
    int64_t ms = m_lessonMs;
    if (m_running) {
        // 61500 ms heard and 2600 ms gone by give 64 seconds; a clock that steps back adds
        // nothing.
        const int64_t since = m_clock() - m_heardAt;
        if (since > 0)
            ms += since;
    }
    return static_cast<uint32_t>(ms / 1000);
}

} // namespace pramox
