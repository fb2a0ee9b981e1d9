#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

// How alike a received sound is to what was said: the normalised cross-correlation at the best
// lag (received later than said by 0..maxLag samples), over the said samples that lie in the
// received span.
struct SoundMatch
{
    double correlation = 0;
    std::size_t lag = 0;
};

inline double
correlationAt(const std::vector<int16_t> &said, const std::vector<int16_t> &heard, std::size_t lag)
{
    double sh = 0, ss = 0, hh = 0;
    for (std::size_t i = 0; i < said.size() && i + lag < heard.size(); ++i) {
        const double s = said[i];
        const double h = heard[i + lag];
        sh += s * h;
        ss += s * s;
        hh += h * h;
    }
    return ss > 0 && hh > 0 ? sh / std::sqrt(ss * hh) : 0.0;
}

inline SoundMatch
bestMatch(const std::vector<int16_t> &said, const std::vector<int16_t> &heard, std::size_t maxLag)
{
    SoundMatch best;
    // A coarse pass on every 8th lag, then every lag around the best one.
    for (std::size_t lag = 0; lag <= maxLag; lag += 8) {
        const double c = correlationAt(said, heard, lag);
        if (c > best.correlation)
            best = {c, lag};
    }
    const std::size_t from = best.lag >= 8 ? best.lag - 8 : 0;
    for (std::size_t lag = from; lag <= best.lag + 8 && lag <= maxLag; ++lag) {
        const double c = correlationAt(said, heard, lag);
        if (c > best.correlation)
            best = {c, lag};
    }
    return best;
}

// Where the first sound is (2 ms windows above a loudness), in samples; the size when none is.
inline std::size_t
onset(const std::vector<int16_t> &sound, double rms = 500, int sampleRate = 48000)
{
    const std::size_t window = static_cast<std::size_t>(sampleRate / 500);
    for (std::size_t at = 0; at + window <= sound.size(); at += window) {
        double p = 0;
        for (std::size_t i = at; i < at + window; ++i)
            p += double(sound[i]) * sound[i];
        if (std::sqrt(p / double(window)) > rms)
            return at;
    }
    return sound.size();
}

// The best match of said in heard near the lag their onsets suggest (within radius samples).
inline SoundMatch matchByOnset(const std::vector<int16_t> &said,
                               const std::vector<int16_t> &heard,
                               std::size_t radius = 1920)
{
    const std::size_t s0 = onset(said);
    const std::size_t h0 = onset(heard);
    if (s0 >= said.size() || h0 >= heard.size() || h0 < s0)
        return {};
    const std::size_t centre = h0 - s0;
    SoundMatch best;
    const std::size_t from = centre > radius ? centre - radius : 0;
    for (std::size_t lag = from; lag <= centre + radius; lag += 4) {
        const double c = correlationAt(said, heard, lag);
        if (c > best.correlation)
            best = {c, lag};
    }
    const std::size_t low = best.lag >= 4 ? best.lag - 4 : 0;
    for (std::size_t lag = low; lag <= best.lag + 4; ++lag) {
        const double c = correlationAt(said, heard, lag);
        if (c > best.correlation)
            best = {c, lag};
    }
    return best;
}

// The match of said in heard stretch by stretch (half a second each), each stretch at its own
// best lag within radius samples of the previous stretch's, the first near startLag. An
// adaptive jitter buffer changes the delay while it plays (it grows to ride out a late packet,
// shrinks again when far more is held than needed), so the sound is compared after aligning each
// stretch, as measures of speech quality do. The correlation is over all stretches together.
struct StretchMatch
{
    double correlation = 0;
    std::size_t stretch = 0;
    std::vector<std::size_t> lags; // one per stretch of said
};

inline StretchMatch matchByStretches(const std::vector<int16_t> &said,
                                     const std::vector<int16_t> &heard,
                                     std::size_t startLag,
                                     std::size_t radius = 9600,
                                     std::size_t stretch = 24000)
{
    struct Sums
    {
        double sh = 0, ss = 0, hh = 0;
        double correlation() const { return ss > 0 && hh > 0 ? sh / std::sqrt(ss * hh) : 0.0; }
    };
    const auto sums = [&](std::size_t from, std::size_t lag) {
        Sums t;
        for (std::size_t i = from;
             i < std::min(from + stretch, said.size()) && i + lag < heard.size();
             ++i) {
            const double s = said[i];
            const double h = heard[i + lag];
            t.sh += s * h;
            t.ss += s * s;
            t.hh += h * h;
        }
        return t;
    };
    StretchMatch match;
    match.stretch = stretch;
    Sums total;
    std::size_t previous = startLag;
    for (std::size_t from = 0; from < said.size(); from += stretch) {
        std::size_t best = previous;
        Sums bestSums = sums(from, best);
        const auto tryLag = [&](std::size_t lag) {
            const Sums t = sums(from, lag);
            if (t.correlation() > bestSums.correlation()) {
                best = lag;
                bestSums = t;
            }
        };
        const std::size_t low = previous > radius ? previous - radius : 0;
        for (std::size_t lag = low; lag <= previous + radius; lag += 16)
            tryLag(lag);
        const std::size_t centre = best;
        for (std::size_t lag = centre >= 16 ? centre - 16 : 0; lag <= centre + 16; ++lag)
            tryLag(lag);
        match.lags.push_back(best);
        total.sh += bestSums.sh;
        total.ss += bestSums.ss;
        total.hh += bestSums.hh;
        if (bestSums.ss > 0)
            previous = best;
    }
    match.correlation = total.correlation();
    return match;
}

// The longest stretch (ms) in which the speaker was talking but the listener heard next to
// nothing: a run of near-silent 2 ms windows of the received sound, each aligned at its
// stretch's lag, counted by the windows of it in which the said sound had power. The dips of the
// said sound between its pitch pulses do not break the run; the speaker's own pauses do not count.
inline int longestDropoutMs(const std::vector<int16_t> &said,
                            const std::vector<int16_t> &heard,
                            const StretchMatch &match,
                            int sampleRate = 48000)
{
    const std::size_t window = static_cast<std::size_t>(sampleRate / 500);
    const auto rms = [window](const std::vector<int16_t> &v, std::size_t from) {
        double p = 0;
        for (std::size_t i = from; i < from + window; ++i)
            p += double(v[i]) * v[i];
        return std::sqrt(p / double(window));
    };
    int run = 0, longest = 0;
    for (std::size_t at = 0; at + window <= said.size(); at += window) {
        const std::size_t lag = match.lags[std::min(at / match.stretch, match.lags.size() - 1)];
        if (at + lag + window > heard.size())
            break;
        if (rms(heard, at + lag) >= 50)
            run = 0;
        else if (rms(said, at) > 500)
            run += 2;
        longest = std::max(longest, run);
    }
    return longest;
}

// The share of the said sound's talking 20 ms frames that the listener heard unlike what was
// said: a frame whose normalised correlation with the received one, at its stretch's lag, is
// below a half. A codec keeps the shape of each frame; lost, silenced or misplaced sound does not.
inline double brokenFrameShare(const std::vector<int16_t> &said,
                               const std::vector<int16_t> &heard,
                               const StretchMatch &match,
                               int sampleRate = 48000)
{
    const std::size_t frame = static_cast<std::size_t>(sampleRate / 50);
    std::size_t talking = 0, broken = 0;
    for (std::size_t at = 0; at + frame <= said.size(); at += frame) {
        const std::size_t lag = match.lags[std::min(at / match.stretch, match.lags.size() - 1)];
        if (at + lag + frame > heard.size())
            break;
        double sh = 0, ss = 0, hh = 0;
        for (std::size_t i = at; i < at + frame; ++i) {
            const double s = said[i];
            const double h = heard[i + lag];
            sh += s * h;
            ss += s * s;
            hh += h * h;
        }
        if (std::sqrt(ss / double(frame)) <= 500)
            continue;
        ++talking;
        if (hh <= 0 || sh / std::sqrt(ss * hh) < 0.5)
            ++broken;
    }
    return talking > 0 ? double(broken) / double(talking) : 0.0;
}

// The same at one lag for the whole sound.
inline int longestDropoutMs(const std::vector<int16_t> &said,
                            const std::vector<int16_t> &heard,
                            std::size_t lag,
                            int sampleRate = 48000)
{
    return longestDropoutMs(said, heard, StretchMatch{0, said.size() + 1, {lag}}, sampleRate);
}
