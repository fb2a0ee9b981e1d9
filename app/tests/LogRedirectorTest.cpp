/*
 * Checks the log files' names, their expiry and the redirection of the standard streams into them.
 * Most tests build a LogWorld, which supplies the clock, the terminal flag and a record of what
 * was logged and reopened, and hand its environment to a LogRedirector. The real redirection would
 * take away the test program's own output, so it runs in a child process, and the parent reads the
 * file afterwards.
 */
#include "app/LogRedirector.h"
#include "app/tests/LogTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include <gtest/gtest.h>

#include <sys/wait.h>

namespace {

// Writes local time in the form the log names use, so a stamp made from "now" minus some seconds
// can be put straight into a file name.
QString stampAt(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds).toString("yyyyMMdd-HHmmss");
}

// Returns nothing because GoogleTest's ASSERT macros leave the function with a bare return.
void touch(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

} // namespace

TEST(LogRedirectorTest, FileNameCarriesProductVersionAndStartSecond)
{
    const QDateTime start(QDate(2026, 2, 20), QTime(9, 5, 7));
    // Every part of the stamp is padded with zeros, so 9:05:07 becomes 090507 and the stamp keeps
    // one length.
    EXPECT_EQ(LogRedirector::logFileName("1.0.0", start), "Orvandale_1.0.0_20260220-090507.log");
    // Two starts within one second share the file; the next second gets a new one.
    EXPECT_EQ(LogRedirector::logFileName("1.0.0", start.addMSecs(999)),
              LogRedirector::logFileName("1.0.0", start));
    EXPECT_NE(LogRedirector::logFileName("1.0.0", start.addSecs(1)),
              LogRedirector::logFileName("1.0.0", start));
}

TEST(LogRedirectorTest, AgeTestCountsWholeSecondsPastTheLimit)
{
    const qint64 now = QDateTime(QDate(2026, 2, 20), QTime(12, 0, 0)).toSecsSinceEpoch();
    const qint64 day = 86400;
    // A stamp is expired when its age is more than the limit, not equal to it. For 30 days the
    // limit is 2592000 seconds: one second more is expired, exactly that many is not. A stamp in
    // the future is kept.
    const struct
    {
        int32_t days;
        QString stamp;
        bool before;
    } cases[] = {
        {30, stampAt(now - 30 * day - 1), true},
        {30, stampAt(now - 30 * day), false},
        {30, stampAt(now - day), false},
        {30, stampAt(now + day), false},
        {1, stampAt(now - day - 1), true},
        {0, stampAt(now - 301), true}, // 0 days means five minutes
        {0, stampAt(now - 300), false},
        {30, "20261301-120000", true}, // no such month: counts as 1970
        {30, "20260230-120000", true}, // no such day
        {30, "not a stamp", true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(LogRedirector::isBeforeDays(c.days, c.stamp, now), c.before)
            << c.days << " days, " << c.stamp.toStdString();
    }
}

TEST(LogRedirectorTest, ClearUnusedlogRemovesOnlyExpiredStampedLogFiles)
{
    LogWorld world;
    LogRedirector redirector(world.environment);
    const QString folder = redirector.mylogPath();
    // The folder is made by hand, since redirect() is not called in this test.
    ASSERT_TRUE(QDir().mkpath(folder));
    const qint64 now = world.now.toSecsSinceEpoch();
    const qint64 days30 = 30 * 86400;
    // A file needs both an underscore with a stamp and the ending .log to be considered. In the
    // fourth row the later stamp is fresh, but the earlier one from 2020 is enough to remove the
    // file. A date with dashes inside is no stamp, so that file stays.
    const struct
    {
        QString name;
        bool removed;
    } cases[] = {
        {"Orvandale_1.0.0_" + stampAt(now - days30 - 1) + ".log", true},
        {"Orvandale_1.0.0_" + stampAt(now - days30) + ".log", false},
        {"Orvandale_1.0.0_20261301-000000.log", true},                    // a stamp that is no date
        {"Orvandale_0.9_20200101-000000_" + stampAt(now) + ".log", true}, // any expired stamp
        {"Orvandale_1.0.0_20200101-000000.txt", false},
        {"Orvandale_1.0.0_20200101-000000.log.gz", false},
        {"Orvandale.log", false},
        {"Orvandale_1.0.0_2020-01-01.log", false},
    };
    for (const auto &c : cases)
        touch(folder + "/" + c.name);
    // A folder is never taken for a log file.
    const QString folderName = "old_20200101-000000.log";
    // The name would match as an expired log, so the folder survives only if its type is looked
    // at.
    ASSERT_TRUE(QDir(folder).mkdir(folderName));

    redirector.clearUnusedlog();

    const QStringList left = LogWorld::fileNames(folder);
    for (const auto &c : cases) {
        EXPECT_EQ(!left.contains(c.name), c.removed) << c.name.toStdString();
        // Each removal is logged by name, and a file that stays must not be mentioned as removed.
        EXPECT_EQ(world.logged("[Appdelegate] clearUnusedlog : " + c.name), c.removed)
            << c.name.toStdString();
    }
    EXPECT_TRUE(QFileInfo(folder + "/" + folderName).isDir());
    // The folder has to be passed over quietly: an attempt to remove it that failed and was
    // reported would show here.
    for (const QString &line : world.lines())
        EXPECT_FALSE(line.contains("Error")) << line.toStdString();
}

TEST(LogRedirectorTest, OnATerminalNothingIsRedirected)
{
    LogWorld world;
    world.terminal = true;
    LogRedirector redirector(world.environment);

    // An empty optional tells the caller that the output still goes to the terminal. Nothing is
    // left behind either, not even the log folder.
    EXPECT_FALSE(redirector.redirect().has_value());
    EXPECT_TRUE(world.reopened.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(redirector.mylogPath()));
    EXPECT_TRUE(
        world.logged("Appdelegate redirectNSlogToDocumentFolder failed : connected xcode mode"));
}

TEST(LogRedirectorTest, RedirectsIntoADatedFileInAPrivateFolder)
{
    LogWorld world;
    LogRedirector redirector(world.environment);

    const std::optional<QString> path = redirector.redirect();

    // The date and time come from the world's fixed clock, noon on 20 February 2026, so the name
    // can be written out in full.
    const QString expected
        = world.root() + "/state/Orvandale/logs/Orvandale_1.0.0_20260220-120000.log";
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(*path, expected);
    EXPECT_EQ(world.reopened, QStringList{expected});
    EXPECT_TRUE(world.logged("[Appdelegate] redirectNSlogToDocumentFolder : " + expected));
    EXPECT_TRUE(QFileInfo(redirector.mylogPath()).isDir());
    // Access for the owner alone keeps other users from listing or opening the logs, whatever the
    // umask.
    EXPECT_EQ(fileMode(redirector.mylogPath()), 0700);

    // A step of its own: the caller passes on the path that redirect() returned. It is then read
    // back through a second UserDefaults on the same path.
    redirector.recordLogPath(*path);
    EXPECT_EQ(UserDefaults(world.defaults.path()).stringForKey("Tollenby_lastlogfile"), expected);
}

// Runs in a child process: the streams it redirects are its own.
TEST(LogRedirectorChild, DISABLED_WritesBothStreamsIntoTheFile)
{
    // The DISABLED_ prefix keeps this out of ordinary runs. The parent names the file through the
    // environment, and without it the test stops before touching a stream.
    const QString path = qEnvironmentVariable("ORV_LOG_FILE");
    ASSERT_FALSE(path.isEmpty());
    ASSERT_TRUE(LogEnvironment::reopenStandardStreamsOnto(path));
    // Output to a file is buffered by the C library, so this line may reach it only when the
    // process exits normally.
    std::printf("a line on standard output\n");
    LogEnvironment::logToStandardError("a line on standard error");
}

TEST(LogRedirectorTest, StandardStreamsAreAppendedToAFilePrivateToTheUser)
{
    LogWorld world;
    const QString path = world.root() + "/Orvandale_1.0.0_20260220-120000.log";
    {
        // An earlier run in the same second, with a file readable by others.
        QFile earlier(path);
        // This block ends before the child starts, so the file is closed and its text written out
        // by then.
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("an earlier run\n");
        // The wider permission is set on purpose: the check for 0600 at the end can pass only if
        // reopening also tightens a file that already exists.
        earlier.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    }

    const int status = runChildTest("LogRedirectorChild.DISABLED_WritesBothStreamsIntoTheFile",
                                    {"ORV_LOG_FILE=" + path});

    // The exit code has a meaning only after a normal exit, so a child ended by a signal must stop
    // the test here.
    ASSERT_TRUE(WIFEXITED(status)) << status;
    // GoogleTest exits with 0 when no check failed, so the assertions made in the child count here
    // too.
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const QByteArray text = readFile(path);
    // The earlier text still stands at the start, so the file was appended to and not emptied.
    EXPECT_TRUE(text.startsWith("an earlier run\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("a line on standard output\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("a line on standard error\n")) << text.toStdString();
    EXPECT_EQ(fileMode(path), 0600);
}
