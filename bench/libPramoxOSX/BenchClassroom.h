#pragma once

#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"
#include "frameworks/libPramoxOSX/testing/EventRecorder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A class of peers on the embedded service for the delivery benches: the first is the teacher,
// every peer has joined and taken its join events before anything is timed.
namespace benchsupport {

// Takes room data and nothing else, so the measurement is the delivery, not the sink.
class CountingSink : public EventRecorder
{
public:
    void OnRoomData(const std::string &, int64_t value) override { m_sum += value; }
    int64_t m_sum = 0;
};

struct Classroom
{
    explicit Classroom(int clients)
    {
        pramox::resetService();
        for (int i = 0; i < clients; ++i) {
            auto peer = pramox::openPeer();
            auto sink = std::make_unique<CountingSink>();
            sink->attach(*peer);
            peer->Init(pramox::makeLaunchCode(
                1001, 2001 + i, "P" + std::to_string(i), i == 0 ? "teacher" : "student"));
            peer->Join();
            peer->HeartBeat();
            peers.push_back(std::move(peer));
            sinks.push_back(std::move(sink));
        }
        for (auto &peer : peers)
            peer->HeartBeat();
    }
    ~Classroom() { pramox::resetService(); }

    std::vector<std::unique_ptr<pramox::Peer>> peers;
    std::vector<std::unique_ptr<CountingSink>> sinks;
};

} // namespace benchsupport
