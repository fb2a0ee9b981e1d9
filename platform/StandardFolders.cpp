/*
 * Paths other than the documents folder start from an XDG variable, read again on each call, or
 * from a default below the home folder. They are only composed as text. Folders are created in
 * makePrivateFolder alone, which privateTemporaryFolder goes through once it has picked its base.
 */
#include "platform/StandardFolders.h"

#include <QDir>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace StandardFolders {
namespace {

QString xdgFolder(const char *variable, const QString &fallbackBelowHome)
{
    const QByteArray value = qgetenv(variable);
    // The XDG rules ignore relative paths.
    if (!value.isEmpty() && value.startsWith('/'))
        return QString::fromLocal8Bit(value);
    return QDir::homePath() + "/" + fallbackBelowHome;
}

QString below(const QString &base, const QString &name)
{
    // An empty name gives the base itself, with no trailing slash.
    return name.isEmpty() ? base : base + "/" + name;
}

} // namespace

QString logsFolder()
{
    return xdgFolder("XDG_STATE_HOME", ".local/state") + "/Orvandale/logs";
}

QString cachesFolder(const QString &name)
{
    return below(xdgFolder("XDG_CACHE_HOME", ".cache"), name);
}

QString applicationDataFolder(const QString &name)
{
    return below(xdgFolder("XDG_DATA_HOME", ".local/share"), name);
}

QString documentsFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return folder.isEmpty() ? QDir::homePath() : folder;
}

QString userDefaultsFile()
{
    return xdgFolder("XDG_CONFIG_HOME", ".config") + "/Orvandale/Orvandale.conf";
}

bool makePrivateFolder(const QString &path)
{
    if (!QDir().mkpath(path))
        return false;
    const QByteArray native = QFile::encodeName(path);
    struct stat info
    {};
    // lstat does not follow a link in the last component, so a symbolic link there fails the
    // directory test even when it leads to a folder the user owns.
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode)
        || info.st_uid != ::getuid())
        return false;
    // mkpath also succeeds on a folder that already exists, whose mode may be wider.
    return ::chmod(native.constData(), 0700) == 0;
}

QString privateTemporaryFolder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QString base = (!runtime.isEmpty() && runtime.startsWith('/'))
                             ? QString::fromLocal8Bit(runtime)
                             : cachesFolder();
    const QString folder = base + "/Orvandale-tmp";
    return makePrivateFolder(folder) ? folder : QString();
}

} // namespace StandardFolders
