/*
 * Sets up isolated surroundings for log and crash tests and offers helpers that write or inspect
 * files and run a test in a child process. LogWorld hands its own members to a LogEnvironment
 * through callbacks, so a test steers the program by changing `now` or `terminal` and reads the
 * effects from `reopened` and lines(). The callbacks keep a pointer to the LogWorld, which
 * therefore has to outlive whatever uses the environment.
 */
#include "app/tests/LogTestSupport.h"

#include "platform/StandardFolders.h"
#include "testsupport/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutexLocker>

#include <vector>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

extern char **environ;

// Members are initialised in the order of their declaration, so m_root has created its folder
// before `defaults` and `reporter` derive paths from it.
LogWorld::LogWorld()
    : now(QDate(2026, 2, 20), QTime(12, 0, 0))
    , m_root(TestEnvironment::root() + "/world-XXXXXX")
    , defaults(m_root.path() + "/config/Orvandale.conf")
    , reporter(m_root.path() + "/cache/Tollenby")
{
    environment.logFolder = root() + "/state/Orvandale/logs";
    environment.crashFolder = root() + "/cache/Tollenby";
    environment.version = "1.0.0";
    environment.defaults = &defaults;
    environment.reporter = &reporter;
    environment.isTerminal = [this] { return terminal; };
    environment.reopenStandardStreams = [this](const QString &path) {
        reopened.append(path);
        return true;
    };
    environment.now = [this] { return now; };
    environment.log = [this](const QString &line) {
        // The mutex is shared with lines(), which copies the list under it, so logging from
        // another thread cannot disturb a reader.
        QMutexLocker locker(&m_mutex);
        m_lines.append(line);
    };
}

QStringList LogWorld::lines() const
{
    QMutexLocker locker(&m_mutex);
    return m_lines;
}

void LogWorld::writePendingReport(const QByteArray &text)
{
    // QFile::open creates no missing folders, so the folder has to come first.
    StandardFolders::makePrivateFolder(reporter.folder());
    QFile file(reporter.pendingReportPath());
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
}

QStringList LogWorld::fileNames(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QByteArray samplePendingReport()
{
    // The frame lies 0x1a into the map; with the map's file offset 0x1000 that is 0x101a in the
    // program file.
    return "Orvandale crash report 1\n"
           "version 1.0.0\n"
           "pid 4242\n"
           "time 1771585200\n"
           "signal 11\n"
           "code 1\n"
           "address 10\n"
           "program /opt/nowhere/orvandale\n"
           "log /opt/nowhere/Orvandale_1.0.0_20260220-105959.log\n"
           "frame 55550000101a\n"
           "map 555500001000-555500002000 r-xp 00001000 fd:01 4711 /opt/nowhere/orvandale\n"
           "end\n";
}

int runChildTest(const QString &test, const QStringList &environment)
{
    const QByteArray program = QFile::encodeName(QCoreApplication::applicationFilePath());
    const QByteArray filter = "--gtest_filter=" + test.toUtf8();
    char alsoDisabled[] = "--gtest_also_run_disabled_tests";
    char *arguments[] = {const_cast<char *>(program.constData()),
                         alsoDisabled,
                         const_cast<char *>(filter.constData()),
                         nullptr};

    // The parent's environment, with the given variables in place of inherited ones.
    std::vector<QByteArray> variables;
    for (const QString &variable : environment)
        variables.push_back(variable.toLocal8Bit());
    for (char **inherited = environ; *inherited != nullptr; ++inherited) {
        const QByteArray entry(*inherited);
        // The name keeps its '=', so that replacing "HOMEPAGE=x" leaves an inherited "HOME=y"
        // alone.
        const QByteArray name = entry.left(entry.indexOf('=') + 1);
        bool replaced = false;
        for (const QString &variable : environment)
            replaced = replaced || variable.toLocal8Bit().startsWith(name);
        if (!replaced)
            variables.push_back(entry);
    }
    std::vector<char *> pointers;
    for (QByteArray &variable : variables)
        pointers.push_back(variable.data());
    // The list ends with a null pointer, and its entries point into `variables`, which must live
    // until the spawn returns.
    pointers.push_back(nullptr);

    pid_t child = 0;
    if (::posix_spawn(&child, program.constData(), nullptr, nullptr, arguments, pointers.data())
        != 0)
        return -1;
    int status = 0;
    // A signal may interrupt the wait; EINTR tries again, while another error gives -1.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return status;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int fileMode(const QString &path)
{
    struct stat info
    {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    // The mask drops the file type: 0100600 becomes 0600.
    return static_cast<int>(info.st_mode & 07777);
}
