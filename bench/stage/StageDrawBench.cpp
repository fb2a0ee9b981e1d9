// The stage's drawing under load, as a class shows it: nine tiles receiving 640 × 480 camera
// pictures at 15 frames a second (the size the library's cameras send) and one enlarged view
// receiving a 1920 × 1080 share at 10 a second, each coded as it crosses the socket line (VP8,
// coded beforehand with the library's coder at its default rates) and decoded on a thread of its
// own as the library's reader does, handed to the main
// thread through the frame hand-over (FrameSlots) as the seat coordinator does, and drawn by the
// frame views in one 1920 × 1080 window and flushed to the X server, for a while (20 s;
// ORV_BENCH_SECONDS changes it). "cpu_over_wall" is the process's CPU time over the wall time,
// decoding included (goal: below 0.25); "anchor_over_wall" the least those frames need at the
// same rates, decoding with the same coder, one memcpy, libyuv's conversion and scale to each
// view's pixels, run back to back on warm buffers as frames just received and decoded are, and
// "anchor_cold_over_wall" the same on a ring of buffers larger than the caches;
// "anchor_paced_over_wall" the same work on warm buffers for all ten streams at once, each on a
// thread of its own once a frame period as the frames arrive (the least a program that only shows
// these streams pays here, its wake-ups and the streams' turns in the caches included). Where the
// time goes: "decoding_over_wall" the decoding threads' work (decoding, the hand-over's copy),
// "pacing_over_wall" their sleeps and wake-ups between frames, "drawing_over_wall" the main
// thread's (conversion, scale, the widgets and the flush to the X server), beside
// "anchor_decoding_over_wall", the back-to-back anchor's decoding alone. The argument: 1
// as built, frames sent straight to the screen where they can be; 0 every frame through the
// toolkit's repaint round, for comparison; 2 as built while the shared desk stands still (a page
// being read), which the sharer's line codes only now and then. Run it on xcb (under xvfb-run); offscreen it says so
// ("on_screen" 0). It runs the frame path alone, in this process, with no class service and no
// socket line: it tells decoding from drawing. The client as users run it, joined over the socket
// with the students played by the class of peers, is e2e/StageClientBench.cpp's to measure.
#include "bench/ScreenDrawing.h"
#include "bench/stage/CodedFrames.h"
#include "video/FrameSlots.h"
#include "video/ShowVideoView.h"

#include <QApplication>
#include <QGridLayout>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void StageDrawing(benchmark::State &state)
{
    const char *asked = std::getenv("ORV_BENCH_SECONDS");
    const int seconds = asked ? std::max(1, std::atoi(asked)) : 20;

    QWidget window;
    window.resize(1920, 1080);
    auto *grid = new QGridLayout(&window);
    grid->setSpacing(2);
    std::vector<ShowVideoView *> tiles;
    for (int i = 0; i < 9; ++i) {
        tiles.push_back(new ShowVideoView(&window));
        grid->addWidget(tiles.back(), i / 3, i % 3);
    }
    auto *enlarged = new ShowVideoView(&window);
    grid->addWidget(enlarged, 0, 3, 3, 2);
    window.show();
    std::vector<ShowVideoView *> views = tiles;
    views.push_back(enlarged);
    const bool stillDesk = state.range(0) == 2;
    for (ShowVideoView *view : views)
        view->setDrawsStraightToScreen(state.range(0) != 0);
    // The tiles hold the seat coordinator's pooled copies, as the stage's tiles do; the share
    // comes through a hand-over of its own, whose copies the enlarged view holds, as the share
    // viewer does.
    const auto show = [&views](const StageFrame &frame) {
        views[std::size_t(frame.userId)]->updateView(
            frame.bytes, frame.bytes->size(), QRectF(0, 0, frame.width, frame.height));
    };
    FrameSlots handOver(show);
    FrameSlots shareHandOver(show);

    // Two seconds of each stream as it arrives coded. A camera's whole picture moves every frame
    // (a sawtooth ramp that slides), which leaves the decoder no still block to skip: no lighter
    // than a student moving before a camera. The share is a still desk with a window whose content
    // changes every frame, as while a video plays or a page scrolls in it: every share picture
    // must be decoded and drawn.
    static const std::vector<pramox::PicturePtr> camera
        = CodedFrames::codedLoop(640, 480, 30, false);
    static const std::vector<pramox::PicturePtr> movingShare
        = CodedFrames::codedLoop(1920, 1080, 20, true);
    // Ten seconds of a still desk: the line's pictures of it and the ticks it sends none.
    static const std::vector<pramox::PicturePtr> stillShare
        = CodedFrames::stillDeskLoop(1920, 1080, 100);
    const std::vector<pramox::PicturePtr> &share = stillDesk ? stillShare : movingShare;
    const auto post = [&](int64_t view) {
        FrameSlots &handOverOf = view == int64_t(tiles.size()) ? shareHandOver : handOver;
        return [&handOverOf, view](const pramox::Picture &picture) {
            handOverOf.post(view,
                            picture.width,
                            picture.height,
                            12,
                            1.0f,
                            picture.bytes.data(),
                            int32_t(picture.bytes.size()));
        };
    };
    double cpu = 0;
    double wall = 0;
    double mainThread = 0;
    double decoding = 0;
    double pacing = 0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<CodedFrames::DecodingSource>> sources;
        for (std::size_t i = 0; i < tiles.size(); ++i)
            sources.push_back(
                std::make_unique<CodedFrames::DecodingSource>(camera, 15, post(int64_t(i))));
        sources.push_back(
            std::make_unique<CodedFrames::DecodingSource>(share, 10, post(int64_t(tiles.size()))));

        const double cpuStart = cpuSeconds();
        const double mainStart = ScreenDrawing::threadCpuSeconds();
        const auto wallStart = std::chrono::steady_clock::now();
        ScreenDrawing::runFor(seconds * 1000);
        mainThread += ScreenDrawing::threadCpuSeconds() - mainStart;
        for (const auto &source : sources) {
            source->stop();
            decoding += source->workSeconds();
            pacing += source->pacingSeconds();
        }
        sources.clear();
        cpu += cpuSeconds() - cpuStart;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    }
    const auto pixels = [](const QWidget *view) { return view->size() * view->devicePixelRatio(); };
    const QSize tile = pixels(tiles.front());
    const QSize big = pixels(enlarged);
    const auto anchor = [&](CodedFrames::Buffers buffers, CodedFrames::Steps steps) {
        return 9 * 15
                   * CodedFrames::anchorCpuSeconds(
                       camera, 640, 480, tile.width(), tile.height(), buffers, steps)
               + 10
                     * CodedFrames::anchorCpuSeconds(
                         share, 1920, 1080, big.width(), big.height(), buffers, steps);
    };
    using CodedFrames::Buffers;
    using CodedFrames::Steps;
    state.counters["cpu_over_wall"] = cpu / wall;
    state.counters["drawing_over_wall"] = mainThread / wall;
    state.counters["decoding_over_wall"] = decoding / wall;
    state.counters["pacing_over_wall"] = pacing / wall;
    state.counters["anchor_over_wall"] = anchor(Buffers::Warm, Steps::All);
    state.counters["anchor_decoding_over_wall"] = anchor(Buffers::Warm, Steps::DecodeOnly);
    state.counters["anchor_cold_over_wall"] = anchor(Buffers::Cold, Steps::All);
    std::vector<CodedFrames::PacedStream> streams(
        9, {&camera, 640, 480, tile.width(), tile.height(), 15});
    streams.push_back({&share, 1920, 1080, big.width(), big.height(), 10});
    state.counters["anchor_paced_over_wall"] = CodedFrames::pacedStreamsOverWall(streams, seconds);
    state.counters["on_screen"] = ScreenDrawing::onScreen() ? 1 : 0;
}

} // namespace

BENCHMARK(StageDrawing)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char **argv)
{
    ScreenDrawing::chooseScreenPlatform();
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
