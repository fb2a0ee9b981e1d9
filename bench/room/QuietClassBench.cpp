// A joined, quiet teacher's class in a 1920 × 1080 room window, with the room's chrome shown (tab
// bar, collapsed bar, strip, tool box, title view), against a bare window of the same size that
// runs the same 10 ms heart-beat timer and nothing else. Four cases: the first-use guide playing
// or hidden, before the class starts or after (the lesson clock then ticks every second).
// The counter "ratio" is the process CPU time of the class over that of the bare window for the
// same wall time (goal: 1.3 or below); an idle room should stay near 1 (only 1 s timers, no
// repaint without a change, and a change repaints only its own rectangle).
// ORV_BENCH_SECONDS sets the wall time of each half (20 s unless set). It runs where users run the
// program, on xcb (under xvfb-run); without a display it runs offscreen and says so ("on_screen"
// 0): nothing then reaches a screen, and the figure leaves the flush to the X server out.
#include "DeviceDetection/DeviceTestWindowController.h"
#include "bench/ScreenDrawing.h"
#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"
#include "room/ChildRoomViewController.h"
#include "room/CustomTitleView.h"
#include "room/RoomViewController.h"
#include "ui/GuideView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <ctime>
#include <memory>

#include <benchmark/benchmark.h>

namespace {

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

int secondsPerHalf()
{
    const int seconds = qEnvironmentVariableIntValue("ORV_BENCH_SECONDS");
    return seconds > 0 ? seconds : 20;
}

// Runs the event loop for the wall time and answers the CPU time it took.
double cpuOver(int seconds)
{
    const double before = processCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000)
        QTest::qWait(100);
    return processCpuSeconds() - before;
}

// What the widgets of one window are asked to paint, in the window's coordinates: the area over
// the whole time (a pixel painted twice counts twice) and the largest rectangle of one paint.
class RepaintedArea : public QObject
{
public:
    explicit RepaintedArea(QWidget *window)
        : m_window(window)
    {
        qApp->installEventFilter(this);
    }
    ~RepaintedArea() override { qApp->removeEventFilter(this); }
    double pixels() const { return m_pixels; }
    QRect largest() const { return m_largest; }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || !object->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(object);
        if (widget->window() != m_window)
            return false;
        const QRegion region = static_cast<QPaintEvent *>(event)->region().translated(
            widget->mapTo(m_window, QPoint(0, 0)));
        for (const QRect &rect : region) {
            m_pixels += double(rect.width()) * rect.height();
            if (rect.width() * rect.height() > m_largest.width() * m_largest.height())
                m_largest = rect;
        }
        return false;
    }

private:
    QWidget *m_window;
    double m_pixels = 0;
    QRect m_largest;
};

double bareWindowCpu(int seconds)
{
    QWidget window;
    window.resize(1920, 1080);
    window.show();
    QTimer beat;
    int beats = 0;
    QObject::connect(&beat, &QTimer::timeout, [&] { ++beats; });
    beat.start(10);
    return cpuOver(seconds);
}

double quietClassCpu(int seconds,
                     bool guide,
                     bool started,
                     bool &guideShown,
                     double &repaintedPixels,
                     QRect &largest)
{
    pramox::resetService();
    QWidget window;
    window.resize(1920, 1080);
    auto *content = new QWidget(&window);
    content->setGeometry(window.rect());
    auto *room = new RoomViewController("RoomViewController", content);
    room->setGeometry(20, 30, 1280, 720);
    auto *child = new ChildRoomViewController("ChildRoomViewController", content);
    child->setGeometry(room->geometry());
    auto *title = new CustomTitleView(QRect(0, 0, 1920, 30));
    title->setParent(&window);
    room->setTitleView(title);
    window.show();
    room->resetWindowView();
    room->launcherWithParam(
        QString::fromStdString(pramox::makeLaunchCode(1001, 1, "teacher", "teacher")));
    if (room->deviceWc())
        room->deviceWc()->skipButtonClick();
    if (!QTest::qWaitFor([&] { return room->joinSucess(); }, 10000))
        return -1;
    if (started) {
        title->classButtonClick();
        if (!QTest::qWaitFor([&] { return room->isStart() == 1; }, 10000))
            return -1;
    }
    // A teacher who has not started the class sees the guide; the case asks for it or not.
    if (guide && (!room->guideView() || !room->guideView()->isVisible()))
        room->showClassGuideView();
    else if (!guide && room->guideView())
        room->hideGuideView();
    // Let the join's prompts and tips come and go before measuring.
    QTest::qWait(6000);
    guideShown = room->guideView() && room->guideView()->isVisible();
    RepaintedArea repainted(&window);
    const double cpu = cpuOver(seconds);
    repaintedPixels = repainted.pixels();
    largest = repainted.largest();
    delete room;
    pramox::resetService();
    return cpu;
}

void BM_QuietClassVersusBareWindow(benchmark::State &state)
{
    const int seconds = secondsPerHalf();
    const bool guide = state.range(0) != 0;
    const bool started = state.range(1) != 0;
    for (auto _ : state) {
        const double bare = bareWindowCpu(seconds);
        bool guideShown = false;
        double repaintedPixels = 0;
        QRect largest;
        const double room
            = quietClassCpu(seconds, guide, started, guideShown, repaintedPixels, largest);
        // A quiet room repaints only what changes: the guide's picture, the clock's digits.
        state.counters["repainted_kpx_per_s"] = repaintedPixels / 1000 / seconds;
        state.counters["largest_repaint_w"] = largest.width();
        state.counters["largest_repaint_h"] = largest.height();
        state.counters["guide_shown"] = guideShown ? 1 : 0;
        state.counters["class_started"] = started ? 1 : 0;
        state.counters["on_screen"] = ScreenDrawing::onScreen() ? 1 : 0;
        state.counters["bare_cpu_s"] = bare;
        state.counters["room_cpu_s"] = room;
        state.counters["ratio"] = bare > 0 && room >= 0 ? room / bare : 0;
    }
}

} // namespace

// Arguments: guide shown, class started.
BENCHMARK(BM_QuietClassVersusBareWindow)
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

int main(int argc, char **argv)
{
    ScreenDrawing::chooseScreenPlatform();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
