// A 640 × 480 frame from the library's video entry to the picture a frame view paints: the seat
// coordinator's one copy into a pooled buffer (FrameSlots), the hand-over to the main thread, where
// the coordinator gives the frame to the user's frame view, the frame view's own copy and its
// software conversion. Against the least any such path does:
// one memcpy and libyuv's YUY2 to ARGB conversion. "ratio" is the path's time over the baseline's
// (goal: 1.5 or below); "allocations" counts memory allocations per frame, which must stay 0.
#include "bench/AllocationCount.h"
#include "stage/StageController.h"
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

template<typename Step>
double secondsPerFrame(const Step &step, int frames)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i)
        step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
}

void StageFramePath(benchmark::State &state)
{
    std::vector<uint8_t> frame(std::size_t(Width) * Height * 2);
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = uint8_t(i * 7);

    // The baseline's buffers.
    std::vector<uint8_t> copy(frame.size());
    std::vector<uint8_t> argb(std::size_t(Width) * Height * 4);
    const auto baseline = [&] {
        std::memcpy(copy.data(), frame.data(), frame.size());
        libyuv::YUY2ToARGB(copy.data(), Width * 2, argb.data(), Width * 4, Width, Height);
        benchmark::DoNotOptimize(argb.data());
    };

    // The path: a tile's frame view under a window that is never shown, so nothing is painted
    // beyond the conversion the paint would make.
    QWidget window;
    auto *view = new ShowVideoView(&window, ShowVideoView::Drawing::Software);
    StageController coordinator;
    // The user's frame view takes the coordinator's copy, as the user's tile does.
    coordinator.setFrameObserver(&window, 7, [view](const StageFrame &shown) {
        view->updateView(shown.bytes->data(),
                         int32_t(shown.bytes->size()),
                         QRectF(0, 0, shown.width, shown.height));
    });
    const auto path = [&] {
        coordinator.OnVideoData4Render(
            7, Width, Height, 12, 4.0f / 3, frame.data(), int32_t(frame.size()));
        coordinator.deliverFrames();
        benchmark::DoNotOptimize(view->picture().constBits());
    };
    for (int i = 0; i < 20; ++i) { // steady state: pool and buffers have their sizes
        path();
        baseline();
    }

    double pathTotal = 0;
    double baselineTotal = 0;
    long allocated = 0;
    long frames = 0;
    for (auto _ : state) {
        const long before = allocationCount();
        pathTotal += secondsPerFrame(path, 50);
        allocated += allocationCount() - before;
        baselineTotal += secondsPerFrame(baseline, 50);
        frames += 50;
    }
    state.counters["ratio"] = pathTotal / baselineTotal;
    state.counters["allocations"] = double(allocated) / double(frames);
    state.counters["path_us"] = pathTotal / double(state.iterations()) * 1e6;
    state.counters["baseline_us"] = baselineTotal / double(state.iterations()) * 1e6;
}

} // namespace

BENCHMARK(StageFramePath)->Iterations(20)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
