// Figure 1, StageFramePath: a 640 × 480 frame from the library's video entry to the converted
// picture of a frame view: the seat coordinator's one copy into a pooled buffer (FrameSlots), the
// hand-over to the main thread, where the coordinator gives the frame to the user's frame view, the
// frame view's own copy and its conversion. It leaves out the scale to the view, the paint and the
// flush to the screen (the window is never shown): figure 2 has them. Against the least any such
// path does: one memcpy and libyuv's YUY2 to ARGB conversion. "ratio" is the path's time over the
// baseline's (goal: 1.5 or below); "allocations" counts memory allocations per frame, which must
// stay 0.
//
// Figure 2, TileOnScreen: what a user's machine pays for one 640 × 480 camera at 15 frames a second
// in the room window (1920 × 1080): pictures coded as they cross the socket line (VP8, coded
// beforehand with the library's coder), decoded on a library thread as the library's reader
// does, through the seat coordinator to a tile's frame view, drawn and flushed to the X server,
// for a while (8 s; ORV_BENCH_SECONDS changes it). "cpu_per_frame_us" is the process's CPU time
// over the frames the tile painted; "receiver_cpu_per_frame_us" the same without the library
// thread's pacing between frames (its sleep until the next is due, which on a virtual machine
// costs CPU of its own). The anchor is the least such a frame needs: decoding with the same
// coder, one memcpy, libyuv's conversion and its scale to the tile's pixels, once a frame period
// on a thread that sleeps in between, as frames arrive. "anchor_us" runs it on warm buffers, as a
// frame just received and decoded into the decoder's pooled pictures is (the figure's anchor);
// "anchor_cold_us" on a ring of buffers larger than the caches, for comparison. "ratio" (goal: 3
// or below) and "receiver_ratio" are the two figures over the warm anchor, "ratio_cold" the
// first over the cold one. "anchor_back_to_back_us" is the warm anchor's work run without a
// pause, which a processor idling between frames never gets, and "ratio_back_to_back" the figure
// over it.
// Two tile sizes: the frame's own, and a stage tile's; and, to show what the delivery alone costs,
// the frame's size with the tile's video marked as left (frames taken, nothing drawn: per frame
// sent); what a repaint costs with nothing drawn (frames taken, the tile's rectangle repainted
// empty and flushed: per frame painted), the part of a drawn frame's cost that is the toolkit's and
// the X server's round, not the drawing; and, beside the drawn tile, the same tile with every frame
// taking that repaint round instead of going straight to the screen (frames shown). The drawn
// tiles carry a name over their video, as the stage's tiles do; "frames_straight" counts the frames
// that went straight to the screen. Run on xcb (under xvfb-run);
// offscreen it says so ("on_screen" 0).
#include "bench/AllocationCount.h"
#include "bench/ScreenDrawing.h"
#include "bench/stage/CodedFrames.h"
#include "stage/StageController.h"
#include "video/ShowVideoView.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <utility>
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
    // The user's frame view holds the coordinator's pooled copy, as the user's tile does.
    coordinator.setFrameObserver(&window, 7, [view](const StageFrame &shown) {
        view->updateView(shown.bytes, shown.bytes->size(), QRectF(0, 0, shown.width, shown.height));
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

// What the tile does with each frame: draws it; takes it and draws nothing (its video marked as
// left); takes it and has its rectangle repainted with nothing drawn in it, which is what the
// window system's round for a repaint costs whatever is drawn (per frame painted); or draws it
// through that repaint round.
enum class Tile {
    DeliveryOnly = 0,
    Drawn = 1,
    EmptyRepaint = 2,
    DrawnByRepaint = 3,
};

void TileOnScreen(benchmark::State &state)
{
    const int tileWidth = int(state.range(0));
    const int tileHeight = int(state.range(1));
    const Tile mode = Tile(state.range(2));
    const bool drawn = mode != Tile::DeliveryOnly;
    const bool shown = mode == Tile::Drawn || mode == Tile::DrawnByRepaint;
    const int seconds = ScreenDrawing::secondsOr(8);

    // The room window: dark, full screen, one tile in it.
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette dark = window.palette();
    dark.setColor(QPalette::Window, QColor(37, 42, 51));
    window.setPalette(dark);
    window.setGeometry(0, 0, 1920, 1080);
    auto *view = new ShowVideoView(&window);
    view->setGeometry(400, 300, tileWidth, tileHeight);
    view->hide();
    view->setVideoLeave(!shown);
    view->setDrawsStraightToScreen(mode == Tile::Drawn);
    // The user's name over the video, shaded, as on a stage tile.
    auto *name = new QLabel(QStringLiteral("王小明"), &window);
    name->setAttribute(Qt::WA_TranslucentBackground);
    QPalette white = name->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    name->setPalette(white);
    auto *shade = new QGraphicsDropShadowEffect(name);
    shade->setOffset(1, 1);
    shade->setBlurRadius(3);
    shade->setColor(QColor(0, 0, 0, 220));
    name->setGraphicsEffect(shade);
    name->setGeometry(view->x() + 8, view->y() + tileHeight - 24, 120, 20);
    name->setVisible(shown);
    // In its place, for the empty repaint: a widget that paints nothing over its whole rectangle.
    auto *blank = new QWidget(&window);
    blank->setAttribute(Qt::WA_OpaquePaintEvent);
    blank->setGeometry(view->geometry());
    blank->setVisible(mode == Tile::EmptyRepaint);
    StageController coordinator;
    coordinator.setFrameObserver(&window, 7, [view, blank, mode](const StageFrame &shown) {
        view->updateView(shown.bytes, shown.bytes->size(), QRectF(0, 0, shown.width, shown.height));
        if (mode == Tile::EmptyRepaint)
            blank->update();
    });
    window.show();
    ScreenDrawing::runFor(1000); // the window is mapped and drawn before the figure starts

    // Two seconds of a camera's pictures as they arrive coded; the loop decodes again from its
    // key frame.
    static const std::vector<pramox::PicturePtr> loop
        = CodedFrames::codedLoop(Width, Height, 30, false);
    double cpu = 0;
    double pacing = 0;
    int64_t painted = 0;
    int64_t sent = 0;
    int64_t straight = 0;
    for (auto _ : state) {
        // The library thread decodes each picture and hands it to the coordinator, whose post
        // makes the hand-over's copy; its pacing between frames is the sender's and counted
        // apart. The first frame shows the view; the paints are counted from the second second.
        CodedFrames::DecodingSource source(loop, 15, [&](const pramox::Picture &picture) {
            coordinator.OnVideoData4Render(7,
                                           picture.width,
                                           picture.height,
                                           12,
                                           4.0f / 3,
                                           picture.bytes.data(),
                                           int32_t(picture.bytes.size()));
        });
        ScreenDrawing::runFor(1000);
        ScreenDrawing::PaintCount paints(mode == Tile::EmptyRepaint ? blank : view);
        const int64_t shownBefore = view->framesShown();
        const int64_t straightBefore = view->straightFrames();
        const int64_t sentBefore = source.sent();
        const double pacingBefore = source.pacingSeconds();
        const double cpuStart = ScreenDrawing::processCpuSeconds();
        ScreenDrawing::runFor(seconds * 1000);
        cpu += ScreenDrawing::processCpuSeconds() - cpuStart;
        pacing += source.pacingSeconds() - pacingBefore;
        painted += shown ? view->framesShown() - shownBefore : paints.paints();
        straight += view->straightFrames() - straightBefore;
        sent += source.sent() - sentBefore;
    }
    // Once a tile size: each paced anchor takes as long as the figure.
    static std::map<std::pair<int, int>, std::pair<double, double>> pacedAnchors;
    auto &[anchor, coldAnchor] = pacedAnchors[{tileWidth, tileHeight}];
    if (anchor == 0) {
        anchor = CodedFrames::pacedAnchorCpuSeconds(
            loop, Width, Height, tileWidth, tileHeight, 15, seconds, CodedFrames::Buffers::Warm);
        coldAnchor = CodedFrames::pacedAnchorCpuSeconds(
            loop, Width, Height, tileWidth, tileHeight, 15, seconds, CodedFrames::Buffers::Cold);
    }
    const double backToBack = CodedFrames::anchorCpuSeconds(
        loop, Width, Height, tileWidth, tileHeight, CodedFrames::Buffers::Warm);
    const int64_t frames = drawn ? painted : sent;
    const double perFrame = frames > 0 ? cpu / double(frames) : 0;
    const double receivedPerFrame = frames > 0 ? (cpu - pacing) / double(frames) : 0;
    state.counters["cpu_per_frame_us"] = perFrame * 1e6;
    state.counters["receiver_cpu_per_frame_us"] = receivedPerFrame * 1e6;
    state.counters["anchor_us"] = anchor * 1e6;
    state.counters["anchor_cold_us"] = coldAnchor * 1e6;
    state.counters["anchor_back_to_back_us"] = backToBack * 1e6;
    state.counters["ratio"] = anchor > 0 ? perFrame / anchor : 0;
    state.counters["ratio_cold"] = coldAnchor > 0 ? perFrame / coldAnchor : 0;
    state.counters["ratio_back_to_back"] = backToBack > 0 ? perFrame / backToBack : 0;
    state.counters["receiver_ratio"] = anchor > 0 ? receivedPerFrame / anchor : 0;
    state.counters["frames_sent"] = double(sent);
    state.counters["frames_painted"] = double(painted);
    state.counters["frames_straight"] = double(straight);
    state.counters["on_screen"] = ScreenDrawing::onScreen() ? 1 : 0;
    if (frames == 0)
        state.SkipWithError("no frame reached the tile");
}
// Arguments: the tile's width and height, and what it does with a frame (Tile).
BENCHMARK(TileOnScreen)
    ->Args({640, 480, int(Tile::DrawnByRepaint)})
    ->Args({640, 480, int(Tile::Drawn)})
    ->Args({320, 240, int(Tile::DrawnByRepaint)})
    ->Args({320, 240, int(Tile::Drawn)})
    ->Args({640, 480, int(Tile::DeliveryOnly)})
    ->Args({640, 480, int(Tile::EmptyRepaint)})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

int main(int argc, char **argv)
{
    ScreenDrawing::chooseScreenPlatform();
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
