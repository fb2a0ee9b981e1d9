/*
 * Makes the speaker test's sine wave and works out microphone levels, from real samples or from a
 * tick count.
 */
#include "frameworks/libPramoxOSX/src/TestTone.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace pramox {

std::vector<int16_t> makeTestTone(const ToneShape &shape)
{
    if (shape.sampleRate <= 0 || shape.durationMs <= 0 || shape.frequency <= 0)
        return {};
    // In 64 bits, as 48000 Hz × 60000 ms passes the 32-bit range. Part samples are cut off.
    const size_t count = static_cast<size_t>(int64_t(shape.sampleRate) * shape.durationMs / 1000);
    std::vector<int16_t> samples(count);
    const double step = 2 * std::numbers::pi * shape.frequency / shape.sampleRate;
    for (size_t i = 0; i < count; ++i)
        samples[i] = static_cast<int16_t>(std::lround(shape.amplitude * std::sin(step * i)));
    return samples;
}

uint16_t peakLevel(const int16_t *samples, size_t count)
{
    // Samples widen to int before abs, so -32768 gives 32768, which rounds to 100.
    int peak = 0;
    for (size_t i = 0; i < count; ++i)
        peak = std::max(peak, std::abs(int(samples[i])));
    return static_cast<uint16_t>(std::min(100L, std::lround(peak * 100.0 / 32767)));
}

uint16_t syntheticMicLevel(uint64_t tick)
{
    const int phase = static_cast<int>(tick % 20);
    return static_cast<uint16_t>(10 * (phase < 10 ? phase + 1 : 20 - phase));
}

} // namespace pramox
