// A joined teacher's class with one student, idle, before and after the teacher runs one lottery
// (start, stop, close the winners) and one buzzer round (publish, ready count, answering ended,
// close). The counter "ratio" is the process CPU time of the idle class after the tools over that
// before them for the same wall time (goal: about 1: closed tool windows stop their timers and
// the class wakes no more than before). "active_tool_timers" counts the tool windows' and
// panels' timers still running after the round (goal 0).
// ORV_BENCH_SECONDS sets the wall time of each half (20 s unless set). Run under xvfb-run (xcb).
#include "DeviceDetection/DeviceTestWindowController.h"
#include "bench/ScreenDrawing.h"
#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"
#include "room/ChildRoomViewController.h"
#include "room/CustomTitleView.h"
#include "room/RoomViewController.h"
#include "tools/LotteryMainWindowController.h"
#include "tools/LotteryResultWindowController.h"
#include "tools/ResponderView.h"
#include "tools/ToolBoxDataManager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <ctime>

#include <benchmark/benchmark.h>

namespace {

double toolsProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

int toolsSecondsPerHalf()
{
    const int seconds = qEnvironmentVariableIntValue("ORV_BENCH_SECONDS");
    return seconds > 0 ? seconds : 20;
}

double toolsCpuOver(int seconds)
{
    const double before = toolsProcessCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000)
        QTest::qWait(100);
    return toolsProcessCpuSeconds() - before;
}

int activeTimersUnder(QObject *root)
{
    int active = 0;
    for (QTimer *timer : root->findChildren<QTimer *>())
        active += timer->isActive() ? 1 : 0;
    return active;
}

void BM_IdleClassBeforeAndAfterTheTools(benchmark::State &state)
{
    const int seconds = toolsSecondsPerHalf();
    for (auto _ : state) {
        pramox::resetService();
        ToolBoxDataManager::sharedInstance()->setLotteryStarted(false);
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
        if (!QTest::qWaitFor([&] { return room->joinSucess(); }, 10000)) {
            state.SkipWithError("no join");
            return;
        }
        std::unique_ptr<pramox::Peer> student = pramox::openPeer();
        student->Init(pramox::makeLaunchCode(1001, 12, "小明", "student"));
        student->Join();
        QTimer studentBeat;
        QObject::connect(&studentBeat, &QTimer::timeout, [&] { student->HeartBeat(); });
        studentBeat.start(10);
        if (!QTest::qWaitFor(
                [] { return ToolBoxDataManager::sharedInstance()->userList().size() == 2; },
                10000)) {
            state.SkipWithError("no student");
            return;
        }
        QTest::qWait(6000);
        const double before = toolsCpuOver(seconds);

        room->showLotteryWindowController();
        if (LotteryMainWindowController *lottery = room->lotteryWindow()) {
            lottery->startButtonClick();
            QTest::qWait(1000);
            lottery->stopButtonClick();
        }
        QTest::qWait(500);
        if (room->lotteryResWindow())
            room->lotteryResWindow()->close();
        room->showResponderView();
        ResponderView *panel = child->responderView();
        panel->startResponder();
        if (!QTest::qWaitFor([&] { return panel->isAnswering(); }, 10000)) {
            state.SkipWithError("no answering time");
            return;
        }
        panel->endAnswering();
        QTest::qWait(500);
        panel->closeResponderView();
        QTest::qWait(3000);
        const int activeTimers
            = activeTimersUnder(panel)
              + (room->lotteryWindow() ? activeTimersUnder(room->lotteryWindow()) : 0);
        const double after = toolsCpuOver(seconds);
        studentBeat.stop();
        student.reset();
        delete room;
        pramox::resetService();
        state.counters["on_screen"] = ScreenDrawing::onScreen() ? 1 : 0;
        state.counters["before_cpu_s"] = before;
        state.counters["after_cpu_s"] = after;
        state.counters["ratio"] = before > 0 ? after / before : 0;
        state.counters["active_tool_timers"] = activeTimers;
    }
}

} // namespace

BENCHMARK(BM_IdleClassBeforeAndAfterTheTools)->Unit(benchmark::kSecond)->Iterations(1);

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
