#include "TestPaths.h"
#include "room/UpdaterHandOver.h"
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
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>

using namespace updater;

// The whole update on a real installation: this build put into a scratch prefix by
// `cmake --install` (stripped: the programs with their debugging data fill gigabytes once the
// test has made its copies), the next version made from the same installation with a change and served
// from this machine, the client's own hand-over, the updater's window, and the relaunch of the
// installed client program.
namespace {

struct CommandResult
{
    bool ok = false;
    QString output;
};

CommandResult installBuildInto(const QString &prefix)
{
    QProcess cmake;
    cmake.setProcessChannelMode(QProcess::MergedChannels);
    cmake.start(ORV_CMAKE_COMMAND,
                {"--install", ORV_INSTALLED_BUILD_DIR, "--prefix", prefix, "--strip"});
    const bool finished = cmake.waitForFinished(TestWait::deadlineMs());
    return {finished && cmake.exitStatus() == QProcess::NormalExit && cmake.exitCode() == 0,
            QString::fromLocal8Bit(cmake.readAll())};
}

// Every entry below tree as "type and rights:SHA-256 of the content", to compare trees without
// holding the programs in memory twice.
QMap<QString, QString> fingerprint(const QString &tree)
{
    QMap<QString, QString> entries;
    QDirIterator it(tree,
                    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat info = {};
        ::lstat(QFile::encodeName(path).constData(), &info);
        QString description = QString::number(info.st_mode, 8);
        if (S_ISREG(info.st_mode)) {
            QFile file(path);
            QCryptographicHash hash(QCryptographicHash::Sha256);
            if (file.open(QIODevice::ReadOnly) && hash.addData(&file))
                description += ":" + QString::fromLatin1(hash.result().toHex());
            else
                description += ":unreadable";
        }
        entries.insert(QDir(tree).relativeFilePath(path), description);
    }
    return entries;
}

// The entries that differ between two fingerprints, for a readable failure.
std::string differences(const QMap<QString, QString> &actual,
                        const QMap<QString, QString> &expected)
{
    QStringList names;
    for (auto it = actual.cbegin(); it != actual.cend(); ++it) {
        if (expected.value(it.key()) != it.value())
            names.append(it.key());
    }
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        if (!actual.contains(it.key()))
            names.append(it.key());
    }
    return names.join(", ").toStdString();
}

// The archive layout the updater takes: the tree inside one folder named after the client.
bool archiveTree(const QString &tree, const QByteArray &bundleName, const QString &archive)
{
    QList<TestArchive::Entry> entries = {{bundleName + "/", {}, 040755}};
    QDirIterator it(tree,
                    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QByteArray name = bundleName + "/" + QDir(tree).relativeFilePath(path).toUtf8();
        struct stat info = {};
        ::lstat(QFile::encodeName(path).constData(), &info);
        if (S_ISDIR(info.st_mode)) {
            entries.append({name + "/", {}, info.st_mode});
        } else {
            QFile file(path);
            if (!S_ISREG(info.st_mode) || !file.open(QIODevice::ReadOnly))
                return false;
            entries.append({name, file.readAll(), info.st_mode});
        }
    }
    return TestArchive::make(archive, entries);
}

// The programs running path, by the executable the system started; argument 0 first.
QHash<qint64, QStringList> processesRunning(const QString &path)
{
    QHash<qint64, QStringList> found;
    const QStringList ids = QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &id : ids) {
        bool numeric = false;
        const qint64 pid = id.toLongLong(&numeric);
        if (!numeric || QFile::symLinkTarget("/proc/" + id + "/exe") != path)
            continue;
        QFile commandLine("/proc/" + id + "/cmdline");
        if (!commandLine.open(QIODevice::ReadOnly))
            continue;
        QStringList arguments;
        for (const QByteArray &argument : commandLine.readAll().split('\0'))
            arguments.append(QString::fromLocal8Bit(argument));
        arguments.removeLast(); // after the closing '\0'
        found.insert(pid, arguments);
    }
    return found;
}

// While it lives, programs started detached from this process become its children, so the test
// can end and reap the client the updater starts instead of leaving it to the system.
class ClientAdoption
{
public:
    ClientAdoption() { ::prctl(PR_SET_CHILD_SUBREAPER, 1); }
    ~ClientAdoption() { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }
    ClientAdoption(const ClientAdoption &) = delete;
    ClientAdoption &operator=(const ClientAdoption &) = delete;
};

// Ends a client this test started and waits until it is gone.
void stopClient(qint64 pid, const QString &path)
{
    const auto gone = [&] {
        const pid_t reaped = ::waitpid(pid_t(pid), nullptr, WNOHANG);
        return reaped == pid_t(pid) || (reaped < 0 && !processesRunning(path).contains(pid));
    };
    ::kill(pid_t(pid), SIGTERM);
    if (!TestWait::until(gone)) {
        ::kill(pid_t(pid), SIGKILL);
        EXPECT_TRUE(TestWait::until(gone)) << "client " << pid;
    }
}

TEST(InstalledUpdateTest, AnInstalledClientIsUpdatedAndRelaunchedWithItsLaunchCode)
{
    // The hand-over's files live in the shared work folder: gone after this test however it ends.
    struct HandOverCleanup
    {
        ~HandOverCleanup()
        {
            QFile::remove(UpdatePaths::instructionFile());
            QFile::remove(UpdaterHandOver::copiedUpdaterPath());
        }
    } handOverCleanup;
    QTemporaryDir folder(TestEnvironment::root() + "/installed-XXXXXX");
    ASSERT_TRUE(folder.isValid());
    const QString prefix = QFileInfo(folder.path()).canonicalFilePath() + "/opt/orvandale";
    const CommandResult installed = installBuildInto(prefix);
    ASSERT_TRUE(installed.ok) << installed.output.toStdString();
    // This build names no release key; the publisher's key of this test takes its place.
    ASSERT_TRUE(TestSigning::installKey(prefix));
    QString error;
    ASSERT_EQ(InstalledTree::check(prefix, "orvandale", &error), prefix)
        << "the updater accepts what cmake --install made: " << error.toStdString();
    for (const char *file : {"bin/orvandale",
                             "libexec/orvandale/Updater",
                             "libexec/orvandale/orvandale-update-helper",
                             "share/orvandale/strings/zh_CN.json",
                             "share/applications/orvandale.desktop"})
        EXPECT_TRUE(QFileInfo::exists(prefix + "/" + file)) << file;

    // The next version: the same installation with a new resource file and a changed one.
    const QString next = folder.path() + "/next/orvandale";
    const CommandResult nextInstalled = installBuildInto(next);
    ASSERT_TRUE(nextInstalled.ok) << nextInstalled.output.toStdString();
    ASSERT_TRUE(TestSigning::installKey(next));
    {
        QFile added(next + "/share/orvandale/release-notes.txt");
        ASSERT_TRUE(added.open(QIODevice::WriteOnly));
        added.write("version 2\n");
        QFile changed(next + "/share/applications/orvandale.desktop");
        ASSERT_TRUE(changed.open(QIODevice::Append));
        changed.write("X-Orvandale-Release=2\n");
    }
    const QMap<QString, QString> nextTree = fingerprint(next);
    ASSERT_EQ(differences(nextTree, fingerprint(prefix)),
              "share/applications/orvandale.desktop, share/orvandale/release-notes.txt");
    const QString archive = folder.path() + "/orvandale-2.zip";
    ASSERT_TRUE(archiveTree(next, "orvandale", archive));
    QFile archiveFile(archive);
    ASSERT_TRUE(archiveFile.open(QIODevice::ReadOnly));
    const QByteArray archiveBytes = archiveFile.readAll();
    TestHttpServer server;
    server.setResponse("/orvandale-2.zip",
                       {200, archiveBytes, TestHttpServer::Delivery::Whole, {}});

    // The installed client hands over: its updater copied into the caches, the instructions
    // written beside it with the archive's digest.
    const QString launchCode = "vantixorva-class=7&user=42";
    UpdaterHandOver(prefix, "orvandale")
        .writePlistFileInLibrary(
            server.url("/orvandale-2.zip").toString(),
            launchCode,
            prefix,
            QString::fromLatin1(
                QCryptographicHash::hash(archiveBytes, QCryptographicHash::Sha256).toHex()),
            TestSigning::sign(archiveBytes));
    EXPECT_TRUE(QFileInfo(UpdaterHandOver::copiedUpdaterPath()).isExecutable());
    ASSERT_TRUE(QFile::exists(UpdatePaths::instructionFile()));

    struct stat oldTree = {};
    ::stat(QFile::encodeName(prefix).constData(), &oldTree);
    AppDelegate::Options options;
    options.redirectLog = false;
    options.downloadLimits.totalTimeoutMs = TestWait::deadlineMs();
    int terminated = 0;
    options.terminate = [&] { ++terminated; };
    AppDelegate delegate(options);
    delegate.applicationDidFinishLaunching();
    ASSERT_TRUE(TestWait::until([&] {
        return delegate.state() == AppDelegate::State::Ready
               || delegate.state() == AppDelegate::State::Failed;
    }));
    ASSERT_EQ(delegate.state(), AppDelegate::State::Ready)
        << delegate.updateLabel()->text().toStdString();

    // The new version is in place of the old one, as a whole: the prefix is another folder now,
    // holding exactly the next version, and nothing of the swap is left beside it.
    EXPECT_EQ(differences(fingerprint(prefix), nextTree), "");
    struct stat newTree = {};
    ::stat(QFile::encodeName(prefix).constData(), &newTree);
    EXPECT_NE(newTree.st_ino, oldTree.st_ino) << "the old tree was swapped out";
    EXPECT_EQ(
        TestTrees::strayEntries(folder.path() + "/opt", {"orvandale"}).join(' ').toStdString(), "");
    EXPECT_EQ(
        TestTrees::strayEntries(UpdatePaths::workFolder(), {"Updater"}).join(' ').toStdString(),
        "");

    // The relaunch starts the installed client program, which takes the launch code on its
    // standard input: the command line, readable by every local user, does not hold it.
    const QString client = prefix + "/bin/orvandale";
    ASSERT_TRUE(processesRunning(client).isEmpty());
    ClientAdoption adoption;
    QTest::mouseClick(delegate.loadButton(), Qt::LeftButton);
    EXPECT_EQ(terminated, 1);
    ASSERT_TRUE(TestWait::until([&] { return !processesRunning(client).isEmpty(); }))
        << "the installed client was not started";
    const QHash<qint64, QStringList> clients = processesRunning(client);
    QByteArray givenCode;
    if (clients.size() == 1) {
        // The client keeps its standard input open: opened again, it reads from the start.
        QFile input(QStringLiteral("/proc/%1/fd/0").arg(clients.cbegin().key()));
        if (input.open(QIODevice::ReadOnly))
            givenCode = input.readAll();
    }
    for (auto it = clients.cbegin(); it != clients.cend(); ++it)
        stopClient(it.key(), client);
    ASSERT_EQ(clients.size(), 1);
    EXPECT_EQ(clients.cbegin().value().join('|').toStdString(),
              (client + "|--code-stdin").toStdString());
    EXPECT_EQ(givenCode.toStdString(), launchCode.toStdString());
    EXPECT_EQ(
        TestTrees::strayEntries(UpdatePaths::workFolder(), {"Updater"}).join(' ').toStdString(), "")
        << "the code's file is gone once the client started";
}

} // namespace
