/*
 * Maps a picture's address to a file in the local cache and decodes such files within a memory
 * limit. An address is reduced to its key, the key is checked, and folder and extension are added;
 * a step that fails gives an empty string, which the later ones pass on.
 */
#include "whiteboard/PictureCache.h"

#include "platform/StandardFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

namespace PictureCache {

namespace {

QString &folderOverride()
{
    static QString folder;
    return folder;
}

const QStringList &extensions()
{
    static const QStringList list{
        QStringLiteral("jpg"), QStringLiteral("png"), QStringLiteral("jpeg")};
    return list;
}

} // namespace

QString imageKey(const QString &address)
{
    static const QString marker = QStringLiteral("imageKey=");
    const qsizetype at = address.lastIndexOf(marker);
    // Everything after the marker belongs to the key, so an address ending in "imageKey=x1&s=2"
    // gives "x1&s=2", which isSafeKey rejects.
    return at < 0 ? address : address.mid(at + marker.size());
}

bool isSafeKey(const QString &key)
{
    if (key.isEmpty() || key.size() > 200)
        return false;
    for (const QChar c : key) {
        // Plain ASCII ranges: QChar's own letter test would also accept letters of other scripts.
        const char16_t u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')
                        || u == '_' || u == '-';
        if (!ok)
            return false;
    }
    return true;
}

QString folder()
{
    if (!folderOverride().isEmpty())
        return folderOverride();
    const QString base = StandardFolders::privateTemporaryFolder();
    if (base.isEmpty())
        return {};
    const QString path = base + QStringLiteral("/imageAnno");
    // Checked on each call, so a folder removed meanwhile is made again.
    if (!QFileInfo(path).isDir() && !StandardFolders::makePrivateFolder(path))
        return {};
    return path;
}

QString fileForKey(const QString &key, const QString &extension)
{
    if (!isSafeKey(key) || !extensions().contains(extension))
        return {};
    const QString dir = folder();
    if (dir.isEmpty())
        return {};
    return dir + QLatin1Char('/') + key + QLatin1Char('.') + extension;
}

QString fileForAddress(const QString &address, const QString &extension)
{
    return fileForKey(imageKey(address), extension);
}

QString existingFileForAddress(const QString &address)
{
    for (const QString &extension : extensions()) {
        const QString path = fileForAddress(address, extension);
        // The key or the folder failed, which another extension would not change.
        if (path.isEmpty())
            return {};
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

QImage readImage(const QString &path, qint64 maxBytes)
{
    if (path.isEmpty())
        return {};
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // The size is checked before the pixels are decoded, at 4 bytes each: 4096 by 4096 is exactly
    // the default 64 MiB and passes. Widening first keeps the product from overflowing int.
    if (!size.isValid() || qint64(size.width()) * size.height() * 4 > maxBytes)
        return {};
    QImage image;
    if (!reader.read(&image))
        return {};
    return image;
}

void setFolderForTests(const QString &path)
{
    folderOverride() = path;
    if (!path.isEmpty())
        QDir().mkpath(path);
}

} // namespace PictureCache
