#include "bench/libPramoxOSX/BenchClassroom.h"
#include "bench/libPramoxOSX/Median.h"
#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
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
// The deques take no lock and store nothing, which no service shared between threads can match.
// A second reference, the least such a service does, is timed in the same iteration as well: a
// write takes the service's lock, stores the value under its key (a hash map) and queues the event
// on each client's queue under that queue's lock; a heart beat takes the client's queue under its
// lock and hands each event to a sink through a virtual call. throughput_vs_locked_service is its
// time over the delivery time, and locked_service_vs_deque what that least service itself reaches
// against the deques.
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

// The least a service shared between threads does for the same writes and heart beats.
class LockedService
{
public:
    struct Sink
    {
        virtual ~Sink() = default;
        virtual void onData(const std::string &key, int64_t value) = 0;
    };

    explicit LockedService(int clients)
        : m_clients(static_cast<std::size_t>(clients))
    {}

    void write(const std::string &key, int64_t value, int64_t writer)
    {
        std::lock_guard lock(m_lock);
        auto it = m_data.find(key);
        if (it == m_data.end())
            it = m_data.emplace(key, Stored{0, std::make_shared<const std::string>(key)}).first;
        it->second.value = value;
        for (Client &client : m_clients) {
            std::lock_guard queueLock(client.lock);
            client.queue.push_back(PlainEvent{it->second.key, value, writer, 1});
        }
    }

    void heartBeat(std::size_t client, Sink &sink)
    {
        Client &c = m_clients[client];
        {
            std::lock_guard queueLock(c.lock);
            c.taken.swap(c.queue);
        }
        for (const PlainEvent &event : c.taken)
            sink.onData(*event.key, event.value);
        c.taken.clear();
    }

private:
    struct Stored
    {
        int64_t value;
        std::shared_ptr<const std::string> key;
    };
    struct Client
    {
        std::mutex lock;
        std::vector<PlainEvent> queue;
        std::vector<PlainEvent> taken;
    };
    std::mutex m_lock;
    std::unordered_map<std::string, Stored> m_data;
    std::vector<Client> m_clients;
};

struct SumSink : LockedService::Sink
{
    void onData(const std::string &, int64_t value) override { sum += value; }
    int64_t sum = 0;
};

double lockedServiceSeconds(LockedService &service, std::vector<SumSink> &sinks, int64_t firstValue)
{
    int64_t value = firstValue;
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < RoundsPerSample; ++round) {
        for (int i = 0; i < Burst; ++i)
            service.write(Key, value++, 2001);
        for (std::size_t client = 0; client < sinks.size(); ++client)
            service.heartBeat(client, sinks[client]);
    }
    const double seconds
        = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(sinks.front().sum);
    return seconds;
}

void BM_EventDeliveryEndToEnd(benchmark::State &state)
{
    const int clients = static_cast<int>(state.range(0));
    Classroom room(clients);
    std::vector<std::deque<PlainEvent>> queues(static_cast<std::size_t>(clients));
    std::vector<double> delivery;
    std::vector<double> reference;
    std::vector<double> locked;
    LockedService lockedService(clients);
    std::vector<SumSink> lockedSinks(static_cast<std::size_t>(clients));
    locked.reserve(static_cast<std::size_t>(state.max_iterations));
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
        locked.push_back(lockedServiceSeconds(lockedService, lockedSinks, first));
    }
    if (delivered != int64_t(clients) * written)
        state.SkipWithError("events were lost");
    state.SetItemsProcessed(delivered);
    const double deliveryMedian = benchsupport::median(delivery);
    state.counters["throughput_vs_deque"]
        = deliveryMedian > 0 ? benchsupport::median(reference) / deliveryMedian : 0;
    const double lockedMedian = benchsupport::median(locked);
    state.counters["throughput_vs_locked_service"]
        = deliveryMedian > 0 ? lockedMedian / deliveryMedian : 0;
    state.counters["locked_service_vs_deque"]
        = lockedMedian > 0 ? benchsupport::median(reference) / lockedMedian : 0;
}
BENCHMARK(BM_EventDeliveryEndToEnd)->Arg(1)->Arg(9)->Arg(50)->UseManualTime();

} // namespace
