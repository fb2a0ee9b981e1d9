/*
 * Checks the image compression against the test's own JPEG encoding of the same picture. The
 * factor is the target size over the present size, the quality comes from the factor, and a single
 * encoding with that quality must give the same bytes; whether the result meets the target size is
 * not checked.
 */
#include "ui/VxImage.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

QImage picture()
{
    QImage image(320, 240, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 320, 240);
    gradient.setColorAt(0, Qt::darkBlue);
    gradient.setColorAt(1, Qt::yellow);
    painter.fillRect(image.rect(), gradient);
    painter.setBrush(Qt::red);
    painter.drawEllipse(QPoint(160, 120), 60, 40);
    return image;
}

QByteArray encode(const QImage &image, const char *format, int quality)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    writer.write(image);
    return data;
}

} // namespace

TEST(VxImageTest, FactorIsTheTargetOverTheSize)
{
    // The target counts 1000 bytes to the KB: 1 * 1000 / 2000 = 0.5.
    EXPECT_EQ(VxImage::compressionFactor(1, 2000), 0.5f);
    EXPECT_EQ(VxImage::compressionFactor(1, 500), 2.0f);
    // A size of 0 gives the factor 0, not a division by zero.
    EXPECT_EQ(VxImage::compressionFactor(2048, 0), 0.0f);
    EXPECT_EQ(VxImage::jpegQuality(0.5f), 50);
    // Above 1 the writer uses its best quality.
    EXPECT_EQ(VxImage::jpegQuality(2.0f), 100);
    EXPECT_EQ(VxImage::jpegQuality(-1.0f), 0);
}

TEST(VxImageTest, WritesOneJpegPassWithTheFactor)
{
    const QImage image = picture();
    const QByteArray png = encode(image, "png", -1);
    ASSERT_FALSE(png.isEmpty());

    // The targets are 1 KB, about half the size of the PNG and about three times it; the last
    // gives a factor above 1 and so quality 100.
    for (qint64 aimKB : {qint64(1), png.size() / 2000, png.size() / 1000 * 3}) {
        const QByteArray jpeg = VxImage::compressImgData(png, aimKB);
        const int quality = VxImage::jpegQuality(VxImage::compressionFactor(aimKB, png.size()));
        EXPECT_EQ(jpeg, encode(image, "jpeg", quality)) << aimKB;
        EXPECT_TRUE(jpeg.startsWith("\xFF\xD8"));
        EXPECT_EQ(QImage::fromData(jpeg).size(), image.size());
    }
}

TEST(VxImageTest, NothingInNothingOut)
{
    EXPECT_TRUE(VxImage::compressImgData(QByteArray(), 100).isEmpty());
    EXPECT_TRUE(VxImage::compressImgData(QByteArray("this is not a picture"), 100).isEmpty());
}
