#include "frameworks/libPramoxOSX/src/AudioMixer.h"
#include "frameworks/libPramoxOSX/src/SoundLevel.h"
#include "frameworks/libPramoxOSX/src/SpeechSignal.h"
#include "frameworks/libPramoxOSX/tests/SoundCompare.h"

#include <cmath>
#include <map>
#include <numbers>
#include <random>
#include <vector>

#include <gtest/gtest.h>

using namespace pramox;

namespace {

// A speaker whose microphone sends a steady tone.
struct Talker
{
    int64_t userId;
    double frequency;
    int16_t amplitude;
    SpeechEncoder encoder;
    uint32_t sequence = 0;

    AudioPacket nextPacket()
    {
        std::vector<int16_t> frame(sound::FrameSamples);
        for (int i = 0; i < sound::FrameSamples; ++i) {
            const double t = double(sequence * sound::FrameSamples + i) / sound::SampleRate;
            frame[i]
                = static_cast<int16_t>(amplitude * std::sin(2 * std::numbers::pi * frequency * t));
        }
        AudioPacket packet{userId,
                           sequence,
                           sequence * uint32_t(sound::FrameSamples),
                           encoder.encode(frame.data())};
        ++sequence;
        return packet;
    }
};

double power(const AudioMixer::Frame &frame)
{
    double p = 0;
    for (int16_t s : frame)
        p += double(s) * s;
    return p / double(frame.size());
}

// Runs 30 frames of the talkers through the mixer; the last frame and its levels.
AudioMixer::Levels run(AudioMixer &mixer, std::vector<Talker *> talkers, AudioMixer::Frame &out)
{
    AudioMixer::Levels levels;
    for (int f = 0; f < 30; ++f) {
        for (Talker *talker : talkers)
            mixer.push(talker->nextPacket(), int64_t(f) * sound::FrameMs);
        levels = mixer.mix(out);
    }
    return levels;
}

} // namespace

TEST(AudioMixerTest, MixesEverySpeakerAndReportsTheirLevels)
{
    AudioMixer mixer;
    Talker loud{10, 300, 16000, {}};
    Talker quiet{20, 500, 1600, {}};
    AudioMixer::Frame out{};
    const AudioMixer::Levels levels = run(mixer, {&loud, &quiet}, out);
    std::map<int64_t, uint16_t> byUser(levels.users.begin(), levels.users.end());
    ASSERT_EQ(byUser.size(), 2u);
    // 20 dB apart on a 60 dB scale: a third of the scale.
    EXPECT_NEAR(byUser[10] - byUser[20], 33, 4);
    EXPECT_GE(byUser[10], 80);
    EXPECT_NEAR(levels.loudest, byUser[10], 2);
    // Both tones are in the mix: the power of their sum is about that of the two together.
    const double expected = (16000.0 * 16000 + 1600.0 * 1600) / 2;
    EXPECT_NEAR(power(out) / expected, 1.0, 0.25);
}

TEST(AudioMixerTest, SpeakerVolumeAndMuteApplyToTheMix)
{
    const struct
    {
        uint16_t volume;
        bool muted;
        double powerRatio; // against full volume
    } cases[] = {
        {100, false, 1.0},
        {50, false, 0.25},
        {10, false, 0.01},
        {0, false, 0.0},
        {100, true, 0.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.volume);
        AudioMixer mixer;
        Talker talker{10, 300, 16000, {}};
        mixer.setVolume(c.volume);
        mixer.setMuted(c.muted);
        AudioMixer::Frame out{};
        const AudioMixer::Levels levels = run(mixer, {&talker}, out);
        EXPECT_NEAR(power(out) / (16000.0 * 16000 / 2), c.powerRatio, 0.03 + c.powerRatio * 0.15);
        // The speaker's own level is what it says, whatever this loudspeaker does with it.
        ASSERT_EQ(levels.users.size(), 1u);
        EXPECT_GE(levels.users[0].second, 80);
        if (c.powerRatio == 0.0) {
            EXPECT_EQ(levels.loudest, 0);
        }
    }
}

TEST(AudioMixerTest, AForgottenSpeakerIsNoLongerHeard)
{
    AudioMixer mixer;
    Talker talker{10, 300, 16000, {}};
    AudioMixer::Frame out{};
    run(mixer, {&talker}, out);
    mixer.forget(10);
    EXPECT_EQ(mixer.speakers(), 0u);
    mixer.mix(out);
    EXPECT_EQ(power(out), 0.0);
}

TEST(AudioMixerTest, EachSpeakersDryRunsAreCountedApartWithWhoseDelayTheyWere)
{
    AudioMixer mixer;
    Talker ann{10, 300, 16000, {}};
    Talker bo{20, 500, 16000, {}};
    AudioMixer::Frame out{};
    run(mixer, {&ann, &bo}, out);
    // Bo's packets stop coming while the listener keeps its beat: his stream's dry run is the
    // line's. He is forgotten, and his counts stay.
    for (int f = 30; f < 35; ++f) {
        mixer.push(ann.nextPacket(), int64_t(f) * sound::FrameMs);
        mixer.mix(out);
    }
    mixer.forget(20);
    // Ann's stop while the listener is behind its own beat: the listener's.
    for (int f = 35; f < 40; ++f)
        mixer.mix(out, true);

    const auto bySpeaker = mixer.countsBySpeaker();
    ASSERT_EQ(bySpeaker.size(), 2u);
    EXPECT_EQ(bySpeaker.at(10).underruns, 1u);
    EXPECT_EQ(bySpeaker.at(10).listenerUnderruns, 1u);
    EXPECT_EQ(bySpeaker.at(20).underruns, 1u);
    EXPECT_EQ(bySpeaker.at(20).listenerUnderruns, 0u);
    EXPECT_EQ(mixer.counts().underruns, 2u);
    EXPECT_EQ(mixer.counts().played, bySpeaker.at(10).played + bySpeaker.at(20).played);
}

TEST(AudioMixerTest, SoundLevelFollowsThePowerOnADecibelScale)
{
    const struct
    {
        int16_t amplitude;
        uint16_t level;
    } cases[] = {
        {0, 0},
        {20, 0},
        {328, 33},
        {3277, 67},
        {23170, 95},
        {32767, 100},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.amplitude);
        // A square wave: its power is the amplitude squared.
        std::vector<int16_t> samples(960);
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<int16_t>(i % 2 ? c.amplitude : -c.amplitude);
        EXPECT_NEAR(soundLevel(samples.data(), samples.size()), c.level, 1);
    }
}

TEST(AudioMixerTest, SpeechStaysIntelligibleThroughLossAndJitterOnTheLine)
{
    // Four seconds of a voice; 5 % of the packets lost, the others up to 30 ms late and so now
    // and then overtaking each other.
    const int frames = 200;
    SpeechSignal voice(2001);
    SpeechEncoder encoder;
    std::vector<int16_t> said(std::size_t(frames) * sound::FrameSamples);
    struct Arrival
    {
        int64_t atMs;
        AudioPacket packet;
    };
    std::vector<Arrival> line;
    std::mt19937 random(56);
    std::uniform_int_distribution<int> delay(0, 30);
    std::bernoulli_distribution lost(0.05);
    for (int f = 0; f < frames; ++f) {
        int16_t *frame = said.data() + std::size_t(f) * sound::FrameSamples;
        voice.next(frame, sound::FrameSamples);
        AudioPacket packet{
            2001, uint32_t(f), uint32_t(f * sound::FrameSamples), encoder.encode(frame)};
        if (!lost(random))
            line.push_back({int64_t(f) * sound::FrameMs + delay(random), std::move(packet)});
    }
    std::stable_sort(line.begin(), line.end(), [](const Arrival &a, const Arrival &b) {
        return a.atMs < b.atMs;
    });

    AudioMixer mixer;
    std::vector<int16_t> heard;
    std::size_t next = 0;
    AudioMixer::Frame out;
    for (int64_t nowMs = 0; nowMs < (frames + 20) * sound::FrameMs; nowMs += sound::FrameMs) {
        for (; next < line.size() && line[next].atMs <= nowMs; ++next)
            mixer.push(line[next].packet, line[next].atMs);
        mixer.mix(out);
        heard.insert(heard.end(), out.begin(), out.end());
    }
    // Late packets are waited for, so the delay may grow while the voice plays: each stretch is
    // aligned on its own.
    const StretchMatch match = matchByStretches(said, heard, matchByOnset(said, heard).lag);
    EXPECT_GE(match.correlation, 0.6);
    EXPECT_LE(longestDropoutMs(said, heard, match), 60);
}
