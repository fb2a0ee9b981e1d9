#include "frameworks/libPramoxOSX/src/JitterBuffer.h"
#include "frameworks/libPramoxOSX/src/SpeechCodec.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace pramox;

namespace {

AudioPacket packet(uint32_t sequence)
{
    return {3, sequence, sequence * uint32_t(sound::FrameSamples), "p" + std::to_string(sequence)};
}

// What the buffer gives out, one letter per frame: '.' silence, 'c' made up, else the packet's
// sequence as its payload's last digit.
char letter(const JitterBuffer::Out &out)
{
    switch (out.take) {
    case JitterBuffer::Take::Silence:
        return '.';
    case JitterBuffer::Take::Conceal:
        return 'c';
    case JitterBuffer::Take::Play:
        return out.payload.back();
    }
    return '?';
}

// One packet arrives every 20 ms, in the order given, and one frame plays every 20 ms, until the
// buffer has given out nothing for a while.
std::string playOut(const std::vector<uint32_t> &order, uint32_t first = 0)
{
    JitterBuffer buffer;
    std::string out;
    for (std::size_t tick = 0; tick < order.size() + 6; ++tick) {
        if (tick < order.size()) {
            EXPECT_TRUE(buffer.push(packet(first + order[tick]), int64_t(tick) * sound::FrameMs));
        }
        out += letter(buffer.pop());
    }
    return out;
}

} // namespace

TEST(JitterBufferTest, PlaysInSequenceOrderAndMakesUpWhatIsMissing)
{
    const struct
    {
        const char *what;
        std::vector<uint32_t> order;
        uint32_t first;
        const char *played;
    } cases[] = {
        // The first frame waits for the buffer's 40 ms; after the last packet the stream is
        // made up for three frames, then silent.
        {"in order", {0, 1, 2, 3, 4}, 0, ".01234ccc.."},
        // The second packet came 40 ms before the first: that spread holds one frame more.
        {"overtaken", {1, 0, 3, 2, 4}, 0, "..01234ccc."},
        {"one lost", {0, 1, 3, 4, 5}, 0, ".01c345ccc."},
        {"two lost", {0, 1, 4, 5}, 0, ".01cc45ccc"},
        // The sequence wraps round past its largest value (…94, …95, 0, 1) and the order holds.
        {"wrapping", {0, 1, 2, 3}, 0xFFFFFFFEu, ".4501ccc.."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(playOut(c.order, c.first), c.played);
    }
}

TEST(JitterBufferTest, WaitsForItsDelayBeforePlaying)
{
    JitterBuffer buffer;
    EXPECT_EQ(buffer.targetDelayMs(), JitterBuffer::MinDelayMs);
    ASSERT_TRUE(buffer.push(packet(0), 0));
    EXPECT_EQ(letter(buffer.pop()), '.');
    EXPECT_FALSE(buffer.playing());
    ASSERT_TRUE(buffer.push(packet(1), 20));
    EXPECT_EQ(buffer.bufferedMs(), 40);
    EXPECT_EQ(letter(buffer.pop()), '0');
    EXPECT_TRUE(buffer.playing());
}

TEST(JitterBufferTest, DropsLateAndRepeatedPackets)
{
    JitterBuffer buffer;
    ASSERT_TRUE(buffer.push(packet(0), 0));
    ASSERT_TRUE(buffer.push(packet(1), 20));
    EXPECT_FALSE(buffer.push(packet(1), 21)); // a repeat
    EXPECT_EQ(letter(buffer.pop()), '0');
    EXPECT_EQ(letter(buffer.pop()), '1');
    EXPECT_FALSE(buffer.push(packet(0), 60)); // after its turn
    EXPECT_FALSE(buffer.push({3, 2, 0, ""}, 60));
    EXPECT_EQ(buffer.counts().late, 2u);
    EXPECT_EQ(buffer.counts().played, 2u);
}

TEST(JitterBufferTest, DelayFollowsTheJitterWithinItsBounds)
{
    // Packets come in pairs: one late by spread ms, the next on time. More spread, more delay,
    // never beyond the bounds.
    const struct
    {
        int spreadMs;
        int32_t least;
        int32_t most;
    } cases[] = {
        {0, 40, 40},
        {30, 60, 140},
        {400, 200, 200},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.spreadMs);
        JitterBuffer buffer;
        for (uint32_t s = 0; s < 200; ++s) {
            const int64_t due = int64_t(s) * sound::FrameMs;
            buffer.push(packet(s), s % 2 ? due + c.spreadMs : due);
            buffer.pop();
        }
        EXPECT_GE(buffer.targetDelayMs(), c.least);
        EXPECT_LE(buffer.targetDelayMs(), c.most);
    }
}

TEST(JitterBufferTest, SkipsFramesWhenFarMoreIsHeldThanNeeded)
{
    // A stall of the line: 20 packets arrive at once after play began. The delay comes back
    // down instead of staying 400 ms behind.
    JitterBuffer buffer;
    buffer.push(packet(0), 0);
    buffer.push(packet(1), 20);
    buffer.pop();
    for (uint32_t s = 2; s < 22; ++s)
        buffer.push(packet(s), 440);
    for (int i = 0; i < 10; ++i)
        buffer.pop();
    EXPECT_LE(buffer.bufferedMs(), buffer.targetDelayMs() + 60);
    EXPECT_GT(buffer.counts().trimmed, 0u);
}

TEST(JitterBufferTest, APacketFarAheadStartsTheStreamAgain)
{
    JitterBuffer buffer;
    buffer.push(packet(0), 0);
    buffer.push(packet(1), 20);
    buffer.pop();
    // The speaker's client started again with a new count.
    ASSERT_TRUE(buffer.push(packet(5000), 40));
    EXPECT_FALSE(buffer.playing());
    ASSERT_TRUE(buffer.push(packet(5001), 60));
    const JitterBuffer::Out out = buffer.pop();
    EXPECT_EQ(out.take, JitterBuffer::Take::Play);
    EXPECT_EQ(out.payload, "p5000");
}

TEST(JitterBufferTest, ALatePacketIsWaitedForAndThePlayHoldsItsSound)
{
    // Packets 2 and 3 are held up on the line for 100 ms and come together with 4. The buffer
    // makes up frames while it waits, then plays every packet, later by what it waited.
    JitterBuffer buffer;
    std::string out;
    const std::vector<std::pair<uint32_t, int64_t>> arrivals
        = {{0, 0}, {1, 20}, {2, 140}, {3, 140}, {4, 140}, {5, 160}, {6, 180}, {7, 200}};
    std::size_t next = 0;
    for (int64_t now = 20; now <= 300; now += sound::FrameMs) {
        for (; next < arrivals.size() && arrivals[next].second <= now; ++next)
            buffer.push(packet(arrivals[next].first), arrivals[next].second);
        out += letter(buffer.pop());
    }
    EXPECT_EQ(out, "01ccc.234567ccc");
    EXPECT_EQ(buffer.counts().late, 0u);
    EXPECT_EQ(buffer.counts().underruns, 2u); // the wait, and the end
    // The wait showed 100 ms of spread: the buffer now aims to hold that much more.
    EXPECT_EQ(buffer.targetDelayMs(), 120);
}

TEST(JitterBufferTest, ADryRunWhileTheListenerIsBehindItsBeatIsTheListeners)
{
    // Packet 2 is missing when the listener, held up, plays its frame late; 3 is still to come.
    JitterBuffer buffer;
    for (uint32_t s = 0; s < 2; ++s)
        buffer.push(packet(s), 20 * s);
    std::string out;
    out += letter(buffer.pop());
    out += letter(buffer.pop(true));
    out += letter(buffer.pop(true));
    EXPECT_EQ(out, "01c");
    EXPECT_EQ(buffer.counts().underruns, 1u);
    EXPECT_EQ(buffer.counts().listenerUnderruns, 1u);
}

TEST(JitterBufferTest, SpeechAfterAPauseWaitsForTheDelayAgain)
{
    // The speaker muted after packet 1: its next packet has the next number but a time 1 s on,
    // so it starts the stream again after the buffer's delay instead of playing on at once.
    JitterBuffer buffer;
    buffer.push(packet(0), 0);
    buffer.push(packet(1), 20);
    std::string out;
    for (int i = 0; i < 6; ++i)
        out += letter(buffer.pop());
    EXPECT_EQ(out, "01ccc.");
    const uint32_t later = 50 * uint32_t(sound::FrameSamples);
    ASSERT_TRUE(buffer.push({3, 2, later, "p2"}, 1000));
    EXPECT_EQ(letter(buffer.pop()), '.');
    ASSERT_TRUE(buffer.push({3, 3, later + uint32_t(sound::FrameSamples), "p3"}, 1020));
    EXPECT_EQ(letter(buffer.pop()), '2');
    EXPECT_EQ(letter(buffer.pop()), '3');
}

TEST(JitterBufferTest, ASecondsWorthArrivingAtOnceIsSkippedToTheNewestAtOnce)
{
    // The speaker's client stalled for a second and then sent what it had captured meanwhile.
    JitterBuffer buffer;
    buffer.push(packet(0), 0);
    buffer.push(packet(1), 20);
    ASSERT_EQ(letter(buffer.pop()), '0');
    for (uint32_t s = 2; s < 52; ++s)
        buffer.push(packet(s), 1040);
    const JitterBuffer::Out out = buffer.pop();
    ASSERT_EQ(out.take, JitterBuffer::Take::Play);
    // The arrivals spread over a second: play goes on with the newest 200 ms, the buffer's most
    // (packets 42 to 51).
    EXPECT_EQ(out.payload, "p42");
    EXPECT_LE(buffer.bufferedMs(), JitterBuffer::MaxDelayMs);
    EXPECT_EQ(buffer.counts().trimmed + buffer.counts().played + buffer.bufferedMs() / 20, 52u);
}

TEST(JitterBufferTest, ASenderThatStallsAgainAndAgainIsRiddenOutOnceTheBufferHasGrown)
{
    // A sender starved of its processor: a frame is due every 20 ms, but every periodMs nothing
    // leaves it for stallMs, and then everything held back arrives at once, the last two
    // swapped; one packet in each period is lost on the line. The listener plays a frame every
    // 20 ms, half a frame off the sender's beat. The first stall may run the buffer dry; then
    // it holds enough for the stall (within its bounds), and no later stall runs it dry.
    const struct
    {
        int stallMs;
        int periodMs;
    } cases[] = {
        {100, 1000},
        {160, 1500},
        {160, 5000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.stallMs << " ms every " << c.periodMs << " ms");
        JitterBuffer buffer;
        std::vector<std::pair<int64_t, uint32_t>> arrivals; // (ms, sequence)
        for (uint32_t s = 0; s < 3000; ++s) {
            const int64_t sent = int64_t(s) * sound::FrameMs;
            const int64_t inPeriod = sent % c.periodMs;
            if (inPeriod == 200)
                continue; // lost
            // Frames due during a stall leave when it ends.
            const bool held = sent >= c.periodMs && inPeriod >= 300 && inPeriod < 300 + c.stallMs;
            arrivals.emplace_back(held ? sent - inPeriod + 300 + c.stallMs : sent, s);
        }
        std::stable_sort(arrivals.begin(), arrivals.end(), [](const auto &a, const auto &b) {
            return a.first < b.first;
        });
        for (std::size_t i = 1; i < arrivals.size(); ++i) {
            // The last two of a burst overtook each other.
            if (arrivals[i].first == arrivals[i - 1].first
                && (i + 1 == arrivals.size() || arrivals[i + 1].first != arrivals[i].first))
                std::swap(arrivals[i].second, arrivals[i - 1].second);
        }
        std::size_t next = 0;
        uint64_t afterFirstStall = 0;
        for (int64_t now = 0; now < int64_t(arrivals.size()) * sound::FrameMs; ++now) {
            while (next < arrivals.size() && arrivals[next].first <= now) {
                buffer.push(packet(arrivals[next].second), now);
                ++next;
            }
            if (now % sound::FrameMs == sound::FrameMs / 2)
                buffer.pop();
            if (now == c.periodMs + 300 + c.stallMs + 100) {
                afterFirstStall = buffer.counts().underruns;
                EXPECT_GE(buffer.targetDelayMs(), c.stallMs);
                EXPECT_LE(buffer.targetDelayMs(), JitterBuffer::MaxDelayMs);
            }
        }
        EXPECT_LE(afterFirstStall, 1u);
        EXPECT_EQ(buffer.counts().underruns, afterFirstStall);
        EXPECT_GE(buffer.counts().concealed, uint64_t(3000 * sound::FrameMs / c.periodMs) - 1);
    }
}
