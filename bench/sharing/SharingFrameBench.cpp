// Figure 1: one 1920 × 1080 desktop frame as the classroom library pulls it: the grab of everything below the
// sharer's tool window from the scripted screen, the cursor drawn over it, the cut to multiples of
// 16 and the blue, green, red rows from the bottom up. Against the least any such path does: one
// memcpy of the grab and libyuv's ARGB to RGB24 conversion. "ratio" is the path's time over the
// baseline's (goal: 2.0 or below), from the fastest of many alternating runs of each, since the
// machine may be shared with other work.
#include "bench/ScreenDrawing.h"
#include "platform/ScreenCapturePermission.h"
#include "platform/ScreenCaptureSynthetic.h"
#include "sharing/AsFrameSupply.h"
#include "sharing/AsView.h"
#include "video/AsDrawView.h"
#include "video/ShowVideoView.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <vector>

#include <benchmark/benchmark.h>
#include <libyuv/convert_argb.h>
#include <libyuv/convert_from_argb.h>

namespace {

constexpr int Width = 1920;
constexpr int Height = 1080;
constexpr uint32_t ToolWindow = 2;

class Allowed : public ScreenCaptureBackend
{
public:
    bool canRecordScreen() override { return true; }
    void requestPermission(std::function<void(bool)> done) override { done(true); }
};

QImage desktopPicture()
{
    QImage desktop(Width, Height, QImage::Format_RGB32);
    for (int y = 0; y < Height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(desktop.scanLine(y));
        for (int x = 0; x < Width; ++x)
            line[x] = qRgb(x & 0xff, y & 0xff, (x ^ y) & 0xff);
    }
    return desktop;
}

template<typename F>
double secondsPerRun(F &&run, int runs)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i)
        run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / runs;
}

void DesktopFrame(benchmark::State &state)
{
    ScreenCapturePermission::setBackend(std::make_shared<Allowed>());
    auto screen = std::make_shared<ScreenCaptureSynthetic>(desktopPicture());
    screen->addWindow({1, "editor", "editor", 10, {200, 150, 900, 600}}, QColor(40, 80, 120));
    screen->addWindow({ToolWindow, "", "me", 1, {0, 0, Width, Height}}, QColor(0, 0, 0, 0));
    QImage arrow(16, 24, QImage::Format_ARGB32_Premultiplied);
    arrow.fill(Qt::white);
    screen->setCursor({arrow, QPoint(1, 1)});
    screen->setPointer(QPoint(700, 500));
    ScreenCapture::setSource(screen);

    AsFrameSupply supply;
    supply.setChoice({ToolWindow, {0, 0, Width, Height}, false, "Desktop", false, {}});
    std::string data;
    int32_t width = 0;
    int32_t height = 0;
    auto path = [&] {
        if (!supply.OnAsCaptureData(data, &width, &height, nullptr))
            std::abort();
        benchmark::DoNotOptimize(data.data());
    };

    const QImage grab = desktopPicture();
    std::vector<uint8_t> copy(size_t(grab.sizeInBytes()));
    std::vector<uint8_t> bgr(size_t(Width) * Height * 3);
    auto baseline = [&] {
        std::memcpy(copy.data(), grab.constBits(), copy.size());
        libyuv::ARGBToRGB24(copy.data(), Width * 4, bgr.data(), Width * 3, Width, -Height);
        benchmark::DoNotOptimize(bgr.data());
    };

    path();
    baseline();
    double pathSeconds = 1e9;
    double baselineSeconds = 1e9;
    double pathTotal = 0;
    double baselineTotal = 0;
    for (auto _ : state) {
        for (int i = 0; i < 5; ++i) {
            const double pathRun = secondsPerRun(path, 1);
            const double baselineRun = secondsPerRun(baseline, 1);
            pathSeconds = std::min(pathSeconds, pathRun);
            baselineSeconds = std::min(baselineSeconds, baselineRun);
            pathTotal += pathRun;
            baselineTotal += baselineRun;
        }
    }
    state.counters["ratio"] = pathSeconds / baselineSeconds;
    // The same over the mean times, which a busy machine inflates.
    state.counters["mean_ratio"] = pathTotal / baselineTotal;
    state.counters["frame_ms"] = pathSeconds * 1000;
    state.counters["baseline_ms"] = baselineSeconds * 1000;
    ScreenCapture::setSource(nullptr);
    ScreenCapturePermission::setBackend(nullptr);
}
BENCHMARK(DesktopFrame)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

// Figure 2: one received 1920 × 1080 share frame into the viewer, as the heart beat hands it
// over: the share view takes the event, copies the frame into its frame view and fits the view,
// and the frame view converts it to ARGB at the frame's size. It leaves out the scale to the view,
// the paint and the flush to the screen (the viewer is never shown): figure 3 has them. Against
// libyuv's YUY2 to ARGB conversion and one memcpy of the frame (goal: 1.5 or below), measured the
// same way.
void ReceivedFrame(benchmark::State &state)
{
    std::vector<uint8_t> frame(size_t(Width) * Height * 2);
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = uint8_t(i * 7 + (i >> 11));

    AsView viewer;
    viewer.resize(1280, 720);
    viewer.setMyUserId(2);
    viewer.OnAsBegin(1);
    auto path = [&] {
        viewer.OnAsData(frame.data(), uint32_t(frame.size()), Width, Height);
        benchmark::DoNotOptimize(viewer.asOpenglView()->picture().constBits());
    };

    std::vector<uint8_t> copy(frame.size());
    QImage argb(Width, Height, QImage::Format_RGB32);
    auto baseline = [&] {
        std::memcpy(copy.data(), frame.data(), copy.size());
        libyuv::YUY2ToARGB(
            copy.data(), Width * 2, argb.bits(), int(argb.bytesPerLine()), Width, Height);
        benchmark::DoNotOptimize(argb.constBits());
    };

    path();
    baseline();
    double pathSeconds = 1e9;
    double baselineSeconds = 1e9;
    double pathTotal = 0;
    double baselineTotal = 0;
    for (auto _ : state) {
        for (int i = 0; i < 5; ++i) {
            const double pathRun = secondsPerRun(path, 1);
            const double baselineRun = secondsPerRun(baseline, 1);
            pathSeconds = std::min(pathSeconds, pathRun);
            baselineSeconds = std::min(baselineSeconds, baselineRun);
            pathTotal += pathRun;
            baselineTotal += baselineRun;
        }
    }
    if (viewer.dataSize() != QSize(Width, Height))
        state.SkipWithError("the frame did not reach the viewer");
    state.counters["ratio"] = pathSeconds / baselineSeconds;
    state.counters["mean_ratio"] = pathTotal / baselineTotal;
    state.counters["frame_ms"] = pathSeconds * 1000;
    state.counters["baseline_ms"] = baselineSeconds * 1000;
}
BENCHMARK(ReceivedFrame)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

// Figure 3, ReceivedFrameOnScreen: what a user's machine pays for a 1920 × 1080 share at 10 frames
// a second in a 1600 × 900 viewer, the whole way to the screen: frames handed to the share view on
// the main thread as the heart beat does, copied, converted, scaled to the view's pixels, painted
// and flushed to the X server, for a while (8 s; ORV_BENCH_SECONDS changes it).
// "cpu_per_frame_ms" is the process's CPU time over the frames the viewer showed; "anchor_ms" the
// least such a frame needs (one memcpy, libyuv's conversion and its scale to the view's pixels,
// from memory, once a frame period on a thread that sleeps in between, as frames arrive);
// "ratio" their quotient (goal: 3 or below); "anchor_back_to_back_ms" the same work run without a
// pause, which a processor idling between frames never gets, and "ratio_back_to_back" the figure
// over it. The argument: 1 as built, frames sent straight to the
// screen where they can be ("frames_straight"); 0 every frame through the toolkit's repaint round,
// for comparison. Offscreen it says so ("on_screen" 0).
void ReceivedFrameOnScreen(benchmark::State &state)
{
    const int seconds = ScreenDrawing::secondsOr(8);
    AsView viewer;
    viewer.asOpenglView()->videoView()->setDrawsStraightToScreen(state.range(0) == 1);
    viewer.setGeometry(0, 0, 1600, 900);
    viewer.setMyUserId(2);
    viewer.OnAsBegin(1);
    viewer.show();
    ScreenDrawing::runFor(1000);

    // Frames come on a library thread; the heart beat hands the newest to the view on the main
    // thread, as the room does.
    std::mutex lock;
    const std::vector<uint8_t> *newest = nullptr;
    QTimer heartBeat;
    QObject::connect(&heartBeat, &QTimer::timeout, [&] {
        const std::vector<uint8_t> *frame = nullptr;
        {
            std::lock_guard guard(lock);
            std::swap(frame, newest);
        }
        if (frame)
            viewer.OnAsData(frame->data(), uint32_t(frame->size()), Width, Height);
    });
    heartBeat.start(10);

    double cpu = 0;
    int64_t painted = 0;
    int64_t straight = 0;
    int64_t sent = 0;
    for (auto _ : state) {
        ScreenDrawing::FrameSource source(Width, Height, 10, [&](const std::vector<uint8_t> &f) {
            std::lock_guard guard(lock);
            newest = &f;
        });
        ScreenDrawing::runFor(1000);
        const ShowVideoView *video = viewer.asOpenglView()->videoView();
        const int64_t shownBefore = video->framesShown();
        const int64_t straightBefore = video->straightFrames();
        const int64_t sentBefore = source.sent();
        const double cpuStart = ScreenDrawing::processCpuSeconds();
        ScreenDrawing::runFor(seconds * 1000);
        cpu += ScreenDrawing::processCpuSeconds() - cpuStart;
        painted += video->framesShown() - shownBefore;
        straight += video->straightFrames() - straightBefore;
        sent += source.sent() - sentBefore;
        source.stop();
        std::lock_guard guard(lock);
        newest = nullptr;
    }
    heartBeat.stop();
    const QSize pixels = viewer.asOpenglView()->videoView()->size()
                         * viewer.asOpenglView()->videoView()->devicePixelRatio();
    // Once: the paced anchor takes as long as the figure.
    static const double anchor = ScreenDrawing::pacedAnchorCpuSeconds(
        Width, Height, pixels.width(), pixels.height(), 10, seconds);
    const double backToBack
        = ScreenDrawing::anchorCpuSeconds(Width, Height, pixels.width(), pixels.height());
    const double perFrame = painted > 0 ? cpu / double(painted) : 0;
    state.counters["cpu_per_frame_ms"] = perFrame * 1e3;
    state.counters["anchor_ms"] = anchor * 1e3;
    state.counters["anchor_back_to_back_ms"] = backToBack * 1e3;
    state.counters["ratio"] = anchor > 0 ? perFrame / anchor : 0;
    state.counters["ratio_back_to_back"] = backToBack > 0 ? perFrame / backToBack : 0;
    state.counters["view_width"] = pixels.width();
    state.counters["view_height"] = pixels.height();
    state.counters["frames_sent"] = double(sent);
    state.counters["frames_painted"] = double(painted);
    state.counters["frames_straight"] = double(straight);
    state.counters["on_screen"] = ScreenDrawing::onScreen() ? 1 : 0;
    if (painted == 0)
        state.SkipWithError("no frame reached the viewer");
}
BENCHMARK(ReceivedFrameOnScreen)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    ScreenDrawing::chooseScreenPlatform();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
