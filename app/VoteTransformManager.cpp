/*
 * Uploads pictures through an ImageUploader and writes the replies into a vote question. A
 * question's upload puts one job per picture on a one-thread queue, which reads the file, works
 * out its specs and re-encodes large data. The result goes back to the main thread, which sends it
 * and stores the addresses. A Batch shared by these steps counts them and answers once at the end;
 * its counts have no lock, so uploadImagesWithModel belongs on the main thread too.
 */
#include "app/VoteTransformManager.h"

#include "platform/PostService.h"
#include "ui/VxImage.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMetaObject>

#include <atomic>

namespace {

std::atomic<VoteTransformManager *> g_shared{nullptr};
std::atomic<bool> g_exists{false};

// Runs on the main thread, after the current work.
void onMainThread(std::function<void()> work)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

} // namespace

struct VoteTransformManager::Batch
{
    int started = 0;
    int succeeded = 0;
    int pending = 0;
    std::function<void(bool)> completion;

    // Must run once for each increment of pending, or completion stays uncalled. With two pictures
    // of which one fails, started is 2 and succeeded 1, so the answer is false; with no picture 0
    // equals 0 and it is true.
    void finishOne()
    {
        if (--pending == 0 && completion)
            completion(started == succeeded);
    }
};

VoteTransformManager *VoteTransformManager::sharedInstanced()
{
    static VoteTransformManager *shared = [] {
        auto *manager = new VoteTransformManager;
        g_shared = manager;
        return manager;
    }();
    return shared;
}

VoteTransformManager::VoteTransformManager()
{
    // exchange returns the earlier value, so a second construction throws. A constructor that
    // throws runs no destructor, and the flag stays set for the instance that owns it.
    if (g_exists.exchange(true))
        throw SingleInstanceError(QStringLiteral("VoteTransformManager"));
    m_uploadQueue.setObjectName("com.upload.qaimage");
    m_uploadQueue.setMaxThreadCount(1);
    m_siteId = [] { return PostService::sharePostService()->userSiteId(); };
}

VoteTransformManager::~VoteTransformManager()
{
    *m_alive = false;
    // Jobs on the queue finish first. Main-thread steps they have posted may run later; those find
    // the flag gone, leave the manager alone and count their picture as failed.
    m_uploadQueue.waitForDone();
    if (g_shared == this)
        g_shared = nullptr;
    g_exists = false;
}

std::optional<QString> VoteTransformManager::specsFromImageData(const QByteArray &data,
                                                                const QSize &box)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    // Asks for the size without decoding the pixels. An unreadable picture gives an invalid size,
    // and the test below also keeps zero out of the divisions.
    const QSize size = QImageReader(&buffer).size();
    if (size.width() <= 0 || size.height() <= 0)
        return std::nullopt;
    double width = box.width();
    // Fits the width first, then the height if that comes out too tall. For 800 by 600 in a 250 by
    // 150 box the height is 600 * 250 / 800 = 187.5, above 150, so it becomes 150 and the width
    // 800 * 150 / 600 = 200: "200,150,100,0".
    double height = double(size.height()) * box.width() / size.width();
    if (height > box.height()) {
        height = box.height();
        width = double(size.width()) * box.height() / size.height();
    }
    return QString::asprintf("%d,%d,100,0", int(width), int(height));
}

std::optional<QString> VoteTransformManager::specsFromImageData(const QByteArray &data)
{
    return specsFromImageData(data, QSize(120, 120));
}

std::optional<QString> VoteTransformManager::specsFromVoteThemeImageData(const QByteArray &data)
{
    return specsFromImageData(data, QSize(250, 150));
}

std::optional<QString> VoteTransformManager::specsFromVoteAnsImageData(const QByteArray &data)
{
    return specsFromImageData(data, QSize(100, 100));
}

void VoteTransformManager::uploadWithImageData(const QByteArray &imageData,
                                               const QString &imageName,
                                               const QString &specs,
                                               std::function<void(const QStringList &)> completion)
{
    if (!m_uploader) {
        onMainThread([completion] { completion({}); });
        return;
    }
    ImageUploadForm form;
    form.path = QStringLiteral("/info/upload/deal");
    form.fields = {{"siteId", QString::asprintf("%d", m_siteId ? m_siteId() : 0)},
                   {"fileName", imageName},
                   {"specs", specs}};
    form.fileField = QStringLiteral("imageData");
    form.fileName = imageName;
    form.fileData = imageData;
    m_uploader->uploadImage(form, [completion](const QStringList &addresses) {
        if (!addresses.isEmpty())
            qInfo().noquote() << QStringLiteral("upload images:%1").arg(addresses.join(","));
        completion(addresses);
    });
}

void VoteTransformManager::uploadImagesWithModel(const std::shared_ptr<VoteQaModel> &model,
                                                 std::function<void(bool)> completion)
{
    auto batch = std::make_shared<Batch>();
    batch->completion = std::move(completion);
    // The count is complete before the first answer can arrive: answers come on this thread.
    batch->pending = 1;
    if (!model->qInfoBean.quesImagePath.isEmpty()) {
        uploadPicture(
            batch,
            model->qInfoBean.quesImagePath,
            QSize(250, 150),
            [model](const QStringList &addresses) { model->qInfoBean.quesImgUrlList = addresses; });
    }
    if (model->type == VoteQaModel::PictureOptions) {
        for (int i = 0; i < model->imageAnsList.size(); ++i) {
            const QString path = model->imageAnsList.at(i).ansImagePath;
            if (path.isEmpty())
                continue;
            // The reply comes later, when the list may have become shorter, so the option is
            // looked up again by its index and the index is checked.
            uploadPicture(batch, path, QSize(100, 100), [model, i](const QStringList &addresses) {
                if (i < model->imageAnsList.size())
                    model->imageAnsList[i].ansImgUrlList = addresses;
            });
        }
    }
    // Takes back the 1 that pending began with. With three pictures pending has reached 4, and the
    // last of four calls brings it to 0; with none this call does, so completion still runs, after
    // the return.
    onMainThread([batch] { batch->finishOne(); });
}

void VoteTransformManager::uploadPicture(const std::shared_ptr<Batch> &batch,
                                         const QString &path,
                                         const QSize &box,
                                         std::function<void(const QStringList &)> store)
{
    ++batch->started;
    ++batch->pending;
    std::weak_ptr<bool> alive = m_alive;
    m_uploadQueue.start([this, alive, batch, path, box, store] {
        QFile file(path);
        QByteArray bytes;
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
        // The specs from the picture as read; a picture whose size cannot be read fails.
        const std::optional<QString> specs = specsFromImageData(bytes, box);
        if (specs && bytes.size() > LargestUnchangedBytes)
            bytes = VxImage::compressImgData(bytes, RecompressAimKB);
        const QString name = QFileInfo(path).fileName();
        onMainThread([this, alive, batch, bytes, specs, name, store] {
            // A vanished manager, an unreadable picture and empty data end here, unsent. finishOne
            // must still run, or the batch would not reach zero.
            if (!alive.lock() || !*alive.lock() || !specs || bytes.isEmpty()) {
                batch->finishOne();
                return;
            }
            uploadWithImageData(bytes, name, *specs, [batch, store](const QStringList &addresses) {
                // Fewer than two addresses: failed, and the picture's list stays as it was.
                if (addresses.size() >= 2) {
                    ++batch->succeeded;
                    store(addresses);
                }
                batch->finishOne();
            });
        });
    });
}
