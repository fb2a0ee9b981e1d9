// The diagnostic upload's archive and form body made from 20 MB of log files, against minizip
// compressing the same files into a zip alone (the least any upload must do). The "ratio" counter
// says how many bare compressions one upload body costs.
#include "platform/PostService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

#include <benchmark/benchmark.h>
#include <minizip/zip.h>

namespace {

// Split evenly over the files: 20,000,000 / 4 gives 5,000,000 bytes each. The megabytes are
// decimal, matching the 1e6 divisor of the counters.
constexpr qint64 LogBytes = 20 * 1000 * 1000;
constexpr int LogFiles = 4;

// Log-like text: time stamps, a few recurring messages with changing numbers.
QByteArray makeLog(quint32 seed, qint64 bytes)
{
    static const char *const messages[] = {
        "[Room] OnRoomData key:%1 value:%2",
        "[Stage] video frame %1x%2 delivered",
        "[Chat] message %1 from user %2",
        "[Net] heart beat %1 ms, queue %2",
    };
    // A fixed seed yields the same text on every run, so figures from different runs compress
    // identical input.
    QRandomGenerator random(seed);
    QByteArray log;
    // The loop ends with the first line that reaches the wanted size, so the text can run past it
    // by part of a line; the extra 200 bytes take that in without a reallocation.
    log.reserve(bytes + 200);
    while (log.size() < bytes) {
        // The bound must equal the number of entries in messages, and each entry needs both
        // placeholders for the two numbers filled in below.
        const quint32 n = random.bounded(4u);
        log += QStringLiteral("2026-12-14 10:%1:%2.%3 ")
                   .arg(random.bounded(60), 2, 10, QChar('0'))
                   .arg(random.bounded(60), 2, 10, QChar('0'))
                   .arg(random.bounded(1000), 3, 10, QChar('0'))
                   .toLatin1();
        log += QString::fromLatin1(messages[n])
                   .arg(random.bounded(100000))
                   .arg(random.bounded(1000))
                   .toLatin1();
        log += '\n';
    }
    return log;
}

// Writes the log files once. The temporary folder is deleted with this object, so the paths in
// logs hold only while it lives.
struct Fixture
{
    QTemporaryDir folder;
    QStringList logs;
    Fixture()
    {
        for (int i = 0; i < LogFiles; ++i) {
            const QString path = folder.filePath(QStringLiteral("Orvandale-%1.log").arg(i));
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            // Seeds 1 to 4 give each file different text. The file closes at the end of each pass,
            // which flushes it before anything reads the path.
            file.write(makeLog(quint32(i + 1), LogBytes / LogFiles));
            logs.append(path);
        }
    }
};

const Fixture &fixture()
{
    // Built on the first call and kept until the program exits, so all iterations read the same
    // files.
    static const Fixture f;
    return f;
}

// minizip alone: each file read in 64 KiB pieces and deflated at the default level.
bool zipAlone(const QStringList &files, const QString &archivePath)
{
    zipFile archive = zipOpen64(QFile::encodeName(archivePath).constData(), APPEND_STATUS_CREATE);
    if (!archive)
        return false;
    // Static, which keeps 64 KiB off the stack but means two calls must not run at once.
    static char buffer[64 * 1024];
    bool ok = true;
    for (const QString &path : files) {
        FILE *in = std::fopen(QFile::encodeName(path).constData(), "rb");
        zip_fileinfo info{};
        const QByteArray name = QFile::encodeName(QFileInfo(path).fileName());
        // A file that did not open short-circuits here, so no entry is begun for it and the copy
        // loop is skipped.
        ok = in
             && zipOpenNewFileInZip64(archive,
                                      name.constData(),
                                      &info,
                                      nullptr,
                                      0,
                                      nullptr,
                                      0,
                                      nullptr,
                                      Z_DEFLATED,
                                      Z_DEFAULT_COMPRESSION,
                                      1)
                    == ZIP_OK;
        size_t read = 0;
        while (ok && (read = std::fread(buffer, 1, sizeof buffer, in)) > 0)
            ok = zipWriteInFileInZip(archive, buffer, unsigned(read)) == ZIP_OK;
        // The close stands before "&& ok" so that it runs even after a failed write; the same
        // order below closes the archive in every case.
        ok = zipCloseFileInZip(archive) == ZIP_OK && ok;
        if (in)
            std::fclose(in);
        if (!ok)
            break;
    }
    return zipClose(archive, nullptr) == ZIP_OK && ok;
}

void BM_UploadBodyVersusMinizipAlone(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    // Fetched before the loop, so generating the logs is not timed.
    const Fixture &f = fixture();
    Clock::duration building{};
    Clock::duration zipping{};
    qint64 bodySize = 0;
    for (auto _ : state) {
        // A new folder for each iteration holds both archives. It is made before t0 and removed
        // after t2, so neither sum includes that work.
        QTemporaryDir work;
        PostService::UploadJob job;
        job.folder = work.path();
        job.logs = f.logs;
        job.uploadFileName = QStringLiteral("Orvandale_log.zip");
        const auto t0 = Clock::now();
        const PostService::UploadBody body = PostService::buildUploadBody(job);
        const auto t1 = Clock::now();
        const bool zipped = zipAlone(f.logs, work.filePath("alone.zip"));
        const auto t2 = Clock::now();
        // Checked after the last clock reading; a failure ends the benchmark before any counter is
        // set.
        if (!body.ok || !zipped) {
            state.SkipWithError("the archive could not be made");
            return;
        }
        bodySize = body.size;
        building += t1 - t0;
        zipping += t2 - t1;
    }
    const auto ns = [](Clock::duration d) {
        return double(std::chrono::duration_cast<std::chrono::nanoseconds>(d).count());
    };
    // A ratio of summed times, not a mean of ratios: 900 ms building against 600 ms zipping gives
    // 1.5.
    state.counters["ratio"] = ns(zipping) > 0 ? ns(building) / ns(zipping) : 0;
    state.counters["logs_MB"] = double(LogBytes) / 1e6;
    state.counters["body_MB"] = double(bodySize) / 1e6;
}

} // namespace

// The fixed count stops the library from choosing its own number of iterations.
BENCHMARK(BM_UploadBodyVersusMinizipAlone)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Initialize has already removed the flags it knows, so whatever remains is a mistyped option
    // and ends the program with 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
