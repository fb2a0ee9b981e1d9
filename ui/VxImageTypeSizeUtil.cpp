#include "ui/VxImageTypeSizeUtil.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtDebug>

namespace {

quint32 bigEndian16(const QByteArray &d, qsizetype at)
{
    return (quint32(quint8(d[at])) << 8) | quint32(quint8(d[at + 1]));
}

quint32 littleEndian16(const QByteArray &d, qsizetype at)
{
    return quint32(quint8(d[at])) | (quint32(quint8(d[at + 1])) << 8);
}

quint32 bigEndian32(const QByteArray &d, qsizetype at)
{
    return (bigEndian16(d, at) << 16) | bigEndian16(d, at + 2);
}

qint32 littleEndian32(const QByteArray &d, qsizetype at)
{
    const quint32 value = littleEndian16(d, at) | (littleEndian16(d, at + 2) << 16);
    return qint32(value);
}

// What Qt's image reader finds without decoding the picture.
QSizeF readerSize(const QString &path)
{
    QImageReader reader(path);
    const QSize size = reader.size();
    return size.isValid() ? QSizeF(size) : QSizeF(0, 0);
}

// A reader over an open file; the file stays open for the whole walk.
VxImageTypeSizeUtil::ByteReader fileReader(QFile &file)
{
    return [&file](qint64 offset, qint64 length) -> QByteArray {
        if (offset < 0 || length <= 0 || offset >= file.size() || !file.seek(offset))
            return QByteArray();
        return file.read(length);
    };
}

} // namespace

VxImageTypeSizeUtil::ByteReader VxImageTypeSizeUtil::memoryReader(const QByteArray &bytes)
{
    return [bytes](qint64 offset, qint64 length) -> QByteArray {
        if (offset < 0 || length <= 0 || offset >= bytes.size())
            return QByteArray();
        return bytes.mid(offset, qMin(length, bytes.size() - offset));
    };
}

int VxImageTypeSizeUtil::imageTypeOfHeader(const QByteArray &b)
{
    if (b.size() < 8)
        return Unknown;
    if (b[0] == 'B' && b[1] == 'M')
        return BMP;
    if (b.startsWith("GIF8") && (b[4] == '9' || b[4] == '7') && b[5] == 'a')
        return GIF;
    if (b.startsWith("\x89PNG\r\n\x1a\n"))
        return PNG;
    if (quint8(b[0]) == 0xFF && quint8(b[1]) == 0xD8)
        return JPEG;
    return Unknown;
}

int VxImageTypeSizeUtil::imageTypeOfFilePath(const QString &path)
{
    if (path.isEmpty())
        return Unknown;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Unknown;
    const QByteArray header = file.read(8);
    if (header.size() < 8)
        return Unknown;
    qInfo().noquote() << "[VxImageTypeSizeUtil] header" << header.toHex(' ');
    return imageTypeOfHeader(header);
}

QByteArray VxImageTypeSizeUtil::fileHeaderData(qint64 length, qint64 seek, const QString &filePath)
{
    if (length <= 0 || seek < 0 || filePath.isEmpty())
        return QByteArray();
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly) || file.size() < seek + length || !file.seek(seek))
        return QByteArray();
    const QByteArray data = file.read(length);
    return data.size() == length ? data : QByteArray();
}

QSizeF VxImageTypeSizeUtil::gifImageSizeWithHeaderData(const QByteArray &data)
{
    if (data.size() != 4)
        return QSizeF(0, 0);
    return QSizeF(littleEndian16(data, 0), littleEndian16(data, 2));
}

QSizeF VxImageTypeSizeUtil::pngImageSizeWithHeaderData(const QByteArray &data)
{
    if (data.size() != 8)
        return QSizeF(0, 0);
    const quint32 width = bigEndian32(data, 0);
    const quint32 height = bigEndian32(data, 4);
    constexpr quint32 largest = 0x7FFFFFFF;
    if (width == 0 || height == 0 || width > largest || height > largest)
        return QSizeF(0, 0);
    return QSizeF(width, height);
}

QSizeF VxImageTypeSizeUtil::bmpImageSizeWithHeaderData(const QByteArray &data)
{
    if (data.size() != 12)
        return QSizeF(0, 0);
    const quint32 headerLength = quint32(littleEndian32(data, 0));
    qint64 width = 0;
    qint64 height = 0;
    if (headerLength == 12) {
        width = littleEndian16(data, 4);
        height = littleEndian16(data, 6);
    } else if ((headerLength >= 16 && headerLength <= 64) || headerLength == 108
               || headerLength == 124) {
        width = littleEndian32(data, 4);
        height = littleEndian32(data, 8);
    }
    // 64-bit, so that the lowest 32-bit height has an absolute value too.
    if (width < 1 || height == 0)
        return QSizeF(0, 0);
    return QSizeF(width, height < 0 ? -height : height);
}

namespace {

// Start-of-frame codes of every coding process: 0xC0 to 0xCF except the Huffman tables (0xC4),
// the reserved 0xC8 and the arithmetic conditioning (0xCC); and the hierarchical picture's
// size (0xDE), which comes before its frames.
bool isFrameHeader(quint8 code)
{
    if (code == 0xDE)
        return true;
    return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
}

// Markers that stand alone, without a length: temporary use and the restart markers.
bool hasNoLength(quint8 code)
{
    return code == 0x01 || (code >= 0xD0 && code <= 0xD7);
}

} // namespace

std::optional<QSizeF> VxImageTypeSizeUtil::jpgImageSizeWithReader(const ByteReader &read)
{
    // After the start-of-image marker, segment by segment: each starts with 0xFF, its code and a
    // 16-bit length that counts itself but not the marker. Segments are passed over by their
    // length, so a frame header inside one (an EXIF thumbnail's) is never looked at. Every step
    // moves on by at least one byte, so the walk ends at the end of the bytes.
    qint64 offset = 2;
    for (;;) {
        const QByteArray marker = read(offset, 4);
        if (marker.size() < 2 || quint8(marker[0]) != 0xFF)
            return std::nullopt;
        const quint8 code = quint8(marker[1]);
        if (code == 0xFF) { // a fill byte before the code
            offset += 1;
            continue;
        }
        if (hasNoLength(code)) {
            offset += 2;
            continue;
        }
        // The image data (0xDA), its end (0xD9), a second start or a stuffed zero before any
        // frame header: not a picture the header can size.
        if (code == 0xDA || code == 0xD9 || code == 0xD8 || code == 0x00 || marker.size() < 4)
            return std::nullopt;
        const quint32 length = bigEndian16(marker, 2);
        if (length < 2)
            return std::nullopt;
        if (isFrameHeader(code)) {
            // Precision, height, width; a height of 0 is given later by a marker of its own.
            const QByteArray frame = read(offset + 4, 5);
            if (length < 7 || frame.size() < 5)
                return std::nullopt;
            const quint32 height = bigEndian16(frame, 1);
            const quint32 width = bigEndian16(frame, 3);
            if (width == 0 || height == 0)
                return std::nullopt;
            return QSizeF(width, height);
        }
        offset += qint64(length) + 2;
    }
}

std::optional<QSizeF> VxImageTypeSizeUtil::headerImageSize(int type, const ByteReader &read)
{
    auto exactly = [&read](qint64 offset, qint64 length) {
        const QByteArray data = read(offset, length);
        return data.size() == length ? data : QByteArray();
    };
    QSizeF size;
    switch (type) {
    case PNG:
        // The image header must be the first chunk.
        if (exactly(12, 4) != "IHDR")
            return std::nullopt;
        size = pngImageSizeWithHeaderData(exactly(16, 8));
        break;
    case BMP:
        size = bmpImageSizeWithHeaderData(exactly(14, 12));
        break;
    case GIF:
        size = gifImageSizeWithHeaderData(exactly(6, 4));
        break;
    case JPEG:
        return jpgImageSizeWithReader(read);
    default:
        return std::nullopt;
    }
    if (size.isEmpty())
        return std::nullopt;
    return size;
}

QSizeF VxImageTypeSizeUtil::jpgImageSizeWithFilePath(const QString &path)
{
    if (path.isEmpty())
        return QSizeF(0, 0);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QSizeF(0, 0);
    const std::optional<QSizeF> size = jpgImageSizeWithReader(fileReader(file));
    file.close();
    return size ? *size : readerSize(path);
}

QSizeF VxImageTypeSizeUtil::imagSizeOfFilePath(const QString &path)
{
    const int type = imageTypeOfFilePath(path);
    if (type == Unknown && (path.isEmpty() || !QFileInfo(path).isFile()))
        return QSizeF(0, 0);
    if (type != Unknown) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QSizeF(0, 0);
        if (const std::optional<QSizeF> size = headerImageSize(type, fileReader(file)))
            return *size;
    }
    return readerSize(path);
}
