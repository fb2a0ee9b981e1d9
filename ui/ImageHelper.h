#pragma once

#include <QImage>

#include <cstdint>

// The pixels of an image as packed 24-bit rows, bottom row first, each pixel blue, green, red:
// the form the classroom library takes shared frames in.
class ImageHelper
{
public:
    ImageHelper() = delete;

    // The bytes the conversion writes for an image: width × height × 3.
    static qsizetype bitmapByteCount(const QImage &image);
    // Fills mapData and returns it; nullptr (and the buffer untouched) when the image is null
    // or the buffer holds fewer than bitmapByteCount(image) bytes. Transparent pixels come out
    // premultiplied (over black). Safe on any thread.
    static uint8_t *
    convertImageToBitmapRGB(const QImage &image, uint8_t *mapData, qsizetype capacity);
};
