// A 640 × 480 media frame from the library's video entry to the picture the media-file panel's
// frame view paints: the seat coordinator's one copy into a pooled buffer (FrameSlots), the
// hand-over to the main thread, where the coordinator gives the frame to the panel watching the
// media stream, the frame view's own copy and its software conversion. Against the least any such
// path does: one memcpy and libyuv's YUY2 to ARGB conversion. "ratio" is the path's time over the
// baseline's (goal: 1.5 or below); "allocations" counts memory allocations per frame, which must
// stay 0.
#include "bench/AllocationCount.h"
#include "documents/LodView.h"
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
constexpr int64_t MediaUser = 0x7F00000000000000LL;

template<typename Step>
double secondsPerFrame(const Step &step, int frames)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i)
        step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / frames;
}

void LodFramePath(benchmark::State &state)
{
    std::vector<uint8_t> frame(std::size_t(Width) * Height * 2);
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = uint8_t(i * 7);

    std::vector<uint8_t> copy(frame.size());
    std::vector<uint8_t> argb(std::size_t(Width) * Height * 4);
    const auto baseline = [&] {
        std::memcpy(copy.data(), frame.data(), frame.size());
        libyuv::YUY2ToARGB(copy.data(), Width * 2, argb.data(), Width * 4, Width, Height);
        benchmark::DoNotOptimize(argb.data());
    };

    // The panel playing a video file, full form, never shown: nothing is painted beyond the
    // conversion the paint would make.
    LodView panel;
    panel.resize(800, 633);
    LiveodItem item;
    item.m_id = "lesson*1.mp4";
    item.m_name = "lesson";
    item.m_totalTime = 300000;
    panel.OnLodStart(&item);
    panel.resetMinlodView(false);
    // The panel watches the pseudo user's frames and takes the coordinator's copy, as the room
    // has it do.
    StageController coordinator;
    coordinator.setFrameObserver(&panel, MediaUser, [&panel](const StageFrame &shown) {
        panel.OnVideoData4Render(
            shown.width, shown.height, shown.format, shown.displayRatio, shown.bytes);
    });
    const auto path = [&] {
        coordinator.OnVideoData4Render(
            MediaUser, Width, Height, 12, 4.0f / 3, frame.data(), int32_t(frame.size()));
        coordinator.deliverFrames();
        benchmark::DoNotOptimize(panel.openGLView()->picture().constBits());
    };
    for (int i = 0; i < 20; ++i) {
        path();
        baseline();
    }
    if (panel.openGLView()->videoRect() != QRectF(0, 0, Width, Height))
        state.SkipWithError("the panel's frame view got no frame");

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

BENCHMARK(LodFramePath)->Iterations(20)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
