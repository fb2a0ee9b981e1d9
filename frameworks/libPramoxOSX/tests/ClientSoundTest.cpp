#include "frameworks/libPramoxOSX/src/ClientSound.h"
#include "frameworks/libPramoxOSX/src/SoundLevel.h"
#include "frameworks/libPramoxOSX/src/SpeechCodec.h"
#include "frameworks/libPramoxOSX/src/TestTone.h"
#include "testsupport/TestWait.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

// The speaker of a class in which nobody speaks: what the playing thread does while there is
// nothing to play, and how a voice starts on it.

using namespace pramox;

namespace {

// A sound server's devices as the test sees them: a speaker that counts the frames written to
// it and the loud ones among them, and a quiet microphone whose reads are the test's clock. Both
// take or give a frame every 2 ms.
class Desk : public SoundDeviceOpener
{
public:
    std::unique_ptr<SoundSource> microphone(const std::string &) override
    {
        return std::make_unique<Microphone>(*this);
    }
    std::unique_ptr<SoundSink> speaker(const std::string &) override
    {
        ++speakersOpened;
        return std::make_unique<Speaker>(*this);
    }

    std::atomic<int> speakersOpened{0};
    std::atomic<int> written{0};
    std::atomic<int> loud{0};
    std::atomic<int> read{0};

    // Waits until the microphone has given that many more frames.
    bool microphoneFrames(int more)
    {
        const int until = read + more;
        return TestWait::until([&] { return read >= until; });
    }

private:
    struct Microphone : SoundSource
    {
        explicit Microphone(Desk &desk)
            : desk(desk)
        {}
        bool read(int16_t *frame) override
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            std::fill_n(frame, sound::FrameSamples, int16_t(0));
            ++desk.read;
            return true;
        }
        Desk &desk;
    };
    struct Speaker : SoundSink
    {
        explicit Speaker(Desk &desk)
            : desk(desk)
        {}
        bool write(const int16_t *frame) override
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            ++desk.written;
            if (soundLevel(frame, sound::FrameSamples) > 30)
                ++desk.loud;
            return true;
        }
        Desk &desk;
    };
};

// A speaker's first words: that many packets of a loud tone, numbered from the start.
std::vector<AudioPacket> firstWords(int64_t userId, int count)
{
    const std::vector<int16_t> tone
        = makeTestTone({.durationMs = count * sound::FrameMs, .amplitude = 12000});
    SpeechEncoder encoder;
    std::vector<AudioPacket> packets;
    for (int n = 0; n < count; ++n)
        packets.push_back({userId,
                           uint32_t(n),
                           uint32_t(n * sound::FrameSamples),
                           encoder.encode(tone.data() + n * sound::FrameSamples)});
    return packets;
}

} // namespace

TEST(ClientSoundTest, TheSpeakerWritesNothingWhileNobodySpeaksAndPlaysTheFirstWordsWhole)
{
    auto desk = std::make_shared<Desk>();
    ClientSound sound;
    sound.setRealDevices([] { return true; });
    sound.setDeviceOpener(desk);
    sound.openSpeaker(true);
    sound.openMicrophone(true);
    ASSERT_TRUE(TestWait::until([&] { return desk->speakersOpened == 1; }));

    // A quiet class: 100 frames of the microphone's time pass without a frame on the speaker.
    const int quietWrites = desk->written;
    ASSERT_TRUE(desk->microphoneFrames(100));
    EXPECT_EQ(desk->written, quietWrites);
    EXPECT_TRUE(sound.speakerResting());

    // A speaker's first words come at once, as after a stall of the line: every packet plays,
    // the first one included, and its level is measured.
    constexpr int Words = 8;
    for (const AudioPacket &packet : firstWords(9, Words))
        sound.receive(packet);
    ASSERT_TRUE(TestWait::until([&] { return sound.mixer().counts().played == Words; }));
    EXPECT_TRUE(TestWait::until([&] { return desk->loud >= Words; }));
    EXPECT_GT(sound.takeSpeakerLevels().users[9], 30);

    // The speaker falls quiet: once the mixer has let it go, the speaker rests again.
    ASSERT_TRUE(TestWait::until([&] { return sound.speakerResting(); }));
    const int afterWords = desk->written;
    sound.takeSpeakerLevels();
    ASSERT_TRUE(desk->microphoneFrames(100));
    EXPECT_EQ(desk->written, afterWords);
    const ClientSound::SpeakerLevels resting = sound.takeSpeakerLevels();
    EXPECT_EQ(resting.loudest, 0);
    EXPECT_TRUE(resting.users.empty());
    sound.stop();
}
