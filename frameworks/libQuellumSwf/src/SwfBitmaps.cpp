/*
 * Turns the bitmap data of a movie into QImages, or reads only its size. Compressed pictures are
 * recognised by their signature, repaired into a single stream if they are JPEG, and handed to
 * QImageReader; lossless ones are inflated and unpacked here. Sizes are checked against the limits
 * from the header before pixels are decoded. Results are premultiplied when they have alpha and
 * RGB32 when they do not. Failure is an empty optional, and no state is kept between calls.
 */
#include "frameworks/libQuellumSwf/src/SwfBitmaps.h"

#include "frameworks/libQuellumSwf/src/SwfBits.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <cstring>
#include <string>

namespace quellum {

namespace {

// The JPEG markers that end one stream and start the next: old writers put a stray pair at the
// front of the data, and DefineBitsJPEG2 data may hold the tables and the picture as two streams.
constexpr std::string_view StreamBreak("\xFF\xD9\xFF\xD8", 4);

// Data shorter than the prefix simply does not match, as substr() stops at the end.
bool startsWith(std::string_view data, std::string_view prefix)
{
    return data.substr(0, prefix.size()) == prefix;
}

// Returns the name QImageReader knows the format by, or null when the signature is unknown or not
// allowed.
const char *formatOf(std::string_view data, bool othersAllowed)
{
    if (startsWith(data, std::string_view("\xFF\xD8", 2)))
        return "jpeg";
    if (!othersAllowed)
        return nullptr;
    if (startsWith(data, std::string_view("\x89PNG\r\n\x1A\n", 8)))
        return "png";
    if (startsWith(data, "GIF89a") || startsWith(data, "GIF87a"))
        return "gif";
    return nullptr;
}

bool withinCaps(int width, int height, const SwfLimits &limits)
{
    // An unreadable header gives QSize's invalid -1 by -1, which is refused here too.
    if (width <= 0 || height <= 0 || width > limits.maxBitmapSide || height > limits.maxBitmapSide)
        return false;
    // Counts four bytes per pixel whatever the source format, in size_t to avoid int overflow:
    // 4000 by 3000 needs 48,000,000 bytes.
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4
           <= limits.maxBitmapBytes;
}

// Decodes one picture of the given format; its size is checked from the header first.
std::optional<QImage>
decodePicture(const QByteArray &bytes, const char *format, const SwfLimits &limits)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // Keeps the reader to the format found from the signature instead of letting it probe the
    // content for another.
    reader.setDecideFormatFromContent(false);
    // Orientation data in the file is ignored, so the picture keeps the width and height its
    // header gives.
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (!withinCaps(size.width(), size.height(), limits))
        return std::nullopt;
    QImage image;
    // The decoded size must equal the one checked above, otherwise the caps would not hold for the
    // result.
    if (!reader.read(&image) || image.isNull() || image.size() != size)
        return std::nullopt;
    // Opaque pictures stay opaque: drawn without blending.
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                         : QImage::Format_RGB32);
}

// Builds one JPEG stream. Tables FFD8 T FFD9 and data FFD8 P FFD9 become FFD8 T P FFD9. Tables
// shorter than four bytes or without a start marker are ignored.
std::string joinedJpeg(std::string_view tables, std::string_view data)
{
    if (startsWith(data, StreamBreak))
        data.remove_prefix(StreamBreak.size());
    std::string out;
    // The tables' stream without its end marker, then the picture's without its start marker.
    if (tables.size() >= 4 && startsWith(tables, std::string_view("\xFF\xD8", 2))) {
        if (startsWith(tables.substr(tables.size() - 2), std::string_view("\xFF\xD9", 2)))
            tables.remove_suffix(2);
        out.append(tables);
        if (startsWith(data, std::string_view("\xFF\xD8", 2)))
            data.remove_prefix(2);
    }
    out.append(data);
    // Joins data that holds two streams itself: FFD8 T FFD9 FFD8 P FFD9 loses the inner four
    // bytes. Only the first such break is removed, and the search starts behind the leading
    // marker.
    const std::size_t inner = out.find(StreamBreak, 2);
    if (inner != std::string::npos)
        out.erase(inner, StreamBreak.size());
    return out;
}

// The picture a bitmap tag holds, ready for QImageReader, and its format.
struct Picture
{
    QByteArray bytes;
    const char *format = nullptr;
};

std::optional<Picture> pictureOf(std::string_view tables, std::string_view data, bool othersAllowed)
{
    // A stray pair in front would hide the signature from formatOf().
    if (startsWith(data, StreamBreak))
        data.remove_prefix(StreamBreak.size());
    const char *format = formatOf(data, othersAllowed);
    if (!format) {
        // A DefineBits picture may lack its start marker when the tables hold it.
        if (!tables.empty() && !data.empty())
            format = "jpeg";
        else
            return std::nullopt;
    }
    // PNG and GIF data is passed on as it is; the tables concern JPEG only.
    if (std::strcmp(format, "jpeg") != 0)
        return Picture{QByteArray(data.data(), qsizetype(data.size())), format};
    const std::string jpeg = joinedJpeg(tables, data);
    return Picture{QByteArray(jpeg.data(), qsizetype(jpeg.size())), "jpeg"};
}

// The picture's size from its header; nothing is decoded.
std::optional<QSize> pictureSize(const std::optional<Picture> &picture, const SwfLimits &limits)
{
    if (!picture)
        return std::nullopt;
    QBuffer buffer;
    buffer.setData(picture->bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, picture->format);
    // The same reader settings as in decodePicture(), so both see the same size.
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (!withinCaps(size.width(), size.height(), limits))
        return std::nullopt;
    return size;
}

} // namespace

std::optional<QImage> decodeJpegBitmap(std::string_view tables,
                                       std::string_view data,
                                       bool othersAllowed,
                                       const SwfLimits &limits)
{
    std::optional<Picture> picture = pictureOf(tables, data, othersAllowed);
    if (!picture)
        return std::nullopt;
    return decodePicture(picture->bytes, picture->format, limits);
}

std::optional<QImage>
decodeJpegAlphaBitmap(std::string_view data, std::string_view alpha, const SwfLimits &limits)
{
    std::optional<QImage> image = decodeJpegBitmap({}, data, true, limits);
    // The separate alpha plane is applied only to data that begins with the JPEG start marker. PNG
    // and GIF pictures keep the transparency they were decoded with.
    if (!image || alpha.empty() || !startsWith(data, std::string_view("\xFF\xD8", 2)))
        return image;
    *image = image->convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const auto pixels
        = static_cast<std::size_t>(image->width()) * static_cast<std::size_t>(image->height());
    // The plane holds one byte per pixel without row padding, so its size must match exactly; one
    // that is too short would be read past its end below.
    const std::optional<std::string> plane = inflateZlib(alpha, pixels);
    if (!plane || plane->size() != pixels)
        return std::nullopt;
    // Premultiplied: every channel scaled by the pixel's alpha.
    for (int y = 0; y < image->height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image->scanLine(y));
        const char *a = plane->data() + static_cast<std::size_t>(y) * image->width();
        for (int x = 0; x < image->width(); ++x) {
            // char may be signed, so the cast keeps 200 from being read as -56.
            const int alphaValue = static_cast<uint8_t>(a[x]);
            const QRgb p = line[x];
            // A red of 200 under alpha 128 becomes 200 * 128 / 255 = 100.
            line[x] = qRgba(qRed(p) * alphaValue / 255,
                            qGreen(p) * alphaValue / 255,
                            qBlue(p) * alphaValue / 255,
                            alphaValue);
        }
    }
    return image;
}

// The body starts with a format byte, width and height, plus a palette size for format 3. The rest
// is zlib data holding the palette, if there is one, and then the rows.
std::optional<QImage>
decodeLosslessBitmap(std::string_view body, bool alpha, const SwfLimits &limits)
{
    SwfBits bits(body);
    const uint8_t format = bits.u8();
    const int width = bits.u16();
    const int height = bits.u16();
    int paletteSize = 0;
    // The byte stores the count less one, so 255 means 256 colours.
    if (format == 3)
        paletteSize = bits.u8() + 1;
    // One test after all the header reads covers a body that ends early in any of them.
    if (!bits.ok() || (format != 3 && format != 4 && format != 5) || (format == 4 && alpha))
        return std::nullopt;
    if (!withinCaps(width, height, limits))
        return std::nullopt;

    // Rows of the colour-mapped and 15-bit formats are padded to four bytes.
    const std::size_t pixelBytes = format == 3 ? 1 : format == 4 ? 2 : 4;
    // A format 3 row of 5 pixels takes 8 bytes, and a format 4 row of 3 pixels takes 8 instead of
    // 6. Format 5 rows are multiples of four already.
    const std::size_t rowBytes
        = format == 5 ? width * pixelBytes : (width * pixelBytes + 3) / 4 * 4;
    const std::size_t paletteBytes = static_cast<std::size_t>(paletteSize) * (alpha ? 4 : 3);
    // A 5 by 2 picture of format 3 with 4 opaque colours needs 12 palette bytes and 2 rows of 8,
    // so 28. The exact match below is what keeps the unpacking loops inside the data.
    const std::size_t expected = paletteBytes + rowBytes * static_cast<std::size_t>(height);
    const std::optional<std::string> data = inflateZlib(bits.rest(), expected);
    if (!data || data->size() != expected)
        return std::nullopt;

    QImage image(width, height, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (image.isNull())
        return std::nullopt;
    const auto byte = [&data](std::size_t i) { return static_cast<uint8_t>((*data)[i]); };
    std::vector<QRgb> palette(static_cast<std::size_t>(paletteSize));
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const std::size_t at = i * (alpha ? 4 : 3);
        // Lossless2 colours are premultiplied already.
        palette[i] = qRgba(byte(at), byte(at + 1), byte(at + 2), alpha ? byte(at + 3) : 255);
    }
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const std::size_t row = paletteBytes + static_cast<std::size_t>(y) * rowBytes;
        for (int x = 0; x < width; ++x) {
            const std::size_t at = row + static_cast<std::size_t>(x) * pixelBytes;
            switch (format) {
            case 3: {
                const std::size_t index = byte(at);
                // An index past the palette gives a zero pixel instead of a read outside the
                // vector.
                line[x] = index < palette.size() ? palette[index] : qRgba(0, 0, 0, 0);
                break;
            }
            case 4: {
                // The high byte comes first, with five bits each for red, green and blue from bit
                // 14 down. 0x7C00 has red 31, which scales to 255; a value of 16 scales to 131.
                const unsigned pixel = (byte(at) << 8) | byte(at + 1);
                const auto five
                    = [](unsigned v) { return static_cast<int>((v & 0x1F) * 255 / 31); };
                line[x] = qRgb(five(pixel >> 10), five(pixel >> 5), five(pixel));
                break;
            }
            default: {
                // The first of the four bytes is alpha; it is ignored when the bitmap has none.
                const int a = alpha ? byte(at) : 255;
                // Premultiplied colour can never exceed its alpha.
                line[x] = qRgba(std::min<int>(byte(at + 1), a),
                                std::min<int>(byte(at + 2), a),
                                std::min<int>(byte(at + 3), a),
                                a);
                break;
            }
            }
        }
    }
    // Palette colours were stored without the limit that direct colours get above, so it is
    // applied here: (200, 10, 10) with alpha 100 becomes (100, 10, 10).
    if (alpha && format == 3)
        for (int y = 0; y < height; ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                const QRgb p = line[x];
                const int a = qAlpha(p);
                line[x]
                    = qRgba(std::min(qRed(p), a), std::min(qGreen(p), a), std::min(qBlue(p), a), a);
            }
        }
    return image;
}

// Gives the size without decoding pixels and applies the same caps as the decoders. A size
// returned here does not promise that the pixel data can be decoded.
std::optional<QSize> swfBitmapSize(const SwfBitmap &bitmap, const SwfLimits &limits)
{
    switch (bitmap.kind) {
    case SwfBitmap::Kind::Jpeg:
        return pictureSize(pictureOf(bitmap.tables, bitmap.data, false), limits);
    case SwfBitmap::Kind::JpegOrPng:
    case SwfBitmap::Kind::JpegAlpha:
        return pictureSize(pictureOf({}, bitmap.data, true), limits);
    case SwfBitmap::Kind::Lossless:
    case SwfBitmap::Kind::Lossless2: {
        // Reads only the first five bytes; the palette size and the compressed data are not looked
        // at.
        SwfBits bits(bitmap.data);
        const uint8_t format = bits.u8();
        const int width = bits.u16();
        const int height = bits.u16();
        if (!bits.ok() || (format != 3 && format != 4 && format != 5)
            || (format == 4 && bitmap.kind == SwfBitmap::Kind::Lossless2)
            || !withinCaps(width, height, limits))
            return std::nullopt;
        return QSize(width, height);
    }
    }
    return std::nullopt;
}

// Chooses the decoder by the tag's kind. Only Jpeg uses the shared tables, and it accepts no other
// format; the two other JPEG kinds may hold PNG or GIF data as well.
std::optional<QImage> decodeSwfBitmap(const SwfBitmap &bitmap, const SwfLimits &limits)
{
    switch (bitmap.kind) {
    case SwfBitmap::Kind::Jpeg:
        return decodeJpegBitmap(bitmap.tables, bitmap.data, false, limits);
    case SwfBitmap::Kind::JpegOrPng:
        return decodeJpegBitmap({}, bitmap.data, true, limits);
    case SwfBitmap::Kind::JpegAlpha:
        return decodeJpegAlphaBitmap(bitmap.data, bitmap.alpha, limits);
    case SwfBitmap::Kind::Lossless:
        return decodeLosslessBitmap(bitmap.data, false, limits);
    case SwfBitmap::Kind::Lossless2:
        return decodeLosslessBitmap(bitmap.data, true, limits);
    }
    return std::nullopt;
}

} // namespace quellum
