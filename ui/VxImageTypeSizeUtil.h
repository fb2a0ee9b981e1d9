#pragma once

#include <QByteArray>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

// The type and the pixel size of a picture file read from its header bytes alone, without
// decoding the picture. The readers never look past the bytes they are given: a short or
// lying header gives "unknown", (0, 0) or the size the header states.
class VxImageTypeSizeUtil
{
public:
    enum ImageType {
        Unknown = -1,
        JPEG = 0,
        PNG = 1,
        BMP = 2,
        GIF = 3,
    };

    VxImageTypeSizeUtil() = delete;

    // The type code of the file, Unknown when it is missing, shorter than 8 bytes or none of
    // the four.
    static int imageTypeOfFilePath(const QString &path);
    // The pixel size (positive) from the header; when the header cannot tell, or for a file of
    // no known type, the size Qt's image reader finds; (0, 0) when it cannot be read.
    static QSizeF imagSizeOfFilePath(const QString &path);
    // length bytes from offset; empty when the file is missing or shorter than offset + length.
    static QByteArray fileHeaderData(qint64 length, qint64 seek, const QString &filePath);

    // The logical screen size: two 16-bit little-endian numbers (4 bytes from offset 6).
    static QSizeF gifImageSizeWithHeaderData(const QByteArray &data);
    // The IHDR width and height: two unsigned 32-bit big-endian numbers (8 bytes from offset 16);
    // (0, 0) for a side of 0 or above 2^31 - 1, which PNG does not allow.
    static QSizeF pngImageSizeWithHeaderData(const QByteArray &data);
    // From the start of the information header (12 bytes from offset 14): its length picks the
    // layout. The OS/2 core header (12 bytes) holds two unsigned 16-bit numbers, every later one
    // (OS/2 2.x, 16 to 64 bytes; Windows 40, 52, 56, 108, 124) two signed 32-bit numbers, where a
    // negative height marks a top-down bitmap as high as its absolute value. (0, 0) for another
    // length, a width below 1 or a height of 0.
    static QSizeF bmpImageSizeWithHeaderData(const QByteArray &data);
    // The size in the first frame header, found by walking the segments from the start;
    // otherwise what Qt's image reader finds.
    static QSizeF jpgImageSizeWithFilePath(const QString &path);

    // The same readers over bytes from any source. A reader returns up to length bytes from
    // offset (fewer at the end, none past it).
    using ByteReader = std::function<QByteArray(qint64 offset, qint64 length)>;
    // The type from the first bytes (at least 8 are needed).
    static int imageTypeOfHeader(const QByteArray &firstBytes);
    // The size from the header of a picture of that type; nothing when the header cannot tell
    // (an unknown type, a header cut short or out of the format's rules, a JPEG whose segments
    // end or break before a frame header): the file readers then ask Qt's image reader.
    static std::optional<QSizeF> headerImageSize(int type, const ByteReader &read);
    // The size in the first frame header of a JPEG of any coding (sequential, progressive or
    // lossless; Huffman or arithmetic; differential or hierarchical), passing over fill bytes and
    // every segment before it, whatever the segment holds (an EXIF thumbnail has a frame header
    // of its own).
    static std::optional<QSizeF> jpgImageSizeWithReader(const ByteReader &read);
    // A reader over a copy of the bytes: a read that runs past their end gives what is left, one
    // that starts past it nothing.
    static ByteReader memoryReader(const QByteArray &bytes);
};
