/*
 * Counts whole seconds down to zero and writes them as minutes and seconds, held between 00:00 and
 * 99:59.
 */
#include "tools/CountDownClock.h"

#include <algorithm>

bool CountDownClock::tick()
{
    if (!m_running)
        return false;
    if (m_remaining > 0)
        --m_remaining;
    // A clock started at 0 also finishes here, on its first tick.
    if (m_remaining == 0) {
        m_running = false;
        return true;
    }
    return false;
}

QString CountDownClock::format(int64_t seconds)
{
    const int64_t s = clamp(seconds);
    return QStringLiteral("%1:%2")
        .arg(s / 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

int64_t CountDownClock::clamp(int64_t seconds)
{
    return std::clamp<int64_t>(seconds, 0, LargestSeconds);
}
