/*
 * Fetches the launch code from the one source the arguments name and reports the outcome as a
 * Result. fromArguments picks readStream or readCodeFile; both hand their bytes to fromText, which
 * relies on codeFromText to find the code. Failures travel back as an error text that names the
 * source but not what was read from it.
 */
#include "app/LaunchCodeSource.h"

#include <QFile>
#include <QIODevice>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace LaunchCodeSource {
namespace {

const QString CodePrefix = QStringLiteral("vantixorva");

Result refused(const QString &why)
{
    return {true, QString(), why};
}

Result fromText(const QByteArray &text, const QString &where)
{
    const QString code = codeFromText(text);
    if (code.isEmpty())
        return refused(where + QStringLiteral(" holds no launch code on its first line"));
    return {true, code, QString()};
}

} // namespace

QString codeFromText(const QByteArray &text)
{
    const qsizetype end = text.indexOf('\n');
    const QString line = QString::fromUtf8(end < 0 ? text : text.left(end)).trimmed();
    const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Taking the last field lets a bare code and a "ROLE USER-ID CODE" line go through the same
    // path. Later lines are ignored, even when the first is blank.
    if (fields.isEmpty() || !fields.constLast().startsWith(CodePrefix))
        return {};
    return fields.constLast();
}

Result readStream(QIODevice &in)
{
    // The first line is enough; it waits for the line, or for the end of the stream.
    const QByteArray line = in.readLine(MaximumBytes + 1);
    // The read asks for one byte beyond the limit, so 65537 bytes reveal an overlong line while
    // 65536 still pass.
    if (line.size() > MaximumBytes)
        return refused(QStringLiteral("standard input holds no launch code on its first line"));
    return fromText(line, QStringLiteral("standard input"));
}

Result readCodeFile(const QString &path)
{
    const QString name = QStringLiteral("the launch code file ") + path;
    const QByteArray native = QFile::encodeName(path);
    // O_NOFOLLOW makes the open fail when the last path component is a link. O_NONBLOCK keeps a
    // named pipe without a writer from hanging the start; the file type check then refuses it.
    const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // Saved at once, since building the message may change errno.
        const int error = errno;
        return refused(name + QStringLiteral(" cannot be opened: ")
                       + QString::fromLocal8Bit(std::strerror(error)));
    }
    struct stat status = {};
    Result result;
    // The checks look at the open descriptor, not the path, so they hold for the very file that is
    // read even if the path is replaced meanwhile.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        result = refused(name + QStringLiteral(" is no regular file"));
    } else if (status.st_uid != ::geteuid()) {
        result = refused(name + QStringLiteral(" belongs to another user"));
    } else if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        // Any group or other bit refuses the file: 0640 leaves 0040 under the mask, 0600 leaves
        // nothing.
        result = refused(name
                         + QStringLiteral(" may be read or changed by other users (make it "
                                          "private: chmod 600)"));
    } else if (status.st_size > MaximumBytes) {
        result = refused(name + QStringLiteral(" is too large for a launch code"));
    } else {
        QFile file;
        // DontCloseHandle leaves the descriptor to the single close below, which serves the
        // refusals as well.
        if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
            result = refused(name + QStringLiteral(" cannot be read"));
        else
            result = fromText(file.read(MaximumBytes), name);
    }
    ::close(fd);
    return result;
}

Result fromArguments(const QStringList &arguments, QIODevice &in)
{
    const qsizetype file = arguments.indexOf(QLatin1String(CodeFileOption));
    const bool stdinAsked = arguments.contains(QLatin1String(CodeStdinOption));
    // The default Result has asked false, which tells the caller that neither option was given;
    // every other return sets it.
    if (file < 0 && !stdinAsked)
        return {};
    if (file >= 0 && stdinAsked)
        return refused(QStringLiteral("give the launch code by one of %1 and %2, not both")
                           .arg(QLatin1String(CodeFileOption), QLatin1String(CodeStdinOption)));
    if (stdinAsked)
        return readStream(in);
    if (file + 1 >= arguments.size() || arguments.at(file + 1).isEmpty())
        return refused(QStringLiteral("%1 needs the path of a file").arg(CodeFileOption));
    return readCodeFile(arguments.at(file + 1));
}

} // namespace LaunchCodeSource
