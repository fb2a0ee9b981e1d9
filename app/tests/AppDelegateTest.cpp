/*
 * Tests the delegate's log start-up and its age test against a LogWorld, which supplies the
 * terminal state, settings, crash reporter and log output. Both start-up tests prepare that world,
 * build a delegate from its environment, redirect the log, wait for the log queue and then read
 * the results. The wait matters, since unfinished queue work would make the checks depend on
 * timing.
 */
#include "app/AppDelegate.h"
#include "app/tests/LogTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

class AppDelegateTest : public ::testing::Test
{
protected:
    // The start-up enables the crash reporter of the test process itself.
    void TearDown() override { CrashReporter::disableCrashReporter(); }

    // Declared before previousLog, whose initializer calls world.root(); members are built in the
    // order of declaration.
    LogWorld world;
    const QString previousLog = world.root() + "/previous/Orvandale_1.0.0_20260219-080000.log";
};

} // namespace

TEST_F(AppDelegateTest, OnATerminalNothingChangesAndTheCrashWaits)
{
    world.terminal = true;
    world.defaults.setObject("Tollenby_lastlogfile", previousLog);
    world.writePendingReport(samplePendingReport());
    AppDelegate delegate(world.environment);

    delegate.redirectNSlogToDocumentFolder();
    delegate.logQueue()->waitForDone();

    EXPECT_TRUE(world.reopened.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(delegate.mylogPath()));
    EXPECT_EQ(world.defaults.stringForKey("Tollenby_lastlogfile"), previousLog);
    EXPECT_TRUE(world.reporter.hasPendingCrashReport());
    EXPECT_EQ(world.lines().size(), 2);
    EXPECT_TRUE(
        world.logged("Appdelegate redirectNSlogToDocumentFolder failed : connected xcode mode"));
    EXPECT_TRUE(
        world.logged("The demo crash app should be run without a debugger present. Exiting ..."));
}

TEST_F(AppDelegateTest, StartUpCollectsIntoThePreviousLogThenRecordsTheNewOneAndClearsOld)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(previousLog).path()));
    {
        QFile file(previousLog);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Appdelegate] the crashed run\n");
    }
    world.defaults.setObject("Tollenby_lastlogfile", previousLog);
    world.writePendingReport(samplePendingReport());
    AppDelegate delegate(world.environment);
    ASSERT_TRUE(QDir().mkpath(delegate.mylogPath()));
    // The name dates this log more than a year before the 20260220 of the new one. The file itself
    // is created just now, so its name has to give the age.
    const QString expired = "Orvandale_0.9_20250101-000000.log";
    QFile(delegate.mylogPath() + "/" + expired).open(QIODevice::WriteOnly);

    delegate.redirectNSlogToDocumentFolder();
    delegate.logQueue()->waitForDone();

    const QString newLog = delegate.mylogPath() + "/Orvandale_1.0.0_20260220-120000.log";
    EXPECT_EQ(world.reopened, QStringList{newLog});
    // Collected before the new path was recorded: into the crashed run's file.
    const QByteArray previous = readFile(previousLog);
    EXPECT_TRUE(previous.startsWith("[Appdelegate] the crashed run\nProcess:"))
        << previous.toStdString();
    EXPECT_TRUE(previous.contains("SIGSEGV"));
    EXPECT_FALSE(world.reporter.hasPendingCrashReport());
    EXPECT_EQ(UserDefaults(world.defaults.path()).stringForKey("Tollenby_lastlogfile"), newLog);
    EXPECT_FALSE(QFileInfo::exists(delegate.mylogPath() + "/" + expired));
    EXPECT_TRUE(world.logged("[Appdelegate] clearUnusedlog : " + expired));
    // The reporter is armed for this run.
    EXPECT_TRUE(QFileInfo(world.reporter.folder()).isDir());
    EXPECT_TRUE(world.lines().filter("Could not enable").isEmpty());
}

TEST_F(AppDelegateTest, AgeTestUsesTheClock)
{
    AppDelegate delegate(world.environment);
    // The clock stands at 2026-02-20 12:00:00, the time in the new log's name above. Thirty days
    // earlier is 2026-01-21 12:00:00: one second before that counts as older, the exact time does
    // not. With 0 days the limit is 11:55:00, so a time within the last five minutes is not old
    // yet.
    EXPECT_TRUE(delegate.isBeforeDays(30, "20260121-115959"));
    EXPECT_FALSE(delegate.isBeforeDays(30, "20260121-120000"));
    EXPECT_TRUE(delegate.isBeforeDays(0, "20260220-115459"));
    EXPECT_FALSE(delegate.isBeforeDays(0, "20260220-115500"));
}
