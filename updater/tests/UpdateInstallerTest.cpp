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
        // What another program of the user does while the password dialog is open.
        if (whileAsking)
            whileAsking();
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(helper, arguments);
        process.waitForFinished(TestWait::deadlineMs());
        *output = QString::fromLocal8Bit(process.readAll());
        return process.exitCode();
    }

    bool trusted = true;
    int answer = 0; // 0: run the helper; otherwise the exit status pkexec gives
    std::function<void()> whileAsking;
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
// client stays as it was, and the user reads why. A retry is offered only where the downloaded
// bytes were at fault: a signature that is missing or malformed and a key that is missing,
// untrusted or no Ed25519 key are met again by every new download.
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
         false},
        {"signed for another key",
         [&] { writeKey(TestSigning::strangerKeyPem()); },
         "does not verify",
         true},
        {"no key installed", [&] { QFile::remove(key); }, "no update key", false},
        {"key not a key",
         [&] { writeKey("-----BEGIN PUBLIC KEY-----\nAAAA\n"); },
         "not an Ed25519",
         false},
        {"key of another kind",
         [&] {
             const QByteArray pem = TestSigning::otherKindKeyPem();
             ASSERT_TRUE(pem.startsWith("-----BEGIN PUBLIC KEY-----"));
             writeKey(pem);
         },
         "not an Ed25519",
         false},
        {"key others may change",
         [&] { QFile::setPermissions(key, QFile::permissions(key) | QFile::WriteGroup); },
         "changed by other users",
         false},
        {"key reached through a link",
         [&] {
             QFile::rename(key, m_folder.path() + "/elsewhere.pem");
             QFile::link(m_folder.path() + "/elsewhere.pem", key);
         },
         "not a plain file",
         false},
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

// A failed swap leaves the old client; a retry is offered where the same swap may pass later.
TEST_F(UpdateInstallerTest, AFailedSwapOffersRetryOnlyWhenItMayPassLater)
{
    const struct
    {
        const char *what;
        TreeReplacer::Operation operation;
        int error;
        bool canRetry;
    } cases[] = {
        {"busy file", TreeReplacer::Operation::Exchange, EBUSY, true},
        {"program file busy", TreeReplacer::Operation::WriteFile, ETXTBSY, true},
        {"disk full", TreeReplacer::Operation::WriteFile, ENOSPC, true},
        {"disk quota used up", TreeReplacer::Operation::MakeFolder, EDQUOT, true},
        {"disk failing", TreeReplacer::Operation::Exchange, EIO, false},
        {"read-only disk", TreeReplacer::Operation::MakeStaging, EROFS, false},
        {"new tree holds a link", TreeReplacer::Operation::WriteFile, EINVAL, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(TestArchive::make(archive(), TestArchive::client("2")));
        m_instructions.signature = TestSigning::signFile(archive());
        const UpdateInstaller::Result result
            = install(nullptr, [&c](TreeReplacer::Operation op, int) {
                  return op == c.operation ? c.error : 0;
              });
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.canRetry, c.canRetry) << result.message.toStdString();
        expectOldClientKept(c.what);
    }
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
    // The helper is handed the archive and its signature, not a tree unpacked in the user's folder.
    EXPECT_EQ(
        runner.ranArguments.join('|').toStdString(),
        QStringList({"replace", archive(), m_installed, "orvandale", m_instructions.signature})
            .join('|')
            .toStdString());
    EXPECT_TRUE(logged("AuthHelperTool executing self-repair"));
    EXPECT_TRUE(logged("fileOperationToolPath (" + helper + ") "));
    EXPECT_TRUE(g_installerLog.filter("File to move").isEmpty());
    // The helper finished before the installation returned: the new client is in place, and the
    // helper's own folder beside it is gone.
    EXPECT_EQ(TestTrees::startClient(m_installed), "2|0");
    EXPECT_TRUE(TestTrees::strayEntries(m_folder.path() + "/opt", {"orvandale"}).isEmpty());
    EXPECT_TRUE(TestTrees::strayEntries(m_work, {}).isEmpty());
}

// Until the helper runs, any program of the user may change what the updater checked and
// unpacked in the user's folder. The helper installs only the archive the signature was made
// for, read into a folder of its own: a changed archive is refused, a changed unpacked tree is
// never read.
TEST_F(UpdateInstallerTest, TheHelperInstallsOnlyTheArchiveTheSignatureWasMadeFor)
{
    const auto forgeArchive
        = [this] { ASSERT_TRUE(TestArchive::make(archive(), TestArchive::client("6"))); };
    const auto forgeUnpackedTree = [this] {
        const QStringList unpacked = QDir(m_work).entryList({"unpack-*"}, QDir::Dirs);
        ASSERT_EQ(unpacked.size(), 1);
        QFile version(m_work + "/" + unpacked.first() + "/orvandale/share/orvandale/version");
        ASSERT_TRUE(version.open(QIODevice::WriteOnly | QIODevice::Truncate));
        version.write("6");
    };
    const struct
    {
        const char *what;
        std::function<void()> meddle;
        bool installs;
    } cases[] = {
        {"nothing changed", [] {}, true},
        {"the unpacked tree changed", forgeUnpackedTree, true},
        {"the archive changed", forgeArchive, false},
        {"archive and unpacked tree changed",
         [&] {
             forgeArchive();
             forgeUnpackedTree();
         },
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TestTrees::makeClient(m_installed, "1", "orvandale", ORV_UPDATE_HELPER_PATH);
        ASSERT_TRUE(TestArchive::make(archive(), TestArchive::client("2")));
        m_instructions.signature = TestSigning::signFile(archive());
        const QMap<QString, QString> before = TestTrees::snapshot(m_installed);
        ScriptedRunner runner;
        runner.whileAsking = c.meddle;

        const UpdateInstaller::Result result
            = install(&runner, [](TreeReplacer::Operation op, int) {
                  return op == TreeReplacer::Operation::MakeStaging ? EACCES : 0;
              });
        ASSERT_FALSE(runner.ranHelper.isEmpty());
        EXPECT_EQ(result.ok, c.installs) << result.message.toStdString();
        if (c.installs) {
            EXPECT_EQ(TestTrees::startClient(m_installed), "2|0");
        } else {
            EXPECT_TRUE(result.message.contains("does not verify")) << result.message.toStdString();
            EXPECT_TRUE(result.message.contains("the installed client is unchanged"));
            EXPECT_EQ(TestTrees::snapshot(m_installed), before);
            EXPECT_EQ(TestTrees::startClient(m_installed), "1|0");
        }
        EXPECT_TRUE(TestTrees::strayEntries(m_folder.path() + "/opt", {"orvandale"}).isEmpty())
            << TestTrees::strayEntries(m_folder.path() + "/opt", {"orvandale"})
                   .join(' ')
                   .toStdString();
        EXPECT_TRUE(TestTrees::strayEntries(m_work, {}).isEmpty());
    }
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
        bool canRetry;       // asking again, or a file operation again, may go differently
    } cases[] = {
        {"helper not protected", false, 0, "cannot be trusted", nullptr, false},
        {"password dialog dismissed",
         true,
         126,
         "not given",
         "AuthHelperTool AuthorizationCopyRights failed",
         true},
        {"rights refused",
         true,
         127,
         "not given",
         "AuthHelperTool AuthorizationCopyRights failed",
         true},
        {"pkexec missing",
         true,
         -1,
         "cannot ask",
         "AuthorizationExecuteWithPrivileges not success",
         false},
        {"helper refused what it was given", true, 1, "unchanged", nullptr, false},
        {"helper failed", true, 2, "unchanged", nullptr, true},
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
        EXPECT_EQ(result.canRetry, c.canRetry) << c.what;
        EXPECT_TRUE(result.message.contains(QLatin1String(c.message)))
            << c.what << ": " << result.message.toStdString();
        EXPECT_EQ(runner.ranHelper.isEmpty(), !c.trusted) << c.what;
        EXPECT_TRUE(logged("AuthHelperTool executing self-repair")) << c.what;
        if (c.logLine) {
            EXPECT_TRUE(logged(c.logLine)) << c.what;
        }
        const QStringList moveLines = g_installerLog.filter("File to move");
        EXPECT_EQ(moveLines.size(), c.trusted ? 1 : 0) << c.what;
        if (c.trusted) {
            EXPECT_EQ(moveLines.value(0),
                      "File to move (orvandale) sourcPath " + archive() + " destinationPath "
                          + m_installed)
                << c.what;
        }
        expectOldClientKept(c.what);
    }
}

TEST(PrivilegedHelperTest, RefusesBadArgumentsForeignFoldersAndUnsignedArchives)
{
    QTemporaryDir folder(TestEnvironment::root() + "/helper-XXXXXX");
    const QString installed = folder.path() + "/opt/orvandale";
    TestTrees::makeClient(installed, "1");
    const QString archive = folder.path() + "/new.zip";
    ASSERT_TRUE(TestArchive::make(archive, TestArchive::client("2")));
    const QString signature = TestSigning::signFile(archive);
    const QString forged = folder.path() + "/forged.zip";
    ASSERT_TRUE(TestArchive::make(forged, TestArchive::client("6")));
    const QString linked = folder.path() + "/linked.zip";
    QFile::link(archive, linked);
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
        {"tree instead of archive", {"replace", installed, installed, "orvandale", signature}, 1},
        {"old arguments", {"replace", archive, installed, "orvandale"}, 1},
        {"foreign target", {"replace", archive, home, "orvandale", signature}, 1},
        {"relative archive", {"replace", "new.zip", installed, "orvandale", signature}, 1},
        {"archive through a link", {"replace", linked, installed, "orvandale", signature}, 1},
        {"missing archive", {"replace", archive + ".gone", installed, "orvandale", signature}, 1},
        {"bad name", {"replace", archive, installed, "../orvandale", signature}, 1},
        {"unsigned", {"replace", archive, installed, "orvandale", ""}, 1},
        {"signature of another archive", {"replace", forged, installed, "orvandale", signature}, 1},
        {"replace", {"replace", archive, installed, "orvandale", signature}, 0},
    };
    for (const auto &c : cases) {
        const bool replaced = c.status == 0;
        QProcess helper;
        helper.start(ORV_UPDATE_HELPER_PATH, c.arguments);
        ASSERT_TRUE(helper.waitForFinished(TestWait::deadlineMs())) << c.what;
        EXPECT_EQ(helper.exitCode(), c.status)
            << c.what << ": " << helper.readAllStandardError().toStdString();
        EXPECT_EQ(TestTrees::startClient(installed), replaced ? "2|0" : "1|0") << c.what;
        EXPECT_TRUE(TestTrees::strayEntries(folder.path() + "/opt", {"orvandale"}).isEmpty())
            << c.what;
    }
    EXPECT_TRUE(QDir(home + "/Documents").exists());
}

} // namespace
