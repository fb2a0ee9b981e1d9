/*
 * Measures the loudness of 16-bit samples on a decibel scale and scales them by a volume, both
 * without keeping state between calls.
 */
#include "frameworks/libPramoxOSX/src/SoundLevel.h"

#include "frameworks/libPramoxOSX/src/TestTone.h"

#include <algorithm>
#include <cmath>

namespace pramox {

namespace {
constexpr double FloorDb = -60.0;
} // namespace

uint16_t soundLevel(const int16_t *samples, std::size_t count)
{
    if (count == 0)
        return 0;
    double power = 0;
    for (std::size_t i = 0; i < count; ++i)
        power += double(samples[i]) * samples[i];
    power /= double(count) * 32767.0 * 32767.0;
    if (power <= 0)
        return 0;
    const double db = 10.0 * std::log10(power);
    // Maps FloorDb..0 dB linearly onto 0..MaxVolume: -30 dB gives (-30 + 60) / 60, half of
    // MaxVolume. Anything quieter than the floor comes out negative and is clamped to 0.
    const double level = (db - FloorDb) / -FloorDb * MaxVolume;
    return static_cast<uint16_t>(std::clamp(std::lround(level), 0L, long(MaxVolume)));
}

void applyVolume(int16_t *samples, std::size_t count, uint16_t volume)
{
    if (volume >= MaxVolume)
        return;
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = static_cast<int16_t>(int32_t(samples[i]) * volume / MaxVolume);
}

} // namespace pramox
