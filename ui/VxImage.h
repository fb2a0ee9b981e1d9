#pragma once

#include <QByteArray>

// One JPEG re-compression pass towards a target size, used before a picture is uploaded.
class VxImage
{
public:
    VxImage() = delete;

    // The picture as JPEG, written once with the factor aimKB × 1000 / size; empty when the data
    // is empty or is no picture.
    static QByteArray compressImgData(const QByteArray &imgData, qint64 aimKB);

    // The compression factor for a target and a size in bytes, in single precision; 0 for no
    // bytes. A factor above 1 is not limited.
    static float compressionFactor(qint64 aimKB, qint64 byteCount);
    // The JPEG writer's quality (0 to 100) for a factor; factors above 1 give the best quality.
    static int jpegQuality(float factor);
};
