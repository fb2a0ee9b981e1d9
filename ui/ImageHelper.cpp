#include "ui/ImageHelper.h"

#include <limits>

qsizetype ImageHelper::bitmapByteCount(const QImage &image)
{
    if (image.isNull())
        return 0;
    const qint64 bytes = qint64(image.width()) * qint64(image.height()) * 3;
    if (bytes > std::numeric_limits<qsizetype>::max())
        return 0;
    return qsizetype(bytes);
}

uint8_t *
ImageHelper::convertImageToBitmapRGB(const QImage &image, uint8_t *mapData, qsizetype capacity)
{
    const qsizetype needed = bitmapByteCount(image);
    if (!mapData || needed <= 0 || capacity < needed)
        return nullptr;
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (pixels.isNull())
        return nullptr;
    const int width = pixels.width();
    const int height = pixels.height();
    uint8_t *out = mapData;
    for (int y = height - 1; y >= 0; --y) {
        const auto *row = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = row[x];
            *out++ = uint8_t(qBlue(pixel));
            *out++ = uint8_t(qGreen(pixel));
            *out++ = uint8_t(qRed(pixel));
        }
    }
    return mapData;
}
