#pragma once

#include <array>
#include <cstdint>

namespace pramox {

// Counts delays (milliseconds) in tenth-of-a-millisecond steps up to MaxMs, without allocating,
// and tells their quantiles. A delay above MaxMs counts as MaxMs.
class DelayAccount
{
public:
    static constexpr double MaxMs = 2000.0;

    void add(double ms);
    uint64_t count() const { return m_count; }
    // The delay below which that share (0..1) of the counted ones lie, to the step; 0 when none.
    double quantile(double share) const;
    double maxMs() const { return m_maxMs; }
    void clear();

private:
    static constexpr int StepsPerMs = 10;
    std::array<uint32_t, static_cast<int>(MaxMs) * StepsPerMs + 1> m_steps{};
    uint64_t m_count = 0;
    double m_maxMs = 0;
};

} // namespace pramox
