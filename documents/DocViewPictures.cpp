#include "documents/DocView.h"
#include "platform/StandardFolders.h"
#include "ui/VxImageTypeSizeUtil.h"
#include "whiteboard/PictureCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QUrl>

#include <cstdio>

namespace {

constexpr const char *DownloadPath = "/info/download/doc";

// The file a download's "location" names: a file address or a plain path.
QString localPath(const QVariant &location)
{
    const QString text = location.toString();
    const QUrl url(text);
    return url.isLocalFile() ? url.toLocalFile() : text;
}

} // namespace

QString DocView::getImageType(const QString &path)
{
    switch (VxImageTypeSizeUtil::imageTypeOfFilePath(path)) {
    case 0:
        return QStringLiteral("jpg");
    case 1:
        return QStringLiteral("png");
    default:
        return QStringLiteral("");
    }
}

QString DocView::thumbnailFile(const QString &key)
{
    if (key.isEmpty())
        return {};
    const QString root = StandardFolders::privateTemporaryFolder();
    if (root.isEmpty())
        return {};
    return root + QStringLiteral("/ThumbnailImage/") + key + QStringLiteral(".jpg");
}

// Moves a downloaded file into place: the bytes go to a temporary file of their own beside the
// target and that file is renamed over it, so concurrent downloads never see each other's bytes.
// Nothing is kept for a file larger than the cap or, when only images are wanted, for one whose
// header is not JPEG, PNG, GIF or BMP.
void DocView::storeDownload(const QString &location, const QString &target, bool imagesOnly)
{
    QFile in(location);
    if (target.isEmpty() || !in.open(QIODevice::ReadOnly) || in.size() > PictureCap)
        return;
    if (imagesOnly && VxImageTypeSizeUtil::imageTypeOfFilePath(location) < 0)
        return;
    const QString folder = QFileInfo(target).absolutePath();
    if (!StandardFolders::makePrivateFolder(folder))
        return;
    QTemporaryFile staging(folder + QStringLiteral("/download-XXXXXX"));
    if (!staging.open())
        return;
    qint64 copied = 0;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(64 * 1024);
        copied += chunk.size();
        if (chunk.isEmpty() || copied > PictureCap || staging.write(chunk) != chunk.size())
            return;
    }
    if (!staging.flush())
        return;
    staging.setAutoRemove(false);
    const QString stagingName = staging.fileName();
    staging.close();
    if (std::rename(QFile::encodeName(stagingName).constData(),
                    QFile::encodeName(target).constData())
        != 0)
        QFile::remove(stagingName);
}

void DocView::isFileExistsAtPath(const QString &address, std::function<void(bool)> complete)
{
    const QString key = PictureCache::imageKey(address);
    // A key that may not name a file gets none: nothing is read, fetched or written for it.
    const QString target = DocViewRules::isSafePictureKey(key)
                               ? PictureCache::fileForKey(key, QStringLiteral("jpg"))
                               : QString();
    if (target.isEmpty() || !PictureCache::existingFileForAddress(address).isEmpty()
        || QFileInfo::exists(target) || !m_request)
        return;
    QPointer<DocView> self(this);
    m_request(QString::fromLatin1(DownloadPath),
              QVariantMap{{QStringLiteral("imageKey"), key}},
              [self, key, target, complete](bool ok, const QVariantMap &reply) {
                  if (!self || !ok)
                      return;
                  self->m_room->setDownloadKey(key);
                  self->storeDownload(
                      localPath(reply.value(QStringLiteral("location"))), target, true);
                  if (complete && QFileInfo::exists(target))
                      complete(true);
              });
}

void DocView::downloadThumbnailImage(const QString &path, const QString &key)
{
    const QString target = thumbnailFile(key);
    if (target.isEmpty() || QFileInfo::exists(target) || !m_request)
        return;
    QPointer<DocView> self(this);
    m_request(path,
              QVariantMap{{QStringLiteral("imageKey"), key}},
              [self, key, target](bool ok, const QVariantMap &reply) {
                  if (!self || !ok)
                      return;
                  self->m_room->setDownloadKey(key);
                  self->storeDownload(
                      localPath(reply.value(QStringLiteral("location"))), target, true);
              });
}

void DocView::checkThumbnails(const NoteInfoPtr &entry)
{
    if (!entry || !entry->doc())
        return;
    const int count = int(entry->doc()->m_pages.size());
    for (int i = 0; i < count; ++i) {
        const QString key = DocViewRules::thumbnailKey(entry->docid(), i, entry->flag());
        const QString file = thumbnailFile(key);
        if (!file.isEmpty() && !QFileInfo::exists(file))
            downloadThumbnailImage(QString::fromLatin1(DownloadPath), key);
    }
}
