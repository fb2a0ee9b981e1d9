#pragma once

#include "frameworks/libPramoxOSX/src/AudioPacket.h"
#include "frameworks/libPramoxOSX/src/RateAllowance.h"
#include "frameworks/libPramoxOSX/src/RoomCore.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>

namespace pramox {

// The class's sound at the service: a member whose microphone the class holds open speaks to
// every other member. The service passes the encoded frames on as they came and never decodes
// them. It drops a packet that is malformed or larger than an encoded frame can be, one in
// another user's name, one from a closed microphone, and those beyond a speaker's rate (a
// flood); the drops are counted and told in one log line at most every LogIntervalMs, and the
// class goes on.
class AudioArea
{
public:
    // A speaker sends 50 frames a second; the service takes bursts of up to five seconds' worth
    // and no more than twice the rate for long. On a busy machine a client that was held up
    // sends its backlog at once, and a service that was held up reads its clients' paced packets
    // at once: a second's worth cut a seated student's voice off for good in a loaded class.
    static constexpr double PacketsPerSecond = 100;
    static constexpr double BurstPackets = 250;
    static constexpr int64_t LogIntervalMs = 10000;

    // monotonicMs: the clock the flood limit and the log interval run on (milliseconds that
    // only go forward); by default the machine's steady clock.
    explicit AudioArea(std::function<int64_t()> monotonicMs = {});

    // Passes the sender's packet on to the other members; false when it is dropped.
    bool relay(RoomCore &core, const Member &sender, const AudioPacket &packet);
    void memberLeft(int64_t userId) { m_buckets.erase(userId); }

    struct Dropped
    {
        uint64_t malformed = 0;
        uint64_t oversized = 0;
        uint64_t forged = 0;
        uint64_t closedMicrophone = 0;
        uint64_t flooding = 0;
        uint64_t total() const
        {
            return malformed + oversized + forged + closedMicrophone + flooding;
        }
    };
    // Every drop since the area was made.
    const Dropped &dropped() const { return m_dropped; }

private:
    bool admit(int64_t userId, int64_t nowMs);
    void drop(uint64_t Dropped::*counter, int64_t nowMs, int64_t classId);

    std::function<int64_t()> m_clock;
    std::map<int64_t, RateAllowance> m_buckets; // by speaker
    Dropped m_dropped;
    uint64_t m_loggedTotal = 0;
    int64_t m_lastLogMs = 0;
    bool m_loggedOnce = false;
};

} // namespace pramox
