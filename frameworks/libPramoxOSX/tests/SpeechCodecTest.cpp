#include "frameworks/libPramoxOSX/src/SpeechCodec.h"
#include "frameworks/libPramoxOSX/src/SpeechSignal.h"
#include "frameworks/libPramoxOSX/tests/SoundCompare.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace pramox;

namespace {

// Two seconds of a user's voice through encoder and decoder; loseEvery > 0 conceals every
// loseEvery-th frame instead of decoding it.
struct Trip
{
    std::vector<int16_t> said;
    std::vector<int16_t> heard;
    std::size_t payloadBytes = 0;
};

Trip roundTrip(int64_t userId, int loseEvery)
{
    SpeechSignal voice(userId);
    SpeechEncoder encoder;
    SpeechDecoder decoder;
    EXPECT_TRUE(encoder.valid());
    EXPECT_TRUE(decoder.valid());
    Trip trip;
    const int frames = 2000 / sound::FrameMs;
    trip.said.resize(std::size_t(frames) * sound::FrameSamples);
    trip.heard.resize(trip.said.size());
    for (int f = 0; f < frames; ++f) {
        int16_t *said = trip.said.data() + std::size_t(f) * sound::FrameSamples;
        int16_t *heard = trip.heard.data() + std::size_t(f) * sound::FrameSamples;
        voice.next(said, sound::FrameSamples);
        const std::string payload = encoder.encode(said);
        EXPECT_FALSE(payload.empty());
        EXPECT_LE(payload.size(), sound::MaxPayloadBytes);
        trip.payloadBytes += payload.size();
        if (loseEvery > 0 && f % loseEvery == loseEvery - 1)
            decoder.conceal(heard);
        else
            EXPECT_TRUE(decoder.decode(payload, heard));
    }
    return trip;
}

} // namespace

TEST(SpeechCodecTest, SpeechComesThroughAtTheSpeechRate)
{
    for (int64_t userId : {1, 42, 100007}) {
        SCOPED_TRACE(userId);
        const Trip trip = roundTrip(userId, 0);
        const double kbits = trip.payloadBytes * 8.0 / 2.0 / 1000.0;
        EXPECT_GE(kbits, 12.0);
        EXPECT_LE(kbits, 36.0);
        // Opus delays its output by a few ms; the sound is the same after that.
        const SoundMatch match = bestMatch(trip.said, trip.heard, sound::FrameSamples);
        EXPECT_GE(match.correlation, 0.8) << "lag " << match.lag;
    }
}

TEST(SpeechCodecTest, ConcealedFramesKeepTheVoiceGoing)
{
    // Every 20th frame (5 %) lost.
    const Trip trip = roundTrip(7, 20);
    const SoundMatch match = bestMatch(trip.said, trip.heard, sound::FrameSamples);
    EXPECT_GE(match.correlation, 0.6);
    EXPECT_LE(longestDropoutMs(trip.said, trip.heard, match.lag), 20);
}

TEST(SpeechCodecTest, RefusesPayloadsThatAreNotOneFrame)
{
    SpeechEncoder encoder;
    std::vector<int16_t> frame(sound::FrameSamples, 1000);
    const std::string good = encoder.encode(frame.data());
    ASSERT_FALSE(good.empty());
    // An Opus packet of two 20 ms frames (code 1 in its first byte) holds 40 ms.
    std::string twoFrames = good;
    twoFrames[0] = static_cast<char>((twoFrames[0] & ~3) | 1);
    twoFrames += good.substr(1);
    const std::string cases[] = {"", std::string(sound::MaxPayloadBytes + 1, '\x10'), twoFrames};
    SpeechDecoder decoder;
    for (const std::string &payload : cases) {
        SCOPED_TRACE(payload.size());
        std::vector<int16_t> out(sound::FrameSamples, 5);
        EXPECT_FALSE(decoder.decode(payload, out.data()));
        EXPECT_EQ(out, std::vector<int16_t>(sound::FrameSamples, 0));
    }
    std::vector<int16_t> out(sound::FrameSamples);
    EXPECT_TRUE(decoder.decode(good, out.data()));
}
