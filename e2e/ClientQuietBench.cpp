// A quiet class as a user runs it: the client as built, joined as the teacher to orvandale-classd
// over its socket, on an X screen of its own (Xvfb, 1920 × 1080) with a window manager, the
// device check skipped with its 跳过 button as a user skips it; against a bare window program in
// a process of its own (this program started again with --bare-window): one window as large as
// the screen allows, with the same 10 ms beat as the client's (the same kind of beat, so that the
// anchor pays no more for it than the client does) and nothing else, on a screen of its own alike.
// Both run side by side and are measured over the same wall time, so that both meet the same load
// of the machine, once both have run a while (warm), each by the nanoseconds the scheduler counts
// for its threads. The wall time is cut into windows of 10 s, both measured in each: "ratio" is
// the median over the windows of the client's processor time over the bare window's (goal: 1.3
// or below), "ratio_lowest" and "ratio_highest" its spread, "ratio_overall" the same over the
// whole time; "client_cpu_percent" and "bare_cpu_percent" the two in per cent of a core,
// "bare_cpu_ms" the bare window's milliseconds in all; "load" the machine's load average over a
// minute at the end. Two cases: the class joined before the lesson, and the lesson started (上课;
// its clock then ticks every second). ORV_BENCH_SECONDS sets the wall time measured (60 s unless
// set). Run it under xvfb-run: the screens are its own, but the accessibility tree it finds the
// buttons in wants a desktop's buses.
#include "e2e/AccessibilityTree.h"
#include "e2e/ClassProcesses.h"
#include "e2e/XScreen.h"
#include "testsupport/TestWait.h"
#include "ui/LoopBeat.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

constexpr QSize Screen(1920, 1080);
// The measured time is cut into windows of this length, and into no fewer than MinimumWindows.
constexpr int WindowSeconds = 10;
constexpr int MinimumWindows = 3;

// A process's processor time in nanoseconds as the scheduler counts it (each thread's
// /proc/<pid>/task/<tid>/schedstat), summed over its threads. The clock ticks of /proc/<pid>/stat
// (10 ms) are too coarse for a bare window, which runs a few dozen of them over half a minute.
// A thread that ends takes its count with it: the threads are read every `poll()` and each
// keeps the last count seen, so a thread ending in the window loses at most one poll's time.
class ThreadTimes
{
public:
    explicit ThreadTimes(qint64 pid)
        : m_pid(pid)
    {
        poll();
    }
    // Reads every thread's count now; false once the process is gone.
    bool poll()
    {
        const QDir tasks(QStringLiteral("/proc/%1/task").arg(m_pid));
        const QStringList threads = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        if (threads.isEmpty())
            return false;
        for (const QString &thread : threads) {
            QFile schedstat(tasks.filePath(thread + "/schedstat"));
            if (!schedstat.open(QIODevice::ReadOnly))
                continue;
            bool ok = false;
            const qint64 running = schedstat.readAll().split(' ').first().toLongLong(&ok);
            if (ok)
                m_last[thread.toLongLong()] = running;
        }
        return true;
    }
    // Nanoseconds all threads seen so far ran, as of the last poll.
    qint64 nanoseconds() const
    {
        qint64 total = 0;
        for (const qint64 running : m_last)
            total += running;
        return total;
    }

private:
    qint64 m_pid;
    QHash<qint64, qint64> m_last;
};

double loadAverage()
{
    QFile load(QStringLiteral("/proc/loadavg"));
    return load.open(QIODevice::ReadOnly) ? load.readAll().split(' ').first().toDouble() : 0;
}

// The bare window program on its own screen, in a profile of its own, with the environment the
// client gets (a user's desktop).
std::unique_ptr<QProcess> startBareWindow(const XScreen &screen, const QString &profile)
{
    QDir().mkpath(profile + "/runtime");
    QFile::setPermissions(profile + "/runtime",
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", screen.display());
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("XDG_CONFIG_HOME", profile + "/config");
    environment.insert("XDG_CACHE_HOME", profile + "/cache");
    environment.insert("XDG_RUNTIME_DIR", profile + "/runtime");
    environment.remove("WAYLAND_DISPLAY");
    environment.remove("AT_SPI_BUS_ADDRESS");
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(QCoreApplication::applicationFilePath(), {"--bare-window"});
    process->waitForStarted(60000);
    return process;
}

// The client's window other than the room window (the device check), until the user skips it.
bool skipDeviceCheck(ClientProcess &client)
{
    const std::optional<AccessibleControl> skip
        = AccessibilityTree(client.pid()).waitFor(AccessibleRoles::Button, QStringLiteral("跳过"));
    if (!skip || skip->extents.isEmpty())
        return false;
    client.screen().click(skip->centre());
    return TestWait::until([&] { return client.smallWindows().isEmpty(); });
}

bool startLesson(ClientProcess &client)
{
    const std::optional<AccessibleControl> start
        = AccessibilityTree(client.pid()).waitFor(AccessibleRoles::Button, QStringLiteral("上课"));
    if (!start || start->extents.isEmpty())
        return false;
    client.screen().click(start->centre());
    return TestWait::until([&] {
        return AccessibilityTree(client.pid())
            .find(AccessibleRoles::Button, QStringLiteral("下课"))
            .has_value();
    });
}

// The processor time both processes took over one window, in seconds.
struct WindowTimes
{
    double client = 0;
    double bare = 0;
};

// Waits `milliseconds`, reading both processes' threads every half second, and gives what each
// took meanwhile.
WindowTimes measureFor(int milliseconds, ThreadTimes &client, ThreadTimes &bare)
{
    client.poll();
    bare.poll();
    const qint64 clientStart = client.nanoseconds();
    const qint64 bareStart = bare.nanoseconds();
    QElapsedTimer elapsed;
    elapsed.start();
    qint64 polled = 0;
    TestWait::until(
        [&] {
            const bool done = elapsed.elapsed() >= milliseconds;
            if (done || elapsed.elapsed() - polled >= 500) {
                polled = elapsed.elapsed();
                client.poll();
                bare.poll();
            }
            return done;
        },
        milliseconds + 1000);
    return {double(client.nanoseconds() - clientStart) / 1e9,
            double(bare.nanoseconds() - bareStart) / 1e9};
}

void waitFor(int milliseconds)
{
    QElapsedTimer elapsed;
    elapsed.start();
    TestWait::until([&] { return elapsed.elapsed() >= milliseconds; }, milliseconds + 1000);
}

void QuietClassOnSocket(benchmark::State &state)
{
    const bool lesson = state.range(0) == 1;
    const char *asked = std::getenv("ORV_BENCH_SECONDS");
    const int seconds = asked && std::atoi(asked) > 0 ? std::atoi(asked) : 60;
    QTemporaryDir folder;
    QString why;
    if (!folder.isValid() || !AccessibilityBus::ensure(&why)) {
        state.SkipWithError(("no desktop buses: " + why).toStdString().c_str());
        return;
    }
    ClassServiceProcess service(folder.path() + "/service");
    XScreen classScreen;
    XScreen bareScreen;
    if (!service.start(1) || !classScreen.start(Screen) || !bareScreen.start(Screen)) {
        state.SkipWithError("the class service or an X screen does not start");
        return;
    }
    ClientProcess teacher("teacher", folder.path(), classScreen);
    if (!teacher.start(service.codeLine(1)) || !skipDeviceCheck(teacher)
        || !TestWait::until([&] { return teacher.roomWindow().has_value(); })) {
        state.SkipWithError("the client does not join the class");
        return;
    }
    if (lesson && !startLesson(teacher)) {
        state.SkipWithError("the lesson does not start");
        return;
    }
    const std::unique_ptr<QProcess> bare = startBareWindow(bareScreen, folder.path() + "/bare");
    // Warm: both have drawn their windows and run their timers a while.
    waitFor(5000);

    // The measured time goes in windows of WindowSeconds, each taken by both processes at once:
    // at well under a hundredth of a core each, a single window's ratio swings with what the
    // machine does beside them, and the median of several is steady where their spread says
    // how far to trust it.
    const int windows = std::max(MinimumWindows, seconds / WindowSeconds);
    const int windowMs = seconds * 1000 / windows;
    std::vector<double> ratios;
    WindowTimes total;
    for (auto _ : state) {
        ThreadTimes clientTimes(teacher.pid());
        ThreadTimes bareTimes(bare->processId());
        for (int window = 0; window < windows; ++window) {
            const WindowTimes times = measureFor(windowMs, clientTimes, bareTimes);
            total.client += times.client;
            total.bare += times.bare;
            if (times.client > 0 && times.bare > 0)
                ratios.push_back(times.client / times.bare);
        }
    }
    if (int(ratios.size()) < windows || !teacher.running()) {
        state.SkipWithError("a process ended or took no processor time");
        return;
    }
    std::sort(ratios.begin(), ratios.end());
    const size_t middle = ratios.size() / 2;
    const double median
        = ratios.size() % 2 ? ratios[middle] : (ratios[middle - 1] + ratios[middle]) / 2;
    state.counters["ratio"] = median;
    state.counters["ratio_lowest"] = ratios.front();
    state.counters["ratio_highest"] = ratios.back();
    state.counters["ratio_overall"] = total.client / total.bare;
    state.counters["windows"] = windows;
    state.counters["client_cpu_percent"] = total.client / seconds * 100;
    state.counters["bare_cpu_percent"] = total.bare / seconds * 100;
    state.counters["bare_cpu_ms"] = total.bare * 1000;
    state.counters["load"] = loadAverage();
    bare->kill();
    bare->waitForFinished();
}

} // namespace

// The argument: 0 joined before the lesson, 1 with the lesson started.
BENCHMARK(QuietClassOnSocket)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--bare-window") == 0) {
        // What any class window does while nothing happens: a window as large as the screen
        // allows, dark, and the 10 ms beat of the library's heart beat, calling nothing.
        QApplication application(argc, argv);
        QWidget window;
        window.setWindowTitle(QStringLiteral("Orvandale: a bare window"));
        window.setAutoFillBackground(true);
        QPalette dark = window.palette();
        dark.setColor(QPalette::Window, Qt::black);
        window.setPalette(dark);
        window.showMaximized();
        const LoopBeat beat(std::chrono::milliseconds(10), [] {});
        return application.exec();
    }
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
