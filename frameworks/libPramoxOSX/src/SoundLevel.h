#pragma once

#include <cstddef>
#include <cstdint>

namespace pramox {

// How loud a stretch of samples sounds, 0 to 100: its mean power on a decibel scale, from
// silence at -60 dBFS and below to 100 at full scale. A quiet room shows 0; normal speech near
// the microphone sits in the upper half.
uint16_t soundLevel(const int16_t *samples, std::size_t count);

// Scales samples by volume / 100 (0 to 100), in place, without overflow.
void applyVolume(int16_t *samples, std::size_t count, uint16_t volume);

} // namespace pramox
