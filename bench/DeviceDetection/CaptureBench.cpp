// One camera frame through the capture step (a 640×480 YUYV frame converted to I420, its record
// built, the library's sink called and reading one byte), against libyuv's YUY2→I420 of the same
// frame alone. "ratio" is the step's time over the conversion's; "allocations" counts memory
// allocations per frame, which must stay 0.
#include "DeviceDetection/CaptureVideoData.h"
#include "DeviceDetection/SyntheticCameraBackend.h"
#include "bench/AllocationCount.h"
#include "frameworks/libPramoxOSX/include/MediaDevices.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <vector>

#include <benchmark/benchmark.h>
#include <libyuv/convert.h>
#include <libyuv/video_common.h>

namespace {

constexpr int Width = 640;
constexpr int Height = 480;

struct FirstByteSink : IVideoDataSink
{
    uint8_t seen = 0;
    int32_t
    OnVideoCaptureData(const VideoDisPlayParam *param, const uint8_t *data, int32_t) override
    {
        seen ^= data[0] ^ uint8_t(param->m_width);
        return 0;
    }
};

struct Frame
{
    std::vector<uint8_t> yuyv = std::vector<uint8_t>(Width * Height * 2);
    CameraFrame frame;

    Frame()
    {
        SyntheticCameraBackend::draw(yuyv, Width, Height, 7);
        frame.fourcc = libyuv::FOURCC_YUY2;
        frame.width = Width;
        frame.height = Height;
        frame.planes[0] = yuyv.data();
        frame.strides[0] = Width * 2;
        frame.size = yuyv.size();
    }
};

void convertOnly(const Frame &in, std::vector<uint8_t> &out)
{
    uint8_t *y = out.data();
    uint8_t *u = y + Width * Height;
    uint8_t *v = u + Width * Height / 4;
    libyuv::YUY2ToI420(
        in.yuyv.data(), Width * 2, y, Width, u, Width / 2, v, Width / 2, Width, Height);
    benchmark::ClobberMemory();
}

void BM_CaptureStep(benchmark::State &state)
{
    Frame in;
    FirstByteSink sink;
    CaptureVideoData capture(
        QSize(Width, Height), [] { return false; }, [] { return true; });
    capture.setMPSink(&sink);
    for (auto _ : state)
        capture.captureOutput(in.frame);
    benchmark::DoNotOptimize(sink.seen);
}

void BM_Yuy2ToI420(benchmark::State &state)
{
    Frame in;
    std::vector<uint8_t> out(Width * Height * 3 / 2);
    for (auto _ : state)
        convertOnly(in, out);
}

// Both in one run, timed alternately so that both see the same machine state.
void BM_CaptureStepVersusConversion(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    Frame in;
    FirstByteSink sink;
    std::vector<uint8_t> out(Width * Height * 3 / 2);
    CaptureVideoData capture(
        QSize(Width, Height), [] { return false; }, [] { return true; });
    capture.setMPSink(&sink);
    capture.captureOutput(in.frame); // the reused buffer is made by the first frame
    Clock::duration step{}, reference{};
    const long before = allocationCount();
    for (auto _ : state) {
        const auto t0 = Clock::now();
        capture.captureOutput(in.frame);
        const auto t1 = Clock::now();
        convertOnly(in, out);
        const auto t2 = Clock::now();
        step += t1 - t0;
        reference += t2 - t1;
    }
    const long allocated = allocationCount() - before;
    benchmark::DoNotOptimize(sink.seen);
    state.counters["ratio"]
        = reference.count() > 0 ? double(step.count()) / double(reference.count()) : 0;
    state.counters["allocations"] = double(allocated) / double(state.iterations());
}

} // namespace

BENCHMARK(BM_CaptureStep);
BENCHMARK(BM_Yuy2ToI420);
BENCHMARK(BM_CaptureStepVersusConversion);

BENCHMARK_MAIN();
