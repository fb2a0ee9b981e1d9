#pragma once

#include <QString>

namespace updater {

// Unpacks the new version's zip archive. The archive must hold exactly one folder, named after
// the client (bundleName), that is a client tree with its program at bin/<bundleName>. Every
// entry is checked before anything is written: absolute paths, "." and ".." components, links,
// devices, encrypted entries and entries outside that folder are refused, and the total size is
// capped. Contents are then checked against their sizes and checksums as they are written.
namespace ArchiveUnpacker {

struct Limits
{
    qint64 maximumTotalBytes = qint64(2) * 1024 * 1024 * 1024;
    qint64 maximumEntries = 100000;
};

// Unpacks archivePath into unzipFolder, an empty folder of the caller's; the new client is then
// at unzipFolder/<bundleName>. False with a message when the archive is refused or damaged;
// whatever was written is left for the caller to remove with the folder.
bool unzip(const QString &archivePath,
           const QString &unzipFolder,
           const QString &bundleName,
           QString *error,
           const Limits &limits = {});

} // namespace ArchiveUnpacker

} // namespace updater
