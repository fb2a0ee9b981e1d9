#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace benchsupport {

// The middle of a bench's timed samples (0 for none): a sample that lost the processor on a
// loaded machine is an outlier that would weigh on a sum but leaves the median alone.
inline double median(std::vector<double> &samples)
{
    if (samples.empty())
        return 0;
    const auto middle = samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2);
    std::nth_element(samples.begin(), middle, samples.end());
    return *middle;
}

} // namespace benchsupport
