/*
 * Holds encodeAudioPacket and decodeAudioPacket to being exact inverses for payloads from one byte
 * to the maximum, and the decoder to refusing input that is not one whole packet.
 */
#include "frameworks/libPramoxOSX/src/AudioPacket.h"
#include "frameworks/libPramoxOSX/src/SpeechCodec.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

using namespace pramox;

TEST(AudioPacketTest, RoundTripsEveryField)
{
    // Extremes of the fields: a negative user id, the highest sequence number, payloads of 1 and
    // MaxPayloadBytes bytes. The second timestamp is its sequence times 960 wrapped to 32 bits:
    // 0xFFFFFFFF * 960 leaves 2^32 - 960, which is 0xFFFFFC40.
    const AudioPacket packets[] = {
        {1, 0, 0, std::string(1, 'x')},
        {-5, 0xFFFFFFFFu, 0xFFFFFC40u, std::string(sound::MaxPayloadBytes, '\xFF')},
        {0x7EFFFFFFFFFFFFFFLL, 77, 77 * 960, "speech"},
    };
    for (const AudioPacket &packet : packets) {
        SCOPED_TRACE(packet.sequence);
        const std::string bytes = encodeAudioPacket(packet);
        EXPECT_EQ(bytes.size(), AudioPacket::HeaderBytes + packet.payload.size());
        AudioPacket back;
        ASSERT_TRUE(decodeAudioPacket(bytes, back));
        EXPECT_EQ(back.userId, packet.userId);
        EXPECT_EQ(back.sequence, packet.sequence);
        EXPECT_EQ(back.timestamp, packet.timestamp);
        EXPECT_EQ(back.payload, packet.payload);
    }
}

TEST(AudioPacketTest, RefusesBytesThatAreNotExactlyOnePacket)
{
    const std::string good = encodeAudioPacket({9, 3, 2880, "abc"});
    std::string lyingLength = good;
    const uint32_t claimed = 1000;
    // The length follows the user id (8 bytes), sequence (4) and timestamp (4), hence offset 16.
    // It now claims 1000 bytes where 3 follow.
    std::memcpy(lyingLength.data() + 16, &claimed, sizeof claimed);
    const struct
    {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"nothing", ""},
        {"header only", good.substr(0, AudioPacket::HeaderBytes)},
        {"truncated payload", good.substr(0, good.size() - 1)},
        {"trailing byte", good + "z"},
        {"length beyond the bytes", lyingLength},
        {"empty payload", encodeAudioPacket({9, 3, 2880, ""})},
        {"oversized payload",
         encodeAudioPacket({9, 3, 2880, std::string(sound::MaxPayloadBytes + 1, 'p')})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        AudioPacket packet;
        EXPECT_FALSE(decodeAudioPacket(c.bytes, packet));
    }
}
