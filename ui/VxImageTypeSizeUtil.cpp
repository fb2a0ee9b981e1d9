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
    return QSizeF(bigEndian32(data, 0), bigEndian32(data, 4));
}

QSizeF VxImageTypeSizeUtil::bmpImageSizeWithHeaderData(const QByteArray &data)
{
    if (data.size() != 8)
        return QSizeF(0, 0);
    return QSizeF(littleEndian32(data, 0), littleEndian32(data, 4));
}

std::optional<QSizeF> VxImageTypeSizeUtil::jpgImageSizeWithReader(const ByteReader &read)
{
    // After the start-of-image marker, segment by segment: each starts with 0xFF, its marker and
    // a 16-bit length that counts itself but not the marker. Every step moves on by at least two
    // bytes, so the walk ends at the end of the bytes.
    qint64 offset = 2;
    for (;;) {
        const QByteArray segment = read(offset, 4);
        if (segment.size() < 4)
            return std::nullopt;
        if (quint8(segment[0]) != 0xFF)
            return QSizeF(0, 0);
        // Start-of-frame 0xC0 to 0xC3: baseline, extended, progressive, lossless.
        if ((quint8(segment[1]) & 0xFC) == 0xC0) {
            const QByteArray frame = read(offset + 4, 5);
            if (frame.size() < 5)
                return std::nullopt;
            const quint32 height = bigEndian16(frame, 1);
            const quint32 width = bigEndian16(frame, 3);
            return QSizeF(width, height);
        }
        offset += qint64(bigEndian16(segment, 2)) + 2;
    }
}

std::optional<QSizeF> VxImageTypeSizeUtil::headerImageSize(int type, const ByteReader &read)
{
    auto exactly = [&read](qint64 offset, qint64 length) {
        const QByteArray data = read(offset, length);
        return data.size() == length ? data : QByteArray();
    };
    switch (type) {
    case PNG:
        return pngImageSizeWithHeaderData(exactly(16, 8));
    case BMP:
        return bmpImageSizeWithHeaderData(exactly(18, 8));
    case GIF:
        return gifImageSizeWithHeaderData(exactly(6, 4));
    case JPEG:
        return jpgImageSizeWithReader(read);
    default:
        return std::nullopt;
    }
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
    switch (type) {
    case PNG:
        return pngImageSizeWithHeaderData(fileHeaderData(8, 16, path));
    case BMP:
        return bmpImageSizeWithHeaderData(fileHeaderData(8, 18, path));
    case GIF:
        return gifImageSizeWithHeaderData(fileHeaderData(4, 6, path));
    case JPEG:
        return jpgImageSizeWithFilePath(path);
    default:
        if (path.isEmpty() || !QFileInfo(path).isFile())
            return QSizeF(0, 0);
        return readerSize(path);
    }
}
