#include "frameworks/libPramoxOSX/src/AudioArea.h"
#include "frameworks/libPramoxOSX/src/EventQueue.h"
#include "frameworks/libPramoxOSX/src/SpeechCodec.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace pramox;

namespace {

// A member's end of the relay: the sound it was handed.
struct SoundCatcher : FrameReceiver
{
    void receive(const RoutedFrame &) override {}
    void receiveAudio(const AudioPacket &packet) override { heard.push_back(packet); }
    std::vector<AudioPacket> heard;
};

// A class of three: the speaker 1 and listeners 2 and 3, on a clock the test moves.
struct AudioClass
{
    int64_t nowMs = 1000;
    RoomCore core{7, [] { return int64_t(0); }};
    AudioArea area{[this] { return nowMs; }};
    std::vector<std::shared_ptr<SoundCatcher>> catchers;

    AudioClass()
    {
        for (int64_t id : {1, 2, 3}) {
            auto catcher = std::make_shared<SoundCatcher>();
            Member member;
            member.connection = id;
            member.queue = std::make_shared<EventQueue>();
            member.frames = catcher;
            member.user.m_userId = id;
            member.user.m_status = UserStatus::MicrophoneOpen;
            core.add(std::move(member));
            catchers.push_back(catcher);
        }
    }
    Member &speaker() { return *core.member(1); }
    std::size_t heardBy(int64_t id) const { return catchers[std::size_t(id - 1)]->heard.size(); }
};

AudioPacket packetOf(int64_t userId, uint32_t sequence)
{
    return {userId, sequence, sequence * uint32_t(sound::FrameSamples), "opus"};
}

} // namespace

TEST(AudioAreaTest, PassesASpeakersSoundToEveryoneElseAsItCame)
{
    AudioClass c;
    const AudioPacket packet = packetOf(1, 4);
    ASSERT_TRUE(c.area.relay(c.core, c.speaker(), packet));
    EXPECT_EQ(c.heardBy(1), 0u);
    ASSERT_EQ(c.heardBy(2), 1u);
    ASSERT_EQ(c.heardBy(3), 1u);
    EXPECT_EQ(c.catchers[1]->heard[0].payload, "opus");
    EXPECT_EQ(c.catchers[1]->heard[0].sequence, 4u);
    EXPECT_EQ(c.area.dropped().total(), 0u);
}

TEST(AudioAreaTest, DropsWhatMayNotBeHeardAndCountsWhy)
{
    const struct
    {
        const char *what;
        AudioPacket packet;
        bool micOpen;
        uint64_t AudioArea::Dropped::*counter;
    } cases[] = {
        {"empty payload", {1, 0, 0, ""}, true, &AudioArea::Dropped::malformed},
        {"oversized payload",
         {1, 0, 0, std::string(sound::MaxPayloadBytes + 1, 'x')},
         true,
         &AudioArea::Dropped::oversized},
        {"in another user's name", packetOf(2, 0), true, &AudioArea::Dropped::forged},
        {"from a closed microphone", packetOf(1, 0), false, &AudioArea::Dropped::closedMicrophone},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        AudioClass c;
        if (!k.micOpen)
            c.speaker().user.m_status &= ~UserStatus::MicrophoneOpen;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(c.area.relay(c.core, c.speaker(), k.packet));
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("dropped 1 audio packets"), std::string::npos) << log;
        EXPECT_EQ(c.heardBy(2) + c.heardBy(3), 0u);
        EXPECT_EQ(c.area.dropped().*k.counter, 1u);
        EXPECT_EQ(c.area.dropped().total(), 1u);
        // The class goes on: the next good packet passes.
        c.speaker().user.m_status |= UserStatus::MicrophoneOpen;
        EXPECT_TRUE(c.area.relay(c.core, c.speaker(), packetOf(1, 1)));
    }
}

TEST(AudioAreaTest, ASpeakerAtItsRateIsHeardAFloodIsCut)
{
    AudioClass c;
    // Ten seconds at 50 frames a second, with bursts of five after small stalls.
    int passed = 0;
    for (uint32_t s = 0; s < 500; ++s) {
        c.nowMs = 1000 + (s / 5) * 100;
        passed += c.area.relay(c.core, c.speaker(), packetOf(1, s));
    }
    EXPECT_EQ(passed, 500);

    // A service held up for three seconds reads the speaker's paced packets all at once: every
    // one is passed on.
    c.nowMs += 3000;
    for (uint32_t s = 500; s < 650; ++s)
        passed += c.area.relay(c.core, c.speaker(), packetOf(1, s));
    EXPECT_EQ(passed, 650);

    // Then 1000 packets within one millisecond: no more than a burst gets through.
    testing::internal::CaptureStderr();
    c.nowMs += 1000;
    int flooded = 0;
    for (uint32_t s = 650; s < 1650; ++s)
        flooded += c.area.relay(c.core, c.speaker(), packetOf(1, s));
    EXPECT_LE(flooded, int(AudioArea::BurstPackets));
    EXPECT_EQ(c.area.dropped().flooding, uint64_t(1000 - flooded));
    // One log line for the lot.
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;

    // A second later the speaker is heard again.
    c.nowMs += 1000;
    EXPECT_TRUE(c.area.relay(c.core, c.speaker(), packetOf(1, 1650)));
}
