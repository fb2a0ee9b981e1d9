// The updater's privileged helper. The updater runs it through pkexec when a plain file operation
// on the installed client is refused, as
//     orvandale-update-helper replace <archive> <installed client folder> <client name> <signature>
// It trusts nothing the user can change: the archive lies in the user's folder, where any program
// of the user may replace it while the password dialog is open. So the helper copies the archive
// into a folder of its own beside the installed client, checks the signature (base64 Ed25519)
// on that copy with the installed client's update key, unpacks the same copy there and swaps the
// result in the same way the updater does for a per-user installation. Only the administrator can
// write beside the installed client wherever the helper is needed (the updater runs it only from
// a tree nobody else can change), so nobody else can reach into that folder. It reports through
// its exit status: 0 replaced, 1 refused (the arguments, a folder, the archive or its signature;
// nothing changed), 2 failed (a file operation; nothing changed), 3 failed with the installed
// client gone (the message says where it is kept). It takes no other input and starts nothing.
#include "updater/ArchiveSignature.h"
#include "updater/ArchiveUnpacker.h"
#include "updater/InstalledTree.h"
#include "updater/TreeReplacer.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace updater;

namespace {

enum ExitStatus {
    Replaced = 0,
    Refused = 1,
    Failed = 2,
    ClientMissing = 3
};

// As large as the updater downloads.
constexpr qint64 maximumArchiveBytes = qint64(512) * 1024 * 1024;

int report(ExitStatus status, const QString &message)
{
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    return status;
}

QString describe(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The helper's own folder, removed with all it holds however the helper ends.
class PrivateFolder
{
public:
    explicit PrivateFolder(const QString &beside)
    {
        const QFileInfo info(beside);
        QByteArray path
            = QFile::encodeName(info.path() + "/." + info.fileName() + ".archive-XXXXXX");
        if (::mkdtemp(path.data()))
            m_path = QFile::decodeName(path);
        else
            m_error = errno;
    }
    ~PrivateFolder()
    {
        if (!m_path.isEmpty())
            QDir(m_path).removeRecursively();
    }
    PrivateFolder(const PrivateFolder &) = delete;
    PrivateFolder &operator=(const PrivateFolder &) = delete;
    QString path() const { return m_path; }
    int error() const { return m_error; }

private:
    QString m_path;
    int m_error = 0;
};

class FileHandle
{
public:
    explicit FileHandle(int fd)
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

private:
    int m_fd;
};

// Copies the plain file at source to the new file target; whatever source holds from then on does
// not matter. False with the status and a message when source is no plain file or too large
// (Refused) or the copy cannot be made (Failed).
bool copyArchive(const QString &source, const QString &target, ExitStatus *status, QString *message)
{
    *status = Refused;
    // Not through a link at its name, and without waiting on a pipe put there.
    FileHandle in(::open(QFile::encodeName(source).constData(),
                         O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (in.get() < 0) {
        *message
            = QStringLiteral("cannot open the update archive %1: %2").arg(source, describe(errno));
        return false;
    }
    struct stat info = {};
    if (::fstat(in.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        *message = QStringLiteral("the update archive %1 is not a plain file").arg(source);
        return false;
    }
    FileHandle out(::open(QFile::encodeName(target).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          0600));
    *status = Failed;
    if (out.get() < 0) {
        *message = QStringLiteral("cannot copy the update archive: %1").arg(describe(errno));
        return false;
    }
    char buffer[64 * 1024];
    qint64 copied = 0;
    for (;;) {
        const ssize_t got = ::read(in.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            *message = QStringLiteral("cannot read the update archive: %1").arg(describe(errno));
            return false;
        }
        if (got == 0)
            break;
        copied += got;
        if (copied > maximumArchiveBytes) {
            *message = QStringLiteral("the update archive is larger than %1 bytes")
                           .arg(maximumArchiveBytes);
            *status = Refused;
            return false;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out.get(), buffer + done, size_t(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put < 0) {
                *message
                    = QStringLiteral("cannot copy the update archive: %1").arg(describe(errno));
                return false;
            }
            done += put;
        }
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 6 || QString::fromLocal8Bit(argv[1]) != QLatin1String("replace"))
        return report(Refused,
                      QStringLiteral("usage: orvandale-update-helper replace <archive> "
                                     "<installed client folder> <client name> <signature>"));
    const QString archive = QString::fromLocal8Bit(argv[2]);
    const QString bundleName = QString::fromLocal8Bit(argv[4]);
    const QString signature = QString::fromLocal8Bit(argv[5]);
    QString error;
    const QString installed
        = InstalledTree::check(QString::fromLocal8Bit(argv[3]), bundleName, &error);
    if (installed.isEmpty())
        return report(Refused, QStringLiteral("installed client: ") + error);
    if (!QDir::isAbsolutePath(archive))
        return report(Refused, QStringLiteral("the update archive is not an absolute path"));

    const PrivateFolder folder(installed);
    if (folder.path().isEmpty())
        return report(Failed,
                      QStringLiteral("cannot make a folder beside %1: %2")
                          .arg(installed, describe(folder.error())));
    const QString copy = folder.path() + "/archive.zip";
    ExitStatus status = Failed;
    if (!copyArchive(archive, copy, &status, &error))
        return report(status, error);
    if (!ArchiveSignature::verify(copy, signature, InstalledTree::updateKeyPath(installed), &error))
        return report(Refused, error);

    // The copy was written by this helper alone and verified; the user's files are not read again.
    const QString unpacked = folder.path() + "/unpack";
    if (::mkdir(QFile::encodeName(unpacked).constData(), 0700) != 0)
        return report(Failed, QStringLiteral("cannot make %1: %2").arg(unpacked, describe(errno)));
    if (!ArchiveUnpacker::unzip(copy, unpacked, bundleName, &error))
        return report(Failed, error);

    TreeReplacer replacer;
    const TreeReplacer::Result result
        = replacer.replace(QFileInfo(unpacked + "/" + bundleName).canonicalFilePath(), installed);
    if (!result.message.isEmpty())
        std::fprintf(stderr, "%s\n", result.message.toLocal8Bit().constData());
    switch (result.outcome) {
    case TreeReplacer::Outcome::Replaced:
        return Replaced;
    case TreeReplacer::Outcome::ClientMissing:
        return ClientMissing;
    case TreeReplacer::Outcome::NothingChanged:
    case TreeReplacer::Outcome::PermissionDenied:
        break;
    }
    return Failed;
}
