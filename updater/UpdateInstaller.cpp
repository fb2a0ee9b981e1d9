#include "updater/UpdateInstaller.h"

#include "updater/ArchiveSignature.h"
#include "updater/ArchiveUnpacker.h"
#include "updater/InstalledTree.h"
#include "updater/PrivilegedRunner.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>

namespace updater {

namespace {

QString sha256Of(const QString &path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

UpdateInstaller::Result failure(const QString &message, bool canRetry = false)
{
    return {false, canRetry, message};
}

// Whether a file operation that failed with error may pass on a second attempt without anything
// in the instructions or the installed client changing: a busy file, a full disk the user may
// clear, a shortage of handles or memory. A refusal, a file that is not what it must be or a
// broken disk stays as it is.
bool mayPassLater(int error)
{
    switch (error) {
    case EAGAIN:
    case EBUSY:
    case EDQUOT:
    case EINTR:
    case EMFILE:
    case ENFILE:
    case ENOMEM:
    case ENOSPC:
    case ETXTBSY:
        return true;
    default:
        return false;
    }
}

} // namespace

UpdateInstaller::UpdateInstaller(PrivilegedRunner *runner)
    : m_runner(runner ? runner : new PrivilegedRunner)
    , m_ownsRunner(runner == nullptr)
{}

UpdateInstaller::~UpdateInstaller()
{
    if (m_ownsRunner)
        delete m_runner;
}

void UpdateInstaller::setFaultHook(TreeReplacer::FaultHook hook)
{
    m_faultHook = std::move(hook);
}

UpdateInstaller::Result UpdateInstaller::install(const QString &archivePath,
                                                 const UpdateInstructions &instructions,
                                                 const QString &workFolder)
{
    struct RemoveArchive
    {
        QString path;
        ~RemoveArchive() { QFile::remove(path); }
    } removeArchive{archivePath};

    if (!instructions.sha256.isEmpty()) {
        const QString actual = sha256Of(archivePath);
        if (actual.isEmpty() || actual.compare(instructions.sha256, Qt::CaseInsensitive) != 0)
            return failure(QStringLiteral("the archive does not match its SHA-256 digest"), true);
    }

    QString error;
    const QString installed
        = InstalledTree::check(instructions.productPath, instructions.bundleName, &error);
    if (installed.isEmpty())
        return failure(
            QStringLiteral("refusing to replace %1: %2").arg(instructions.productPath, error));
    // Nothing of the archive is read for unpacking before its publisher is known.
    bool downloadAtFault = false;
    if (!ArchiveSignature::verify(archivePath,
                                  instructions.signature,
                                  InstalledTree::updateKeyPath(installed),
                                  &error,
                                  &downloadAtFault)) {
        qInfo().noquote() << "the update archive is refused:" << error;
        // A damaged download may come right on a second try; a missing or malformed signature
        // and a missing, untrusted or unusable key are the same on every try.
        return failure(error + QStringLiteral("; the installed client is unchanged"),
                       downloadAtFault);
    }

    QTemporaryDir unzipFolder(workFolder + "/unpack-XXXXXX");
    if (!unzipFolder.isValid())
        return failure(QStringLiteral("cannot make a folder to unpack into: %1")
                           .arg(unzipFolder.errorString()));
    qInfo().noquote() << QStringLiteral("unzip %1 to  %2 ").arg(archivePath, unzipFolder.path());
    if (!ArchiveUnpacker::unzip(archivePath, unzipFolder.path(), instructions.bundleName, &error)) {
        qInfo().noquote() << "unzipTask Task failed." << error;
        return failure(error, true);
    }
    qInfo().noquote() << "unzipTask Task succeeded.";

    const QString newTree
        = QFileInfo(unzipFolder.path() + "/" + instructions.bundleName).canonicalFilePath();
    return replace(newTree, installed, archivePath, instructions);
}

UpdateInstaller::Result UpdateInstaller::replace(const QString &newTree,
                                                 const QString &installed,
                                                 const QString &archivePath,
                                                 const UpdateInstructions &instructions)
{
    TreeReplacer replacer;
    replacer.setFaultHook(m_faultHook);
    const TreeReplacer::Result result = replacer.replace(newTree, installed);
    if (result.outcome != TreeReplacer::Outcome::Replaced)
        qInfo().noquote() << QStringLiteral("[Appdelegate] moveItemAtPath : %1 to %2 error : %3")
                                 .arg(newTree, installed, result.message);
    switch (result.outcome) {
    case TreeReplacer::Outcome::Replaced:
        if (!result.message.isEmpty())
            qInfo().noquote() << "[Appdelegate] installed;" << result.message;
        return {true, false, {}};
    case TreeReplacer::Outcome::PermissionDenied:
        return replaceWithRights(archivePath, installed, instructions);
    case TreeReplacer::Outcome::NothingChanged:
        return failure(result.message + QStringLiteral("; the installed client is unchanged"),
                       mayPassLater(result.error));
    case TreeReplacer::Outcome::ClientMissing:
        break;
    }
    return failure(result.message);
}

UpdateInstaller::Result UpdateInstaller::replaceWithRights(const QString &archivePath,
                                                           const QString &installed,
                                                           const UpdateInstructions &instructions)
{
    qInfo().noquote() << "AuthHelperTool executing self-repair";
    const QString helper = InstalledTree::helperPath(installed);
    QString error;
    if (!m_runner->isTrusted(helper, &error))
        return failure(QStringLiteral("administrator rights are needed to replace %1, but the "
                                      "helper cannot be trusted: %2")
                           .arg(installed, error));
    qInfo().noquote() << QStringLiteral("fileOperationToolPath (%1) ").arg(helper);
    // The helper is given the archive, not the tree unpacked from it here: until it runs, any
    // program of this user can change both, so it checks the signature itself on a copy of its
    // own and unpacks that copy.
    QString output;
    const int status = m_runner->run(
        helper,
        {"replace", archivePath, installed, instructions.bundleName, instructions.signature},
        &output);
    // pkexec answers 126 when the password dialog was dismissed and 127 when the rights were not
    // given; -1 is a helper that could not be started at all.
    if (status == 126 || status == 127)
        qInfo().noquote() << "AuthHelperTool AuthorizationCopyRights failed";
    else if (status == -1)
        qInfo().noquote() << "AuthorizationExecuteWithPrivileges not success";
    if (status != 0)
        qInfo().noquote() << QStringLiteral("File to move (%1) sourcPath %2 destinationPath %3")
                                 .arg(QFileInfo(installed).fileName(), archivePath, installed);
    switch (status) {
    case 0:
        return {true, false, {}};
    case 3:
        return failure(output.isEmpty()
                           ? QStringLiteral("the installed client could not be put back")
                           : output);
    case 126:
    case 127:
        // The password dialog was dismissed or the password not given: asking again may help.
        return failure(
            QStringLiteral(
                "administrator rights were not given; the installed client is unchanged"),
            true);
    case -1:
        return failure(QStringLiteral("cannot ask for administrator rights: %1").arg(output));
    default:
        break;
    }
    if (output.isEmpty())
        output = QStringLiteral("the helper failed with status %1").arg(status);
    // 2: a file operation of the helper failed (a busy file, a full disk) and may pass later; 1:
    // the helper refused the folders, the archive or the signature it was given, a verdict.
    return failure(QStringLiteral("%1; the installed client is unchanged").arg(output),
                   status == 2);
}

} // namespace updater
