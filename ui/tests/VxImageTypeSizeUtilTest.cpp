#include "testsupport/TestEnvironment.h"
#include "ui/VxImageTypeSizeUtil.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

QByteArray le16(quint16 v)
{
    QByteArray b(2, 0);
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray le32(qint32 v)
{
    QByteArray b(4, 0);
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray be16(quint16 v)
{
    QByteArray b(2, 0);
    qToBigEndian(v, b.data());
    return b;
}

QByteArray encoded(const QSize &size, const char *format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return data;
}

// Start of image, an application segment of length 16, then a start-of-frame with the marker.
QByteArray jpegHeader(quint8 frameMarker, quint16 width, quint16 height)
{
    QByteArray b("\xFF\xD8", 2);
    b += QByteArray("\xFF\xE0", 2) + be16(16) + QByteArray(14, 'j');
    b += QByteArray("\xFF", 1) + char(frameMarker) + be16(17) + char(8) + be16(height)
         + be16(width);
    b += QByteArray(12, 0);
    return b;
}

QString write(const QString &name, const QByteArray &bytes)
{
    const QString folder = TestEnvironment::root() + "/images";
    QDir().mkpath(folder);
    const QString path = folder + "/" + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
    return path;
}

struct Case
{
    const char *name;
    QByteArray bytes;
    int type;
    QSizeF size;
};

QList<Case> cases()
{
    const QByteArray gif = QByteArray("GIF89a") + le16(40000) + le16(10) + QByteArray(20, 0);
    const QByteArray bmp
        = QByteArray("BM") + QByteArray(16, 0) + le32(200) + le32(-300) + QByteArray(30, 0);
    const QByteArray png = encoded(QSize(640, 480), "png");
    return {
        {"photo.png", png, 1, QSizeF(640, 480)},
        {"photo.jpg", encoded(QSize(320, 200), "jpeg"), 0, QSizeF(320, 200)},
        {"progressive.jpg", jpegHeader(0xC2, 800, 600), 0, QSizeF(800, 600)},
        {"baseline.jpg", jpegHeader(0xC0, 1024, 768), 0, QSizeF(1024, 768)},
        // Sizes as the header states them: unsigned for GIF, signed for BMP.
        {"wide.gif", gif, 3, QSizeF(40000, 10)},
        {"gif87.gif", QByteArray("GIF87a") + le16(3) + le16(4) + QByteArray(4, 0), 3, QSizeF(3, 4)},
        {"topdown.bmp", bmp, 2, QSizeF(200, -300)},
        // Text named like a picture: unknown, and no picture to size.
        {"text.png", QByteArray("this is plain text, not a picture at all"), -1, QSizeF(0, 0)},
        // A PNG that stops before its size: the type, and no size.
        {"short.png", png.left(20), 1, QSizeF(0, 0)},
        // A JPEG whose segments stop before a frame header, or that breaks the segment chain.
        {"cut.jpg", jpegHeader(0xC0, 10, 10).left(24), 0, QSizeF(0, 0)},
        {"broken.jpg",
         QByteArray("\xFF\xD8\xFF\xE0\x00\x04\x00\x00\x12\x34\x56\x78", 12),
         0,
         QSizeF(0, 0)},
        // Segment lengths of 0 still move on: the walk ends.
        {"zeros.jpg",
         QByteArray("\xFF\xD8", 2) + QByteArray("\xFF\xE0\x00\x00", 4).repeated(500),
         0,
         QSizeF(0, 0)},
        {"tiny.gif", QByteArray("GIF8"), -1, QSizeF(0, 0)},
        {"empty.png", QByteArray(), -1, QSizeF(0, 0)},
    };
}

} // namespace

TEST(VxImageTypeSizeUtilTest, TypeAndSizeFromTheFileHeader)
{
    for (const Case &c : cases()) {
        const QString path = write(c.name, c.bytes);
        EXPECT_EQ(VxImageTypeSizeUtil::imageTypeOfFilePath(path), c.type) << c.name;
        EXPECT_EQ(VxImageTypeSizeUtil::imagSizeOfFilePath(path), c.size) << c.name;
    }
}

TEST(VxImageTypeSizeUtilTest, SameAnswersFromBytesInMemory)
{
    for (const Case &c : cases()) {
        const auto read = VxImageTypeSizeUtil::memoryReader(c.bytes);
        const int type = VxImageTypeSizeUtil::imageTypeOfHeader(c.bytes.left(8));
        EXPECT_EQ(type, c.type) << c.name;
        const std::optional<QSizeF> size = VxImageTypeSizeUtil::headerImageSize(type, read);
        EXPECT_EQ(size.value_or(QSizeF(0, 0)), c.size) << c.name;
    }
}

TEST(VxImageTypeSizeUtilTest, FirstSegmentIsSkippedByItsLength)
{
    // After an application segment of length 16 at offset 2, the next segment is read at 20.
    QList<qint64> offsets;
    const QByteArray bytes = jpegHeader(0xC2, 8, 6);
    const auto read = VxImageTypeSizeUtil::memoryReader(bytes);
    const auto size
        = VxImageTypeSizeUtil::jpgImageSizeWithReader([&](qint64 offset, qint64 length) {
              offsets.append(offset);
              return read(offset, length);
          });
    EXPECT_EQ(size, QSizeF(8, 6));
    EXPECT_EQ(offsets, (QList<qint64>{2, 20, 24}));
}

TEST(VxImageTypeSizeUtilTest, HeaderReadsNeedTheWholeRange)
{
    const QString path = write("header.bin", QByteArray("0123456789"));
    EXPECT_EQ(VxImageTypeSizeUtil::fileHeaderData(4, 6, path), QByteArray("6789"));
    EXPECT_TRUE(VxImageTypeSizeUtil::fileHeaderData(4, 7, path).isEmpty());
    EXPECT_TRUE(
        VxImageTypeSizeUtil::fileHeaderData(4, 0, TestEnvironment::root() + "/missing").isEmpty());
    EXPECT_EQ(VxImageTypeSizeUtil::gifImageSizeWithHeaderData(QByteArray("abc")), QSizeF(0, 0));
    EXPECT_EQ(VxImageTypeSizeUtil::pngImageSizeWithHeaderData(QByteArray(9, 1)), QSizeF(0, 0));
    EXPECT_EQ(VxImageTypeSizeUtil::bmpImageSizeWithHeaderData(QByteArray()), QSizeF(0, 0));
    EXPECT_EQ(VxImageTypeSizeUtil::imageTypeOfFilePath(""), -1);
    EXPECT_EQ(VxImageTypeSizeUtil::imagSizeOfFilePath(TestEnvironment::root() + "/missing.png"),
              QSizeF(0, 0));
    EXPECT_EQ(VxImageTypeSizeUtil::jpgImageSizeWithFilePath(""), QSizeF(0, 0));
}
