/*
 * Feeds generated speech through a VoiceProcessor frame by frame and judges the outcome by signal
 * power in decibels. What went in and what came out are collected side by side, because process
 * overwrites the frame it is given. Powers are compared over the tail of a run only, once the
 * processor has had some seconds to adapt.
 */
#include "frameworks/libPramoxOSX/src/SpeechCodec.h"
#include "frameworks/libPramoxOSX/src/SpeechSignal.h"
#include "frameworks/libPramoxOSX/src/VoiceProcessor.h"

#include <cmath>
#include <deque>
#include <vector>

#include <gtest/gtest.h>

using namespace pramox;

namespace {

// Mean square of the samples in [from, to). The range must lie inside v and hold at least one
// sample, since the sum is divided by its length.
double power(const std::vector<int16_t> &v, std::size_t from, std::size_t to)
{
    double p = 0;
    for (std::size_t i = from; i < to; ++i)
        p += double(v[i]) * v[i];
    return p / double(to - from);
}

} // namespace

TEST(VoiceProcessorTest, CancelsTheEchoOfWhatTheSpeakerPlays)
{
    // The speaker plays another user's voice; the microphone hears it back 40 ms later at half
    // its loudness, and nothing else. After the canceller has settled the echo is 20 dB down.
    VoiceProcessor voice;
    ASSERT_TRUE(voice.valid());
    voice.setEchoDelayMs(40);
    SpeechSignal far(3001);
    const int frames = 400; // 8 s
    // 400 frames in 8 s make a frame 20 ms long, so two frames are the 40 ms announced to the
    // processor.
    const int delayFrames = 2;
    std::deque<std::vector<int16_t>> inTheRoom;
    std::vector<int16_t> echo, sent;
    for (int f = 0; f < frames; ++f) {
        std::vector<int16_t> played(sound::FrameSamples);
        far.next(played.data(), played.size());
        voice.playedFarEnd(played.data());
        inTheRoom.push_back(played);
        std::vector<int16_t> heard(sound::FrameSamples, 0);
        // The frame just played is already queued, so a size of three means the front one is two
        // frames old. Frame 0 is thus heard in round 2, and the first two rounds are silent.
        if (int(inTheRoom.size()) > delayFrames) {
            for (int i = 0; i < sound::FrameSamples; ++i)
                heard[i] = static_cast<int16_t>(inTheRoom.front()[i] / 2);
            inTheRoom.pop_front();
        }
        echo.insert(echo.end(), heard.begin(), heard.end());
        voice.process(heard.data());
        sent.insert(sent.end(), heard.begin(), heard.end());
    }
    const std::size_t settled = std::size_t(4 * sound::SampleRate);
    // The added 1 keeps the ratio finite if the canceller leaves pure silence.
    const double erleDb
        = 10
          * std::log10(power(echo, settled, echo.size()) / (power(sent, settled, sent.size()) + 1));
    EXPECT_GE(erleDb, 20.0);
}

TEST(VoiceProcessorTest, GainControlLiftsAQuietVoiceOnlyWhileOn)
{
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        VoiceProcessor voice;
        ASSERT_TRUE(voice.setGainControl(on));
        EXPECT_EQ(voice.gainControl(), on);
        SpeechSignal speaker(2001);
        std::vector<int16_t> said, sent;
        for (int f = 0; f < 300; ++f) {
            std::vector<int16_t> frame(sound::FrameSamples);
            speaker.next(frame.data(), frame.size());
            for (int16_t &s : frame)
                s = static_cast<int16_t>(s / 20); // a voice far from the microphone
            said.insert(said.end(), frame.begin(), frame.end());
            voice.process(frame.data());
            sent.insert(sent.end(), frame.begin(), frame.end());
        }
        const std::size_t from = std::size_t(3 * sound::SampleRate);
        const double gainDb
            = 10 * std::log10(power(sent, from, sent.size()) / power(said, from, said.size()));
        // 6 dB is about four times the power.
        if (on) {
            EXPECT_GE(gainDb, 6.0);
        } else {
            EXPECT_NEAR(gainDb, 0.0, 3.0);
        }
    }
}
