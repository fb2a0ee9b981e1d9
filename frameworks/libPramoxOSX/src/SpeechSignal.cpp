#include "frameworks/libPramoxOSX/src/SpeechSignal.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pramox {

namespace {
constexpr double Pi = std::numbers::pi;
constexpr double SyllableSeconds = 0.25;
constexpr int SyllablesPerWord = 5; // the last one is a pause

// Resonances (Hz) of a few vowels: the first two formants.
constexpr double Formants[][2] = {
    {730, 1090},
    {270, 2290},
    {300, 870},
    {530, 1840},
    {640, 1190},
    {490, 1350},
};
constexpr int Vowels = sizeof Formants / sizeof Formants[0];

// Gain of a harmonic at frequency f near resonances f1 and f2.
double resonance(double f, double f1, double f2)
{
    const auto peak = [f](double centre, double width) {
        const double d = (f - centre) / width;
        return 1.0 / (1.0 + d * d);
    };
    return peak(f1, 90) + 0.6 * peak(f2, 120) + 0.08;
}
} // namespace

SpeechSignal::SpeechSignal(int64_t userId, int32_t sampleRate)
    : m_sampleRate(sampleRate > 0 ? sampleRate : 48000)
    , m_pitch(105.0 + double(static_cast<uint64_t>(userId) % 9) * 14.0)
    , m_seed(static_cast<uint32_t>(static_cast<uint64_t>(userId) * 2654435761u))
    , m_phaseGap(double(static_cast<uint64_t>(userId) % 5) * SyllableSeconds)
{}

void SpeechSignal::next(int16_t *out, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        out[i] = sample(m_position++);
}

int16_t SpeechSignal::sample(uint64_t n) const
{
    const double t = double(n) / m_sampleRate + m_phaseGap;
    const auto syllable = static_cast<uint64_t>(t / SyllableSeconds);
    if (syllable % SyllablesPerWord == SyllablesPerWord - 1)
        return 0;                                                 // the pause between words
    const double within = t / SyllableSeconds - double(syllable); // 0..1 in the syllable
    // Rise and fall of each syllable's loudness.
    const double envelope = std::sin(Pi * within);
    const auto &vowel = Formants[(syllable * 7 + m_seed) % Vowels];
    // The pitch glides slowly; the phase of harmonic k is k times the fundamental's phase, which
    // is the integral of the gliding frequency.
    const double glide = 0.08 * m_pitch;
    const double glideRate = 1.3;
    const double phase
        = 2 * Pi * (m_pitch * t - glide / (2 * Pi * glideRate) * std::cos(2 * Pi * glideRate * t));
    const double f0 = m_pitch + glide * std::sin(2 * Pi * glideRate * t);
    // sin(k·phase) for each harmonic from the two before it (sin((k+1)x) = 2cos(x)sin(kx) −
    // sin((k−1)x)): one sine and one cosine a sample instead of one sine a harmonic.
    const double twiceCos = 2 * std::cos(phase);
    double sinBefore = 0;
    double sinK = std::sin(phase);
    double v = 0;
    for (int k = 1; k * f0 < 3800; ++k) {
        v += resonance(k * f0, vowel[0], vowel[1]) / std::sqrt(double(k)) * sinK;
        const double sinNext = twiceCos * sinK - sinBefore;
        sinBefore = sinK;
        sinK = sinNext;
    }
    const double value = 4200.0 * envelope * v;
    return static_cast<int16_t>(std::clamp(std::lround(value), -32767L, 32767L));
}

} // namespace pramox
