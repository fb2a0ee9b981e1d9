/*
 * Keeps the installed picture loader and runs each load in three steps: check the address, fetch
 * the bytes, decode them under limits. A refused address or a missing loader completes at once
 * with a null image, before loadPicture returns.
 */
#include "chat/ChatPictureLoader.h"

#include "chat/ChatRichText.h"

#include <QBuffer>
#include <QImageReader>
#include <QPointer>

namespace {

std::shared_ptr<ChatPictureLoader> &installedLoader()
{
    static std::shared_ptr<ChatPictureLoader> loader;
    return loader;
}

} // namespace

std::shared_ptr<ChatPictureLoader> ChatPictureLoader::shared()
{
    return installedLoader();
}

void ChatPictureLoader::setShared(std::shared_ptr<ChatPictureLoader> loader)
{
    installedLoader() = std::move(loader);
}

QImage ChatPictureLoader::decode(const QByteArray &bytes)
{
    if (bytes.isEmpty() || bytes.size() > MaxBytes)
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(AllocationLimitMB);
    // The size is checked before any pixels are decoded. The side limit alone is not enough: 8192
    // x 8192 at 4 bytes a pixel is 256 MB, which the 64 MB allocation limit makes read() refuse.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > MaxSide || size.height() > MaxSide)
        return {};
    return reader.read();
}

void ChatPictureLoader::loadPicture(const QString &address,
                                    QObject *context,
                                    std::function<void(const QImage &)> completion)
{
    const std::shared_ptr<ChatPictureLoader> loader = shared();
    if (!loader || !ChatRichText::isWebAddress(address)) {
        completion(QImage());
        return;
    }
    // A null context also counts as gone, so a fetched picture would never be delivered for it.
    QPointer<QObject> guard(context);
    loader->fetch(QUrl(address),
                  MaxBytes,
                  TimeoutMs,
                  [guard, completion = std::move(completion)](const QByteArray &bytes) {
                      if (guard)
                          completion(decode(bytes));
                  });
}
