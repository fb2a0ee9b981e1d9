#include "bench/libPramoxOSX/BenchClassroom.h"
#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"
#include "frameworks/libPramoxOSX/src/ClassMessages.h"

#include <chrono>
#include <deque>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

// Delivery of queued events by the clients' heart beats, against pushing and popping the same
// number of like-sized items through a plain std::deque. Each round a teacher writes a burst of
// room data; every client of the class then receives the burst in one heart beat. Only the heart
// beats (and, for the reference, the deque work) are timed; the counter ratio_to_deque is the
// delivery time over the deque time for the same number of events.

namespace {

constexpr int EventsPerBeat = 16;

using benchsupport::Classroom;

// The reference moves the same number of ready-made events through a deque, as the service has
// made the events before a heart beat hands them over.
double dequeSeconds(std::size_t items, const pramox::Message &item)
{
    std::vector<pramox::Message> ready(items, item);
    std::deque<pramox::Message> queue;
    int64_t sum = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto &event : ready)
        queue.push_back(std::move(event));
    while (!queue.empty()) {
        sum += queue.front().as<pramox::msg::EvData>().value;
        queue.pop_front();
    }
    benchmark::DoNotOptimize(sum);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_HeartBeatDelivery(benchmark::State &state)
{
    const int clients = static_cast<int>(state.range(0));
    Classroom room(clients);
    const pramox::Message sample = pramox::msg::EvData{.key = "class.config.auto.record"};
    double delivery = 0;
    double reference = 0;
    int64_t delivered = 0;
    int64_t round = 0;
    for (auto _ : state) {
        for (int i = 0; i < EventsPerBeat; ++i)
            room.peers[0]->RoomSetData("class.config.auto.record", ++round);
        const auto start = std::chrono::steady_clock::now();
        for (auto &peer : room.peers)
            delivered += peer->HeartBeat();
        const double seconds
            = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        delivery += seconds;
        reference += dequeSeconds(static_cast<std::size_t>(clients) * EventsPerBeat, sample);
    }
    state.SetItemsProcessed(delivered);
    state.counters["events_per_beat"] = EventsPerBeat;
    state.counters["ratio_to_deque"] = reference > 0 ? delivery / reference : 0;
}
BENCHMARK(BM_HeartBeatDelivery)->Arg(1)->Arg(9)->Arg(50)->UseManualTime();

// The pump calls the heart beat a hundred times a second whether or not anything happened.
void BM_IdleHeartBeat(benchmark::State &state)
{
    Classroom room(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(room.peers[0]->HeartBeat());
}
BENCHMARK(BM_IdleHeartBeat);

} // namespace

BENCHMARK_MAIN();
