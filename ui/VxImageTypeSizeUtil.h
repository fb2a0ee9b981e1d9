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
    // The pixel size; for a file of no known type, the size Qt's image reader finds; (0, 0) when
    // it cannot be read.
    static QSizeF imagSizeOfFilePath(const QString &path);
    // length bytes from offset; empty when the file is missing or shorter than offset + length.
    static QByteArray fileHeaderData(qint64 length, qint64 seek, const QString &filePath);

    // The logical screen size: two 16-bit little-endian numbers (4 bytes).
    static QSizeF gifImageSizeWithHeaderData(const QByteArray &data);
    // The IHDR width and height: two unsigned 32-bit big-endian numbers (8 bytes).
    static QSizeF pngImageSizeWithHeaderData(const QByteArray &data);
    // Width and height: two signed 32-bit little-endian numbers (8 bytes); a top-down bitmap
    // has a negative height.
    static QSizeF bmpImageSizeWithHeaderData(const QByteArray &data);
    // The size in the first start-of-frame segment (baseline or progressive), found by walking
    // the segments from the start; otherwise what Qt's image reader finds.
    static QSizeF jpgImageSizeWithFilePath(const QString &path);

    // The same readers over bytes from any source. A reader returns up to length bytes from
    // offset (fewer at the end, none past it).
    using ByteReader = std::function<QByteArray(qint64 offset, qint64 length)>;
    // The type from the first bytes (at least 8 are needed).
    static int imageTypeOfHeader(const QByteArray &firstBytes);
    // The size from the header of a picture of that type; nothing when only decoding could
    // tell (an unknown type, or a JPEG whose segments end before a frame header).
    static std::optional<QSizeF> headerImageSize(int type, const ByteReader &read);
    static std::optional<QSizeF> jpgImageSizeWithReader(const ByteReader &read);
    // A reader over bytes in memory.
    static ByteReader memoryReader(const QByteArray &bytes);
};
