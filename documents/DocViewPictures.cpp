/*
 * Brings pictures into the open page and page thumbnails into the lists. A file or a screen cut is
 * uploaded under a fresh key, fetched back by that key into the picture cache and then recorded on
 * the page by placePicture; a phone's picture joins the same path at downloadImage when the scan
 * window polls. All downloads pass through storeDownload, which copies on a worker thread and
 * reports back on the main thread. Requests end later in callbacks, so each holds a QPointer and
 * does nothing once the view is gone.
 */
#include "bridge/RoomManager.h"
#include "documents/DocView.h"
#include "documents/DocViewNames.h"
#include "documents/FileChooserDialog.h"
#include "documents/ScanCodeWindow.h"
#include "platform/Localized.h"
#include "platform/ScreenCapturePermission.h"
#include "platform/StandardFolders.h"
#include "ui/VxImageTypeSizeUtil.h"
#include "whiteboard/PictureCache.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QTemporaryFile>
#include <QThreadPool>
#include <QUrl>
#include <QUuid>
#include <QtDebug>

#include <cstdio>
#include <memory>

namespace {

using DocViewNames::DownloadPath;

// The file a download's "location" names: a file address or a plain path.
QString localPath(const QVariant &location)
{
    const QString text = location.toString();
    const QUrl url(text);
    return url.isLocalFile() ? url.toLocalFile() : text;
}

// Marks a key's picture as being fetched for as long as the fetch holds its completion: the
// HTTP client drops the completion when the fetch ends, whether it called it or not.
class FetchMark
{
public:
    // The key goes into the set here and comes out in the destructor, so no end of a fetch, failed
    // or not, needs its own clean-up. Share one mark through a shared pointer: the key stays until
    // the last holder lets go.
    FetchMark(QSet<QString> &keys, QPointer<DocView> view, const QString &key)
        : m_keys(keys)
        , m_view(std::move(view))
        , m_key(key)
    {
        m_keys.insert(m_key);
    }
    ~FetchMark()
    {
        // m_keys refers to a set inside the view, so it must not be touched after the view has
        // been destroyed.
        if (m_view)
            m_keys.remove(m_key);
    }
    // A copy would remove the key when it died, while the fetch it stands for was still running.
    FetchMark(const FetchMark &) = delete;
    FetchMark &operator=(const FetchMark &) = delete;

private:
    QSet<QString> &m_keys;
    QPointer<DocView> m_view;
    QString m_key;
};

} // namespace

QString DocView::getImageType(const QString &path)
{
    // The util's code 0 is taken as JPEG and 1 as PNG; other codes, failures included, give an
    // empty type.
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
    // An empty result means there is no place for the thumbnail, and callers then neither look for
    // it nor fetch it.
    if (key.isEmpty())
        return {};
    const QString root = StandardFolders::privateTemporaryFolder();
    if (root.isEmpty())
        return {};
    // The ending is part of the name only: a stored thumbnail may hold PNG or another accepted
    // format.
    return root + QStringLiteral("/ThumbnailImage/") + key + QStringLiteral(".jpg");
}

// Moves a downloaded file into place: the bytes go to a temporary file of their own beside the
// target and that file is renamed over it, so concurrent downloads never see each other's bytes.
// Nothing is kept for a file larger than the cap or, when only images are wanted, for one whose
// header is not JPEG, PNG, GIF or BMP. The file is opened here, while the download's handler
// runs (the download is the handler's only until it returns; the open file stays readable), and
// copied on a worker thread: a download of up to 50 MiB never holds up the main thread.
void DocView::storeDownload(const QString &location,
                            const QString &target,
                            bool imagesOnly,
                            std::function<void(bool stored)> stored)
{
    // The file is shared because the pool's task must be copyable and a QFile is not. The task
    // keeps it open until the copy is done.
    auto in = std::make_shared<QFile>(location);
    // The result is queued to the application object, so the callback runs on the main thread
    // after storeDownload has returned, even when the download is refused at once. An empty
    // callback is allowed.
    const auto finish = [stored](bool ok) {
        if (stored)
            QMetaObject::invokeMethod(
                qApp, [stored, ok] { stored(ok); }, Qt::QueuedConnection);
    };
    if (target.isEmpty() || !in->open(QIODevice::ReadOnly) || in->size() > PictureCap) {
        finish(false);
        return;
    }
    QThreadPool::globalInstance()->start([in, target, imagesOnly, finish] {
        const auto copy = [&] {
            // peek leaves the read position at the start, so the copy below still includes the
            // header bytes.
            if (imagesOnly && VxImageTypeSizeUtil::imageTypeOfHeader(in->peek(8)) < 0)
                return false;
            const QString folder = QFileInfo(target).absolutePath();
            if (!StandardFolders::makePrivateFolder(folder))
                return false;
            // The X's are replaced by a unique ending. The temporary file sits in the target's
            // folder so that the rename stays on one file system, where it can replace the target
            // in a single step.
            QTemporaryFile staging(folder + QStringLiteral("/download-XXXXXX"));
            if (!staging.open())
                return false;
            qint64 copied = 0;
            while (!in->atEnd()) {
                const QByteArray chunk = in->read(64 * 1024);
                copied += chunk.size();
                // The size is counted again while copying, because the file may have grown since
                // it was opened. An empty chunk before the end means a read error, and a short
                // write means the disk took less than it was given.
                if (chunk.isEmpty() || copied > PictureCap || staging.write(chunk) != chunk.size())
                    return false;
            }
            // Flushing brings out write errors that buffering had hidden, before the file is
            // allowed to take the target's name.
            if (!staging.flush())
                return false;
            // Until here each early return lets QTemporaryFile delete its own file. From here on
            // the file must outlive the object, so a failed rename has to remove it by hand.
            staging.setAutoRemove(false);
            const QString stagingName = staging.fileName();
            staging.close();
            // std::rename is used because QFile::rename refuses a name that is already taken; here
            // a target left by another download of the same key may be replaced.
            if (std::rename(QFile::encodeName(stagingName).constData(),
                            QFile::encodeName(target).constData())
                != 0) {
                QFile::remove(stagingName);
                return false;
            }
            return true;
        };
        finish(copy());
    });
}

void DocView::isFileExistsAtPath(const QString &address, std::function<void(bool)> complete)
{
    const QString key = PictureCache::imageKey(address);
    // A key that may not name a file gets none: nothing is read, fetched or written for it.
    const QString target = DocViewRules::isSafePictureKey(key)
                               ? PictureCache::fileForKey(key, QStringLiteral("jpg"))
                               : QString();
    // Despite its name, this method fetches the picture when it is missing. If the picture is
    // already there, or no request function is set, it returns without calling complete.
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
                  storeDownload(localPath(reply.value(QStringLiteral("location"))),
                                target,
                                true,
                                [self, target, complete](bool) {
                                    // The file's presence decides, not the result of this copy:
                                    // another download of the same key may have put the picture
                                    // there. complete is called only with true; a failure is
                                    // silent.
                                    if (self && complete && QFileInfo::exists(target))
                                        complete(true);
                                });
              });
}

void DocView::downloadThumbnailImage(const QString &path, const QString &key)
{
    const QString target = thumbnailFile(key);
    // A thumbnail already on disk is kept as it is and not fetched again.
    if (target.isEmpty() || QFileInfo::exists(target) || !m_request)
        return;
    QPointer<DocView> self(this);
    m_request(path,
              QVariantMap{{QStringLiteral("imageKey"), key}},
              [self, key, target](bool ok, const QVariantMap &reply) {
                  if (!self || !ok)
                      return;
                  self->m_room->setDownloadKey(key);
                  storeDownload(localPath(reply.value(QStringLiteral("location"))),
                                target,
                                true,
                                [self, key](bool stored) {
                                    // The row is refreshed only when this download put the picture
                                    // in place.
                                    if (self && stored)
                                        self->thumbnailStored(key);
                                });
              });
}

void DocView::thumbnailStored(const QString &key)
{
    // The key is "<document id>_<page row>_<flag>": the row shows its picture now when that
    // document's page list is the one shown.
    const QStringList parts = key.split(QLatin1Char('_'));
    // For "12_3_0" the document id is 12 and the row is 3. A part that is missing comes back as an
    // empty string, which fails the number check, so a malformed key refreshes nothing.
    bool isDocument = false;
    bool isRow = false;
    const uint32_t docId = parts.value(0).toUInt(&isDocument);
    const int row = parts.value(1).toInt(&isRow);
    if (isDocument && isRow && m_document && m_document->docid() == docId)
        reloadDocRow(row);
}

void DocView::checkThumbnails(const NoteInfoPtr &entry)
{
    if (!entry || !entry->doc())
        return;
    const int count = int(entry->doc()->m_pages.size());
    for (int i = 0; i < count; ++i) {
        // The key uses the page's position in the list, not its page id, which is why
        // thumbnailStored can turn it straight back into a row.
        const QString key = DocViewRules::thumbnailKey(entry->docid(), i, entry->flag());
        const QString file = thumbnailFile(key);
        if (!file.isEmpty() && !QFileInfo::exists(file))
            downloadThumbnailImage(QString::fromLatin1(DownloadPath), key);
    }
}

// --- pictures from a file, a screen cut or a phone ------------------------------------------------

QString DocView::uuidString()
{
    // The key is an upper-case UUID without braces followed by the current second twice, such as
    // "<uuid>_1700000000_1700000000". The UUID makes it unique; two keys made in the same second
    // still differ.
    const QString seconds = QString::number(QDateTime::currentSecsSinceEpoch());
    return QStringLiteral("%1_%2_%3")
        .arg(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), seconds, seconds);
}

QSizeF DocView::fitPicture(QSizeF picture, QSizeF page)
{
    const float maxW = float(page.width());
    const float maxH = float(page.height());
    const float pictureW = float(picture.width());
    const float pictureH = float(picture.height());
    // A picture without a size cannot be scaled; the empty result makes placePicture give up. It
    // also keeps the divisions below away from zero.
    if (pictureW <= 0 || pictureH <= 0)
        return {};
    float w = pictureW;
    float h = pictureH;
    // A picture is only made smaller, never larger: 100 by 50 stays as it is on a page of 800 by
    // 600. One of 2000 by 1000 is first cut to height 600, which makes it 1200 wide. That is still
    // too wide, so it becomes 800 by 1000 * 800 / 2000 = 400.
    if (h > maxH) {
        h = maxH;
        w = pictureW * maxH / pictureH;
    }
    if (w > maxW) {
        w = maxW;
        // The height is worked out again from the original sides, so the proportions hold, and it
        // can only shrink further, which keeps it within the page.
        h = pictureH * maxW / pictureW;
    }
    return {w, h};
}

QWidget *DocView::captureWindow() const
{
    // Null except during a capture: uploadScreenCaptureImage makes the window and
    // closeScreenWindow lets go of it.
    return m_captureWindow;
}

ScanCodeWindow *DocView::scanCodeWindow() const
{
    // Null until the first scan. After that the window is hidden and shown again, not rebuilt.
    return m_scanCodeWindow;
}

void DocView::setFileChooser(FileChooser chooser)
{
    // Setting an empty chooser brings the standard dialog back, because uploadLocalImage falls
    // back to it whenever none is set.
    m_fileChooser = std::move(chooser);
}

void DocView::uploadLocalImage()
{
    if (!m_fileChooser)
        m_fileChooser = openFileChooserDialog;
    QPointer<DocView> self(this);
    m_fileChooser(window(),
                  Localized::string("click.open"),
                  {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg")},
                  [self](const QStringList &files) {
                      // An empty list means that nothing was chosen. When several files come back,
                      // only the first is used.
                      if (!self || files.isEmpty())
                          return;
                      QFile file(files.first());
                      // The size is checked before readAll, so a file over the cap is not loaded
                      // into memory.
                      if (!file.open(QIODevice::ReadOnly) || file.size() > PictureCap) {
                          qWarning("image upload: the chosen file cannot be read");
                          return;
                      }
                      self->uploadImageWith(files.first(), file.readAll());
                  });
}

void DocView::uploadImageWith(const QString &path, const QByteArray &data)
{
    // The content decides, not the name: a file that is no picture is not sent.
    if (VxImageTypeSizeUtil::imageTypeOfHeader(data.left(8)) < 0) {
        qWarning("image upload: the file is not a picture");
        return;
    }
    if (!m_uploader)
        return;
    // One key ties the two halves together: the picture is uploaded under it and then fetched back
    // by it, so a local file takes the same way onto the page as one sent from a phone.
    const QString key = uuidString();
    const QVariantMap form{{QStringLiteral("fileName"), QFileInfo(path).fileName()},
                           {QStringLiteral("imageKey"), key},
                           {QStringLiteral("imageData"), data},
                           {QStringLiteral("compressFlag"), QStringLiteral("1")}};
    QPointer<DocView> self(this);
    m_uploader(
        QString::fromLatin1(PictureUploadPath), form, [self, key](bool ok, const QVariant &) {
            if (self && ok)
                self->downloadImage(QString::fromLatin1(PictureDownloadPath), key);
        });
}

void DocView::uploadScreenCaptureImage()
{
    resetCursorStatus(1);
    // The key is kept in m_imageKey so that finishCaptureImage can tell the result of this capture
    // from one that belongs to an earlier key.
    m_imageKey = uuidString();
    // A capture window that is still open is used again and simply given the new key.
    if (!m_captureWindow) {
        m_captureWindow = new CaptureScreenWindow(this);
        m_captureWindow->setCaptureDelegate(this);
    }
    m_captureWindow->showOverScreen();
    m_captureWindow->setUuid(m_imageKey);
}

void DocView::finishCaptureImage(const QString &key, const QByteArray &data)
{
    // Only the capture last asked for is uploaded, and only under a key that may name a file,
    // because the key becomes part of a path below.
    if (!key.isEmpty() && key == m_imageKey && DocViewRules::isSafePictureKey(key)) {
        const QString path
            = StandardFolders::documentsFolder() + QLatin1Char('/') + key + QStringLiteral(".png");
        qInfo("capture pic info:size-%lld", static_cast<long long>(data.size()));
        // The form names the cut by its file name alone: its folder is the user's home.
        const QVariantMap form{{QStringLiteral("fileName"), QFileInfo(path).fileName()},
                               {QStringLiteral("imageKey"), key},
                               {QStringLiteral("imageData"), data},
                               {QStringLiteral("compressFlag"), QStringLiteral("1")}};
        QPointer<DocView> self(this);
        if (m_uploader) {
            m_uploader(QString::fromLatin1(PictureUploadPath),
                       form,
                       [self, key, path](bool ok, const QVariant &) {
                           if (!self || !ok)
                               return;
                           self->downloadImage(QString::fromLatin1(PictureDownloadPath), key);
                           // The local copy is removed only after the upload has succeeded; a
                           // failed one leaves it on disk.
                           QFile::remove(path);
                       });
        }
    }
    // The window closes whether or not the cut was accepted, without waiting for the upload to
    // finish.
    closeScreenWindow();
}

void DocView::closeScreenWindow()
{
    // A room window that is minimized at this point is brought back, whichever way the capture
    // ended.
    if (QWidget *room = window(); room && room->isMinimized())
        room->showNormal();
    if (m_captureWindow) {
        m_captureWindow->hide();
        // deleteLater keeps the window alive until the event loop runs again, so the delegate is
        // cleared first to stop it calling back in the meantime. Clearing the member lets the next
        // capture build a new window.
        m_captureWindow->setCaptureDelegate(nullptr);
        m_captureWindow->deleteLater();
        m_captureWindow = nullptr;
    }
}

void DocView::getScreenCapturePermission()
{
    // The answer is only logged; nothing here waits for it or depends on it.
    const bool asked = ScreenCapturePermission::canRecord(
        [](bool granted) { qInfo("canRecord:%d", granted ? 1 : 0); });
    if (!asked)
        qInfo("canRecord:0");
}

void DocView::uploadScancodeimage()
{
    // Each call makes a new key. The window's request for a new code comes back here as well, so a
    // picture arriving under the old key no longer closes the window.
    m_scanImageKey = uuidString();
    // The signals are connected only when the window is created; connecting on every call would
    // start several downloads for one poll.
    if (!m_scanCodeWindow) {
        m_scanCodeWindow = new ScanCodeWindow(this);
        connect(m_scanCodeWindow, &ScanCodeWindow::pollRequested, this, [this](const QString &key) {
            downloadImage(QString::fromLatin1(PictureDownloadPath), key);
        });
        connect(m_scanCodeWindow,
                &ScanCodeWindow::newCodeRequested,
                this,
                &DocView::uploadScancodeimage);
    }
    // Both addresses are handed over before the code is created, so the window has them when it
    // gets the key.
    m_scanCodeWindow->setScanUrl(m_room->scanURL());
    m_scanCodeWindow->setServerAddress(m_room->baseURL());
    m_scanCodeWindow->showWindow();
    m_scanCodeWindow->creatScanCode(m_scanImageKey);
}

void DocView::downloadImage(const QString &path, const QString &key)
{
    const QString target = DocViewRules::isSafePictureKey(key)
                               ? PictureCache::fileForKey(key, QStringLiteral("jpg"))
                               : QString();
    // A key already being fetched is skipped. The scan window polls with the same key, and without
    // this test two overlapping answers would place the picture twice.
    if (target.isEmpty() || !m_request || m_picturesInFlight.contains(key))
        return;
    QPointer<DocView> self(this);
    // The mark is held by the reply handler and then by the storing callback, so the key stays
    // marked across both stages and is released if either one ends early.
    auto mark = std::make_shared<FetchMark>(m_picturesInFlight, self, key);
    m_request(path,
              QVariantMap{{QStringLiteral("imageKey"), key}},
              [self, key, target, mark](bool ok, const QVariantMap &reply) {
                  if (!self || !ok)
                      return;
                  const QString location = localPath(reply.value(QStringLiteral("location")));
                  // Only a picture counts as arrived: a page of text under the key is none. The
                  // fetch stays marked until the picture is in place.
                  storeDownload(location, target, true, [self, key, target, mark](bool) {
                      if (!self || !QFileInfo::exists(target))
                          return;
                      // Only the key of the latest code closes the scan window; pictures from
                      // files, screen cuts or older codes leave it open.
                      if (key == self->m_scanImageKey && self->m_scanCodeWindow) {
                          self->m_scanCodeWindow->pictureArrived(key);
                          self->m_scanCodeWindow->hide();
                      }
                      self->m_room->setDownloadKey(key);
                      // The size is read from the stored file, so it matches what the service sent
                      // back, not what was uploaded.
                      self->placePicture(key, VxImageTypeSizeUtil::imagSizeOfFilePath(target));
                  });
              });
}

void DocView::placePicture(const QString &key, QSizeF pixels)
{
    RoomManager *library = facade();
    if (!m_document || !library)
        return;
    // The picture is fitted into the unzoomed page and recorded in page units, as every record
    // is: the zoom only changes how the page is shown.
    const QSizeF size = fitPicture(pixels, m_origiRect);
    // The size is empty when the picture has no readable dimensions or the page size is not known
    // yet; nothing is recorded then.
    if (size.isEmpty())
        return;
    RtAnnoPicF pic;
    pic.m_annoId = 0;
    pic.m_docId = m_document->docid();
    pic.m_pageId = uint32_t(m_currentPageId);
    pic.m_ownerId = myUserId();
    pic.m_selected = 1;
    pic.m_rect = RtRectF{0, 0, float(size.width()), float(size.height())};
    // The record carries the service address with the key and not the local path, which would mean
    // nothing on another participant's machine.
    pic.m_url = (m_room->baseURL() + QString::fromLatin1(PictureDownloadPath)
                 + QStringLiteral("?imageKey=") + key)
                    .toStdString();
    qInfo("AddAnnotation: rect width:%.2f  height:%.2f", pixels.width(), pixels.height());
    // The record goes to the room first and is then added to the document here. Both calls get a
    // pointer to a local object, which is valid only until this method returns.
    library->DocAddAnnotation(pic.m_docId, pic.m_pageId, &pic);
    addImgaeToDoument(&pic, pic.m_pageId, m_document.get());
}
