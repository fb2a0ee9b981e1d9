/*
 * Decodes a picture and writes it once as JPEG, at a quality taken from the ratio of target to
 * input size, so the result may miss the target.
 */
#include "ui/VxImage.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QtDebug>

#include <cmath>

float VxImage::compressionFactor(qint64 aimKB, qint64 byteCount)
{
    if (byteCount <= 0)
        return 0;
    // A KB counts as 1000 bytes here: a target of 200 for 800000 bytes gives 0.25, which
    // jpegQuality() turns into 25.
    return float(double(aimKB) * 1000.0 / double(byteCount));
}

int VxImage::jpegQuality(float factor)
{
    // Handled before lround(), which has no defined result for infinity or NaN; NaN fails the
    // comparison and gives 0.
    if (!std::isfinite(factor))
        return factor > 0 ? 100 : 0;
    return qBound(0, int(std::lround(double(factor) * 100.0)), 100);
}

QByteArray VxImage::compressImgData(const QByteArray &imgData, qint64 aimKB)
{
    if (imgData.isEmpty())
        return QByteArray();

    QBuffer input;
    input.setData(imgData);
    input.open(QIODevice::ReadOnly);
    QImageReader reader(&input);
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return QByteArray();

    const float factor = compressionFactor(aimKB, imgData.size());
    QByteArray jpeg;
    QBuffer output(&jpeg);
    output.open(QIODevice::WriteOnly);
    QImageWriter writer(&output, "jpeg");
    writer.setQuality(jpegQuality(factor));
    if (!writer.write(image))
        return QByteArray();

    qInfo().noquote() << QString::asprintf("数据最终大小：%g， 压缩比率：%g",
                                           double(jpeg.size()) / 1000.0,
                                           double(jpeg.size()) / double(imgData.size()));
    return jpeg;
}
