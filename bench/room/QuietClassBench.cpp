// A joined, quiet teacher's class before it starts, with the room's chrome shown (tab bar,
// collapsed bar, strip, tool box, title view) and the first-use guide playing, against a bare window that runs the same 10 ms heart-beat timer and nothing else.
// The counter "ratio" is the process CPU time of the class over that of the bare window for the
// same wall time; an idle room should stay near 1 (only 1 s timers, no repaint without a change).
// ORV_BENCH_SECONDS sets the wall time of each half (20 s unless set).
#include "DeviceDetection/DeviceTestWindowController.h"
#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"
#include "room/ChildRoomViewController.h"
#include "room/CustomTitleView.h"
#include "room/RoomViewController.h"
#include "ui/GuideView.h"

#include <QApplication>
#include <QElapsedTimer>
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

double bareWindowCpu(int seconds)
{
    QWidget window;
    window.resize(1320, 780);
    window.show();
    QTimer beat;
    int beats = 0;
    QObject::connect(&beat, &QTimer::timeout, [&] { ++beats; });
    beat.start(10);
    return cpuOver(seconds);
}

double quietClassCpu(int seconds, bool &guideShown)
{
    pramox::resetService();
    QWidget window;
    window.resize(1320, 780);
    auto *content = new QWidget(&window);
    content->setGeometry(window.rect());
    auto *room = new RoomViewController("RoomViewController", content);
    room->setGeometry(20, 30, 1280, 720);
    auto *child = new ChildRoomViewController("ChildRoomViewController", content);
    child->setGeometry(room->geometry());
    auto *title = new CustomTitleView(QRect(0, 0, 1280, 30));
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
    // A teacher who has not started the class sees the guide.
    if (!room->guideView() || !room->guideView()->isVisible())
        room->showClassGuideView();
    // Let the join's prompts and tips come and go before measuring.
    QTest::qWait(6000);
    guideShown = room->guideView() && room->guideView()->isVisible();
    const double cpu = cpuOver(seconds);
    delete room;
    pramox::resetService();
    return cpu;
}

void BM_QuietClassVersusBareWindow(benchmark::State &state)
{
    const int seconds = secondsPerHalf();
    for (auto _ : state) {
        const double bare = bareWindowCpu(seconds);
        bool guideShown = false;
        const double room = quietClassCpu(seconds, guideShown);
        state.counters["guide_shown"] = guideShown ? 1 : 0;
        state.counters["bare_cpu_s"] = bare;
        state.counters["room_cpu_s"] = room;
        state.counters["ratio"] = bare > 0 && room >= 0 ? room / bare : 0;
    }
}

} // namespace

BENCHMARK(BM_QuietClassVersusBareWindow)->Unit(benchmark::kSecond)->Iterations(1);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
