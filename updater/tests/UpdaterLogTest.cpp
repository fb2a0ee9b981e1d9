/*
 * Runs the updater as a separate process in a temporary home and judges it by the files it leaves
 * there. Each test points XDG_STATE_HOME and XDG_CACHE_HOME into that home before the start, waits
 * for a log entry showing how far the program got, then kills it and waits for its end before
 * checking further. The first test lays out an old log, an instruction file and a folder to be
 * spared; the second starts from an empty home and checks permissions.
 */
#include "TestPaths.h"
#include "testsupport/TestEnvironment.h"
#include "testsupport/TestWait.h"
#include "updater/tests/TestTrees.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

// The real Updater program, started as the client would start it, on an instruction file that
// names a folder of the user's instead of a client.
TEST(UpdaterProgramTest, StartsAFreshLogKeepsTheLaunchCodeOutOfItAndTouchesNoForeignFolder)
{
    QTemporaryDir home(TestEnvironment::root() + "/program-XXXXXX");
    const QString logs = home.path() + "/state/Orvandale/logs";
    const QString work = home.path() + "/cache/vantix/update";
    const QString documents = home.path() + "/Documents";
    QDir().mkpath(logs);
    QDir().mkpath(work);
    QDir().mkpath(documents);
    // The temporary QFile creates an empty file and closes it at the end of the statement; its
    // survival is checked last.
    QFile(documents + "/notes.txt").open(QIODevice::WriteOnly);
    QFile stale(logs + "/Updater.log");
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("a line of the previous run\n");
    stale.close();
    QFile instructions(work + "/Updater.plist");
    ASSERT_TRUE(instructions.open(QIODevice::WriteOnly));
    instructions.write("<plist version=\"1.0\"><dict>"
                       "<key>downloadUrl</key><string>https://example.org/o.zip</string>"
                       "<key>launchCode</key><string>vantixt://vantixorva-topsecret</string>"
                       "<key>bundleName</key><string>orvandale</string>"
                       "<key>productPath</key><string>"
                       + documents.toUtf8()
                       + "</string>"
                         "</dict></plist>");
    // Closing flushes the buffered text, so the child process finds the complete file when it
    // starts.
    instructions.close();

    QProcess updater;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_STATE_HOME", home.path() + "/state");
    environment.insert("XDG_CACHE_HOME", home.path() + "/cache");
    // The offscreen platform lets a Qt GUI program run without a display.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    updater.setProcessEnvironment(environment);
    updater.start(ORV_UPDATER_PATH);
    ASSERT_TRUE(updater.waitForStarted(TestWait::deadlineMs()));

    // The updater refuses the folder and waits for the user; the log tells when it got there.
    const auto log = [&] {
        // Opened afresh on each call to see what the other process has written since; a missing
        // file reads as empty, so the wait goes on.
        QFile file(logs + "/Updater.log");
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    const bool refused
        = TestWait::until([&] { return log().contains("is not part of an Orvandale"); });
    // Killed before the assertion, which would leave the test on failure with the program still
    // running.
    updater.kill();
    updater.waitForFinished(TestWait::deadlineMs());
    ASSERT_TRUE(refused) << log().toStdString();

    EXPECT_FALSE(log().contains("previous run"));
    EXPECT_TRUE(log().contains("[Appdelegate] applicationDidFinishLaunching"));
    EXPECT_TRUE(log().contains("[Appdelegate] _productPath : " + documents));
    EXPECT_FALSE(log().contains("topsecret"));
    // The instruction file is expected to be gone even though the update was refused.
    EXPECT_FALSE(QFile::exists(work + "/Updater.plist"));
    EXPECT_TRUE(QFile::exists(documents + "/notes.txt"));
}

// On a machine where the client never ran, the updater makes the shared log folder itself, as
// privately as the client would.
TEST(UpdaterProgramTest, MakesAPrivateLogFolderAndFile)
{
    QTemporaryDir home(TestEnvironment::root() + "/program-XXXXXX");
    const QString logs = home.path() + "/state/Orvandale/logs";
    QProcess updater;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_STATE_HOME", home.path() + "/state");
    environment.insert("XDG_CACHE_HOME", home.path() + "/cache");
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    updater.setProcessEnvironment(environment);
    updater.start(ORV_UPDATER_PATH);
    ASSERT_TRUE(updater.waitForStarted(TestWait::deadlineMs()));
    // Without an instruction file the updater reports that it cannot update and waits.
    const bool started = TestWait::until([&] {
        QFile file(logs + "/Updater.log");
        return file.open(QIODevice::ReadOnly) && file.readAll().contains("Updater.plist");
    });
    updater.kill();
    updater.waitForFinished(TestWait::deadlineMs());
    ASSERT_TRUE(started);

    const auto modeOf = [](const QString &path) {
        // Zeroed so that a failed stat yields mode 0, which matches neither expectation below. The
        // mask 0777 drops the file type bits, leaving the permissions.
        struct stat info = {};
        ::stat(QFile::encodeName(path).constData(), &info);
        return info.st_mode & 0777;
    };
    EXPECT_EQ(modeOf(logs), 0700u);
    EXPECT_EQ(modeOf(logs + "/Updater.log"), 0600u);
}
