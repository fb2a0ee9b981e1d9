#include "frameworks/libPramoxOSX/src/ClientSound.h"
#include "frameworks/libPramoxOSX/src/PulseDevices.h"
#include "frameworks/libPramoxOSX/src/SoundLevel.h"
#include "frameworks/libPramoxOSX/src/SpeechCodec.h"
#include "frameworks/libPramoxOSX/src/SpeechSignal.h"
#include "frameworks/libPramoxOSX/tests/TestSoundServer.h"
#include "testsupport/TestWait.h"

#include <QStandardPaths>

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

// The class's sound on a sound server the test starts: two null sinks ("roomA", "roomB", each
// with a monitor source that hears what it plays) and a microphone fed with a voice from a pipe
// ("voice"). The sound plays on, and captures from, the device chosen, also after a change.

using namespace pramox;
using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

// Listens to what a sink plays through its monitor: the loudest level of the last frames read.
class Monitor
{
public:
    explicit Monitor(const std::string &sink)
        : m_source(PulseMicrophone::open(sink + ".monitor"))
    {
        if (!m_source)
            return;
        m_thread = std::jthread([this](std::stop_token stop) {
            std::array<int16_t, sound::FrameSamples> frame;
            while (!stop.stop_requested() && m_source->read(frame.data())) {
                const uint16_t level = soundLevel(frame.data(), frame.size());
                uint16_t peak = m_peak.load();
                while (level > peak && !m_peak.compare_exchange_weak(peak, level)) {
                }
                ++m_frames;
            }
        });
    }
    bool valid() const { return m_source != nullptr; }
    // The loudest level since the last call, once a frame has come since then; -1 until then.
    int take()
    {
        if (m_frames.exchange(0) == 0)
            return -1;
        return m_peak.exchange(0);
    }

private:
    std::unique_ptr<PulseMicrophone> m_source;
    std::atomic<uint16_t> m_peak{0};
    std::atomic<int> m_frames{0};
    std::jthread m_thread; // last: stops before the source goes
};

// Waits until a level above 0 comes (heard), or ten frames in a row at 0 (quiet).
bool heard(Monitor &monitor)
{
    return TestWait::until([&] { return monitor.take() > 0; });
}
bool quiet(const std::function<int()> &take)
{
    int silent = 0;
    return TestWait::until([&] {
        const int level = take();
        if (level > 0)
            silent = 0;
        else if (level == 0)
            ++silent;
        return silent >= 10;
    });
}

struct SoundServerTest : ::testing::Test
{
    TestSoundServer server;
    void SetUp() override
    {
        if (!TestSoundServer::available())
            GTEST_SKIP() << "no pulseaudio on this machine";
        ASSERT_TRUE(server.start({"roomA", "roomB"}, true));
    }
};

} // namespace

TEST_F(SoundServerTest, ThePlayedSoundGoesToTheChosenSpeakerAndFollowsAChange)
{
    Monitor roomA("roomA");
    Monitor roomB("roomB");
    ASSERT_TRUE(roomA.valid() && roomB.valid());
    auto choice = std::make_shared<SoundDeviceChoice>();
    choice->choose(SoundDeviceChoice::Speaker, "roomB");
    ClientSound sound;
    sound.setRealDevices([] { return true; });
    sound.setDeviceChoice(choice);
    sound.openSpeaker(true);

    // A speaker's voice comes over the line, a packet every 20 ms.
    std::jthread line([&sound](std::stop_token stop) {
        SpeechSignal voice(9);
        SpeechEncoder encoder;
        std::array<int16_t, sound::FrameSamples> frame;
        auto due = Clock::now();
        for (uint32_t n = 0; !stop.stop_requested(); ++n) {
            voice.next(frame.data(), frame.size());
            sound.receive(
                AudioPacket{9, n, n * uint32_t(sound::FrameSamples), encoder.encode(frame.data())});
            due += std::chrono::milliseconds(sound::FrameMs);
            std::this_thread::sleep_until(due);
        }
    });

    ASSERT_TRUE(heard(roomB));
    EXPECT_TRUE(quiet([&] { return roomA.take(); }));

    choice->choose(SoundDeviceChoice::Speaker, "roomA");
    ASSERT_TRUE(heard(roomA));
    EXPECT_TRUE(quiet([&] { return roomB.take(); }));
    line.request_stop();
    line.join();
    sound.stop();
}

TEST_F(SoundServerTest, TheMicrophoneCapturesFromTheChosenSourceAndFollowsAChange)
{
    server.startVoice();
    auto choice = std::make_shared<SoundDeviceChoice>();
    choice->choose(SoundDeviceChoice::Microphone, "voice");
    ClientSound sound;
    sound.setRealDevices([] { return true; });
    sound.setDeviceChoice(choice);
    sound.openMicrophone(true);
    ASSERT_TRUE(TestWait::until([&] { return sound.takeMicLevel() > 0; }));

    // A silent source: nothing plays on roomA.
    choice->choose(SoundDeviceChoice::Microphone, "roomA.monitor");
    EXPECT_TRUE(quiet([&] { return int(sound.takeMicLevel()); }));
    choice->choose(SoundDeviceChoice::Microphone, "voice");
    EXPECT_TRUE(TestWait::until([&] { return sound.takeMicLevel() > 0; }));
    sound.stop();
}
