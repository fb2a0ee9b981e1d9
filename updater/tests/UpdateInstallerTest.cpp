#include "TestPaths.h"
#include "testsupport/TestEnvironment.h"
#include "testsupport/TestWait.h"
#include "updater/InstalledTree.h"
#include "updater/PrivilegedRunner.h"
#include "updater/UpdateInstaller.h"
#include "updater/tests/TestArchive.h"
#include "updater/tests/TestSigning.h"
#include "updater/tests/TestTrees.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cerrno>

#include <gtest/gtest.h>

using namespace updater;

namespace {

QStringList g_installerLog;

void captureInstallerLog(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_installerLog.append(message);
}

// Stands in for pkexec: records what it was asked and runs the helper directly, as root would.
class ScriptedRunner : public PrivilegedRunner
{
public:
    bool isTrusted(const QString &helper, QString *error) override
    {
        trustAsked = helper;
        if (!trusted)
            *error = "not root's";
        return trusted;
    }
    int run(const QString &helper, const QStringList &arguments, QString *output) override
    {
        ranHelper = helper;
        ranArguments = arguments;
        if (answer != 0)
            return answer;
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(helper, arguments);
        process.waitForFinished(TestWait::deadlineMs());
        *output = QString::fromLocal8Bit(process.readAll());
        return process.exitCode();
    }

    bool trusted = true;
    int answer = 0; // 0: run the helper; otherwise the exit status pkexec gives
    QString trustAsked;
    QString ranHelper;
    QStringList ranArguments;
};

class UpdateInstallerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_installed = m_folder.path() + "/opt/orvandale";
        TestTrees::makeClient(m_installed, "1", "orvandale", ORV_UPDATE_HELPER_PATH);
        m_work = m_folder.path() + "/work";
        QDir().mkpath(m_work);
        ASSERT_TRUE(TestArchive::make(archive(), TestArchive::client("2")));
        m_instructions = {"https://example.org/o.zip", {}, "orvandale", m_installed, {}, {}};
        m_instructions.signature = TestSigning::signFile(archive());
        ASSERT_FALSE(m_instructions.signature.isEmpty());
        m_oldSnapshot = TestTrees::snapshot(m_installed);
        // The installation runs on this thread here, so its log lines can be collected plainly.
        g_installerLog.clear();
        m_previousHandler = qInstallMessageHandler(captureInstallerLog);
    }
    void TearDown() override { qInstallMessageHandler(m_previousHandler); }
    bool logged(const QString &line) const { return g_installerLog.contains(line); }
    QString archive() const { return m_work + "/Orvandale.zip"; }
    QString archiveDigest() const
    {
        QFile file(archive());
        file.open(QIODevice::ReadOnly);
        return QString::fromLatin1(
            QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
    }
    UpdateInstaller::Result install(PrivilegedRunner *runner = nullptr,
                                    TreeReplacer::FaultHook hook = {})
    {
        UpdateInstaller installer(runner);
        installer.setFaultHook(std::move(hook));
        return installer.install(archive(), m_instructions, m_work);
    }
    void expectOldClientKept(const char *what)
    {
        EXPECT_EQ(TestTrees::snapshot(m_installed), m_oldSnapshot) << what;
        EXPECT_EQ(TestTrees::startClient(m_installed), "1|0") << what;
        EXPECT_TRUE(TestTrees::strayEntries(m_work, {}).isEmpty())
            << what << ": " << TestTrees::strayEntries(m_work, {}).join(' ').toStdString();
    }

    QTemporaryDir m_folder{TestEnvironment::root() + "/install-XXXXXX"};
    QString m_installed;
    QString m_work;
    UpdateInstructions m_instructions;
    QMap<QString, QString> m_oldSnapshot;
    QtMessageHandler m_previousHandler = nullptr;
};

TEST_F(UpdateInstallerTest, InstallsAnArchiveMatchingItsDigestAndCleansUp)
{
    m_instructions.sha256 = archiveDigest().toUpper();
    const UpdateInstaller::Result result = install();
    EXPECT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_EQ(TestTrees::startClient(m_installed), "2|0");
    EXPECT_TRUE(TestTrees::strayEntries(m_work, {}).isEmpty())
        << "archive and unpacked files are gone";
    EXPECT_TRUE(TestTrees::strayEntries(m_folder.path() + "/opt", {"orvandale"}).isEmpty());
}

TEST_F(UpdateInstallerTest, AnArchiveNotMatchingItsDigestIsNotUnpacked)
{
    m_instructions.sha256 = QString(64, '0');
    const UpdateInstaller::Result result = install();
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.canRetry);
    EXPECT_TRUE(result.message.contains("SHA-256"));
    expectOldClientKept("wrong digest");
}

// Each way an archive's publisher can fail to be shown: nothing is unpacked, the installed
// client stays as it was, and the user reads why.
TEST_F(UpdateInstallerTest, AnArchiveWithoutAGoodSignatureIsNotUnpacked)
{
    const QString key = InstalledTree::updateKeyPath(m_installed);
    const auto writeKey = [&](const QByteArray &pem) {
        QFile file(key);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(pem);
    };
    struct Case
    {
        const char *name;
        std::function<void()> prepare;
        const char *message;
        bool canRetry;
    };
    const Case cases[] = {
        {"unsigned", [&] { m_instructions.signature.clear(); }, "not signed", false},
        {"signed over other bytes",
         [&] { m_instructions.signature = TestSigning::sign("another archive"); },
         "does not verify",
         true},
        {"not base64 of 64 bytes",
         [&] { m_instructions.signature = "c2hvcnQ="; },
         "not an Ed25519 signature",
         true},
        {"signed for another key",
         [&] { writeKey(TestSigning::strangerKeyPem()); },
         "does not verify",
         true},
        {"no key installed", [&] { QFile::remove(key); }, "no update key", true},
        {"key not a key",
         [&] { writeKey("-----BEGIN PUBLIC KEY-----\nAAAA\n"); },
         "not an Ed25519",
         true},
        {"key others may change",
         [&] { QFile::setPermissions(key, QFile::permissions(key) | QFile::WriteGroup); },
         "changed by other users",
         true},
        {"key reached through a link",
         [&] {
             QFile::rename(key, m_folder.path() + "/elsewhere.pem");
             QFile::link(m_folder.path() + "/elsewhere.pem", key);
         },
         "not a plain file",
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestTrees::makeClient(m_installed, "1", "orvandale", ORV_UPDATE_HELPER_PATH);
        QFile::remove(m_folder.path() + "/elsewhere.pem");
        ASSERT_TRUE(TestArchive::make(archive(), TestArchive::client("2")));
        m_instructions.signature = TestSigning::signFile(archive());
        c.prepare();
        const QMap<QString, QString> before = TestTrees::snapshot(m_installed);

        const UpdateInstaller::Result result = install();
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.canRetry, c.canRetry);
        EXPECT_TRUE(result.message.contains(c.message)) << result.message.toStdString();
        EXPECT_TRUE(result.message.contains("the installed client is unchanged"));
        EXPECT_EQ(TestTrees::snapshot(m_installed), before);
        EXPECT_EQ(TestTrees::startClient(m_installed), "1|0");
        EXPECT_FALSE(QFile::exists(archive())) << "the refused archive is removed";
    }
}

TEST_F(UpdateInstallerTest, NeverTouchesAFolderThatIsNotAnInstalledClient)
{
    // A folder of the user's that the instructions name: it is refused, not removed.
    const QString documents = m_folder.path() + "/documents";
    TestTrees::makeClient(documents, "0");
    QFile(documents + "/thesis.odt").open(QIODevice::WriteOnly);
    const QMap<QString, QString> before = TestTrees::snapshot(documents);
    m_instructions.productPath = documents;

    const UpdateInstaller::Result result = install();
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.canRetry);
    EXPECT_TRUE(result.message.contains("refusing")) << result.message.toStdString();
    EXPECT_EQ(TestTrees::snapshot(documents), before);
}

TEST_F(UpdateInstallerTest, AnUnusableArchiveLeavesTheClientAndMayBeRetried)
{
    ASSERT_TRUE(TestArchive::make(archive(), {{"orvandale/bin/orvandale", "x", 0120777}}));
    const UpdateInstaller::Result result = install();
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.canRetry);
    expectOldClientKept("symlink archive");
}

TEST_F(UpdateInstallerTest, AFailedSwapReportsAndKeepsTheOldClient)
{
    const UpdateInstaller::Result result = install(nullptr, [](TreeReplacer::Operation op, int) {
        return op == TreeReplacer::Operation::WriteFile ? ENOSPC : 0;
    });
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.contains("unchanged")) << result.message.toStdString();
    const QString moveLine = "[Appdelegate] moveItemAtPath : " + m_work;
    EXPECT_EQ(g_installerLog.filter(moveLine).size(), 1) << g_installerLog.join('\n').toStdString();
    EXPECT_TRUE(
        g_installerLog.filter(moveLine).value(0).contains(" to " + m_installed + " error : "));
    expectOldClientKept("disk full");
}

TEST_F(UpdateInstallerTest, ARefusedFileOperationGoesThroughTheHelperAndWaitsForIt)
{
    ScriptedRunner runner;
    const UpdateInstaller::Result result = install(&runner, [](TreeReplacer::Operation op, int) {
        return op == TreeReplacer::Operation::Exchange ? EACCES : 0;
    });
    EXPECT_TRUE(result.ok) << result.message.toStdString();
    const QString helper = m_installed + "/libexec/orvandale/orvandale-update-helper";
    EXPECT_EQ(runner.trustAsked, helper);
    EXPECT_EQ(runner.ranHelper, helper);
    ASSERT_EQ(runner.ranArguments.size(), 4);
    EXPECT_EQ(runner.ranArguments[0], "replace");
    EXPECT_TRUE(runner.ranArguments[1].startsWith(m_work + "/unpack-"));
    EXPECT_TRUE(runner.ranArguments[1].endsWith("/orvandale"));
    EXPECT_EQ(runner.ranArguments[2], m_installed);
    EXPECT_EQ(runner.ranArguments[3], "orvandale");
    EXPECT_TRUE(logged("AuthHelperTool executing self-repair"));
    EXPECT_TRUE(logged("fileOperationToolPath (" + helper + ") "));
    EXPECT_TRUE(g_installerLog.filter("File to move").isEmpty());
    // The helper finished before the installation returned: the new client is in place.
    EXPECT_EQ(TestTrees::startClient(m_installed), "2|0");
}

TEST_F(UpdateInstallerTest, WithoutAdministratorRightsTheOldClientStays)
{
    const struct
    {
        const char *what;
        bool trusted;
        int answer;
        const char *message;
        const char *logLine; // besides "File to move", logged whenever the helper ran
    } cases[] = {
        {"helper not protected", false, 0, "cannot be trusted", nullptr},
        {"password dialog dismissed",
         true,
         126,
         "not given",
         "AuthHelperTool AuthorizationCopyRights failed"},
        {"rights refused", true, 127, "not given", "AuthHelperTool AuthorizationCopyRights failed"},
        {"pkexec missing",
         true,
         -1,
         "cannot ask",
         "AuthorizationExecuteWithPrivileges not success"},
        {"helper failed", true, 2, "unchanged", nullptr},
    };
    for (const auto &c : cases) {
        g_installerLog.clear();
        ASSERT_TRUE(TestArchive::make(archive(), TestArchive::client("2")));
        ScriptedRunner runner;
        runner.trusted = c.trusted;
        runner.answer = c.answer;
        const UpdateInstaller::Result result
            = install(&runner, [](TreeReplacer::Operation op, int) {
                  return op == TreeReplacer::Operation::MakeStaging ? EPERM : 0;
              });
        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_TRUE(result.message.contains(QLatin1String(c.message)))
            << c.what << ": " << result.message.toStdString();
        EXPECT_EQ(runner.ranHelper.isEmpty(), !c.trusted) << c.what;
        EXPECT_TRUE(logged("AuthHelperTool executing self-repair")) << c.what;
        if (c.logLine) {
            EXPECT_TRUE(logged(c.logLine)) << c.what;
        }
        const QStringList moveLines
            = g_installerLog.filter("File to move (orvandale) sourcPath " + m_work);
        EXPECT_EQ(moveLines.size(), c.trusted ? 1 : 0) << c.what;
        if (c.trusted) {
            EXPECT_TRUE(moveLines.value(0).endsWith("/orvandale destinationPath " + m_installed))
                << c.what << ": " << moveLines.value(0).toStdString();
        }
        expectOldClientKept(c.what);
    }
}

TEST(PrivilegedHelperTest, RefusesBadArgumentsAndForeignFolders)
{
    QTemporaryDir folder(TestEnvironment::root() + "/helper-XXXXXX");
    const QString installed = folder.path() + "/opt/orvandale";
    const QString fresh = folder.path() + "/new/orvandale";
    TestTrees::makeClient(installed, "1");
    TestTrees::makeClient(fresh, "2");
    const QString home = folder.path() + "/home";
    QDir().mkpath(home + "/bin");
    QDir().mkpath(home + "/Documents");

    const struct
    {
        const char *what;
        QStringList arguments;
        int status;
    } cases[] = {
        {"no arguments", {}, 1},
        {"unknown command", {"rm", installed}, 1},
        {"foreign target", {"replace", fresh, home, "orvandale"}, 1},
        {"foreign source", {"replace", home, installed, "orvandale"}, 1},
        {"bad name", {"replace", fresh, installed, "../orvandale"}, 1},
        {"replace", {"replace", fresh, installed, "orvandale"}, 0},
    };
    for (const auto &c : cases) {
        QProcess helper;
        helper.start(ORV_UPDATE_HELPER_PATH, c.arguments);
        ASSERT_TRUE(helper.waitForFinished(TestWait::deadlineMs())) << c.what;
        EXPECT_EQ(helper.exitCode(), c.status)
            << c.what << ": " << helper.readAllStandardError().toStdString();
    }
    EXPECT_EQ(TestTrees::startClient(installed), "2|0");
    EXPECT_TRUE(QDir(home + "/Documents").exists());
}

} // namespace
