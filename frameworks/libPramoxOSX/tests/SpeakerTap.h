#pragma once

#include "frameworks/libPramoxOSX/include/IRoutine.h"
#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <numbers>
#include <vector>

// What a client's loudspeaker played, as its library hands it over frame by frame. The state
// outlives the ear: the playing thread may hand over a frame after the test is done.
class SpeakerTap
{
public:
    explicit SpeakerTap(IRoutine &client)
    {
        pramox::readSpeaker(&client, [state = m_state](const int16_t *s, std::size_t n) {
            std::lock_guard lock(state->mutex);
            state->samples.insert(state->samples.end(), s, s + n);
        });
    }
    // The last ms milliseconds played.
    std::vector<int16_t> last(int ms) const
    {
        std::lock_guard lock(m_state->mutex);
        const std::size_t n = std::min(m_state->samples.size(), std::size_t(ms) * 48);
        return {m_state->samples.end() - std::ptrdiff_t(n), m_state->samples.end()};
    }
    std::size_t played() const
    {
        std::lock_guard lock(m_state->mutex);
        return m_state->samples.size();
    }

private:
    struct State
    {
        std::mutex mutex;
        std::vector<int16_t> samples;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// The share of a sound's power that lies at one frequency (a Goertzel filter over the whole
// span), and its loudness.
inline double shareAt(const std::vector<int16_t> &sound, double hz)
{
    const double w = 2 * std::numbers::pi * hz / 48000;
    double s1 = 0, s2 = 0, power = 0;
    for (int16_t x : sound) {
        const double s0 = x + 2 * std::cos(w) * s1 - s2;
        s2 = s1;
        s1 = s0;
        power += double(x) * x;
    }
    const double at = s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2;
    const double n = double(sound.size());
    return power > 0 ? 2 * at / (n * power) : 0.0;
}

inline double loudness(const std::vector<int16_t> &sound)
{
    double p = 0;
    for (int16_t x : sound)
        p += double(x) * x;
    return sound.empty() ? 0.0 : std::sqrt(p / double(sound.size()));
}

// Whether the last half second played is a tone of that frequency, but for a tenth of a second at
// most (a jitter buffer may cut a frame to bring its delay down, which breaks the tone's phase).
inline bool playsTone(const SpeakerTap &tap, double hz)
{
    const std::vector<int16_t> heard = tap.last(500);
    int clean = 0;
    for (std::size_t at = 0; at + 4800 <= heard.size(); at += 4800) {
        const std::vector<int16_t> tenth(heard.begin() + std::ptrdiff_t(at),
                                         heard.begin() + std::ptrdiff_t(at + 4800));
        clean += loudness(tenth) > 1000 && shareAt(tenth, hz) > 0.9 ? 1 : 0;
    }
    return clean >= 4;
}
