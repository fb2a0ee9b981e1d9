#pragma once

#include <algorithm>
#include <cstdint>

namespace pramox {

// What one sender may still send: a burst of up to `burst` at once, given back at `perSecond`
// (a token bucket). Times are milliseconds on a clock that only goes forward; the first take
// starts the clock full.
class RateAllowance
{
public:
    RateAllowance(double perSecond, double burst)
        : m_perSecond(perSecond)
        , m_burst(burst)
        , m_left(burst)
    {}

    // Takes one from the allowance at nowMs; false when none is left.
    bool take(int64_t nowMs)
    {
        if (!m_started) {
            m_started = true;
            m_lastMs = nowMs;
        }
        const double back = double(std::max<int64_t>(0, nowMs - m_lastMs)) * m_perSecond / 1000.0;
        m_left = std::min(m_burst, m_left + back);
        m_lastMs = nowMs;
        if (m_left < 1.0)
            return false;
        m_left -= 1.0;
        return true;
    }

private:
    double m_perSecond;
    double m_burst;
    double m_left;
    int64_t m_lastMs = 0;
    bool m_started = false;
};

} // namespace pramox
