#include "updater/tests/TestArchive.h"

#include "updater/tests/TestTrees.h"

#include <QFile>

#include <zip.h>

namespace TestArchive {

bool make(const QString &path, const QList<Entry> &entries)
{
    zipFile archive = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!archive)
        return false;
    bool ok = true;
    for (const Entry &entry : entries) {
        zip_fileinfo info{};
        info.external_fa = entry.unixHost ? uLong(entry.mode) << 16 : 0;
        const uLong versionMadeBy = entry.unixHost ? (3 << 8) | 20 : 20;
        ok = ok
             && zipOpenNewFileInZip4_64(archive,
                                        entry.name.constData(),
                                        &info,
                                        nullptr,
                                        0,
                                        nullptr,
                                        0,
                                        nullptr,
                                        Z_DEFLATED,
                                        Z_DEFAULT_COMPRESSION,
                                        0,
                                        -MAX_WBITS,
                                        8,
                                        Z_DEFAULT_STRATEGY,
                                        nullptr,
                                        0,
                                        versionMadeBy,
                                        0,
                                        0)
                    == ZIP_OK
             && zipWriteInFileInZip(archive, entry.data.constData(), unsigned(entry.data.size()))
                    == ZIP_OK
             && zipCloseFileInZip(archive) == ZIP_OK;
    }
    return zipClose(archive, nullptr) == ZIP_OK && ok;
}

QList<Entry> client(const QByteArray &version, const QByteArray &bundleName)
{
    return {
        {bundleName + "/", {}, 040755},
        {bundleName + "/bin/", {}, 040755},
        {bundleName + "/bin/" + bundleName, TestTrees::recorderScript(), 0100755},
        {bundleName + "/share/orvandale/version", version, 0100644},
    };
}

} // namespace TestArchive
