#include "bench/libPramoxOSX/BenchClassroom.h"
#include "bench/libPramoxOSX/Median.h"
#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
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
// popped into the same sum. Its events share their key as the service's do (a counted reference
// to one string, no copy of the text per event). throughput_vs_deque is the reference time over
// the delivery time: 1 means as fast as the deques, 0.5 half as fast.
//
// Each timed sample holds a few rounds (a burst of writes, then every client's heart beat), so
// the clock's own cost is small beside the work. The ratio compares the median samples of the two
// sides: on a loaded machine a sample that loses the processor is an outlier, which would weigh
// on a sum but leaves the median alone.

namespace {

constexpr int Burst = 16;
constexpr int RoundsPerSample = 4;
const std::string Key = "class.config.auto.record";

using benchsupport::Classroom;

struct PlainEvent
{
    std::shared_ptr<const std::string> key;
    int64_t value = 0;
    int64_t writer = 0;
    int32_t role = 0;
};

double dequeSeconds(std::vector<std::deque<PlainEvent>> &queues, int64_t firstValue)
{
    // One stored key for every event, as the service shares the key it stores.
    static const auto sharedKey = std::make_shared<const std::string>(Key);
    int64_t sum = 0;
    int64_t value = firstValue;
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < RoundsPerSample; ++round) {
        for (int i = 0; i < Burst; ++i) {
            const PlainEvent event{sharedKey, value++, 2001, 1};
            for (auto &queue : queues)
                queue.push_back(event);
        }
        for (auto &queue : queues) {
            while (!queue.empty()) {
                sum += queue.front().value;
                queue.pop_front();
            }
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
    std::vector<double> delivery;
    std::vector<double> reference;
    delivery.reserve(static_cast<std::size_t>(state.max_iterations));
    reference.reserve(static_cast<std::size_t>(state.max_iterations));
    int64_t delivered = 0;
    int64_t written = 0;
    for (auto _ : state) {
        const int64_t first = written + 1;
        const auto start = std::chrono::steady_clock::now();
        for (int round = 0; round < RoundsPerSample; ++round) {
            for (int i = 0; i < Burst; ++i)
                room.peers[0]->RoomSetData(Key, ++written);
            for (auto &peer : room.peers)
                delivered += peer->HeartBeat();
        }
        const double seconds
            = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        delivery.push_back(seconds);
        reference.push_back(dequeSeconds(queues, first));
    }
    if (delivered != int64_t(clients) * written)
        state.SkipWithError("events were lost");
    state.SetItemsProcessed(delivered);
    const double deliveryMedian = benchsupport::median(delivery);
    state.counters["throughput_vs_deque"]
        = deliveryMedian > 0 ? benchsupport::median(reference) / deliveryMedian : 0;
}
BENCHMARK(BM_EventDeliveryEndToEnd)->Arg(1)->Arg(9)->Arg(50)->UseManualTime();

} // namespace
