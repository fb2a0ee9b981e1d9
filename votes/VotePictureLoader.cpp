/*
 * Loads pictures by address, with one fetch serving all who ask for the same address meanwhile.
 * loadPicture() answers from the cache or joins the waiting list; the first to wait starts the
 * fetch, a pool thread decodes the bytes, and deliverPicture() stores the result and answers the
 * list on the main thread. The cache and the lists have no lock, so they must be used from that
 * thread only.
 */
#include "votes/VotePictureLoader.h"

#include <QBuffer>
#include <QCache>
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QPointer>
#include <QThreadPool>

#include <atomic>

namespace {

using PictureWaiter = std::pair<QPointer<QObject>, std::function<void(const QImage &)>>;

// The decoded pictures and the requests waiting for a fetch on its way (main thread only).
struct VotePictureCache
{
    QCache<QString, QImage> images{VotePictureLoader::CacheKilobytes};
    QHash<QString, QList<PictureWaiter>> waiting;
};

VotePictureCache &votePictureCache()
{
    static VotePictureCache cache;
    return cache;
}

// Atomic because decode() counts on pool threads.
std::atomic<int64_t> &votePictureDecodes()
{
    static std::atomic<int64_t> decodes{0};
    return decodes;
}

void deliverPicture(const QString &address, const QImage &image)
{
    VotePictureCache &cache = votePictureCache();
    if (!image.isNull())
        cache.images.insert(
            address, new QImage(image), int(std::max<qsizetype>(1, image.sizeInBytes() / 1024)));
    // The list is taken out before anyone is called, so a callback may ask for the same address
    // again without changing the list being walked. A null image is delivered too, but not cached.
    const QList<PictureWaiter> waiters = cache.waiting.take(address);
    for (const auto &[guard, deliver] : waiters) {
        if (guard)
            deliver(image);
    }
}

std::shared_ptr<VotePictureLoader> &installedVotePictureLoader()
{
    static std::shared_ptr<VotePictureLoader> loader;
    return loader;
}

QImage readWithinLimits(QIODevice *device)
{
    QImageReader reader(device);
    reader.setAllocationLimit(VotePictureLoader::AllocationLimitMB);
    // The size is asked for before the pixels are decoded, and a picture that cannot tell it is
    // refused. Both limits count: 8192 by 8192 passes the side check, but at four bytes a pixel
    // needs 256 MB and fails the allocation limit.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > VotePictureLoader::MaxSide
        || size.height() > VotePictureLoader::MaxSide)
        return {};
    return reader.read();
}

} // namespace

std::shared_ptr<VotePictureLoader> VotePictureLoader::shared()
{
    return installedVotePictureLoader();
}

void VotePictureLoader::setShared(std::shared_ptr<VotePictureLoader> loader)
{
    installedVotePictureLoader() = std::move(loader);
    clearCache();
}

void VotePictureLoader::clearCache()
{
    votePictureCache().images.clear();
}

int64_t VotePictureLoader::decodeCount()
{
    return votePictureDecodes().load();
}

bool VotePictureLoader::isWebAddress(const QString &address)
{
    if (address.size() > 2048)
        return false;
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

QImage VotePictureLoader::decode(const QByteArray &bytes)
{
    if (bytes.isEmpty() || bytes.size() > MaxBytes)
        return {};
    ++votePictureDecodes();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return readWithinLimits(&buffer);
}

QImage VotePictureLoader::readLocalFile(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    return readWithinLimits(&file);
}

void VotePictureLoader::loadPicture(const QString &address,
                                    QObject *context,
                                    std::function<void(const QImage &)> completion)
{
    const std::shared_ptr<VotePictureLoader> loader = shared();
    if (!loader || !isWebAddress(address)) {
        completion(QImage());
        return;
    }
    VotePictureCache &cache = votePictureCache();
    if (const QImage *image = cache.images.object(address)) {
        completion(*image);
        return;
    }
    // Has to be read before the next line, which creates the entry. The entry itself marks a fetch
    // under way, so fetch() must call its completion on failure as well, or later requests would
    // only wait.
    const bool onItsWay = cache.waiting.contains(address);
    cache.waiting[address].append({QPointer<QObject>(context), std::move(completion)});
    if (onItsWay)
        return;
    loader->fetch(QUrl(address), MaxBytes, TimeoutMs, [address](const QByteArray &bytes) {
        // Decoding runs off the main thread; the picture comes back to it to be kept and shown.
        QThreadPool::globalInstance()->start([address, bytes] {
            // Empty bytes from a failed fetch decode to a null image and take the same way back,
            // which clears the waiting list.
            const QImage image = decode(bytes);
            QMetaObject::invokeMethod(
                qApp, [address, image] { deliverPicture(address, image); }, Qt::QueuedConnection);
        });
    });
}
