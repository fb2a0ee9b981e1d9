#include "frameworks/libPramoxOSX/src/DeviceManager.h"
#include "frameworks/libPramoxOSX/src/TestTone.h"

#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

using namespace pramox;

namespace {

// Rising zero crossings: one per period of a sine that starts at 0.
int periods(const std::vector<int16_t> &samples)
{
    int n = 0;
    for (size_t i = 1; i < samples.size(); ++i)
        n += samples[i - 1] < 0 && samples[i] >= 0;
    return n;
}

} // namespace

TEST(TestToneTest, HasTheAskedLengthFrequencyAndAmplitude)
{
    const ToneShape shapes[] = {
        {48000, 440.0, 1000, 16384},
        {16000, 1000.0, 250, 32767},
        {44100, 300.0, 100, 1000},
    };
    for (const ToneShape &shape : shapes) {
        SCOPED_TRACE(shape.frequency);
        const std::vector<int16_t> tone = makeTestTone(shape);
        ASSERT_EQ(tone.size(), size_t(shape.sampleRate) * shape.durationMs / 1000);
        const int expectedPeriods = static_cast<int>(shape.frequency * shape.durationMs / 1000);
        EXPECT_NEAR(periods(tone), expectedPeriods, 1);
        int peak = 0;
        for (int16_t s : tone)
            peak = std::max(peak, std::abs(int(s)));
        EXPECT_LE(peak, shape.amplitude);
        // The sample nearest the crest is within one sampling step of it.
        EXPECT_GE(peak, shape.amplitude * std::cos(M_PI * shape.frequency / shape.sampleRate) - 1);
    }
}

TEST(TestToneTest, DefaultToneRepeatsWithoutAJump)
{
    const std::vector<int16_t> tone = makeTestTone(ToneShape{});
    ASSERT_FALSE(tone.empty());
    // Whole periods: the sample after the last is the first again.
    const double step = 2 * M_PI * 440.0 / 48000;
    EXPECT_EQ(tone.front(), 0);
    EXPECT_NEAR(16384 * std::sin(step * double(tone.size())), 0, 1);
}

TEST(TestToneTest, ShapesWithoutSoundGiveNoSamples)
{
    const ToneShape shapes[] = {{0, 440, 1000, 100}, {48000, 0, 1000, 100}, {48000, 440, 0, 100}};
    for (const ToneShape &shape : shapes)
        EXPECT_TRUE(makeTestTone(shape).empty());
}

TEST(TestToneTest, PeakLevelIsAPercentOfFullScale)
{
    const struct
    {
        std::vector<int16_t> samples;
        uint16_t level;
    } cases[] = {{{}, 0},
                 {{0, 0}, 0},
                 {{16384, -3}, 50},
                 {{3, -32767}, 100},
                 {{-32768}, 100},
                 {{327}, 1},
                 {{163}, 0},
                 {{16377}, 50}};
    for (const auto &c : cases)
        EXPECT_EQ(peakLevel(c.samples.data(), c.samples.size()), c.level);
}

TEST(TestToneTest, SyntheticMicrophoneRisesAndFalls)
{
    std::vector<uint16_t> levels;
    for (uint64_t tick = 0; tick < 20; ++tick)
        levels.push_back(syntheticMicLevel(tick));
    EXPECT_EQ(levels, (std::vector<uint16_t>{10,  20, 30, 40, 50, 60, 70, 80, 90, 100,
                                             100, 90, 80, 70, 60, 50, 40, 30, 20, 10}));
    EXPECT_EQ(syntheticMicLevel(20), syntheticMicLevel(0));
    EXPECT_EQ(syntheticMicLevel(1000 * 20 + 9), 100);
}

TEST(TestToneTest, SpeakerTestPlaysAReadableFileElseTheTone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto write = [&](const std::string &name, const std::string &bytes) {
        const std::string path = dir.path().toStdString() + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    };
    const std::string sound = write("sound.pcm", std::string("\x01\x00\xff\x7f\x00\x80", 6));
    EXPECT_EQ(speakerTestSamples(sound.c_str()), (std::vector<int16_t>{1, 32767, -32768}));

    const std::vector<int16_t> tone = makeTestTone(ToneShape{});
    const std::string empty = write("empty.pcm", "");
    const std::string missing = dir.path().toStdString() + "/missing.pcm";
    for (const char *path :
         {empty.c_str(), missing.c_str(), "", static_cast<const char *>(nullptr)})
        EXPECT_EQ(speakerTestSamples(path), tone) << (path ? path : "null");
}
