#include "room/HeartBeatWatch.h"

std::optional<std::chrono::milliseconds> HeartBeatWatch::beat(Clock::time_point now)
{
    const std::optional<Clock::time_point> last = m_last;
    m_last = now;
    if (!last || now <= *last)
        return std::nullopt;
    const auto gap = std::chrono::duration_cast<std::chrono::milliseconds>(now - *last);
    if (gap > m_longest)
        m_longest = gap;
    if (gap < ReportFrom)
        return std::nullopt;
    return gap;
}
