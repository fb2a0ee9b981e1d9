// A video frame through the video sink to a receiver that only reads its first byte, against the
// same receiver called directly. The "ratio" counter says what the forwarding (an atomic read of
// the receiver that keeps it alive for the call) costs in direct calls; "allocations" counts the
// memory allocations per forwarded frame, which must stay 0.
#include "bench/AllocationCount.h"
#include "bridge/IVideoEventOSX.h"
#include "bridge/RoomManager.h"
#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

// What a frame receiver does at the least: look at the frame.
class FirstByteReader : public videoDelegate
{
public:
    void OnVideoData4Render(
        int64_t, int32_t, int32_t, uint32_t, float, const uint8_t *pData, int32_t iLen) override
    {
        if (iLen > 0)
            m_first = pData[0];
        benchmark::DoNotOptimize(m_first);
    }

private:
    uint8_t m_first = 0;
};

// A facade over a client of the stand-in's service, with the reader as its video receiver, and
// the video sink the library would call. The client goes before the facade whose sink it holds.
struct Forwarding
{
    std::unique_ptr<RoomManager> manager;
    std::unique_ptr<pramox::Peer> client = pramox::openPeer();
    std::shared_ptr<FirstByteReader> reader = std::make_shared<FirstByteReader>();
    std::unique_ptr<IVideoEventOSX> sink;
    ReceiverRegistration registration;

    Forwarding()
    {
        PramoxLibrary library;
        library.routine = client.get();
        manager = std::make_unique<RoomManager>(library);
        registration = manager->setVideoEvent(reader);
        sink = std::make_unique<IVideoEventOSX>(manager.get());
    }
    ~Forwarding() { client.reset(); }
};

constexpr int Batch = 256;
const std::vector<uint8_t> frame(640 * 360 * 3 / 2, 0x42);

void throughSink(IVideoEvent *sink)
{
    for (int i = 0; i < Batch; ++i)
        sink->OnVideoData4Render(7, 640, 360, 12, 16.0f / 9, frame.data(), int32_t(frame.size()));
}

void direct(videoDelegate *receiver)
{
    for (int i = 0; i < Batch; ++i)
        receiver->OnVideoData4Render(
            7, 640, 360, 12, 16.0f / 9, frame.data(), int32_t(frame.size()));
}

void BM_FrameThroughSink(benchmark::State &state)
{
    Forwarding forwarding;
    IVideoEvent *sink = forwarding.sink.get();
    for (auto _ : state)
        throughSink(sink);
    state.SetItemsProcessed(state.iterations() * Batch);
}

void BM_FrameDirect(benchmark::State &state)
{
    Forwarding forwarding;
    videoDelegate *receiver = forwarding.reader.get();
    for (auto _ : state)
        direct(receiver);
    state.SetItemsProcessed(state.iterations() * Batch);
}

// Both in one run, timed alternately batch by batch so that both see the same machine state.
void BM_SinkVersusDirect(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    Forwarding forwarding;
    IVideoEvent *sink = forwarding.sink.get();
    videoDelegate *receiver = forwarding.reader.get();
    Clock::duration forwarded{};
    Clock::duration called{};
    const long before = allocationCount();
    for (auto _ : state) {
        const auto t0 = Clock::now();
        throughSink(sink);
        const auto t1 = Clock::now();
        direct(receiver);
        const auto t2 = Clock::now();
        forwarded += t1 - t0;
        called += t2 - t1;
    }
    const long allocated = allocationCount() - before;
    const double calledTime = double(called.count());
    state.counters["ratio"] = calledTime > 0 ? double(forwarded.count()) / calledTime : 0;
    state.counters["allocations"] = double(allocated) / double(state.iterations() * Batch);
}

} // namespace

BENCHMARK(BM_FrameThroughSink);
BENCHMARK(BM_FrameDirect);
BENCHMARK(BM_SinkVersusDirect);

BENCHMARK_MAIN();
