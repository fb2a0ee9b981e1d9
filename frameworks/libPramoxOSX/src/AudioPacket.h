#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pramox {

// One encoded 20 ms frame of one speaker on its way through the class: whose voice it is, its
// number in the speaker's stream, the time of its first sample (in samples at 48 kHz) and the
// encoded sound. The same fields make the message that carries it (AudioMessages.h).
struct AudioPacket
{
    int64_t userId = 0;
    uint32_t sequence = 0;
    uint32_t timestamp = 0;
    std::string payload{};
    void fields(auto &v) { v(userId, sequence, timestamp, payload); }

    // Bytes of the wire form before the payload: user, sequence, timestamp, payload length.
    static constexpr std::size_t HeaderBytes = 8 + 4 + 4 + 4;

    // Whether the payload could be one encoded frame: not empty, not oversized.
    bool wellFormed() const;
};

// The packet's wire form (its fields in order, little-endian).
std::string encodeAudioPacket(const AudioPacket &packet);
// Reads a packet from exactly its wire form: false for truncated or trailing bytes, an empty
// payload or one larger than an encoded frame can be.
bool decodeAudioPacket(std::string_view bytes, AudioPacket &packet);

} // namespace pramox
