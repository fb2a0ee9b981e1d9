#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pramox {

// The top of the volume and level scale: volumes and levels run from 0 to 100.
inline constexpr uint16_t MaxVolume = 100;

// The speaker test's sound: a sine wave of 16-bit mono samples. Lengths that hold whole periods
// repeat without a click.
struct ToneShape
{
    int32_t sampleRate = 48000;
    double frequency = 440.0;
    int32_t durationMs = 1000;
    int16_t amplitude = 16384;
};

std::vector<int16_t> makeTestTone(const ToneShape &shape);

// Peak of the samples as a level from 0 to 100 (full scale 32767), rounded.
uint16_t peakLevel(const int16_t *samples, size_t count);

// The level a synthetic microphone reports at tick n: 10, 20 … 100, then 100, 90 … 10, again and
// again. Never 0, so that every tick shows the microphone working.
uint16_t syntheticMicLevel(uint64_t tick);

} // namespace pramox
