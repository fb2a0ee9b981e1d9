// From launch to the device check on screen, as a user starts the program from a class link:
// the program is started with a demo class's launch code in a profile of its own (after one start
// that is not counted, as for a returning user), and the X server is watched until the device
// check's window is mapped, then until it shows drawn content. Against the same for a bare Qt
// window of 800 × 450 (this program started again with --bare-window). "mapped_ms" and
// "drawn_ms" are the times from the start of the process; "room_window_mapped_ms" when a larger
// window of the program (the room window) was first seen mapped, -1 if not before the device
// check; "peak_mib" the
// process's peak resident memory when drawn, "threads" its threads then; "drawn_ratio" and
// "memory_ratio" the program's over the bare window's (goals: 4 and 3 or below). The median of
// ORV_BENCH_LAUNCHES starts of each (3 unless set). Needs an X display (run under xvfb-run).
// ORV_LAUNCH_PROGRAM names another build of the program to measure.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

namespace {

const char *const DemoCode = "vantixorva?class=1001&user=1&name=teacher&role=teacher";

struct Launch
{
    // A larger window of the process (the room window) mapped before the device check was drawn.
    double largeMappedMs = -1;
    double mappedMs = -1;
    double drawnMs = -1;
    double peakMiB = 0;
    double threads = 0;
};

double statusField(qint64 pid, const char *field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toDouble();
    }
    return 0;
}

xcb_atom_t atom(xcb_connection_t *x, const char *name)
{
    xcb_intern_atom_reply_t *reply
        = xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, uint16_t(qstrlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : XCB_ATOM_NONE;
    free(reply);
    return value;
}

// A mapped top-level window of the process no larger than the limit; 0 when none yet. Sets
// `large` when a larger one of the process is mapped.
xcb_window_t mappedWindow(xcb_connection_t *x,
                          xcb_window_t root,
                          xcb_atom_t pidAtom,
                          qint64 pid,
                          QSize limit,
                          QSize &size,
                          bool &large)
{
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(x, xcb_query_tree(x, root), nullptr);
    if (!tree)
        return 0;
    xcb_window_t found = 0;
    const xcb_window_t *children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
        xcb_get_property_reply_t *owner = xcb_get_property_reply(
            x, xcb_get_property(x, 0, children[i], pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        const bool ours
            = owner && xcb_get_property_value_length(owner) == 4
              && *static_cast<uint32_t *>(xcb_get_property_value(owner)) == uint32_t(pid);
        free(owner);
        if (!ours)
            continue;
        xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
            x, xcb_get_window_attributes(x, children[i]), nullptr);
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        free(attributes);
        xcb_get_geometry_reply_t *geometry
            = xcb_get_geometry_reply(x, xcb_get_geometry(x, children[i]), nullptr);
        if (viewable && geometry && geometry->width <= limit.width()
            && geometry->height <= limit.height()) {
            found = children[i];
            size = QSize(geometry->width, geometry->height);
        } else if (viewable && geometry && geometry->width > 8 && geometry->height > 8) {
            large = true;
        }
        free(geometry);
    }
    free(tree);
    return found;
}

// Drawn: the window shows more than a handful of colours.
bool drawn(xcb_connection_t *x, xcb_window_t window, QSize size)
{
    xcb_get_image_reply_t *image = xcb_get_image_reply(x,
                                                       xcb_get_image(x,
                                                                     XCB_IMAGE_FORMAT_Z_PIXMAP,
                                                                     window,
                                                                     0,
                                                                     0,
                                                                     uint16_t(size.width()),
                                                                     uint16_t(size.height()),
                                                                     ~0u),
                                                       nullptr);
    if (!image)
        return false;
    const auto *pixels = reinterpret_cast<const uint32_t *>(xcb_get_image_data(image));
    const int count = xcb_get_image_data_length(image) / 4;
    std::set<uint32_t> colours;
    for (int i = 0; i < count && colours.size() < 8; i += 7)
        colours.insert(pixels[i] & 0xffffff);
    free(image);
    return colours.size() >= 8;
}

Launch launchOnce(const QString &program,
                  const QStringList &arguments,
                  QSize limit,
                  const QTemporaryDir &profile)
{
    Launch result;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *variable :
         {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME"})
        environment.insert(variable, profile.filePath(variable));
    environment.insert("QT_QPA_PLATFORM", "xcb");
    // One connection for the whole run: an X server without clients resets itself, and a start
    // in the middle of that would find no server.
    static xcb_connection_t *const x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x))
        return result;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const xcb_atom_t pidAtom = atom(x, "_NET_WM_PID");

    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return result;
    const qint64 pid = process.processId();
    xcb_window_t window = 0;
    QSize size;
    while (clock.elapsed() < 60000 && process.state() == QProcess::Running) {
        bool large = false;
        if (!window && (window = mappedWindow(x, root, pidAtom, pid, limit, size, large)))
            result.mappedMs = double(clock.nsecsElapsed()) / 1e6;
        if (large && result.largeMappedMs < 0)
            result.largeMappedMs = double(clock.nsecsElapsed()) / 1e6;
        if (window && drawn(x, window, size)) {
            result.drawnMs = double(clock.nsecsElapsed()) / 1e6;
            result.peakMiB = statusField(pid, "VmHWM:") / 1024;
            result.threads = statusField(pid, "Threads:");
            break;
        }
        QThread::msleep(2);
    }
    process.kill();
    process.waitForFinished(10000);
    return result;
}

Launch median(const QString &program, const QStringList &arguments, QSize limit)
{
    const int launches = std::max(1, qEnvironmentVariableIntValue("ORV_BENCH_LAUNCHES"));
    // One profile for all the starts, as a returning user has: the first start, which fills the
    // caches a first start ever fills (the media framework's plug-in registry among them), is not
    // counted.
    QTemporaryDir profile;
    launchOnce(program, arguments, limit, profile);
    std::vector<Launch> runs;
    for (int i = 0; i < (qEnvironmentVariableIsSet("ORV_BENCH_LAUNCHES") ? launches : 3); ++i)
        runs.push_back(launchOnce(program, arguments, limit, profile));
    std::sort(runs.begin(), runs.end(), [](const Launch &a, const Launch &b) {
        return a.drawnMs < b.drawnMs;
    });
    return runs[runs.size() / 2];
}

void LaunchToDeviceCheck(benchmark::State &state)
{
    const QString program = qEnvironmentVariableIsSet("ORV_LAUNCH_PROGRAM")
                                ? qEnvironmentVariable("ORV_LAUNCH_PROGRAM")
                                : QStringLiteral(ORV_PROGRAM_PATH);
    for (auto _ : state) {
        const Launch bare
            = median(QCoreApplication::applicationFilePath(), {"--bare-window"}, QSize(800, 450));
        // The device check is the first window no larger than 1000 × 800 (the room window is).
        const Launch check = median(program, {QString::fromLatin1(DemoCode)}, QSize(1000, 800));
        if (check.drawnMs < 0 || bare.drawnMs < 0) {
            state.SkipWithError("a window was not drawn within a minute");
            return;
        }
        state.counters["mapped_ms"] = check.mappedMs;
        state.counters["room_window_mapped_ms"] = check.largeMappedMs;
        state.counters["drawn_ms"] = check.drawnMs;
        state.counters["peak_mib"] = check.peakMiB;
        state.counters["threads"] = check.threads;
        state.counters["bare_mapped_ms"] = bare.mappedMs;
        state.counters["bare_drawn_ms"] = bare.drawnMs;
        state.counters["bare_peak_mib"] = bare.peakMiB;
        state.counters["bare_threads"] = bare.threads;
        state.counters["drawn_ratio"] = check.drawnMs / bare.drawnMs;
        state.counters["memory_ratio"] = bare.peakMiB > 0 ? check.peakMiB / bare.peakMiB : 0;
    }
}
BENCHMARK(LaunchToDeviceCheck)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--bare-window") == 0) {
        QApplication app(argc, argv);
        QLabel window(QStringLiteral("Orvandale: a bare window"));
        window.setAlignment(Qt::AlignCenter);
        window.setStyleSheet("QLabel { font-size: 40px; color: #223; background: #dde; }");
        window.resize(800, 450);
        window.show();
        return app.exec();
    }
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
