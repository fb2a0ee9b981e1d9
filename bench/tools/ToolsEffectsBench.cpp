// The praise effects over a room-sized window, as a class shows them: a 1280 × 720 window whose
// content is redrawn 60 times a second (the room's own drawing stands in as a grid of tiles with a
// moving mark), with the heart emitter and the medal view over it as the child room window holds
// them. Three figures:
// - "frame_ratio": the window's mean frame time (a full repaint, flushed) while 100 hearts are
//   sent in one second, over the same window's frame time with no heart (goal: at most 1.5);
// - "rss_kb_after_3s": the resident memory 3 s after the last heart less the memory before the
//   first (goal: back at its level, within a few pages), once a few hearts have drawn their
//   pictures;
// - "idle_timer_events": timer events the effect views received during a second with nothing
//   showing (goal: 0).
// Run it on xcb under xvfb-run (software rendering); offscreen it says so ("on_screen" 0).
#include "bench/ScreenDrawing.h"
#include "tools/MedalView.h"
#include "tools/VxEmitterView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QWidget>

#include <cstdio>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

namespace {

// The room's own drawing: tiles with a mark that moves each frame.
class RoomStandIn : public QWidget
{
public:
    int phase = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0x20, 0x22, 0x28));
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 4; ++column) {
                const QRect tile(column * 320 + 4, row * 240 + 4, 312, 232);
                painter.fillRect(tile, QColor(0x38, 0x3B, 0x42));
                painter.fillRect(tile.x() + (phase * 7 + column * 40) % 280,
                                 tile.y() + 100,
                                 32,
                                 32,
                                 QColor(0x2F, 0x9A, 0xFF));
            }
        }
    }
};

// Timer events delivered to the watched objects.
class TimerEvents : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Timer)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

// Resident memory after the allocator has handed back what it holds free, so that the figure is
// the memory in use.
long residentKilobytes()
{
    malloc_trim(0);
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Repaints the window every 16 ms for `milliseconds`, calling `each` before each frame; answers
// the mean time of a frame (repaint and flush) in milliseconds.
double meanFrameMs(QWidget &window,
                   RoomStandIn &room,
                   int milliseconds,
                   const std::function<void(qint64)> &each)
{
    QElapsedTimer clock;
    clock.start();
    double total = 0;
    int frames = 0;
    while (clock.elapsed() < milliseconds) {
        each(clock.elapsed());
        ++room.phase;
        QElapsedTimer frame;
        frame.start();
        window.repaint();
        QApplication::sync();
        total += double(frame.nsecsElapsed()) / 1e6;
        ++frames;
        // The rest of the 16 ms runs the event loop: the effects' timers move them.
        ScreenDrawing::runFor(int(std::max<qint64>(1, 16 - frame.elapsed())));
    }
    return frames ? total / frames : 0;
}

void PraiseEffects(benchmark::State &state)
{
    QWidget window;
    window.resize(1280, 720);
    auto *room = new RoomStandIn;
    room->setParent(&window);
    room->setGeometry(window.rect());
    auto *medal = new MedalView(&window);
    medal->move(540, 200);
    auto *hearts = new VxEmitterView(&window);
    hearts->move(1160, 480);
    window.show();
    ScreenDrawing::runFor(300);

    TimerEvents idle;
    for (QObject *view : {static_cast<QObject *>(medal), static_cast<QObject *>(hearts)}) {
        view->installEventFilter(&idle);
        for (QObject *child : view->findChildren<QObject *>())
            child->installEventFilter(&idle);
    }
    ScreenDrawing::runFor(1000);
    const int idleTimerEvents = idle.count;

    // The first hearts draw their pictures once; that is no pile.
    for (int like = 0; like < 4; ++like)
        hearts->sendUpEmitter();
    ScreenDrawing::runFor(VxEmitterView::LifeMilliseconds + 300);

    double plain = 0;
    double withHearts = 0;
    long grown = 0;
    for (auto _ : state) {
        plain = meanFrameMs(window, *room, 2000, [](qint64) {});
        const long before = residentKilobytes();
        int sent = 0;
        // 100 hearts in the first second, then the frames until the last has gone.
        withHearts
            = meanFrameMs(window, *room, 1000 + VxEmitterView::LifeMilliseconds, [&](qint64 at) {
                  while (sent < 100 && at >= sent * 10) {
                      hearts->sendUpEmitter();
                      ++sent;
                  }
              });
        ScreenDrawing::runFor(3000 - VxEmitterView::LifeMilliseconds);
        grown = residentKilobytes() - before;
    }
    state.counters["frame_ms_plain"] = plain;
    state.counters["frame_ms_hearts"] = withHearts;
    state.counters["frame_ratio"] = plain > 0 ? withHearts / plain : 0;
    state.counters["rss_kb_after_3s"] = double(grown);
    state.counters["idle_timer_events"] = idleTimerEvents;
    state.counters["hearts_left"] = hearts->heartCount();
    state.counters["on_screen"] = ScreenDrawing::onScreen() ? 1 : 0;
    std::printf("frame time with 100 hearts / without: %.3f (%.3f ms / %.3f ms); resident memory "
                "3 s after the last heart: %+ld kB; idle timer events: %d\n",
                plain > 0 ? withHearts / plain : 0.0,
                withHearts,
                plain,
                grown,
                idleTimerEvents);
}

} // namespace

BENCHMARK(PraiseEffects)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char **argv)
{
    ScreenDrawing::chooseScreenPlatform();
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
