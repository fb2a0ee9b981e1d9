// The collaborative mode runs on a web engine that the client must not pay for until the mode is
// used. Needs an X display (run under xvfb-run).
//
// Figure 1, launch: this program started bare (its QApplication made and gone, which is where a
// client's start pays for the libraries it links and for what Qt makes at start), as built: the
// client links no web engine. Against the same start as it would be with the engine linked in
// and Qt's shared OpenGL context asked for at start (Qt::AA_ShareOpenGLContexts), as the engine
// wants: its libraries loaded with the program (LD_PRELOAD) and the attribute set. "plain_ms" and
// "eager_ms" are medians of ORV_BENCH_LAUNCHES alternating starts (9 unless set); "ratio" is
// eager over plain, which is what the client saves; "plain_mib"/"eager_mib" their peak memory.
//
// Figure 2, first use: in a running program with the browser of the mode, "engine_mapped_before"
// tells whether any web engine library was mapped before the first tab (goal 0) and "rss_before_mib"
// the memory then; "first_page_ms" is the time from opening the first tab to its page painted on
// the screen (goal 2000 or below), "rss_after_mib" the memory then; "renderers_after_leave" the
// page processes still running 10 s after the mode is left (goal 0).
#include "collab/CollaborativeWebEngine.h"
#include "collab/CollaborativeWebView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLibraryInfo>
#include <QScreen>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

const char *const StartOnly = "--start-only";
const char *const ShareContext = "--share-context";

struct Start
{
    double ms = 0;
    double peakMiB = 0;
};

Start startOnce(bool eager)
{
    const QByteArray self = QCoreApplication::applicationFilePath().toLocal8Bit();
    std::vector<QByteArray> args{self, StartOnly};
    if (eager)
        args.push_back(ShareContext);
    std::vector<char *> argv;
    for (QByteArray &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<QByteArray> env;
    for (char **e = environ; *e; ++e) {
        if (qstrncmp(*e, "LD_PRELOAD=", 11) != 0)
            env.emplace_back(*e);
    }
    if (eager)
        env.push_back(
            "LD_PRELOAD="
            + (QLibraryInfo::path(QLibraryInfo::LibrariesPath) + "/libQt6WebEngineWidgets.so.6")
                  .toLocal8Bit());
    std::vector<char *> envp;
    for (QByteArray &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, self.constData(), nullptr, nullptr, argv.data(), envp.data()) != 0)
        return {};
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    return {double(timer.nsecsElapsed()) / 1e6, double(usage.ru_maxrss) / 1024.0};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void Launch(benchmark::State &state)
{
    const int launches = qEnvironmentVariableIntValue("ORV_BENCH_LAUNCHES") > 0
                             ? qEnvironmentVariableIntValue("ORV_BENCH_LAUNCHES")
                             : 9;
    std::vector<double> plainMs, eagerMs, plainMiB, eagerMiB;
    for (auto _ : state) {
        startOnce(false); // not counted: files into the page cache
        startOnce(true);
        for (int i = 0; i < launches; ++i) {
            const Start plain = startOnce(false);
            const Start eager = startOnce(true);
            plainMs.push_back(plain.ms);
            eagerMs.push_back(eager.ms);
            plainMiB.push_back(plain.peakMiB);
            eagerMiB.push_back(eager.peakMiB);
        }
    }
    state.counters["plain_ms"] = median(plainMs);
    state.counters["eager_ms"] = median(eagerMs);
    state.counters["ratio"] = median(eagerMs) / std::max(median(plainMs), 0.001);
    state.counters["plain_mib"] = median(plainMiB);
    state.counters["eager_mib"] = median(eagerMiB);
}
BENCHMARK(Launch)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

double residentMiB()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

bool engineMapped()
{
    QFile maps("/proc/self/maps");
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("WebEngine");
}

// Page processes (renderers) started by this process.
int renderers()
{
    int count = 0;
    const QString self = QString::number(getpid());
    for (const QString &pid : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile cmdline("/proc/" + pid + "/cmdline");
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        const QByteArray command = cmdline.readAll();
        if (command.contains("QtWebEngineProcess") && command.contains("--type=renderer"))
            ++count;
    }
    Q_UNUSED(self);
    return count;
}

bool waitFor(const std::function<bool()> &condition, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    return true;
}

void FirstPage(benchmark::State &state)
{
    // One red page from the loopback address.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&server] {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                socket->readAll();
                const QByteArray body = "<!doctype html><title>Red</title>"
                                        "<body style='margin:0;background:#ff0000'></body>";
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: "
                              + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n"
                              + body);
                socket->disconnectFromHost();
            });
        }
    });
    const QString url = QString("http://127.0.0.1:%1/").arg(server.serverPort());

    for (auto _ : state) {
        QWidget room;
        room.resize(1000, 700);
        auto *browser = new CollaborativeWebView(&room);
        browser->setGeometry(0, 0, 1000, 700);
        room.show();
        browser->show();
        waitFor([&] { return room.isVisible(); }, 5000);
        state.counters["engine_mapped_before"] = engineMapped() ? 1 : 0;
        state.counters["rss_before_mib"] = residentMiB();

        QElapsedTimer timer;
        timer.start();
        browser->addWKWebView(url);
        QWidget *window = browser->pageWindow();
        const bool painted = waitFor(
            [&] {
                if (!window->isVisible())
                    return false;
                const QPoint centre = window->geometry().center();
                const QImage pixel
                    = window->screen()->grabWindow(0, centre.x(), centre.y(), 1, 1).toImage();
                return !pixel.isNull() && pixel.pixelColor(0, 0) == QColor(255, 0, 0);
            },
            60000);
        state.counters["first_page_ms"] = painted ? double(timer.elapsed()) : -1;
        state.counters["rss_after_mib"] = residentMiB();

        browser->removeAllWebView();
        room.hide();
        waitFor([] { return renderers() == 0; }, 10000);
        state.counters["renderers_after_leave"] = renderers();
    }
}
BENCHMARK(FirstPage)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 2 && qstrcmp(argv[1], StartOnly) == 0) {
        if (argc >= 3 && qstrcmp(argv[2], ShareContext) == 0)
            QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        QApplication app(argc, argv);
        return 0;
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
