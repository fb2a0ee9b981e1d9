#pragma once

#include "frameworks/libPramoxOSX/src/AudioPacket.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>

namespace pramox {

// The packets of one speaker between the line and the loudspeaker. It holds back as much sound
// as the line's jitter calls for (between MinDelayMs and MaxDelayMs), puts packets that overtook
// each other back in order, drops late and repeated ones, and says where a packet is missing so
// that the decoder can make the frame up. Times are milliseconds on the caller's clock.
//
// The delay it aims for covers the widest spread of the packets' transit over the last
// WindowMs: how much later than the quickest one a packet came, from its arrival and its
// time stamp. When the buffer runs dry in mid-speech (the next packet is late, not lost: none
// after it has come), it makes the frame up but keeps waiting for that packet, and plays on from
// it when it comes; the sound is then held longer, by as much as the packet was late, and
// frames are skipped one at a time once far more is held than the spread calls for.
// Not thread-safe: its owner locks.
class JitterBuffer
{
public:
    static constexpr int32_t MinDelayMs = 40;
    static constexpr int32_t MaxDelayMs = 200;
    // Frames made up after the last packet before the stream is taken as ended (a pause in
    // speech, a closed microphone): then silence, and the next packet starts a new stream.
    static constexpr int32_t ConcealFrames = 3;
    // A packet this many frames ahead of what plays starts the stream again (the speaker's
    // client restarted, or a long cut of the line).
    static constexpr int32_t ResyncFrames = 50;
    // How far back the spread of the packets' transit is looked at: long enough that a sender
    // that stalls again every few seconds (a machine starved of processor time) finds the buffer
    // still grown for it.
    static constexpr int32_t WindowMs = 10000;

    enum class Take {
        Silence, // nothing to play (not started, or the stream has ended)
        Play,    // payload holds the next packet's sound
        Conceal, // the next packet is missing: make its frame up
    };
    struct Out
    {
        Take take = Take::Silence;
        std::string payload{};
    };

    // Keeps a packet that arrived at arrivalMs; false for a late, repeated or malformed one.
    bool push(const AudioPacket &packet, int64_t arrivalMs);
    // The next 20 ms of this speaker, once per frame played; listenerBehind when the player is
    // late on its own beat (the machine held the listener's threads up), which tells whose delay
    // a dry run is.
    Out pop(bool listenerBehind = false);

    // How much sound the buffer aims to hold now, from the jitter seen so far.
    int32_t targetDelayMs() const;
    // How much sound the buffer holds (frames from the next to play to the newest, gaps counted).
    int32_t bufferedMs() const;
    bool playing() const { return m_playing; }

    struct Counts
    {
        uint64_t played = 0;
        uint64_t concealed = 0; // missing packets made up
        uint64_t late = 0;      // packets after their turn, and repeats
        uint64_t trimmed = 0;   // frames skipped to bring the delay back down
        uint64_t underruns = 0; // times the buffer ran dry before the stream's end
        // Of those, the times the listener was behind its own beat: its threads were held up,
        // not the packet on the line or at its sender.
        uint64_t listenerUnderruns = 0;
    };
    const Counts &counts() const { return m_counts; }

private:
    struct Held
    {
        uint32_t timestamp = 0;
        std::string payload{};
    };
    struct Transit
    {
        int64_t arrivalMs = 0;
        double delayMs = 0; // arrival less the time stamp, on the caller's clock
    };

    int64_t unwrap(uint32_t sequence) const;
    void restart();
    // Whether the packet held for the next turn continues the sound played last without a gap
    // in its time (a late packet of the same speech, not a new start after a mute).
    bool continuesPlayed() const;
    Out play(std::map<int64_t, Held>::iterator it);

    std::map<int64_t, Held> m_packets; // by unwrapped sequence
    bool m_started = false;            // a packet was seen (m_newest is valid)
    int64_t m_newest = 0;              // highest unwrapped sequence seen
    bool m_playing = false;
    int64_t m_next = 0;       // unwrapped sequence to play next
    bool m_resumable = false; // ran dry and stopped: m_next may still come and play on
    int32_t m_concealRun = 0;
    int64_t m_lastPlayed = 0; // sequence and time stamp of the last packet played
    uint32_t m_lastPlayedTimestamp = 0;

    // The quickest and the slowest transits within WindowMs of the newest arrival: each holds the
    // packets that no later packet beats (quicker, or slower), oldest first, so that its front
    // is the extreme of the window.
    std::deque<Transit> m_quickest;
    std::deque<Transit> m_slowest;
    int64_t m_newestStamp = 0; // the latest time stamp within the window, unwrapped

    Counts m_counts;
};

} // namespace pramox
