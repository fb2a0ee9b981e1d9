#include "TestPaths.h"
#include "testsupport/TestEnvironment.h"
#include "ui/VxImageTypeSizeUtil.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QtEndian>

#include <ostream>

#include <gtest/gtest.h>

// Sizes in failure messages.
void PrintTo(const QSizeF &size, std::ostream *out)
{
    *out << size.width() << " x " << size.height();
}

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
    // A 40-byte information header; a negative height marks a top-down bitmap.
    const auto bmp = [](qint32 width, qint32 height) {
        return QByteArray("BM") + QByteArray(12, 0) + le32(40) + le32(width) + le32(height)
               + QByteArray(30, 0);
    };
    const QByteArray png = encoded(QSize(640, 480), "png");
    return {
        {"photo.png", png, 1, QSizeF(640, 480)},
        {"photo.jpg", encoded(QSize(320, 200), "jpeg"), 0, QSizeF(320, 200)},
        {"progressive.jpg", jpegHeader(0xC2, 800, 600), 0, QSizeF(800, 600)},
        {"baseline.jpg", jpegHeader(0xC0, 1024, 768), 0, QSizeF(1024, 768)},
        // GIF sizes are unsigned; a top-down bitmap (negative height) is given its height.
        {"wide.gif", gif, 3, QSizeF(40000, 10)},
        {"gif87.gif", QByteArray("GIF87a") + le16(3) + le16(4) + QByteArray(4, 0), 3, QSizeF(3, 4)},
        {"topdown.bmp", bmp(200, -300), 2, QSizeF(200, 300)},
        {"negative-width.bmp", bmp(-200, 300), 2, QSizeF(0, 0)},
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

namespace {

QString fixture(const char *name)
{
    return QStringLiteral(ORV_TEST_DATA_DIR "/images/") + QLatin1String(name);
}

QByteArray fixtureBytes(const char *name)
{
    QFile file(fixture(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Pictures written by other programs (data/images/make-fixtures.sh says which and how), each
// 7 x 5 pixels.
const struct
{
    const char *name;
    int type;
} fixtures[] = {
    {"png-rgb.png", 1},
    {"png-interlaced.png", 1},
    {"png-palette.png", 1},
    {"gif-87a.gif", 3},
    {"gif-89a.gif", 3},
    {"gif-animated.gif", 3},
    {"bmp-core-12.bmp", 2},
    {"bmp-core-12-palette.bmp", 2},
    {"bmp-info-40.bmp", 2},
    {"bmp-info-40-palette.bmp", 2},
    {"bmp-info-40-top-down.bmp", 2},
    {"bmp-v2-52.bmp", 2},
    {"bmp-v3-56.bmp", 2},
    {"bmp-v4-108.bmp", 2},
    {"bmp-v5-124.bmp", 2},
    {"bmp-v5-124-rgb565.bmp", 2},
    {"bmp-v5-124-top-down.bmp", 2},
    {"jpeg-baseline.jpg", 0},
    {"jpeg-extended.jpg", 0},
    {"jpeg-progressive.jpg", 0},
    {"jpeg-arithmetic.jpg", 0},
    {"jpeg-arithmetic-progressive.jpg", 0},
    {"jpeg-gray.jpg", 0},
    {"jpeg-cmyk.jpg", 0},
    {"jpeg-comment.jpg", 0},
    {"jpeg-exif-thumbnail.jpg", 0}, // the 3 x 2 thumbnail has a frame header of its own
};

// The JPEG with three fill bytes (0xFF) before each marker up to the image data, as the format
// allows.
QByteArray withFillBytes(const QByteArray &jpeg)
{
    QByteArray padded = jpeg.left(2);
    qsizetype at = 2;
    while (at + 4 <= jpeg.size()) {
        padded += QByteArray(3, '\xFF');
        if (quint8(jpeg[at + 1]) == 0xDA)
            return padded + jpeg.mid(at);
        const qsizetype length = qsizetype(quint8(jpeg[at + 2]) << 8 | quint8(jpeg[at + 3]));
        padded += jpeg.mid(at, length + 2);
        at += length + 2;
    }
    return padded;
}

} // namespace

TEST(VxImageTypeSizeUtilTest, PicturesMadeByOtherProgramsGiveTheirSize)
{
    for (const auto &f : fixtures) {
        const QString path = fixture(f.name);
        ASSERT_TRUE(QFile::exists(path)) << f.name;
        EXPECT_EQ(VxImageTypeSizeUtil::imageTypeOfFilePath(path), f.type) << f.name;
        EXPECT_EQ(VxImageTypeSizeUtil::imagSizeOfFilePath(path), QSizeF(7, 5)) << f.name;
        // From the header alone, without Qt's reader.
        const auto read = VxImageTypeSizeUtil::memoryReader(fixtureBytes(f.name));
        EXPECT_EQ(VxImageTypeSizeUtil::headerImageSize(f.type, read), QSizeF(7, 5)) << f.name;
    }
}

TEST(VxImageTypeSizeUtilTest, FillBytesBeforeJpegMarkersAreSkipped)
{
    for (const auto &f : fixtures) {
        if (f.type != VxImageTypeSizeUtil::JPEG)
            continue;
        const QByteArray padded = withFillBytes(fixtureBytes(f.name));
        ASSERT_GT(padded.size(), fixtureBytes(f.name).size()) << f.name;
        const auto read = VxImageTypeSizeUtil::memoryReader(padded);
        EXPECT_EQ(VxImageTypeSizeUtil::jpgImageSizeWithReader(read), QSizeF(7, 5)) << f.name;
        EXPECT_EQ(VxImageTypeSizeUtil::imagSizeOfFilePath(write("padded.jpg", padded)),
                  QSizeF(7, 5))
            << f.name;
    }
}

TEST(VxImageTypeSizeUtilTest, EveryJpegCodingHasItsFrameHeaderRead)
{
    // Sequential, progressive and lossless, with Huffman or arithmetic coding, plain or
    // differential, and the size a hierarchical picture states first.
    for (const int code :
         {0xC0, 0xC1, 0xC2, 0xC3, 0xC5, 0xC6, 0xC7, 0xC9, 0xCA, 0xCB, 0xCD, 0xCE, 0xCF, 0xDE}) {
        const auto read = VxImageTypeSizeUtil::memoryReader(jpegHeader(quint8(code), 11, 3));
        EXPECT_EQ(VxImageTypeSizeUtil::jpgImageSizeWithReader(read), QSizeF(11, 3)) << code;
    }
    // Codes among them that are no frame header (Huffman tables, reserved, arithmetic
    // conditioning) are passed over by their length, markers without a length by their two bytes.
    const QByteArray notAFrame = be16(7) + char(8) + be16(99) + be16(99);
    for (const QByteArray &before : {QByteArray("\xFF\xC4", 2) + notAFrame,
                                     QByteArray("\xFF\xC8", 2) + notAFrame,
                                     QByteArray("\xFF\xCC", 2) + notAFrame,
                                     QByteArray("\xFF\xD0\xFF\x01", 4)}) {
        const auto read
            = VxImageTypeSizeUtil::memoryReader(jpegHeader(0xC0, 11, 3).insert(2, before));
        EXPECT_EQ(VxImageTypeSizeUtil::jpgImageSizeWithReader(read), QSizeF(11, 3))
            << before.toHex().toStdString();
    }
    // A frame header that leaves its height to a later marker tells nothing by itself.
    EXPECT_EQ(VxImageTypeSizeUtil::jpgImageSizeWithReader(
                  VxImageTypeSizeUtil::memoryReader(jpegHeader(0xC0, 11, 0))),
              std::nullopt);
}

TEST(VxImageTypeSizeUtilTest, QtsReaderSizesWhatTheHeaderCannotTell)
{
    // Stray bytes between two segments end the header walk; the JPEG decoder passes over them.
    QByteArray jpeg = fixtureBytes("jpeg-baseline.jpg");
    ASSERT_EQ(jpeg.mid(2, 2), QByteArray("\xFF\xE0", 2));
    jpeg.insert(4 + (quint8(jpeg[4]) << 8 | quint8(jpeg[5])), QByteArray(3, '\x00'));
    EXPECT_EQ(VxImageTypeSizeUtil::jpgImageSizeWithReader(VxImageTypeSizeUtil::memoryReader(jpeg)),
              std::nullopt);
    EXPECT_EQ(VxImageTypeSizeUtil::imagSizeOfFilePath(write("stray.jpg", jpeg)), QSizeF(7, 5));
}
