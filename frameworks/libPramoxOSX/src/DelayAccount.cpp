/*
 * Keeps a histogram of delays, so that adding one touches a single slot and a quantile is found by
 * walking the slots up from the shortest delay.
 */
#include "frameworks/libPramoxOSX/src/DelayAccount.h"

#include <algorithm>
#include <cmath>

namespace pramox {

void DelayAccount::add(double ms)
{
    // The clamp keeps the slot index within the array, 0 to 20000; 12.34 ms lands in slot 123.
    const double kept = std::clamp(ms, 0.0, MaxMs);
    ++m_steps[static_cast<std::size_t>(std::lround(kept * StepsPerMs))];
    ++m_count;
    m_maxMs = std::max(m_maxMs, kept);
}

double DelayAccount::quantile(double share) const
{
    if (m_count == 0)
        return 0;
    // The rank of the wanted delay among the counted ones, from 1.
    const auto rank = static_cast<uint64_t>(
        std::max(1.0, std::ceil(std::clamp(share, 0.0, 1.0) * double(m_count))));
    uint64_t seen = 0;
    for (std::size_t step = 0; step < m_steps.size(); ++step) {
        seen += m_steps[step];
        if (seen >= rank)
            return double(step) / StepsPerMs;
    }
    return MaxMs;
}

void DelayAccount::clear()
{
    m_steps.fill(0);
    m_count = 0;
    m_maxMs = 0;
}

} // namespace pramox
