#include "ui/ImageHelper.h"

#include <limits>

#include <libyuv/convert_from_argb.h>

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
    // Both formats hold blue, green, red, alpha bytes in memory, the colours premultiplied (an
    // opaque image trivially), so dropping the alpha byte gives the picture over black.
    const QImage pixels = image.format() == QImage::Format_RGB32
                                  || image.format() == QImage::Format_ARGB32_Premultiplied
                              ? image
                              : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (pixels.isNull())
        return nullptr;
    // A negative height reads the rows from the bottom up.
    if (libyuv::ARGBToRGB24(pixels.constBits(),
                            int(pixels.bytesPerLine()),
                            mapData,
                            pixels.width() * 3,
                            pixels.width(),
                            -pixels.height())
        != 0)
        return nullptr;
    return mapData;
}
