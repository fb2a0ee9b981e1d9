/*
 * Passes a member's sound packets on to the rest of the class and counts those it refuses. relay()
 * runs its checks in a fixed order and stops at the first that fails, so a packet is counted under
 * one reason only. admit() limits the rate per sender, and drop() counts refusals and reports them
 * in the log at intervals. One clock reading per packet serves both.
 */
#include "frameworks/libPramoxOSX/src/AudioArea.h"

#include "frameworks/libPramoxOSX/src/Log.h"
#include "frameworks/libPramoxOSX/src/SpeechCodec.h"

#include <algorithm>

namespace pramox {

namespace {
int64_t steadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

// An empty function selects the steady clock. A supplied one must not run backwards, since drop()
// measures its interval by subtraction.
AudioArea::AudioArea(std::function<int64_t()> monotonicMs)
    : m_clock(monotonicMs ? std::move(monotonicMs) : std::function<int64_t()>(steadyMs))
{}

bool AudioArea::relay(RoomCore &core, const Member &sender, const AudioPacket &packet)
{
    const int64_t nowMs = m_clock();
    const int64_t classId = core.classId();
    if (packet.payload.empty()) {
        drop(&Dropped::malformed, nowMs, classId);
        return false;
    }
    if (packet.payload.size() > sound::MaxPayloadBytes) {
        drop(&Dropped::oversized, nowMs, classId);
        return false;
    }
    if (packet.userId != sender.id()) {
        drop(&Dropped::forged, nowMs, classId);
        return false;
    }
    if (!(sender.user.m_status & UserStatus::MicrophoneOpen)) {
        drop(&Dropped::closedMicrophone, nowMs, classId);
        return false;
    }
    // Tested last so that packets refused above do not count against the sender's rate.
    if (!admit(sender.id(), nowMs)) {
        drop(&Dropped::flooding, nowMs, classId);
        return false;
    }
    core.forEach([&](Member &m) {
        if (m.frames && m.id() != sender.id())
            m.frames->receiveAudio(packet);
    });
    return true;
}

bool AudioArea::admit(int64_t userId, int64_t nowMs)
{
    // try_emplace builds a bucket only for a user's first packet; later packets find the same one
    // in the state the earlier ones left.
    return m_buckets.try_emplace(userId, PacketsPerSecond, BurstPackets).first->second.take(nowMs);
}

void AudioArea::drop(uint64_t Dropped::*counter, int64_t nowMs, int64_t classId)
{
    ++(m_dropped.*counter);
    // The first drop is told at once, later ones together once the interval has passed.
    if (m_loggedOnce && nowMs - m_lastLogMs < LogIntervalMs)
        return;
    const Dropped &d = m_dropped;
    // The leading number covers the drops since the last line, the bracketed ones are running
    // totals: with a total of 10 and 3 already told, it reads 7.
    logFormat("class %lld: dropped %llu audio packets (%llu malformed, %llu oversized, %llu in "
              "another user's name, %llu from a closed microphone, %llu flooding)",
              static_cast<long long>(classId),
              static_cast<unsigned long long>(d.total() - m_loggedTotal),
              static_cast<unsigned long long>(d.malformed),
              static_cast<unsigned long long>(d.oversized),
              static_cast<unsigned long long>(d.forged),
              static_cast<unsigned long long>(d.closedMicrophone),
              static_cast<unsigned long long>(d.flooding));
    m_loggedTotal = d.total();
    m_lastLogMs = nowMs;
    m_loggedOnce = true;
}

} // namespace pramox
