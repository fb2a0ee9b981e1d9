/*
 * Replaces an installed folder tree with a copy of a new one, so that a failure before the swap
 * leaves the installed tree as it was. replace() makes a private staging folder beside the
 * installed tree, stage() copies the new tree into it, and swap() exchanges the two by renaming.
 * Errors travel upwards as an errno value with a message, where zero means success, and failed()
 * turns them into a result and clears the staging folder. Steps that change the disk first ask
 * fault(), which lets a hook make them fail on purpose.
 */
#include "updater/TreeReplacer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace updater {

namespace {

// Deeper trees than this are not a client installation; the limit also bounds the open handles.
constexpr int maximumDepth = 64;

QString describe(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Owns one descriptor and closes it on every way out of a function. Copying is disabled because
// two owners would close the same number twice, possibly after it had been given to another file.
class FileHandle
{
public:
    explicit FileHandle(int fd = -1)
        : m_fd(fd)
    {}
    ~FileHandle()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileHandle(const FileHandle &) = delete;
    FileHandle &operator=(const FileHandle &) = delete;
    int get() const { return m_fd; }
    // Gives up ownership without closing; the caller has to close the descriptor.
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

// nftw() stops at the first non-zero return and passes it on, so the errno of the entry that could
// not be removed becomes the result of removeTree().
int removeEntry(const char *path, const struct stat *, int, struct FTW *)
{
    return ::remove(path) == 0 ? 0 : errno;
}

// Removes path and everything below it without following links.
int removeTree(const QByteArray &path)
{
    // A path that is already gone counts as removed.
    struct stat info = {};
    if (::lstat(path.constData(), &info) != 0)
        return errno == ENOENT ? 0 : errno;
    // FTW_DEPTH visits a folder after its contents, when it is empty and can be removed. FTW_PHYS
    // reports links themselves, so what they point to stays.
    return ::nftw(path.constData(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

bool isPermissionError(int error)
{
    return error == EACCES || error == EPERM;
}

} // namespace

void TreeReplacer::setFaultHook(FaultHook hook)
{
    m_faultHook = std::move(hook);
}

int TreeReplacer::fault(Operation operation)
{
    // Counts from zero for each kind of operation, so a hook can pick, say, the third file written
    // by waiting for count 2. A non-zero answer is used as the errno of the step, which is then
    // not attempted.
    const int count = m_counts[static_cast<size_t>(operation)]++;
    return m_faultHook ? m_faultHook(operation, count) : 0;
}

TreeReplacer::Failure
TreeReplacer::copyFile(int sourceFd, int targetFd, const char *name, const QString &relative)
{
    FileHandle source(::openat(sourceFd, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info = {};
    // The opened file is inspected rather than its name, so the checks apply to the very file that
    // is read, even if the name has changed hands since copyFolder() looked at it.
    if (source.get() < 0 || ::fstat(source.get(), &info) != 0)
        return {errno, QStringLiteral("cannot read %1").arg(relative)};
    // A link count above one means that the file has another name, possibly outside the tree,
    // through which its contents could be changed.
    if (!S_ISREG(info.st_mode) || info.st_nlink != 1)
        return {EINVAL, QStringLiteral("%1 is not a plain file").arg(relative)};

    if (const int error = fault(Operation::WriteFile))
        return {error, QStringLiteral("cannot write %1").arg(relative)};
    // O_EXCL insists on creating the file, so nothing already under that name is written to. It
    // stays private with mode 0600 until its contents are complete.
    FileHandle target(
        ::openat(targetFd, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (target.get() < 0)
        return {errno, QStringLiteral("cannot create %1").arg(relative)};

    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(source.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return {errno, QStringLiteral("cannot read %1").arg(relative)};
        if (got == 0)
            break;
        // write() may take less than it was offered: if 40000 of 65536 bytes are written, the next
        // round offers the remaining 25536.
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(target.get(), buffer + done, size_t(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put < 0)
                return {errno, QStringLiteral("cannot write %1").arg(relative)};
            done += put;
        }
    }
    // Rights are reduced to two forms: 0700 becomes 0755 and 0640 becomes 0644. Set-user-ID and
    // similar bits are not carried over.
    const mode_t mode = (info.st_mode & 0111) ? 0755 : 0644;
    // fchmod() sets the mode exactly, whereas the mode given on creation is narrowed by the umask.
    // The data is flushed so that write errors show up before the swap.
    if (::fchmod(target.get(), mode) != 0 || ::fdatasync(target.get()) != 0)
        return {errno, QStringLiteral("cannot write %1").arg(relative)};
    // Closed by hand because close() can still report a write error, which the destructor would
    // drop. release() comes first so that the destructor does not close it again.
    if (::close(target.release()) != 0)
        return {errno, QStringLiteral("cannot write %1").arg(relative)};
    return {};
}

TreeReplacer::Failure
TreeReplacer::copyFolder(int sourceFd, int targetFd, const QString &relative, int depth)
{
    // The top folder has depth 0, so folders up to 64 levels below it are copied and the next
    // level is refused.
    if (depth > maximumDepth)
        return {ELOOP, QStringLiteral("%1 is nested too deeply").arg(relative)};
    // closedir() also closes the descriptor the listing was made from. The duplicate is given away
    // for that, and sourceFd stays usable for the calls below and for the caller.
    const int listFd = ::dup(sourceFd);
    DIR *listing = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!listing) {
        const int error = errno;
        if (listFd >= 0)
            ::close(listFd);
        return {error, QStringLiteral("cannot list %1").arg(relative)};
    }
    Failure failure;
    // readdir() returns null both at the end and on an error, and only errno tells which. It must
    // therefore be zero before each call, which is why it is cleared again at the bottom of the
    // loop.
    errno = 0;
    while (dirent *entry = ::readdir(listing)) {
        const char *name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        const QString path = relative + "/" + QFile::decodeName(name);
        struct stat info = {};
        if (::fstatat(sourceFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            failure = {errno, QStringLiteral("cannot inspect %1").arg(path)};
            break;
        }
        if (S_ISREG(info.st_mode)) {
            failure = copyFile(sourceFd, targetFd, name, path);
        } else if (S_ISDIR(info.st_mode)) {
            if (const int error = fault(Operation::MakeFolder)) {
                failure = {error, QStringLiteral("cannot create %1").arg(path)};
            } else if (::mkdirat(targetFd, name, 0700) != 0) {
                failure = {errno, QStringLiteral("cannot create %1").arg(path)};
            } else {
                // Both folders are opened relative to their parents' descriptors and without
                // following links, so the copy stays in the folders it started from even if a path
                // above them is renamed.
                FileHandle subSource(
                    ::openat(sourceFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
                FileHandle subTarget(
                    ::openat(targetFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
                if (subSource.get() < 0 || subTarget.get() < 0)
                    failure = {errno, QStringLiteral("cannot open %1").arg(path)};
                else
                    failure = copyFolder(subSource.get(), subTarget.get(), path, depth + 1);
                // The folder was made with mode 0700 and is opened to others only once everything
                // in it has been copied.
                if (!failure.error && ::fchmod(subTarget.get(), 0755) != 0)
                    failure = {errno, QStringLiteral("cannot set the rights of %1").arg(path)};
            }
        } else {
            failure = {EINVAL, QStringLiteral("%1 is neither a plain file nor a folder").arg(path)};
        }
        if (failure.error)
            break;
        errno = 0;
    }
    // After a break errno may be left over from the failed step, so it is consulted only when no
    // failure has been recorded.
    if (!failure.error && errno != 0)
        failure = {errno, QStringLiteral("cannot list %1").arg(relative)};
    ::closedir(listing);
    return failure;
}

// Returns an empty text on success and a message otherwise. After a completed swap that message
// goes along with the Replaced outcome, so a leftover folder does not turn an update into a
// failure.
QString TreeReplacer::removeStaging(const QByteArray &staging)
{
    int error = fault(Operation::RemoveOld);
    if (!error)
        error = removeTree(staging);
    if (!error)
        return {};
    return QStringLiteral("could not remove %1: %2")
        .arg(QFile::decodeName(staging), describe(error));
}

// Deletes the whole staging folder, so it must not be called while the only copy of the installed
// client is in there. An empty staging means that no folder was made. A failed cleanup adds to the
// message but leaves the outcome and error of the first failure.
TreeReplacer::Result TreeReplacer::failed(const Failure &failure, const QByteArray &staging)
{
    Result result;
    result.outcome
        = isPermissionError(failure.error) ? Outcome::PermissionDenied : Outcome::NothingChanged;
    result.message = failure.message + ": " + describe(failure.error);
    result.error = failure.error;
    if (!staging.isEmpty()) {
        const QString leftover = removeStaging(staging);
        if (!leftover.isEmpty())
            result.message += "; " + leftover;
    }
    return result;
}

TreeReplacer::Failure TreeReplacer::stage(const QString &newTree, const QByteArray &stagedNew)
{
    const QString shown = QFile::decodeName(stagedNew);
    FileHandle source(::open(QFile::encodeName(newTree).constData(),
                             O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (source.get() < 0)
        return {errno, QStringLiteral("cannot open the new client %1").arg(newTree)};
    int error = fault(Operation::MakeFolder);
    if (!error && ::mkdir(stagedNew.constData(), 0700) != 0)
        error = errno;
    if (error)
        return {error, QStringLiteral("cannot create %1").arg(shown)};
    FileHandle target(
        ::open(stagedNew.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (target.get() < 0)
        return {errno, QStringLiteral("cannot open %1").arg(shown)};
    // Passing newTree as the shown path makes messages name the source file in full.
    const Failure copy = copyFolder(source.get(), target.get(), newTree, 0);
    if (copy.error)
        return copy;
    if (::fchmod(target.get(), 0755) != 0 || ::fsync(target.get()) != 0)
        return {errno, QStringLiteral("cannot finish %1").arg(shown)};
    return {};
}

TreeReplacer::Result TreeReplacer::swap(const QByteArray &staging, const QString &installedTree)
{
    const QByteArray installed = QFile::encodeName(installedTree);
    const QByteArray stagedNew = staging + "/new";
    // Used only by the two renames. After an exchange the old tree is under "new" instead, and
    // removing the whole staging folder covers both cases.
    const QByteArray stagedOld = staging + "/old";

    // One atomic exchange where the file system offers it; afterwards the old tree is in the
    // staging folder.
    int error = fault(Operation::Exchange);
    if (!error
        && ::renameat2(
               AT_FDCWD, stagedNew.constData(), AT_FDCWD, installed.constData(), RENAME_EXCHANGE)
               != 0)
        error = errno;
    // These three errors are taken to mean that an exchange is not supported here, and lead to the
    // two renames. Any other error ends the attempt with the installed tree still in place.
    if (error && error != EINVAL && error != ENOSYS && error != ENOTSUP)
        return failed(
            {error, QStringLiteral("cannot swap in the new client at %1").arg(installedTree)},
            staging);

    // Otherwise two renames, with the old tree moved back when the second one fails.
    if (error) {
        error = fault(Operation::MoveAway);
        if (!error && ::rename(installed.constData(), stagedOld.constData()) != 0)
            error = errno;
        if (error)
            return failed(
                {error,
                 QStringLiteral("cannot move the installed client %1 aside").arg(installedTree)},
                staging);
        error = fault(Operation::MoveIn);
        if (!error && ::rename(stagedNew.constData(), installed.constData()) != 0)
            error = errno;
        // At this point nothing is at the installed path: the old tree is in "old" and the new one
        // still in "new".
        if (error) {
            const Failure moveIn{
                error, QStringLiteral("cannot move the new client to %1").arg(installedTree)};
            int restoreError = fault(Operation::MoveBack);
            if (!restoreError && ::rename(stagedOld.constData(), installed.constData()) != 0)
                restoreError = errno;
            // With the old tree back in place, staging holds just the unused new one and may be
            // deleted.
            if (!restoreError)
                return failed(moveIn, staging);
            // Returns directly instead of through failed(), which would delete the staging folder
            // and with it the previous client.
            return {Outcome::ClientMissing,
                    QStringLiteral(
                        "%1: %2; the previous client could not be put back (%3) and is kept at %4")
                        .arg(moveIn.message,
                             describe(moveIn.error),
                             describe(restoreError),
                             QFile::decodeName(stagedOld)),
                    moveIn.error};
        }
    }

    // The new client is in place; what is left of the old one is only tidied away.
    return {Outcome::Replaced, removeStaging(staging)};
}

TreeReplacer::Result TreeReplacer::replace(const QString &newTree, const QString &installedTree)
{
    // Counts start again with each call, so a hook sees the same numbers on every run.
    m_counts = {};
    const QString cleanNew = QDir::cleanPath(newTree);
    const QString cleanInstalled = QDir::cleanPath(installedTree);
    // The added slash limits the match to whole folder names: /opt/orvandale/new lies inside
    // /opt/orvandale, but /opt/orvandale-new does not.
    if (cleanNew == cleanInstalled || cleanNew.startsWith(cleanInstalled + "/")
        || cleanInstalled.startsWith(cleanNew + "/"))
        return {Outcome::NothingChanged,
                QStringLiteral("the new client lies inside the installed one")};

    // A private folder beside the installed tree, on the same file system, so the swap is a rename.
    const QFileInfo installedInfo(cleanInstalled);
    // For /opt/orvandale this gives /opt/.orvandale.update-XXXXXX. mkdtemp() writes the unique
    // ending over the six X in this buffer, so staging holds the real name afterwards.
    QByteArray staging = QFile::encodeName(installedInfo.path() + "/." + installedInfo.fileName()
                                           + ".update-XXXXXX");
    int error = fault(Operation::MakeStaging);
    if (!error && !::mkdtemp(staging.data()))
        error = errno;
    if (error)
        return failed(
            {error, QStringLiteral("cannot make a staging folder beside %1").arg(cleanInstalled)},
            {});

    const Failure staged = stage(cleanNew, staging + "/new");
    // The installed tree has not been touched yet, so dropping the staging folder undoes
    // everything.
    if (staged.error)
        return failed(staged, staging);
    return swap(staging, cleanInstalled);
}

} // namespace updater
