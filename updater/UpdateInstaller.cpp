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
    if (!ArchiveSignature::verify(
            archivePath, instructions.signature, InstalledTree::updateKeyPath(installed), &error)) {
        qInfo().noquote() << "the update archive is refused:" << error;
        // A damaged download may come right on a second try; a missing signature or key not.
        return failure(error + QStringLiteral("; the installed client is unchanged"),
                       !instructions.signature.isEmpty());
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
    return replace(newTree, installed, instructions.bundleName);
}

UpdateInstaller::Result UpdateInstaller::replace(const QString &newTree,
                                                 const QString &installed,
                                                 const QString &bundleName)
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
        return replaceWithRights(newTree, installed, bundleName);
    case TreeReplacer::Outcome::NothingChanged:
        return failure(result.message + QStringLiteral("; the installed client is unchanged"));
    case TreeReplacer::Outcome::ClientMissing:
        break;
    }
    return failure(result.message);
}

UpdateInstaller::Result UpdateInstaller::replaceWithRights(const QString &newTree,
                                                           const QString &installed,
                                                           const QString &bundleName)
{
    qInfo().noquote() << "AuthHelperTool executing self-repair";
    const QString helper = InstalledTree::helperPath(installed);
    QString error;
    if (!m_runner->isTrusted(helper, &error))
        return failure(QStringLiteral("administrator rights are needed to replace %1, but the "
                                      "helper cannot be trusted: %2")
                           .arg(installed, error));
    qInfo().noquote() << QStringLiteral("fileOperationToolPath (%1) ").arg(helper);
    QString output;
    const int status = m_runner->run(helper, {"replace", newTree, installed, bundleName}, &output);
    // pkexec answers 126 when the password dialog was dismissed and 127 when the rights were not
    // given; -1 is a helper that could not be started at all.
    if (status == 126 || status == 127)
        qInfo().noquote() << "AuthHelperTool AuthorizationCopyRights failed";
    else if (status == -1)
        qInfo().noquote() << "AuthorizationExecuteWithPrivileges not success";
    if (status != 0)
        qInfo().noquote() << QStringLiteral("File to move (%1) sourcPath %2 destinationPath %3")
                                 .arg(QFileInfo(installed).fileName(), newTree, installed);
    switch (status) {
    case 0:
        return {true, false, {}};
    case 3:
        return failure(output.isEmpty()
                           ? QStringLiteral("the installed client could not be put back")
                           : output);
    case 126:
    case 127:
        return failure(QStringLiteral(
            "administrator rights were not given; the installed client is unchanged"));
    case -1:
        return failure(QStringLiteral("cannot ask for administrator rights: %1").arg(output));
    default:
        break;
    }
    if (output.isEmpty())
        output = QStringLiteral("the helper failed with status %1").arg(status);
    return failure(QStringLiteral("%1; the installed client is unchanged").arg(output));
}

} // namespace updater
