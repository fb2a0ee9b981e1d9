/*
 * Stages an update on disk in one pass: private folder first, then the updater's copy, then its
 * instruction file. The static paths build on one another from makerFolder(), so a change there
 * moves the copy and the instructions together. Only the source of the copy depends on the install
 * tree held by the object.
 */
#include "room/UpdaterHandOver.h"

#include "platform/PropertyList.h"
#include "platform/StandardFolders.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>

// Needs a live QCoreApplication, which supplies both paths. An executable /opt/app/bin/client
// gives the tree /opt/app and the bundle name "client".
UpdaterHandOver::UpdaterHandOver()
    : UpdaterHandOver(QDir::cleanPath(QCoreApplication::applicationDirPath() + "/.."),
                      QFileInfo(QCoreApplication::applicationFilePath()).fileName())
{}

UpdaterHandOver::UpdaterHandOver(const QString &installTree, const QString &bundleName)
    : m_installTree(installTree)
    , m_bundleName(bundleName)
{}

QString UpdaterHandOver::makerFolder()
{
    return StandardFolders::cachesFolder("vantix");
}

QString UpdaterHandOver::updateFolder()
{
    return makerFolder() + "/update";
}

QString UpdaterHandOver::copiedUpdaterPath()
{
    return updateFolder() + "/Updater";
}

QString UpdaterHandOver::instructionFilePath()
{
    return updateFolder() + "/Updater.plist";
}

QString UpdaterHandOver::bundledUpdaterPath() const
{
    return m_installTree + "/libexec/orvandale/Updater";
}

void UpdaterHandOver::writePlistFileInLibrary(const QString &downloadUrl,
                                              const QString &launchCode,
                                              const QString &productPath,
                                              const QString &sha256,
                                              const QString &signature)
{
    // The folder holds the launch code; it is the user's alone.
    QDir().mkdir(makerFolder());
    // Without a private folder nothing goes further: neither the copy nor the instruction file is
    // made.
    if (!StandardFolders::makePrivateFolder(updateFolder())) {
        qInfo().noquote() << QStringLiteral("Failed to make %1 private").arg(updateFolder());
        return;
    }

    const QString copied = copiedUpdaterPath();
    // QFile::copy never overwrites, so an earlier copy has to go first. exists() follows links and
    // is false for a dangling one, hence the second test; remove() deletes the link, not its
    // target.
    if (QFileInfo::exists(copied) || QFileInfo(copied).isSymLink())
        QFile::remove(copied);
    const QString bundled = bundledUpdaterPath();
    if (!QFileInfo::exists(bundled))
        qInfo().noquote() << QStringLiteral("%1 not exist").arg(bundled);
    if (!QFile::copy(bundled, copied))
        qInfo().noquote() << QStringLiteral("Failed copyItemAtPath %1 to %2").arg(bundled, copied);
    else
        QFile::setPermissions(copied, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const QString path = instructionFilePath();
    QVariantMap dictionary = PropertyList::read(path);
    dictionary.insert("bundleName", m_bundleName);
    dictionary.insert("downloadUrl", downloadUrl);
    dictionary.insert("launchCode", QStringLiteral("vantixt://%1").arg(launchCode));
    dictionary.insert("productPath", productPath);
    // A digest and a signature belong to the address they came with; older ones would refuse the
    // new archive.
    if (sha256.isEmpty())
        dictionary.remove("sha256");
    else
        dictionary.insert("sha256", sha256.toLower());
    // Unlike the hex digest, base64 is case-sensitive, so the signature is stored exactly as
    // given.
    if (signature.isEmpty())
        dictionary.remove("signature");
    else
        dictionary.insert("signature", signature);
    if (!PropertyList::write(path, dictionary, QFile::ReadOwner | QFile::WriteOwner))
        qInfo().noquote() << QStringLiteral("Failed to write %1").arg(path);
}
