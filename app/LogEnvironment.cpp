/*
 * Binds the log environment to the running system. standard fills the members with real folders,
 * shared objects and functions, so that code holding the environment reaches the terminal, the
 * clock and the streams only through it. The redirection works on the process-wide descriptors, so
 * it affects everything that writes to standard output or standard error.
 */
#include "app/LogEnvironment.h"

#include "app/CrashReporter.h"
#include "platform/AppVersion.h"
#include "platform/StandardFolders.h"
#include "platform/UserDefaults.h"

#include <QFile>

#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

LogEnvironment LogEnvironment::standard()
{
    LogEnvironment environment;
    environment.logFolder = StandardFolders::logsFolder();
    environment.crashFolder = StandardFolders::cachesFolder("Tollenby");
    environment.version = AppVersion::bundleVersion();
    // Both pointers refer to shared objects that the environment does not own.
    environment.defaults = &UserDefaults::standardUserDefaults();
    environment.reporter = &CrashReporter::sharedReporter();
    environment.isTerminal = &LogEnvironment::standardOutputIsTerminal;
    environment.reopenStandardStreams = &LogEnvironment::reopenStandardStreamsOnto;
    environment.now = [] { return QDateTime::currentDateTime(); };
    environment.log = &LogEnvironment::logToStandardError;
    return environment;
}

bool LogEnvironment::standardOutputIsTerminal()
{
    return ::isatty(STDOUT_FILENO) == 1;
}

bool LogEnvironment::reopenStandardStreamsOnto(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    // Made here rather than by the streams, which would give it the umask's permissions.
    const int descriptor
        = ::open(native.constData(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0)
        return false;
    struct stat info
    {};
    // The mode given to open applies only to a file it creates; fchmod makes an existing one
    // private too.
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)
        || ::fchmod(descriptor, 0600) != 0) {
        ::close(descriptor);
        return false;
    }
    // Text still buffered belongs to the old destination, so it is flushed before the descriptors
    // change.
    std::fflush(stdout);
    std::fflush(stderr);
    // The duplicates stay open when the original descriptor is closed, and dup2 does not pass on
    // its close-on-exec flag.
    const bool redirected
        = ::dup2(descriptor, STDOUT_FILENO) >= 0 && ::dup2(descriptor, STDERR_FILENO) >= 0;
    ::close(descriptor);
    if (redirected) {
        // Whole lines reach the file at once, so that a crash loses none of them.
        std::setvbuf(stdout, nullptr, _IOLBF, 0);
    }
    return redirected;
}

void LogEnvironment::logToStandardError(const QString &line)
{
    // The line break joins the text first, so that both go out in one write call.
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
}
