/*
 * Drives the whole updater against a client tree in a temporary folder and a local HTTP server.
 * SetUp installs version 1, takes a snapshot of it and serves an archive of version 2; a test then
 * changes what is served, the instructions or the tree, starts a delegate, and checks its state,
 * its buttons and the tree left behind. Asking the application to end is replaced by a counter.
 * The captured log and the instruction file are shared between tests, so SetUp clears the first
 * and TearDown removes the second.
 */
#include "testsupport/TestEnvironment.h"
#include "testsupport/TestHttpServer.h"
#include "testsupport/TestWait.h"
#include "updater/AppDelegate.h"
#include "updater/InstalledTree.h"
#include "updater/UpdatePaths.h"
#include "updater/tests/TestArchive.h"
#include "updater/tests/TestSigning.h"
#include "updater/tests/TestTrees.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMutex>
#include <QProgressBar>
#include <QPushButton>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <atomic>

#include <gtest/gtest.h>

using namespace updater;

namespace {

// Guards g_log, since the installer logs from the work thread while the test reads from its own.
QMutex g_logMutex;
QStringList g_log;
QtMessageHandler g_previousHandler = nullptr;

void captureLog(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        QMutexLocker lock(&g_logMutex);
        g_log.append(message);
    }
    // The mutex is free again here, so passing the message on does not hold up a thread that wants
    // to log or to read g_log.
    g_previousHandler(type, context, message);
}

// Writes the pairs as a property list of strings, in the order given. Values are escaped because
// the launch code contains ampersands: in class=7&user=42 a bare one would make the XML malformed.
// Keys go in as they are and must need no escaping.
QByteArray plist(const QList<QPair<QString, QString>> &values)
{
    QByteArray xml
        = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (const auto &[key, value] : values)
        xml += "\t<key>" + key.toUtf8() + "</key>\n\t<string>" + value.toHtmlEscaped().toUtf8()
               + "</string>\n";
    return xml + "</dict>\n</plist>\n";
}

// The whole updater on an installed client (version 1) in a scratch prefix, with the new
// version (2) served from this machine.
class AppDelegateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_installed = m_folder.path() + "/opt/orvandale";
        TestTrees::makeClient(m_installed, "1");
        // Taken before a delegate exists, so a later equal snapshot shows that a failed update
        // left the installed client alone.
        m_oldSnapshot = TestTrees::snapshot(m_installed);
        const QString archive = m_folder.path() + "/new.zip";
        ASSERT_TRUE(TestArchive::make(archive, TestArchive::client("2")));
        QFile file(archive);
        file.open(QIODevice::ReadOnly);
        m_archive = file.readAll();
        m_server.setResponse("/orvandale.zip",
                             {200, m_archive, TestHttpServer::Delivery::Whole, {}});

        m_options.redirectLog = false;
        // No download here is meant to run into a limit: a stalled one ends with its test.
        m_options.downloadLimits.inactivityTimeoutMs = TestWait::deadlineMs();
        m_options.downloadLimits.totalTimeoutMs = TestWait::deadlineMs();
        // Counts the requests to end, where really ending would take the test process down.
        m_options.terminate = [this] { ++m_terminated; };
        {
            QMutexLocker lock(&g_logMutex);
            g_log.clear();
        }
        // The call returns the handler in force until now, Qt's default one if none was set, so
        // captureLog has something to pass messages on to.
        g_previousHandler = qInstallMessageHandler(captureLog);
    }
    void TearDown() override
    {
        qInstallMessageHandler(g_previousHandler);
        // The path does not depend on the test, so a file left by one that stopped early would be
        // read by the next.
        QFile::remove(UpdatePaths::instructionFile());
    }

    // Signs m_archive whatever the server is set to deliver, which lets a test create a mismatch
    // by serving other bytes. The digest is written only when given; without it the installer
    // skips that check and relies on the signature. A failed assertion leaves only this function,
    // not the calling test. The file is closed on return, so the delegate finds it complete.
    void
    writeInstructions(const QString &url, const QString &productPath, const QString &sha256 = {})
    {
        ASSERT_TRUE(UpdatePaths::makeWorkFolder());
        QList<QPair<QString, QString>> values = {{"downloadUrl", url},
                                                 {"launchCode", m_launchCode},
                                                 {"bundleName", "orvandale"},
                                                 {"productPath", productPath}};
        if (!sha256.isEmpty())
            values.append({"sha256", sha256});
        values.append({"signature", TestSigning::sign(m_archive)});
        QFile file(UpdatePaths::instructionFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(plist(values));
    }
    // Failed counts as settled too, so callers check afterwards which of the two states was
    // reached.
    bool settles(AppDelegate &delegate)
    {
        return TestWait::until([&] {
            return delegate.state() == AppDelegate::State::Ready
                   || delegate.state() == AppDelegate::State::Failed;
        });
    }
    QString logText()
    {
        QMutexLocker lock(&g_logMutex);
        return g_log.join('\n');
    }

    QTemporaryDir m_folder{TestEnvironment::root() + "/updater-XXXXXX"};
    QString m_installed;
    QMap<QString, QString> m_oldSnapshot;
    // Both the default download and the bytes that get signed, so the two match unless a test
    // serves something else.
    QByteArray m_archive;
    TestHttpServer m_server;
    AppDelegate::Options m_options;
    int m_terminated = 0;
    // The relaunched client is expected to get only what follows the scheme and its slashes, and
    // the log is searched for pieces of that same part.
    const QString m_launchCode = "vantixt://vantixorva-class=7&user=42&secret=s3cr3t";
};

// Passes the digest as well, so this run goes through both the digest and the signature check
// before the swap.
TEST_F(AppDelegateTest, UpdatesTheInstalledClientAndRelaunchesItWithTheLaunchCode)
{
    writeInstructions(m_server.url("/orvandale.zip").toString(),
                      m_installed,
                      QCryptographicHash::hash(m_archive, QCryptographicHash::Sha256).toHex());
    AppDelegate delegate(m_options);
    delegate.applicationDidFinishLaunching();
    EXPECT_FALSE(QFile::exists(UpdatePaths::instructionFile())) << "read once, then deleted";
    // The relaunch must stay out of reach until the new client is in place.
    EXPECT_FALSE(delegate.loadButton()->isEnabled());
    ASSERT_TRUE(settles(delegate));
    ASSERT_EQ(delegate.state(), AppDelegate::State::Ready)
        << delegate.updateLabel()->text().toStdString();
    EXPECT_TRUE(delegate.loadButton()->isEnabled());
    EXPECT_TRUE(delegate.finishImage()->isVisible());
    EXPECT_FALSE(delegate.retryButton()->isVisible());

    const QString record = m_folder.path() + "/relaunch-record";
    // Set before the click because a child process gets the environment as it stands when it is
    // started.
    qputenv("ORV_TEST_RECORD", QFile::encodeName(record));
    QTest::mouseClick(delegate.loadButton(), Qt::LeftButton);
    // The client runs as a process of its own, so its record appears some time after the click.
    EXPECT_TRUE(TestWait::until([&] { return QFile::exists(record); }));
    // The leading 2 shows that the new version was started. The code arrives on standard input,
    // with only --code-stdin as an argument, because arguments can be seen in process listings.
    EXPECT_EQ(TestTrees::readRecord(record),
              "2|1|--code-stdin|stdin:vantixorva-class=7&user=42&secret=s3cr3t");
    EXPECT_EQ(m_terminated, 1);
    // Staging takes place beside the installed tree, so a leftover staging folder would show up
    // here; the next check does the same for the archive and the unpacked files.
    EXPECT_TRUE(TestTrees::strayEntries(m_folder.path() + "/opt", {"orvandale"}).isEmpty());
    EXPECT_TRUE(TestTrees::strayEntries(UpdatePaths::workFolder(), {}).isEmpty());

    const QString log = logText();
    EXPECT_TRUE(log.contains("[Appdelegate] applicationDidFinishLaunching"));
    // The log tells that a code came but not what it was. The checks that follow look for its end
    // and its beginning, so a partly shortened code is noticed too.
    EXPECT_TRUE(log.contains("[Appdelegate] _lanchCode : (given)"));
    EXPECT_FALSE(log.contains("s3cr3t")) << log.toStdString();
    EXPECT_FALSE(log.contains("vantixorva-class")) << log.toStdString();
}

TEST_F(AppDelegateTest, AFailedDownloadOffersRetryAndQuitButNeverTheRelaunch)
{
    m_server.setResponse("/orvandale.zip",
                         {404, "<html>gone</html>", TestHttpServer::Delivery::Whole, {}});
    writeInstructions(m_server.url("/orvandale.zip").toString(), m_installed);
    AppDelegate delegate(m_options);
    delegate.applicationDidFinishLaunching();
    ASSERT_TRUE(settles(delegate));
    EXPECT_EQ(delegate.state(), AppDelegate::State::Failed);
    EXPECT_TRUE(delegate.updateLabel()->text().contains("404"));
    EXPECT_FALSE(delegate.loadButton()->isEnabled());
    EXPECT_TRUE(delegate.retryButton()->isVisible());
    EXPECT_TRUE(delegate.quitButton()->isVisible());
    EXPECT_EQ(TestTrees::snapshot(m_installed), m_oldSnapshot);

    // The same address now answers with the good archive, so the retry can succeed with unchanged
    // instructions.
    m_server.setResponse("/orvandale.zip", {200, m_archive, TestHttpServer::Delivery::Whole, {}});
    // The instruction file is deleted once read, so the retry has to work from what the delegate
    // still holds.
    QTest::mouseClick(delegate.retryButton(), Qt::LeftButton);
    // Checked straight after the click, so the new attempt must have begun within the click
    // itself.
    EXPECT_EQ(delegate.state(), AppDelegate::State::Downloading);
    ASSERT_TRUE(settles(delegate));
    EXPECT_EQ(delegate.state(), AppDelegate::State::Ready);
    EXPECT_EQ(TestTrees::startClient(m_installed), "2|0");
    EXPECT_EQ(m_terminated, 0);
}

TEST_F(AppDelegateTest, AnArchiveNotSignedByThePublisherIsRefusedWithItsReason)
{
    // The server hands out another archive than the one the version information signed.
    const QString forged = m_folder.path() + "/forged.zip";
    // Version 6 differs from both the installed 1 and the signed 2, so an accepted forgery could
    // not pass for either.
    ASSERT_TRUE(TestArchive::make(forged, TestArchive::client("6")));
    QFile forgedFile(forged);
    ASSERT_TRUE(forgedFile.open(QIODevice::ReadOnly));
    m_server.setResponse("/orvandale.zip",
                         {200, forgedFile.readAll(), TestHttpServer::Delivery::Whole, {}});
    // No digest is given, so the digest check is skipped and the signature alone has to stop the
    // archive.
    writeInstructions(m_server.url("/orvandale.zip").toString(), m_installed);
    AppDelegate delegate(m_options);
    delegate.applicationDidFinishLaunching();
    ASSERT_TRUE(settles(delegate));
    EXPECT_EQ(delegate.state(), AppDelegate::State::Failed);
    EXPECT_TRUE(delegate.updateLabel()->text().contains("signature does not verify"))
        << delegate.updateLabel()->text().toStdString();
    EXPECT_FALSE(delegate.loadButton()->isEnabled());
    EXPECT_TRUE(delegate.quitButton()->isVisible());
    EXPECT_EQ(TestTrees::snapshot(m_installed), m_oldSnapshot);
    EXPECT_EQ(TestTrees::startClient(m_installed), "1|0");
    EXPECT_EQ(m_terminated, 0);
}

// "Retry" downloads and installs again with the same instructions and the same installed
// client, so it is offered where that may go differently and nowhere else.
TEST_F(AppDelegateTest, RetryIsOfferedOnlyWhereASecondAttemptMayGoDifferently)
{
    const QString key = InstalledTree::updateKeyPath(m_installed);
    // Returns an action instead of setting the response at once. The table below is built in full
    // before its loop runs, so immediate calls would overwrite one another and only the last would
    // count.
    const auto serve = [this](int status, const QByteArray &body, TestHttpServer::Delivery how) {
        return [this, status, body, how] {
            m_server.setResponse("/orvandale.zip", {status, body, how, {}});
        };
    };
    QByteArray forged;
    {
        const QString path = m_folder.path() + "/forged.zip";
        ASSERT_TRUE(TestArchive::make(path, TestArchive::client("6")));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        forged = file.readAll();
    }
    const auto writeKey = [key](const QByteArray &pem) {
        return [key, pem] {
            // An empty key would be refused as well, but the case would then no longer test a key
            // of another kind.
            ASSERT_FALSE(pem.isEmpty());
            QFile file(key);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(pem);
        };
    };
    // Each case spoils one thing, and retry must match the installer's or the download's verdict.
    // A signature that does not verify is put down to the download, so ArchiveSignature::verify
    // sets downloadAtFault and the button is offered; a missing, writable or wrong key would be
    // met again, so it is not.
    const struct
    {
        const char *what;
        std::function<void()> prepare;
        const char *reason;
        bool retry;
    } cases[] = {
        {"server error", serve(503, "busy", TestHttpServer::Delivery::Whole), "503", true},
        {"download cut short",
         serve(200, m_archive, TestHttpServer::Delivery::Short),
         "incomplete",
         true},
        {"archive not the one signed",
         serve(200, forged, TestHttpServer::Delivery::Whole),
         "does not verify",
         true},
        {"no update key", [key] { QFile::remove(key); }, "no update key", false},
        {"update key others may change",
         [key] { QFile::setPermissions(key, QFile::permissions(key) | QFile::WriteOther); },
         "changed by other users",
         false},
        {"update key not an Ed25519 key",
         writeKey(TestSigning::otherKindKeyPem()),
         "not an Ed25519 public key",
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes the previous case, which may have removed the key, loosened its permissions or
        // changed the server's answer.
        TestTrees::makeClient(m_installed, "1");
        m_server.setResponse("/orvandale.zip",
                             {200, m_archive, TestHttpServer::Delivery::Whole, {}});
        c.prepare();
        // Taken after prepare, since some cases alter the key on purpose; m_oldSnapshot would then
        // differ even though the updater had touched nothing.
        const QMap<QString, QString> before = TestTrees::snapshot(m_installed);
        writeInstructions(m_server.url("/orvandale.zip").toString(), m_installed);
        AppDelegate delegate(m_options);
        delegate.applicationDidFinishLaunching();
        ASSERT_TRUE(settles(delegate));
        EXPECT_EQ(delegate.state(), AppDelegate::State::Failed);
        EXPECT_TRUE(delegate.updateLabel()->text().contains(QLatin1String(c.reason)))
            << delegate.updateLabel()->text().toStdString();
        // Compared with the table in both directions, so a button offered needlessly fails just as
        // a missing one does.
        EXPECT_EQ(delegate.retryButton()->isVisible(), c.retry);
        EXPECT_TRUE(delegate.quitButton()->isVisible());
        EXPECT_FALSE(delegate.loadButton()->isEnabled());
        EXPECT_EQ(TestTrees::snapshot(m_installed), before);
    }
}

TEST_F(AppDelegateTest, UnusableInstructionsStopBeforeAnyDownload)
{
    const QString documents = m_folder.path() + "/Documents";
    QDir().mkpath(documents);
    // The temporary QFile creates an empty file and closes it at the end of the statement. It
    // stands for a user's own file in a folder wrongly named as the client.
    QFile(documents + "/notes.txt").open(QIODevice::WriteOnly);
    // Only the first case writes no file, and it has to stay first: later on, an earlier case
    // could have left one. The last case names the real client folder, so its address is the only
    // thing to refuse.
    const struct
    {
        const char *what;
        bool writeFile;
        QString url;
        QString productPath;
    } cases[] = {
        {"no instruction file", false, {}, {}},
        {"not a client folder", true, m_server.url("/orvandale.zip").toString(), documents},
        {"missing client folder",
         true,
         m_server.url("/orvandale.zip").toString(),
         m_folder.path() + "/none"},
        {"plain http elsewhere", true, "http://example.org/orvandale.zip", m_installed},
    };
    for (const auto &c : cases) {
        if (c.writeFile)
            writeInstructions(c.url, c.productPath);
        // Reset so that the expected count is one for each case and not a running total.
        m_terminated = 0;
        AppDelegate delegate(m_options);
        delegate.applicationDidFinishLaunching();
        // There is no waiting here: the refusal must be complete when
        // applicationDidFinishLaunching returns.
        EXPECT_EQ(delegate.state(), AppDelegate::State::Failed) << c.what;
        EXPECT_FALSE(delegate.retryButton()->isVisible()) << c.what;
        EXPECT_FALSE(delegate.loadButton()->isEnabled()) << c.what;
        // Fatal, because the click that follows makes sense only on a visible button.
        ASSERT_TRUE(delegate.quitButton()->isVisible()) << c.what;
        QTest::mouseClick(delegate.quitButton(), Qt::LeftButton);
        EXPECT_EQ(m_terminated, 1) << c.what;
    }
    // The server lives as long as the test, so this one check covers all the cases above.
    EXPECT_EQ(m_server.requestCount(), 0);
    EXPECT_TRUE(QFile::exists(documents + "/notes.txt"));
    EXPECT_EQ(TestTrees::snapshot(m_installed), m_oldSnapshot);
}

TEST_F(AppDelegateTest, ClosingTheWindowWaitsForARunningInstallation)
{
    // Starts with no permits, so the first acquire blocks until the test releases one.
    QSemaphore release;
    // Atomic because the hook sets it on the work thread while the test polls it from its own.
    std::atomic<bool> swapping = false;
    // Holds the installation just before the swap, when the new tree is already staged but the
    // installed one is still in place. Returning 0 then lets the real operation go ahead.
    m_options.faultHook = [&](TreeReplacer::Operation operation, int) {
        if (operation == TreeReplacer::Operation::Exchange) {
            swapping = true;
            release.acquire();
        }
        return 0;
    };
    writeInstructions(m_server.url("/orvandale.zip").toString(), m_installed);
    AppDelegate delegate(m_options);
    // Whatever happens below, the work thread is let go before the delegate waits for it.
    struct Release
    {
        QSemaphore &semaphore;
        // Locals are destroyed in reverse order, so this runs before the delegate's destructor
        // only because it is declared after it. The many permits also cover further hook calls.
        ~Release() { semaphore.release(100); }
    } releaseAtEnd{release};
    delegate.applicationDidFinishLaunching();
    ASSERT_TRUE(TestWait::until([&] { return swapping.load(); }));
    // The close is refused while the swap is pending, since ending the process there could
    // interrupt the replacement.
    EXPECT_FALSE(delegate.window()->close());
    EXPECT_EQ(m_terminated, 0);
    release.release();
    ASSERT_TRUE(settles(delegate));
    // The earlier close request was remembered: the updater ends by itself once the installation
    // is done, without a second close.
    EXPECT_EQ(m_terminated, 1);
    EXPECT_EQ(TestTrees::startClient(m_installed), "2|0");
}

TEST_F(AppDelegateTest, ClosingTheWindowDuringTheDownloadEndsTheUpdater)
{
    // The stalled delivery keeps the download unfinished, so the close below cannot come after its
    // end.
    m_server.setResponse("/orvandale.zip", {200, m_archive, TestHttpServer::Delivery::Stall, {}});
    writeInstructions(m_server.url("/orvandale.zip").toString(), m_installed);
    AppDelegate delegate(m_options);
    delegate.applicationDidFinishLaunching();
    // Waits until the request has reached the server, so that the close meets a download under way
    // and not one still to start.
    ASSERT_TRUE(TestWait::until([&] { return m_server.requestCount() == 1; }));
    // Accepted at once, unlike during the swap, because a download has not yet touched the
    // installed client.
    EXPECT_TRUE(delegate.window()->close());
    EXPECT_EQ(m_terminated, 1);
    EXPECT_EQ(TestTrees::snapshot(m_installed), m_oldSnapshot);
}

} // namespace
