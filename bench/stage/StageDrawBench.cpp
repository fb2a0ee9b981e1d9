// The stage's drawing under load, as a class shows it: nine tiles receiving 640 × 360 frames at
// 15 frames a second and one enlarged view receiving 1920 × 1080 frames at 10 a second, each from
// its own thread as the library delivers them, handed to the main thread through the frame
// hand-over (FrameSlots) as the seat coordinator does, and drawn by the frame views in one
// 1920 × 1080 window and flushed to the X server, for a while (20 s; ORV_BENCH_SECONDS changes it).
// "cpu_over_wall" is the process's CPU time over the wall time (goal: below 0.25 with Mesa's
// software OpenGL under Xvfb); "anchor_over_wall" the least those frames need, libyuv's conversion
// and scale to each view's pixels and one memcpy a frame, at the same rates. The argument: 1 as
// built, frames sent straight to the screen where they can be; 0 every frame through the toolkit's
// repaint round, for comparison. Run it on xcb (under xvfb-run); offscreen it says so
// ("on_screen" 0).
#include "bench/ScreenDrawing.h"
#include "video/FrameSlots.h"
#include "video/ShowVideoView.h"

#include <QApplication>
#include <QGridLayout>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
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

// A source of frames for one view: a moving grey ramp at a fixed rate, on its own thread, posted
// into the view's slot. The frames are made beforehand, so that the figure is the stage's cost,
// not the source's.
struct Source
{
    FrameSlots *handOver;
    int64_t view;
    int width;
    int height;
    int fps;
    std::atomic<bool> *running;

    void operator()() const
    {
        std::vector<std::vector<uint8_t>> frames(8);
        for (std::size_t f = 0; f < frames.size(); ++f) {
            frames[f].resize(std::size_t(width) * height * 2);
            for (std::size_t i = 0; i < frames[f].size(); i += 2) {
                frames[f][i] = uint8_t(i / 2 + f * 16); // Y
                frames[f][i + 1] = 128;                 // Cb / Cr
            }
        }
        const auto period = std::chrono::microseconds(1000000 / fps);
        auto next = std::chrono::steady_clock::now();
        for (std::size_t tick = 0; running->load(); ++tick) {
            const std::vector<uint8_t> &frame = frames[tick % frames.size()];
            handOver->post(view, width, height, 12, 1.0f, frame.data(), int32_t(frame.size()));
            next += period;
            std::this_thread::sleep_until(next);
        }
    }
};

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
    for (ShowVideoView *view : views)
        view->setDrawsStraightToScreen(state.range(0) == 1);
    // The tiles hold the hand-over's pooled copies, as the stage's tiles do; the enlarged view
    // copies its frames, as the share viewer does.
    FrameSlots handOver([&views, &enlarged](const StageFrame &frame) {
        ShowVideoView *view = views[std::size_t(frame.userId)];
        const QRectF rect(0, 0, frame.width, frame.height);
        if (view == enlarged)
            view->updateView(frame.bytes->data(), int32_t(frame.bytes->size()), rect);
        else
            view->updateView(frame.bytes, frame.bytes->size(), rect);
    });

    double cpu = 0;
    double wall = 0;
    for (auto _ : state) {
        std::atomic<bool> running{true};
        std::vector<std::thread> threads;
        for (std::size_t i = 0; i < tiles.size(); ++i)
            threads.emplace_back(Source{&handOver, int64_t(i), 640, 360, 15, &running});
        threads.emplace_back(Source{&handOver, int64_t(tiles.size()), 1920, 1080, 10, &running});

        const double cpuStart = cpuSeconds();
        const auto wallStart = std::chrono::steady_clock::now();
        ScreenDrawing::runFor(seconds * 1000);
        running = false;
        for (std::thread &thread : threads)
            thread.join();
        cpu += cpuSeconds() - cpuStart;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    }
    const auto pixels = [](const QWidget *view) { return view->size() * view->devicePixelRatio(); };
    const QSize tile = pixels(tiles.front());
    const QSize big = pixels(enlarged);
    const double anchor
        = 9 * 15 * ScreenDrawing::anchorCpuSeconds(640, 360, tile.width(), tile.height())
          + 10 * ScreenDrawing::anchorCpuSeconds(1920, 1080, big.width(), big.height());
    state.counters["cpu_over_wall"] = cpu / wall;
    state.counters["anchor_over_wall"] = anchor;
    state.counters["on_screen"] = ScreenDrawing::onScreen() ? 1 : 0;
}

} // namespace

BENCHMARK(StageDrawing)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char **argv)
{
    ScreenDrawing::chooseScreenPlatform();
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
