#pragma once

#include "frameworks/libPramoxOSX/src/AudioPacket.h"
#include "frameworks/libPramoxOSX/src/JitterBuffer.h"
#include "frameworks/libPramoxOSX/src/SpeechCodec.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace pramox {

// Everything this client hears: one stream per speaker (its jitter buffer and decoder), mixed
// into one frame every 20 ms at the speaker's volume, or silence while the speaker is muted.
// Packets come in on the line's thread, frames go out on the playing thread, settings come from
// the heart beat: every call takes the mixer's lock.
class AudioMixer
{
public:
    using Frame = std::array<int16_t, sound::FrameSamples>;

    // What one mixed frame held: the level (0-100) of each speaker's decoded sound, and the
    // loudest of them as the loudspeaker plays it (after volume and mute).
    struct Levels
    {
        std::vector<std::pair<int64_t, uint16_t>> users;
        uint16_t loudest = 0;
    };

    // Keeps a speaker's packet that arrived at arrivalMs (the caller's clock); false when its
    // stream refused it (late, repeated, malformed).
    bool push(const AudioPacket &packet, int64_t arrivalMs);
    // The next 20 ms of the class, mixed, into out; the levels of what was mixed. listenerBehind:
    // the player is late on its own beat (see JitterBuffer::pop).
    Levels mix(Frame &out, bool listenerBehind = false);
    // Forgets a speaker (left the class, microphone closed): its held sound is not played.
    void forget(int64_t userId);
    void clear();

    void setVolume(uint16_t volume);
    void setMuted(bool muted);

    // Counts over every speaker since the mixer was made.
    JitterBuffer::Counts counts() const;
    // The same for each speaker heard.
    std::map<int64_t, JitterBuffer::Counts> countsBySpeaker() const;
    std::size_t speakers() const;

private:
    struct Stream
    {
        JitterBuffer buffer;
        SpeechDecoder decoder;
        int32_t silentFrames = 0;
    };
    // A stream silent this long (2 s) is dropped; its speaker's next packet makes a new one.
    static constexpr int32_t IdleFrames = 100;

    mutable std::mutex m_mutex;
    std::map<int64_t, std::unique_ptr<Stream>> m_streams;
    std::map<int64_t, JitterBuffer::Counts> m_gone; // counts of the streams dropped, by speaker
    uint16_t m_volume = 100;
    bool m_muted = false;
};

} // namespace pramox
