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

bool JitterBuffer::push(const AudioPacket &packet, int64_t arrivalMs)
{
    if (!packet.wellFormed())
        return false;
    int64_t key = unwrap(packet.sequence);
    const bool jumped = m_started
                        && (key > (m_playing ? m_next : m_newest) + ResyncFrames
                            || key < m_newest - ResyncFrames);
    if (jumped) {
        // A new stream: forget the old one and its place.
        m_packets.clear();
        m_playing = false;
        m_started = false;
        m_haveLast = false;
        key = packet.sequence;
    }
    if ((m_playing && key < m_next) || m_packets.contains(key)) {
        ++m_counts.late;
        return false;
    }

    if (m_haveLast) {
        const double transit = double(arrivalMs - m_lastArrivalMs)
                               - double(int32_t(packet.timestamp - m_lastTimestamp)) / SamplesPerMs;
        m_jitterMs += (std::abs(transit) - m_jitterMs) / 16.0;
    }
    if (!m_started || key >= m_newest) {
        m_haveLast = true;
        m_lastArrivalMs = arrivalMs;
        m_lastTimestamp = packet.timestamp;
    }

    m_packets.emplace(key, packet.payload);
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
    // One frame of slack plus room for most of the arrival spread, in whole frames.
    const double wanted = FrameMs + 3.0 * m_jitterMs;
    const int32_t frames = static_cast<int32_t>(std::ceil(wanted / FrameMs));
    return std::clamp(frames * FrameMs, MinDelayMs, MaxDelayMs);
}

int32_t JitterBuffer::bufferedMs() const
{
    if (m_packets.empty())
        return 0;
    const int64_t first = m_playing ? m_next : m_packets.begin()->first;
    return static_cast<int32_t>(std::max<int64_t>(0, m_newest - first + 1) * FrameMs);
}

JitterBuffer::Out JitterBuffer::pop()
{
    if (!m_playing) {
        // Wait until enough sound is held to ride out the jitter, then play from the oldest.
        if (m_packets.empty() || bufferedMs() < targetDelayMs())
            return {};
        m_playing = true;
        m_next = m_packets.begin()->first;
        m_concealRun = 0;
    }

    // Far more held than the jitter needs (the line caught up after a stall): skip a frame at a
    // time to bring the delay back down.
    if (bufferedMs() > std::max(targetDelayMs() + 3 * FrameMs, 2 * MinDelayMs)
        && m_packets.contains(m_next) && m_packets.contains(m_next + 1)) {
        m_packets.erase(m_next++);
        ++m_counts.trimmed;
    }

    const auto it = m_packets.find(m_next);
    if (it != m_packets.end()) {
        Out out{Take::Play, std::move(it->second)};
        m_packets.erase(it);
        ++m_next;
        m_concealRun = 0;
        ++m_counts.played;
        return out;
    }
    if (!m_packets.empty()) {
        // Later packets are here: this one is lost (or very late).
        ++m_next;
        ++m_counts.concealed;
        return {Take::Conceal, {}};
    }
    if (m_concealRun < ConcealFrames) {
        if (m_concealRun++ == 0)
            ++m_counts.underruns;
        ++m_next;
        return {Take::Conceal, {}};
    }
    // The stream has ended for now; the next packet starts it again after the delay.
    m_playing = false;
    m_haveLast = false;
    return {};
}

} // namespace pramox
