// One camera preview frame (640×480, packed 4:2:2) through the renderer sink into the frame view:
// the sink hands it to the window's relay, the view copies it, and the picture is converted for
// drawing. The reference is libyuv's YUY2→ARGB of the same frame plus one memcpy of it. "ratio" is
// the path's time over the reference's; "allocations" counts memory allocations per frame, which
// must stay 0.
#include "DeviceDetection/DeviceEventRelay.h"
#include "DeviceDetection/SyntheticCameraBackend.h"
#include "bench/AllocationCount.h"
#include "bridge/IRendererOSX.h"
#include "bridge/RoomManager.h"
#include "video/ShowVideoView.h"

#include <QApplication>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include <benchmark/benchmark.h>
#include <libyuv/convert_argb.h>

namespace {

constexpr int Width = 640;
constexpr int Height = 480;

void BM_PreviewFrameVersusConversion(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    std::vector<uint8_t> frame(Width * Height * 2);
    SyntheticCameraBackend::draw(frame, Width, Height, 7);
    VideoDisPlayParam param;
    param.m_width = Width;
    param.m_height = Height;

    QObject window;
    ShowVideoView view(nullptr, ShowVideoView::Drawing::Software);
    RoomManager manager{PramoxLibrary{}};
    auto relay = std::make_shared<DeviceEventRelay>(&window, &view, DeviceEventRelay::Handlers{});
    ReceiverRegistration registration = manager.setIRendererEvent(relay, nullptr, 0, 0, 0);
    IRendererOSX sink(&manager);

    std::vector<uint8_t> copy(frame.size());
    std::vector<uint8_t> argb(Width * Height * 4);
    // The view's buffer and picture are made by the first frame.
    sink.OnVideoData(param, frame.data(), int32_t(frame.size()));
    benchmark::DoNotOptimize(view.picture().constBits());

    Clock::duration path{}, reference{};
    const long before = allocationCount();
    for (auto _ : state) {
        const auto t0 = Clock::now();
        sink.OnVideoData(param, frame.data(), int32_t(frame.size()));
        benchmark::DoNotOptimize(view.picture().constBits());
        const auto t1 = Clock::now();
        std::memcpy(copy.data(), frame.data(), frame.size());
        libyuv::YUY2ToARGB(copy.data(), Width * 2, argb.data(), Width * 4, Width, Height);
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        path += t1 - t0;
        reference += t2 - t1;
    }
    const long allocated = allocationCount() - before;
    state.counters["ratio"]
        = reference.count() > 0 ? double(path.count()) / double(reference.count()) : 0;
    state.counters["allocations"] = double(allocated) / double(state.iterations());
}

} // namespace

BENCHMARK(BM_PreviewFrameVersusConversion);

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
