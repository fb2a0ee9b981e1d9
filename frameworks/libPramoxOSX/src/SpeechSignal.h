#pragma once

#include <cstddef>
#include <cstdint>

namespace pramox {

// A speech-like voice of the project's own making, the same for a user every time: a voiced
// sound whose pitch (its own per user) glides, with vowel-like resonances that change every
// syllable (about four a second) and short pauses between words. The synthetic microphone
// speaks it, so that what a listener hears can be compared with what was said.
class SpeechSignal
{
public:
    explicit SpeechSignal(int64_t userId, int32_t sampleRate = 48000);

    // The next count samples.
    void next(int16_t *out, std::size_t count);
    // Sample n of this voice (n counted from the start); next() walks the same samples.
    int16_t sample(uint64_t n) const;
    uint64_t position() const { return m_position; }

private:
    int32_t m_sampleRate;
    double m_pitch;    // mean fundamental, Hz
    uint32_t m_seed;   // which vowels, in which order
    double m_phaseGap; // where in its words this voice starts
    uint64_t m_position = 0;
};

} // namespace pramox
