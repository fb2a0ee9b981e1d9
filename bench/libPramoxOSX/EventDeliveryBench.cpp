#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"
#include "frameworks/libPramoxOSX/testing/EventRecorder.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

// Event delivery end to end: a teacher's client writes room data (the request goes to the class
// service, which checks and stores it and queues the event for every client of the class); then
// every client's heart beat hands the events to its sink. The reference, timed in the same
// iteration, moves the same events through plain std::deque queues: for each write the event
// (its key, value, writer and role) is pushed onto each client's deque, then every deque is
// popped into the same sum. throughput_vs_deque is the reference time over the delivery time:
// 1 means as fast as the deques, 0.5 half as fast.

namespace {

constexpr int Burst = 16;
const std::string Key = "class.config.auto.record";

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

struct PlainEvent
{
    std::string key;
    int64_t value = 0;
    int64_t writer = 0;
    int32_t role = 0;
};

double dequeSeconds(std::vector<std::deque<PlainEvent>> &queues, int64_t firstValue)
{
    int64_t sum = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < Burst; ++i) {
        const PlainEvent event{Key, firstValue + i, 2001, 1};
        for (auto &queue : queues)
            queue.push_back(event);
    }
    for (auto &queue : queues) {
        while (!queue.empty()) {
            sum += queue.front().value;
            queue.pop_front();
        }
    }
    benchmark::DoNotOptimize(sum);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_EventDeliveryEndToEnd(benchmark::State &state)
{
    const int clients = static_cast<int>(state.range(0));
    Classroom room(clients);
    std::vector<std::deque<PlainEvent>> queues(static_cast<std::size_t>(clients));
    double delivery = 0;
    double reference = 0;
    int64_t delivered = 0;
    int64_t round = 0;
    for (auto _ : state) {
        const int64_t first = round + 1;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < Burst; ++i)
            room.peers[0]->RoomSetData(Key, ++round);
        for (auto &peer : room.peers)
            delivered += peer->HeartBeat();
        const double seconds
            = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        delivery += seconds;
        reference += dequeSeconds(queues, first);
    }
    if (delivered != int64_t(clients) * Burst * int64_t(state.iterations()))
        state.SkipWithError("events were lost");
    state.SetItemsProcessed(delivered);
    state.counters["throughput_vs_deque"] = delivery > 0 ? reference / delivery : 0;
}
BENCHMARK(BM_EventDeliveryEndToEnd)->Arg(1)->Arg(9)->Arg(50)->UseManualTime();

} // namespace
