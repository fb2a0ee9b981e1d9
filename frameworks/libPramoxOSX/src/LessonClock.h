#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

namespace pramox {

// The lesson's running time as the client last heard it from the service, counted on from there
// on the client's own clock while the lesson runs. The title bar reads it every second: it never
// waits on the line, so a silent or stalled service cannot hold the reader. The heart-beat thread
// tells it what the service said; any thread may read it.
class LessonClock
{
public:
    // Milliseconds on a clock that only goes forward.
    using Clock = std::function<int64_t()>;

    LessonClock();

    void setClock(Clock clock);
    // The service's word: the lesson's time in milliseconds, and whether it runs on.
    void heard(int64_t lessonMs, bool running);
    // Not started: what a client out of its class shows.
    void reset() { heard(0, false); }
    uint32_t seconds() const;

private:
    mutable std::mutex m_mutex;
    Clock m_clock;
    int64_t m_lessonMs = 0;
    int64_t m_heardAt = 0;
    bool m_running = false;
};

} // namespace pramox
