// A joined, quiet teacher's class in a 1920 × 1080 room window, with the room's chrome shown (tab
// bar, collapsed bar, strip, tool box, title view), against a bare window of the same size that
// runs the same 10 ms heart-beat timer and nothing else, measured over the same wall time in a
// process of its own, so that both meet the same load of the machine. For the round, both main
// threads keep to the processor the class's thread was on: on a virtual machine one processor may
// pay half as much again as another for the same wake-up, and the two would otherwise often meet
// different ones. Four cases: the first-use guide playing or hidden, before the class starts or
// after (the lesson clock then ticks every second).
// The counter "ratio" is the process CPU time of the class over that of the bare window for the
// same wall time (goal: 1.3 or below); an idle room should stay near 1 (only 1 s timers, no
// repaint without a change, and a change repaints only its own rectangle).
// "guide_straight_steps_per_s" counts the guide's picture steps written straight to the screen.
// ORV_BENCH_SECONDS sets the wall time measured (20 s unless set). It runs where users run the
// program, on xcb (under xvfb-run); without a display it runs offscreen and says so ("on_screen"
// 0): nothing then reaches a screen, and the figure leaves the flush to the X server out.
#include "DeviceDetection/DeviceTestWindowController.h"
#include "bench/ScreenDrawing.h"
#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"
#include "platform/SideGlibContext.h"
#include "room/ChildRoomViewController.h"
#include "room/CustomTitleView.h"
#include "room/RoomViewController.h"
#include "ui/GuideView.h"

#include <QApplication>
#include <QEventLoop>
#include <QPaintEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <sched.h>

namespace {

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// While it lives, the calling thread keeps to the processor it is on, and a process it starts
// meanwhile inherits that; then the thread may run anywhere it could before.
class OnThisProcessor
{
public:
    OnThisProcessor()
    {
        m_kept = sched_getaffinity(0, sizeof m_before, &m_before) == 0;
        const int processor = sched_getcpu();
        if (!m_kept || processor < 0)
            return;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(processor, &one);
        sched_setaffinity(0, sizeof one, &one);
    }
    ~OnThisProcessor()
    {
        if (m_kept)
            sched_setaffinity(0, sizeof m_before, &m_before);
    }
    OnThisProcessor(const OnThisProcessor &) = delete;
    OnThisProcessor &operator=(const OnThisProcessor &) = delete;

private:
    cpu_set_t m_before{};
    bool m_kept = false;
};

int secondsMeasured()
{
    const int seconds = qEnvironmentVariableIntValue("ORV_BENCH_SECONDS");
    return seconds > 0 ? seconds : 20;
}

// Runs the event loop for the wall time, as the program's own loop runs (asleep until a timer or
// a descriptor wakes it), and answers the CPU time it took.
double cpuOver(int seconds)
{
    const double before = processCpuSeconds();
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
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

// The bare window, in a process of its own (this program with --bare-window): shown, settled,
// then "ready" on its output, and the CPU seconds of the next `seconds` after it.
int runBareWindow(int seconds)
{
    QWidget window;
    window.resize(1920, 1080);
    window.show();
    // The same watch on paints as the class's, so that both pay for it.
    RepaintedArea repainted(&window);
    QTimer beat;
    int beats = 0;
    QObject::connect(&beat, &QTimer::timeout, [&] { ++beats; });
    beat.start(10);
    QTest::qWait(1000);
    std::printf("ready\n");
    std::fflush(stdout);
    std::printf("%.6f\n", cpuOver(seconds));
    return 0;
}

// Starts the bare window's process and waits until it measures; its figure comes from finish().
// Its output is read through a plain pipe, not a QProcess, whose watchers would add to this
// process's event loop while it is measured.
class BareWindow
{
public:
    ~BareWindow() { finish(); }
    void start(int seconds)
    {
        const std::string command = "'" + QCoreApplication::applicationFilePath().toStdString()
                                    + "' --bare-window " + std::to_string(seconds);
        m_pipe = popen(command.c_str(), "r");
        char line[64];
        if (m_pipe && !std::fgets(line, sizeof line, m_pipe)) // "ready"
            finish();
    }
    double finish()
    {
        if (!m_pipe)
            return m_cpu;
        char line[64];
        if (std::fgets(line, sizeof line, m_pipe))
            m_cpu = std::atof(line);
        pclose(m_pipe);
        m_pipe = nullptr;
        return m_cpu;
    }

private:
    FILE *m_pipe = nullptr;
    double m_cpu = 0;
};

double quietClassCpu(int seconds,
                     bool guide,
                     bool started,
                     bool &guideShown,
                     double &repaintedPixels,
                     QRect &largest,
                     int64_t &guideStraightSteps,
                     BareWindow &bare)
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
    const int64_t straightBefore = guideShown ? room->guideView()->straightSteps() : 0;
    double cpu = 0;
    {
        OnThisProcessor sameProcessor;
        bare.start(seconds);
        cpu = cpuOver(seconds);
    }
    guideStraightSteps = guideShown ? room->guideView()->straightSteps() - straightBefore : 0;
    repaintedPixels = repainted.pixels();
    largest = repainted.largest();
    delete room;
    pramox::resetService();
    return cpu;
}

void BM_QuietClassVersusBareWindow(benchmark::State &state)
{
    const int seconds = secondsMeasured();
    const bool guide = state.range(0) != 0;
    const bool started = state.range(1) != 0;
    for (auto _ : state) {
        bool guideShown = false;
        double repaintedPixels = 0;
        QRect largest;
        int64_t guideStraightSteps = 0;
        BareWindow bareWindow;
        const double room = quietClassCpu(seconds,
                                          guide,
                                          started,
                                          guideShown,
                                          repaintedPixels,
                                          largest,
                                          guideStraightSteps,
                                          bareWindow);
        const double bare = bareWindow.finish();
        // A quiet room repaints only what changes: the clock's digits; the guide's picture steps
        // go straight to the screen where they can.
        state.counters["repainted_kpx_per_s"] = repaintedPixels / 1000 / seconds;
        state.counters["largest_repaint_w"] = largest.width();
        state.counters["largest_repaint_h"] = largest.height();
        state.counters["guide_shown"] = guideShown ? 1 : 0;
        state.counters["guide_straight_steps_per_s"] = double(guideStraightSteps) / seconds;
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
    ->Iterations(1)
    // The machines this runs on change speed from one minute to the next, and the class and its
    // bare window do not always meet the same change: the median of nine rounds is the figure.
    ->Repetitions(9);

int main(int argc, char **argv)
{
    ScreenDrawing::chooseScreenPlatform();
    QApplication app(argc, argv);
    if (argc > 2 && qstrcmp(argv[1], "--bare-window") == 0)
        return runBareWindow(std::atoi(argv[2]));
    // As the program starts.
    SideGlibContext::installForProcess();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
