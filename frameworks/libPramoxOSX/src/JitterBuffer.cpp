#include "frameworks/libPramoxOSX/src/JitterBuffer.h"

#include "frameworks/libPramoxOSX/src/SpeechCodec.h"

#include <algorithm>
#include <cmath>

namespace pramox {

namespace {
constexpr int32_t FrameMs = sound::FrameMs;
constexpr int32_t SamplesPerMs = sound::SampleRate / 1000;
} // namespace

int64_t JitterBuffer::unwrap(uint32_t sequence) const
{
    if (!m_started)
        return sequence;
    return m_newest + int32_t(sequence - uint32_t(m_newest));
}

void JitterBuffer::restart()
{
    m_packets.clear();
    m_playing = false;
    m_resumable = false;
    m_started = false;
    m_quickest.clear();
    m_slowest.clear();
}

bool JitterBuffer::push(const AudioPacket &packet, int64_t arrivalMs)
{
    if (!packet.wellFormed())
        return false;
    int64_t key = unwrap(packet.sequence);
    const bool placed = m_playing || m_resumable;
    const bool jumped
        = m_started
          && (key > (placed ? m_next : m_newest) + ResyncFrames || key < m_newest - ResyncFrames);
    if (jumped) {
        // A new stream: forget the old one and its place.
        restart();
        key = packet.sequence;
    }
    if ((placed && !jumped && key < m_next) || m_packets.contains(key)) {
        ++m_counts.late;
        return false;
    }

    // The transit of this packet, up to a constant: its arrival less its time stamp, the stamps
    // unwrapped around the newest one so far.
    const bool first = m_quickest.empty();
    const int64_t stamp = first
                              ? int64_t(packet.timestamp)
                              : m_newestStamp + int32_t(packet.timestamp - uint32_t(m_newestStamp));
    m_newestStamp = first ? stamp : std::max(m_newestStamp, stamp);
    const Transit transit{arrivalMs, double(arrivalMs) - double(stamp) / SamplesPerMs};
    while (!m_quickest.empty() && m_quickest.back().delayMs >= transit.delayMs)
        m_quickest.pop_back();
    m_quickest.push_back(transit);
    while (!m_slowest.empty() && m_slowest.back().delayMs <= transit.delayMs)
        m_slowest.pop_back();
    m_slowest.push_back(transit);
    for (std::deque<Transit> *extremes : {&m_quickest, &m_slowest}) {
        while (extremes->front().arrivalMs < arrivalMs - WindowMs)
            extremes->pop_front();
    }

    m_packets.emplace(key, Held{packet.timestamp, packet.payload});
    // Nobody plays (the stream waits for its start, or the player stalled): hold no more than a
    // second's worth.
    if (m_packets.size() > std::size_t(ResyncFrames))
        m_packets.erase(m_packets.begin());
    m_newest = m_started ? std::max(m_newest, key) : key;
    m_started = true;
    return true;
}

int32_t JitterBuffer::targetDelayMs() const
{
    // One frame, the newest packet's own, plus the widest spread of transits seen lately, in
    // whole frames.
    const double spread
        = m_quickest.empty() ? 0.0 : m_slowest.front().delayMs - m_quickest.front().delayMs;
    const double wanted = FrameMs + spread;
    const int32_t frames = static_cast<int32_t>(std::ceil(wanted / FrameMs - 1e-9));
    return std::clamp(frames * FrameMs, MinDelayMs, MaxDelayMs);
}

int32_t JitterBuffer::bufferedMs() const
{
    if (m_packets.empty())
        return 0;
    const int64_t first = m_playing ? m_next : m_packets.begin()->first;
    return static_cast<int32_t>(std::max<int64_t>(0, m_newest - first + 1) * FrameMs);
}

bool JitterBuffer::continuesPlayed() const
{
    const auto it = m_packets.find(m_next);
    return it != m_packets.end()
           && it->second.timestamp
                  == m_lastPlayedTimestamp
                         + uint32_t(m_next - m_lastPlayed) * uint32_t(sound::FrameSamples);
}

JitterBuffer::Out JitterBuffer::play(std::map<int64_t, Held>::iterator it)
{
    Out out{Take::Play, std::move(it->second.payload)};
    m_lastPlayed = it->first;
    m_lastPlayedTimestamp = it->second.timestamp;
    m_packets.erase(it);
    ++m_next;
    m_concealRun = 0;
    ++m_counts.played;
    return out;
}

JitterBuffer::Out JitterBuffer::pop(bool listenerBehind)
{
    if (!m_playing) {
        if (m_packets.empty())
            return {};
        if (m_resumable && continuesPlayed()) {
            // The packet the buffer ran dry waiting for: the speech plays on from it at once.
        } else {
            // Wait until enough sound is held to ride out the jitter, then play from the oldest.
            if (bufferedMs() < targetDelayMs())
                return {};
            m_next = m_packets.begin()->first;
        }
        m_playing = true;
        m_resumable = false;
        m_concealRun = 0;
    }

    // More held than the buffer ever aims for (a long stall of the line, or of the speaker's
    // client, let its sound arrive at once): the old sound is skipped, and play goes on with the
    // newest target's worth, rather than stay that far behind while single frames are skipped.
    if (bufferedMs() > MaxDelayMs + 3 * FrameMs) {
        const int64_t from = m_newest - targetDelayMs() / FrameMs + 1;
        m_counts.trimmed += static_cast<uint64_t>(from - m_next);
        m_packets.erase(m_packets.begin(), m_packets.lower_bound(from));
        m_next = from;
    }
    // Far more held than the jitter needs (the line caught up after a stall): skip a frame at a
    // time to bring the delay back down.
    if (bufferedMs() > std::max(targetDelayMs() + 3 * FrameMs, 2 * MinDelayMs)
        && m_packets.contains(m_next) && m_packets.contains(m_next + 1)) {
        m_packets.erase(m_next++);
        ++m_counts.trimmed;
    }

    const auto it = m_packets.find(m_next);
    if (it != m_packets.end())
        return play(it);
    if (!m_packets.empty()) {
        // Later packets are here: this one is lost (or very late).
        ++m_next;
        ++m_counts.concealed;
        return {Take::Conceal, {}};
    }
    // Dry: the next packet is late, or the speaker has stopped. Its frame is made up while it
    // may yet come, without giving up its turn.
    if (m_concealRun < ConcealFrames) {
        if (m_concealRun++ == 0) {
            ++m_counts.underruns;
            if (listenerBehind)
                ++m_counts.listenerUnderruns;
        }
        return {Take::Conceal, {}};
    }
    // Silence until the next packet comes: the one waited for plays on at once, any other
    // starts the stream again after the delay.
    m_playing = false;
    m_resumable = true;
    return {};
}

} // namespace pramox
