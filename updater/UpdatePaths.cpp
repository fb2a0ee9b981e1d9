/*
 * Derives the updater's file locations from the XDG base folders, or from folders below home where
 * the variables are unset or relative, and makes the private work folder, which must exist before
 * files go into it.
 */
#include "updater/UpdatePaths.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace updater {

namespace UpdatePaths {
namespace {

QString xdgFolder(const char *variable, const QString &belowHome)
{
    const QByteArray value = qgetenv(variable);
    // Relative values are ignored, as the XDG rules say.
    if (value.startsWith('/'))
        return QFile::decodeName(value);
    return QDir::homePath() + "/" + belowHome;
}

} // namespace

QString mylogPath()
{
    return xdgFolder("XDG_STATE_HOME", ".local/state") + "/Orvandale/logs";
}

QString logFile()
{
    return mylogPath() + "/Updater.log";
}

QString workFolder()
{
    return xdgFolder("XDG_CACHE_HOME", ".cache") + "/vantix/update";
}

QString instructionFile()
{
    return workFolder() + "/Updater.plist";
}

QString archiveFile()
{
    return workFolder() + "/Orvandale.zip";
}

bool makeWorkFolder()
{
    const QString folder = workFolder();
    if (!QDir().mkpath(folder))
        return false;
    const QByteArray native = QFile::encodeName(folder);
    struct stat info = {};
    // lstat does not follow a link, so a link in the folder's place fails the directory test, and
    // another user's folder is turned down before chmod is tried.
    if (::lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode)
        || info.st_uid != ::geteuid())
        return false;
    return ::chmod(native.constData(), 0700) == 0;
}

} // namespace UpdatePaths

} // namespace updater
