/*
 * Unpacks a zip archive through minizip in two walks over its table of contents. The first walk
 * has describeEntry check each entry and collects the accepted ones in a list; the second creates
 * folders and writes files from that list, matched by position, so both walks must visit the
 * entries in the same order. Lastly InstalledTree::check looks at the result on disk. The first
 * failure ends the work with a message, and what the second walk had written by then stays in
 * place.
 */
#include "updater/ArchiveUnpacker.h"

#include "updater/InstalledTree.h"

#include <QByteArrayList>
#include <QFile>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unzip.h>

namespace updater {

namespace ArchiveUnpacker {
namespace {

constexpr unsigned long hostUnix = 3;
constexpr unsigned long dosDirectoryAttribute = 0x10;

struct Entry
{
    QByteArray name; // relative path without a trailing "/"
    bool isFolder = false;
    bool isExecutable = false;
    quint64 size = 0;
};

// Owns the minizip handle, which is null when the archive could not be opened, so get() must be
// tested before use. Copying is ruled out because two owners would close the same handle.
class Archive
{
public:
    explicit Archive(const QString &path)
        : m_file(unzOpen64(QFile::encodeName(path).constData()))
    {}
    ~Archive()
    {
        if (m_file)
            unzClose(m_file);
    }
    Archive(const Archive &) = delete;
    Archive &operator=(const Archive &) = delete;
    unzFile get() const { return m_file; }

private:
    unzFile m_file;
};

// Asks twice: the first call gives the name's length, the second fills a buffer of just that size.
// The name is therefore held by its length, and a zero byte inside it stays visible to
// describeEntry.
bool currentInfo(unzFile file, unz_file_info64 *info, QByteArray *name)
{
    if (unzGetCurrentFileInfo64(file, info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    name->resize(qsizetype(info->size_filename));
    return unzGetCurrentFileInfo64(
               file, info, name->data(), info->size_filename, nullptr, 0, nullptr, 0)
           == UNZ_OK;
}

// Checks one entry of the central directory and describes it; a message when it is refused.
QString describeEntry(const unz_file_info64 &info,
                      const QByteArray &rawName,
                      const QString &bundleName,
                      Entry *entry)
{
    // fromUtf8() puts a replacement character where bytes are invalid, so a name that does not
    // convert back to the same bytes was not valid UTF-8. A zero byte is refused as well, since
    // the system calls would end the path there.
    const QString shown = QString::fromUtf8(rawName);
    if (rawName.isEmpty() || shown.toUtf8() != rawName || rawName.contains('\0'))
        return QStringLiteral("an entry has a name that is not valid UTF-8 text");
    if (rawName.startsWith('/'))
        return QStringLiteral("the entry %1 has an absolute path").arg(shown);
    if (rawName.contains('\\'))
        return QStringLiteral("the entry %1 uses backslashes").arg(shown);
    if (info.flag & 1)
        return QStringLiteral("the entry %1 is encrypted").arg(shown);
    if (info.compression_method != 0 && info.compression_method != Z_DEFLATED)
        return QStringLiteral("the entry %1 uses an unsupported compression").arg(shown);

    bool isFolder = rawName.endsWith('/');
    // Without its slash, a folder "a/" and a file "a" give the same name, and unzip() sees them as
    // duplicates.
    QByteArray name = isFolder ? rawName.chopped(1) : rawName;
    // split() keeps empty parts, so "a//b" gives "a", "" and "b" and is refused.
    const QByteArrayList parts = name.split('/');
    for (const QByteArray &part : parts) {
        if (part.isEmpty() || part == "." || part == "..")
            return QStringLiteral("the entry %1 has an empty, \".\" or \"..\" path component")
                .arg(shown);
    }
    if (QString::fromUtf8(parts.first()) != bundleName)
        return QStringLiteral("the entry %1 is not inside the folder %2").arg(shown, bundleName);

    // Archives made on Unix keep the file mode in the upper 16 bits of the external attributes.
    // With version 0x0314 the high byte is 3, and attributes 0x81ED0000 give 0x81ED, octal
    // 0100755: a regular file that is executable. For other systems the mode counts as 0.
    const unsigned long mode = (info.version >> 8) == hostUnix ? info.external_fa >> 16 : 0;
    switch (mode & S_IFMT) {
    // No Unix type is known, so the trailing slash or the DOS attribute decides.
    case 0:
        isFolder = isFolder || (info.external_fa & dosDirectoryAttribute);
        break;
    case S_IFREG:
        if (isFolder)
            return QStringLiteral("the entry %1 is a file with a folder name").arg(shown);
        break;
    case S_IFDIR:
        isFolder = true;
        break;
    case S_IFLNK:
        return QStringLiteral("the entry %1 is a link").arg(shown);
    default:
        return QStringLiteral("the entry %1 is a device or other special file").arg(shown);
    }
    entry->name = name;
    entry->isFolder = isFolder;
    // One execute bit of the three is enough. Nothing else of the stored mode is kept; writeEntry
    // chooses between two fixed sets of rights.
    entry->isExecutable = (mode & 0111) != 0;
    entry->size = info.uncompressed_size;
    return {};
}

// Makes folder (relative to root) and its parents; existing ones must be plain folders.
bool makeFolders(const QByteArray &root, const QByteArray &relative, QString *error)
{
    // root must exist already. "client/bin" makes root/client and then root/client/bin.
    QByteArray path = root;
    for (const QByteArray &part : relative.split('/')) {
        path += '/' + part;
        if (::mkdir(path.constData(), 0755) == 0)
            continue;
        struct stat info = {};
        // An existing folder is the usual case, as every file asks for its parents again. lstat()
        // does not follow links, so a link to a folder fails S_ISDIR. errno is tested first,
        // before lstat() can change it.
        if (errno != EEXIST || ::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            *error = QStringLiteral("cannot create the folder %1").arg(QString::fromUtf8(relative));
            return false;
        }
    }
    return true;
}

// The archive must stand on the entry described by entry; unzip() sees to that by moving both on
// together.
bool writeEntry(unzFile file, const QByteArray &root, const Entry &entry, QString *error)
{
    const QString shown = QString::fromUtf8(entry.name);
    // Parents are made here too, because an archive may list a file before its folder or leave
    // folder entries out.
    const qsizetype slash = entry.name.lastIndexOf('/');
    if (slash > 0 && !makeFolders(root, entry.name.left(slash), error))
        return false;
    const QByteArray path = root + '/' + entry.name;
    // O_EXCL makes a name that already exists an error rather than overwriting it. Until the
    // contents have been checked, the file is open to its owner alone.
    const int fd
        = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = QStringLiteral("cannot create %1: %2")
                     .arg(shown, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    if (unzOpenCurrentFile(file) != UNZ_OK) {
        ::close(fd);
        *error = QStringLiteral("the entry %1 cannot be read").arg(shown);
        return false;
    }
    char buffer[64 * 1024];
    quint64 written = 0;
    bool ok = true;
    for (;;) {
        const int got = unzReadCurrentFile(file, buffer, sizeof buffer);
        if (got < 0) {
            *error = QStringLiteral("the archive is damaged at %1").arg(shown);
            ok = false;
            break;
        }
        if (got == 0)
            break;
        written += quint64(got);
        // write() may take only part of the data: if 4096 of 65536 bytes go out, the loop carries
        // on with the other 61440. A call interrupted by a signal is simply repeated.
        for (int done = 0; done < got;) {
            const ssize_t put = ::write(fd, buffer + done, size_t(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put < 0) {
                *error = QStringLiteral("cannot write %1: %2")
                             .arg(shown, QString::fromLocal8Bit(std::strerror(errno)));
                ok = false;
                break;
            }
            done += int(put);
        }
        if (!ok)
            break;
    }
    // Closing the entry is where minizip reports a wrong checksum, provided the data was read to
    // its end. It is called after a failed read or write as well, to release the entry, but then
    // the earlier message stands.
    const int closed = unzCloseCurrentFile(file);
    if (ok && (closed != UNZ_OK || written != entry.size)) {
        *error = QStringLiteral("the archive is damaged at %1 (checksum or size)").arg(shown);
        ok = false;
    }
    // fchmod() sets these rights exactly, whatever the umask, and only once size and checksum were
    // found right.
    if (ok && ::fchmod(fd, entry.isExecutable ? 0755 : 0644) != 0) {
        *error = QStringLiteral("cannot set the rights of %1").arg(shown);
        ok = false;
    }
    // close() stands first in the condition so that the descriptor is released after a failure
    // too; its own error matters only if nothing failed earlier, as a write error can show up this
    // late.
    if (::close(fd) != 0 && ok) {
        *error = QStringLiteral("cannot write %1").arg(shown);
        ok = false;
    }
    return ok;
}

} // namespace

bool unzip(const QString &archivePath,
           const QString &unzipFolder,
           const QString &bundleName,
           QString *error,
           const Limits &limits)
{
    QString ignored;
    if (!error)
        error = &ignored;
    // The name becomes part of a path below and is compared with the first component of every
    // entry.
    if (!InstalledTree::isSafeBundleName(bundleName)) {
        *error = QStringLiteral("the client name \"%1\" is not a plain file name").arg(bundleName);
        return false;
    }
    Archive archive(archivePath);
    unz_global_info64 global{};
    if (!archive.get() || unzGetGlobalInfo64(archive.get(), &global) != UNZ_OK) {
        *error = QStringLiteral("the download is not a complete zip archive");
        return false;
    }
    if (global.number_entry == 0 || global.number_entry > quint64(limits.maximumEntries)) {
        *error = QStringLiteral("the archive holds %1 entries").arg(global.number_entry);
        return false;
    }

    // First every entry is checked, so a refused archive writes nothing.
    std::vector<Entry> entries;
    QSet<QByteArray> names;
    quint64 total = 0;
    // Runs until the end of the list is reported, not merely while the status is good, so a
    // damaged table enters the body and is refused there instead of passing for a shorter archive.
    for (int status = unzGoToFirstFile(archive.get()); status != UNZ_END_OF_LIST_OF_FILE;
         status = unzGoToNextFile(archive.get())) {
        unz_file_info64 info{};
        QByteArray name;
        if (status != UNZ_OK || !currentInfo(archive.get(), &info, &name)) {
            *error = QStringLiteral("the archive's table of contents is damaged");
            return false;
        }
        Entry entry;
        const QString refusal = describeEntry(info, name, bundleName, &entry);
        if (!refusal.isEmpty()) {
            *error = refusal;
            return false;
        }
        if (names.contains(entry.name)) {
            *error
                = QStringLiteral("the entry %1 appears twice").arg(QString::fromUtf8(entry.name));
            return false;
        }
        names.insert(entry.name);
        total += entry.size;
        if (total > quint64(limits.maximumTotalBytes)) {
            *error = QStringLiteral("the archive unpacks to more than %1 bytes")
                         .arg(limits.maximumTotalBytes);
            return false;
        }
        entries.push_back(entry);
    }

    const QByteArray root = QFile::encodeName(unzipFolder);
    size_t index = 0;
    // index moves on together with the archive's position, so entries[index] always describes the
    // entry minizip stands on.
    for (int status = unzGoToFirstFile(archive.get()); status == UNZ_OK && index < entries.size();
         status = unzGoToNextFile(archive.get()), ++index) {
        const Entry &entry = entries[index];
        const bool ok = entry.isFolder ? makeFolders(root, entry.name, error)
                                       : writeEntry(archive.get(), root, entry, error);
        if (!ok)
            return false;
    }
    // A smaller index means that the walk broke off: if moving on from the 7th of 10 entries
    // fails, index is 7.
    if (index != entries.size()) {
        *error = QStringLiteral("the archive's table of contents is damaged");
        return false;
    }

    // Entries were judged one at a time; whether together they make up a client can be seen only
    // now that they are on disk.
    QString treeError;
    if (InstalledTree::check(unzipFolder + "/" + bundleName, bundleName, &treeError).isEmpty()) {
        *error = QStringLiteral("the archive does not hold a client: %1").arg(treeError);
        return false;
    }
    return true;
}

} // namespace ArchiveUnpacker

} // namespace updater
