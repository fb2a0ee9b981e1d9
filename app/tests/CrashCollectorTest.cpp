/*
 * Plants a pending crash report in a fresh LogWorld, runs the collector once, and checks the log
 * lines, the stored text and whether the report is still pending. The text is appended to the
 * crashed run's log when the recorded file exists, and otherwise goes to a new file in the crash
 * folder. A stored or unreadable report is removed, while one that could not be written stays for
 * the next start.
 */
#include "app/CrashCollector.h"
#include "app/tests/LogTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

const char *const crashedOn = "[AppDelegate+Crash] Crashed on 2026-02-20 11:00:00 +0000";
// The address is printed in hexadecimal without a prefix: 10 stands for 0x10.
const char *const crashedWith
    = "[AppDelegate+Crash] Crashed with signal SIGSEGV (code SEGV_MAPERR, address=10)";

// A failed assertion in here returns only from this helper, so the calling test goes on. The file
// is closed on return, which puts the text on disk before the collector reads it.
void writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(text);
}

} // namespace

TEST(CrashCollectorTest, ReportJoinsTheCrashedRunsLogOrAFileOfItsOwn)
{
    // What the crashed run left behind: a path with its file, no path at all, or a path whose file
    // is gone. The last two must end the same way.
    enum class Recorded {
        LogFile,
        Nothing,
        MissingFile
    };
    const struct
    {
        const char *name;
        Recorded recorded;
    } cases[] = {
        {"recorded log file", Recorded::LogFile},
        {"no recorded path", Recorded::Nothing},
        {"recorded log file gone", Recorded::MissingFile},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, so that no file, setting or log line carries over from the
        // one before.
        LogWorld world;
        const QString logPath = world.root() + "/Orvandale_1.0.0_20260220-105959.log";
        if (c.recorded != Recorded::Nothing)
            world.defaults.setObject("Tollenby_lastlogfile", logPath);
        if (c.recorded == Recorded::LogFile)
            writeFile(logPath, "[Appdelegate] the crashed run's last line\n");
        world.writePendingReport(samplePendingReport());
        CrashCollector collector(world.environment);

        collector.handleCrashReport();

        // Only the first two lines are common to the cases; the fallback logs a further one about
        // the file it creates.
        EXPECT_EQ(world.lines().mid(0, 2), (QStringList{crashedOn, crashedWith}));
        EXPECT_FALSE(world.reporter.hasPendingCrashReport());
        // The file name reads 12:00:00 while the logged crash time is 11:00:00 +0000, so the two
        // are not expected to match.
        const QString crashPath = world.environment.crashFolder + "/20260220-120000.crash";
        QByteArray stored;
        if (c.recorded == Recorded::LogFile) {
            stored = readFile(logPath);
            // The old content must stay in front, with the report starting right after its
            // newline: appended, not overwritten.
            EXPECT_TRUE(stored.startsWith("[Appdelegate] the crashed run's last line\nProcess:"))
                << stored.toStdString();
            EXPECT_FALSE(QFileInfo::exists(crashPath));
        } else {
            stored = readFile(crashPath);
            EXPECT_EQ(LogWorld::fileNames(world.environment.crashFolder),
                      QStringList{"20260220-120000.crash"});
            // Readable by the owner alone, both the file and the folder made for it.
            EXPECT_EQ(fileMode(crashPath), 0600);
            EXPECT_EQ(fileMode(world.environment.crashFolder), 0700);
            EXPECT_TRUE(
                world.logged("[AppDelegate+Crash] log path not exist ,create file " + crashPath));
            EXPECT_FALSE(QFileInfo::exists(logPath)); // a missing log file is not made again
        }
        EXPECT_TRUE(stored.contains("Exception Type:  SIGSEGV (SEGV_MAPERR)"))
            << stored.toStdString();
        // The frame lies in a file this process does not have: it keeps its raw place.
        EXPECT_TRUE(stored.contains("/opt/nowhere/orvandale + 0x101a")) << stored.toStdString();
    }
}

TEST(CrashCollectorTest, FallbackFolderIsMadeWithItsParents)
{
    LogWorld world;
    // None of these levels exists yet, so making only the last folder would fail.
    world.environment.crashFolder = world.root() + "/not/yet/there/Tollenby";
    world.writePendingReport(samplePendingReport());

    CrashCollector(world.environment).handleCrashReport();

    EXPECT_EQ(LogWorld::fileNames(world.environment.crashFolder),
              QStringList{"20260220-120000.crash"});
    EXPECT_FALSE(world.reporter.hasPendingCrashReport());
}

TEST(CrashCollectorTest, AFailedWriteIsLoggedAndKeepsTheReport)
{
    LogWorld world;
    // The path is recorded but no file is made there, which sends the collector to the crash
    // folder.
    world.defaults.setObject("Tollenby_lastlogfile", world.root() + "/gone.log");
    // The crash folder cannot be made: a file stands where its parent should be.
    writeFile(world.root() + "/blocked", "not a folder");
    // A regular file in the middle of the path stops folder creation even for root, which removed
    // permissions would not.
    world.environment.crashFolder = world.root() + "/blocked/Tollenby";
    world.writePendingReport(samplePendingReport());

    CrashCollector(world.environment).handleCrashReport();

    EXPECT_TRUE(world.reporter.hasPendingCrashReport());
    // Byte for byte the same, so the next start can try again with the full report.
    EXPECT_EQ(readFile(world.reporter.pendingReportPath()), samplePendingReport());
    const QStringList lines = world.lines();
    EXPECT_TRUE(lines.filter("could not create file " + world.environment.crashFolder).size() == 1)
        << lines.join('\n').toStdString();
    // That line announces a created file, so it must not appear when none was created.
    EXPECT_TRUE(lines.filter("log path not exist").isEmpty()) << lines.join('\n').toStdString();
    EXPECT_TRUE(world.logged("[AppDelegate+Crash] crash report kept for the next start"));
}

TEST(CrashCollectorTest, AReportThatIsNoReportIsDropped)
{
    QByteArray truncated = samplePendingReport();
    // The four bytes are the word and its newline.
    truncated.chop(4); // no "end": the handler did not finish
    const QByteArray cases[] = {"", "garbage\n", truncated};
    for (const QByteArray &data : cases) {
        LogWorld world;
        world.writePendingReport(data);

        CrashCollector(world.environment).handleCrashReport();

        // The whole log is compared: a report that does not parse must not produce any "Crashed
        // on" line.
        EXPECT_EQ(world.lines(), QStringList{"Could not parse crash report"}) << data.toStdString();
        // Unlike after a failed write, keeping this one would be no use: it would fail to parse at
        // every start.
        EXPECT_FALSE(world.reporter.hasPendingCrashReport());
        EXPECT_FALSE(QFileInfo::exists(world.environment.crashFolder + "/20260220-120000.crash"));
    }
}
