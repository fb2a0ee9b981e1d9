/*
 * Decides whether a folder may be treated as an installed client, and whether a file is out of
 * reach of ordinary users. check() goes from tests on the name and path to the folder lists and
 * then the executable, and stops at the first thing that does not fit. The functions that build
 * paths only join strings and do not look at the disk. No state is kept between calls, so an
 * answer describes the disk at that moment.
 */
#include "updater/InstalledTree.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace updater {

namespace InstalledTree {
namespace {

// lstat() looks at the entry itself, so a link to a folder does not count, nor does a path that
// cannot be inspected.
bool isRealFolder(const QString &path)
{
    struct stat info = {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The names a folder of the tree may hold; anything else means the folder is shared with other
// programs (or is not ours), and the tree is refused.
bool holdsOnly(const QString &folder, const QStringList &allowed, QString *error)
{
    // Hidden and system entries are listed so that a stray dot file also leads to refusal. A
    // missing folder gives an empty list and passes; check() notices a missing bin/ when it looks
    // for the executable.
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden
                                                       | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        if (!allowed.contains(entry)) {
            *error = QStringLiteral("%1 holds %2, which is not part of an Orvandale installation")
                         .arg(folder, entry);
            return false;
        }
    }
    return true;
}

// The desktop's common folders under share/ (menu entries, icons) that an installation adds its
// own files to: below them only files named after the program are accepted.
const QStringList desktopFolders = {"applications", "icons", "metainfo", "pixmaps"};

bool holdsOnlyOurDesktopFiles(const QString &folder, QString *error)
{
    QDirIterator it(folder,
                    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        // The link test is needed because isDir() answers for a link's target. Folders may have
        // any name: share/icons/hicolor passes, and below it orvandale.png passes but other.png
        // does not.
        if (info.isSymLink() || (!info.isDir() && !info.fileName().startsWith("orvandale"))) {
            *error = QStringLiteral("%1 is not part of an Orvandale installation").arg(path);
            return false;
        }
    }
    return true;
}

} // namespace

bool isSafeBundleName(const QString &name)
{
    // The leading dot rule also covers "." and "..". The limit counts UTF-16 units, not bytes.
    if (name.isEmpty() || name.size() > 255 || name.startsWith('.') || name.startsWith('-'))
        return false;
    for (const QChar c : name) {
        if (c == '/' || c == '\\' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

QString clientExecutable(const QString &tree, const QString &bundleName)
{
    return tree + "/bin/" + bundleName;
}

QString helperPath(const QString &tree)
{
    return tree + "/" + helperFolder + "/" + helperName;
}

QString updateKeyPath(const QString &tree)
{
    return tree + "/" + helperFolder + "/" + updateKeyName;
}

QString check(const QString &path, const QString &bundleName, QString *error)
{
    QString ignored;
    if (!error)
        error = &ignored;
    if (!isSafeBundleName(bundleName)) {
        *error = QStringLiteral("the client name \"%1\" is not a plain file name").arg(bundleName);
        return {};
    }
    if (path.isEmpty() || !QDir::isAbsolutePath(path)) {
        *error = QStringLiteral("the client folder \"%1\" is not an absolute path").arg(path);
        return {};
    }
    // Resolves links and "..", so a link to a client folder is accepted, and its target is what
    // gets checked and returned.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty() || !isRealFolder(canonical)) {
        *error = QStringLiteral("the client folder %1 does not exist").arg(path);
        return {};
    }
    // The home folder is resolved too, because a home path that runs through a link would not
    // equal canonical.
    if (canonical == "/" || canonical == QFileInfo(QDir::homePath()).canonicalFilePath()) {
        *error = QStringLiteral("%1 is not a client folder").arg(canonical);
        return {};
    }
    if (!holdsOnly(canonical, {"bin", "libexec", "share"}, error))
        return {};
    for (const QString &sub :
         {QStringLiteral("bin"), QStringLiteral("libexec"), QStringLiteral("share")}) {
        const QString folder = canonical + "/" + sub;
        // A link to a folder exists but is not a real folder, so it is refused before its target's
        // contents are listed below.
        if (QFileInfo::exists(folder) && !isRealFolder(folder)) {
            *error = QStringLiteral("%1 is not a folder").arg(folder);
            return {};
        }
    }
    if (!holdsOnly(canonical + "/bin", {bundleName}, error)
        || !holdsOnly(canonical + "/libexec", {"orvandale"}, error)
        || !holdsOnly(canonical + "/share", QStringList{"orvandale"} + desktopFolders, error))
        return {};
    for (const QString &folder : desktopFolders) {
        const QString path = canonical + "/share/" + folder;
        if (QFileInfo(path).isSymLink() || !holdsOnlyOurDesktopFiles(path, error))
            return {};
    }

    const QString executable = clientExecutable(canonical, bundleName);
    struct stat info = {};
    if (::lstat(QFile::encodeName(executable).constData(), &info) != 0 || !S_ISREG(info.st_mode)
        || (info.st_mode & S_IXUSR) == 0) {
        *error = QStringLiteral("%1 holds no client program bin/%2").arg(canonical, bundleName);
        return {};
    }
    return canonical;
}

bool isProtectedFromUsers(const QString &path, QString *error)
{
    QString ignored;
    if (!error)
        error = &ignored;
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // The walk below inspects the canonical folders alone, so a path that runs through a link is
    // refused here. A relative path fails this comparison too.
    if (canonical.isEmpty() || canonical != QDir::cleanPath(path)) {
        *error = QStringLiteral("%1 is missing or reached through a link").arg(path);
        return false;
    }
    QString current = canonical;
    // Climbs to the root, for example from /opt/orvandale to /opt and then /. One writable folder
    // on the way is enough to refuse, because whoever can write to it can rename what it holds and
    // put something else there.
    for (;;) {
        struct stat info = {};
        if (::lstat(QFile::encodeName(current).constData(), &info) != 0) {
            *error = QStringLiteral("cannot inspect %1").arg(current);
            return false;
        }
        if (info.st_uid != 0 || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
            *error = QStringLiteral("%1 can be changed by users other than the administrator")
                         .arg(current);
            return false;
        }
        if (current == "/")
            return true;
        current = QFileInfo(current).path();
    }
}

} // namespace InstalledTree

} // namespace updater
