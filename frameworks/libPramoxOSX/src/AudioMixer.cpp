/*
 * Turns the packets of many speakers into one frame of sound at a time. A packet is filed in its
 * speaker's jitter buffer; each mix then takes one step from every buffer, decodes or conceals it,
 * adds the voices up and applies mute or volume. A stream begins with a speaker's first
 * well-formed packet and ends on long silence or on request, when its counts move to m_gone so
 * that the totals outlive it.
 */
#include "frameworks/libPramoxOSX/src/AudioMixer.h"

#include "frameworks/libPramoxOSX/src/SoundLevel.h"
#include "frameworks/libPramoxOSX/src/TestTone.h"

#include <algorithm>

namespace pramox {

namespace {
void add(JitterBuffer::Counts &sum, const JitterBuffer::Counts &c)
{
    sum.played += c.played;
    sum.concealed += c.concealed;
    sum.late += c.late;
    sum.trimmed += c.trimmed;
    sum.underruns += c.underruns;
    sum.listenerUnderruns += c.listenerUnderruns;
}
} // namespace

bool AudioMixer::push(const AudioPacket &packet, int64_t arrivalMs)
{
    // Checked before the map is touched, so a malformed packet never makes a stream for the user
    // it names.
    if (!packet.wellFormed())
        return false;
    std::lock_guard lock(m_mutex);
    // For a new speaker this puts an empty pointer in the map; it is filled at once, under the
    // same lock, because mix follows the pointers without a check.
    std::unique_ptr<Stream> &stream = m_streams[packet.userId];
    if (!stream)
        stream = std::make_unique<Stream>();
    return stream->buffer.push(packet, arrivalMs);
}

AudioMixer::Levels AudioMixer::mix(Frame &out, bool listenerBehind)
{
    std::lock_guard lock(m_mutex);
    // Sums are 32 bits wide and clipped only after the last voice: 30000 + 10000 - 20000 gives
    // 20000, where clipping at each step would give 12767.
    std::array<int32_t, sound::FrameSamples> sum{};
    Frame voice;
    Levels levels;
    for (auto it = m_streams.begin(); it != m_streams.end();) {
        Stream &stream = *it->second;
        const JitterBuffer::Out take = stream.buffer.pop(listenerBehind);
        bool sounded = true;
        switch (take.take) {
        case JitterBuffer::Take::Play:
            stream.decoder.decode(take.payload, voice.data());
            break;
        case JitterBuffer::Take::Conceal:
            stream.decoder.conceal(voice.data());
            break;
        case JitterBuffer::Take::Silence:
            sounded = false;
            break;
        }
        if (!sounded) {
            // Counts silent frames in a row; any played or concealed frame starts it again from 0.
            // The 100th drops the stream, and erase already returns the next entry, so the loop
            // must not step on.
            if (++stream.silentFrames >= IdleFrames) {
                // The counts must be taken before the erase, which destroys the buffer that holds
                // them.
                add(m_gone[it->first], stream.buffer.counts());
                it = m_streams.erase(it);
                continue;
            }
            levels.users.emplace_back(it->first, 0);
            ++it;
            continue;
        }
        stream.silentFrames = 0;
        // Measured before volume and mute, so a listener who has muted the class still gets each
        // speaker's level.
        levels.users.emplace_back(it->first, soundLevel(voice.data(), voice.size()));
        for (std::size_t i = 0; i < voice.size(); ++i)
            sum[i] += voice[i];
        ++it;
    }
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<int16_t>(std::clamp<int32_t>(sum[i], -32768, 32767));
    // Mute comes after decoding, so the buffers go on emptying while muted and no old sound waits
    // for the unmute.
    if (m_muted)
        out.fill(0);
    else
        applyVolume(out.data(), out.size(), m_volume);
    levels.loudest = soundLevel(out.data(), out.size());
    return levels;
}

void AudioMixer::forget(int64_t userId)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_streams.find(userId);
    if (it == m_streams.end())
        return;
    add(m_gone[userId], it->second->buffer.counts());
    m_streams.erase(it);
}

void AudioMixer::clear()
{
    std::lock_guard lock(m_mutex);
    for (const auto &[user, stream] : m_streams)
        add(m_gone[user], stream->buffer.counts());
    m_streams.clear();
}

void AudioMixer::setVolume(uint16_t volume)
{
    std::lock_guard lock(m_mutex);
    m_volume = std::min(volume, MaxVolume);
}

void AudioMixer::setMuted(bool muted)
{
    std::lock_guard lock(m_mutex);
    m_muted = muted;
}

// Takes no lock itself: countsBySpeaker does, and a std::mutex locked twice by one thread would
// hang.
JitterBuffer::Counts AudioMixer::counts() const
{
    JitterBuffer::Counts sum;
    for (const auto &[user, counts] : countsBySpeaker())
        add(sum, counts);
    return sum;
}

std::map<int64_t, JitterBuffer::Counts> AudioMixer::countsBySpeaker() const
{
    std::lock_guard lock(m_mutex);
    // Starts from the dropped streams, so a speaker who went idle and came back has one entry with
    // old and new counts together.
    std::map<int64_t, JitterBuffer::Counts> bySpeaker = m_gone;
    for (const auto &[user, stream] : m_streams)
        add(bySpeaker[user], stream->buffer.counts());
    return bySpeaker;
}

std::size_t AudioMixer::speakers() const
{
    std::lock_guard lock(m_mutex);
    return m_streams.size();
}

} // namespace pramox
