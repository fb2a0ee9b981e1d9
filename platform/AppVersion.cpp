/*
 * Gives the version compiled in and looks on disk at each call for the resources folder.
 */
#include "platform/AppVersion.h"

#include "OrvandaleVersion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace AppVersion {

QString bundleVersion()
{
    return QStringLiteral(ORVANDALE_VERSION);
}

QString resourcesFolder()
{
    const QString installed = QCoreApplication::applicationDirPath() + "/../share/orvandale";
    // A share/orvandale without a strings folder does not count as installed.
    if (QFileInfo(installed + "/strings").isDir())
        return QDir::cleanPath(installed);
    return QStringLiteral(ORVANDALE_SOURCE_DIR "/resources");
}

} // namespace AppVersion
