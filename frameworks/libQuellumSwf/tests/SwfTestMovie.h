/*
 * Packs numbers into SWF records: Bits gathers bit fields and whole bytes, the record helpers
 * append to a caller's Bits, and the tag helpers wrap a finished body through tag(). The resulting
 * strings go to movie(), which puts a header before them and an End tag after. Tags keep the order
 * given, so a definition must be listed before the place() that uses its id. Within a shape, the
 * edge records follow each other without padding, so nothing that aligns may be written between
 * the first moveTo() and endShape().
 */
#pragma once

#include <QBuffer>
#include <QColor>
#include <QImage>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <zlib.h>

// A small SWF writer for tests: builds movies tag by tag, so a test shows exactly what a file holds.
namespace swftest {

// Bit fields fill each byte from its highest bit down, while whole bytes go straight to the
// output. The two can be mixed because every byte-wise write first pads the open byte with zero
// bits.
class Bits
{
public:
    void ub(uint32_t value, int bits)
    {
        // The highest of the requested bits goes first: ub(5, 3) appends 1, 0, 1. Bits of the
        // value above the requested count are dropped, and a count of 0 writes nothing.
        for (int i = bits - 1; i >= 0; --i) {
            m_byte = static_cast<uint8_t>((m_byte << 1) | ((value >> i) & 1u));
            if (++m_used == 8)
                flushByte();
        }
    }
    // The low bits of the two's complement form are the signed field: -20 in 16 bits goes out as
    // 0xFFEC. The value must fit the width with its sign, or it reads back as another number.
    void sb(int32_t value, int bits) { ub(static_cast<uint32_t>(value), bits); }
    void u8(uint8_t v)
    {
        align();
        m_out += static_cast<char>(v);
    }
    void u16(uint16_t v)
    {
        // Low byte first, as SWF stores its integers; u32 keeps the same order by writing its low
        // half first.
        u8(static_cast<uint8_t>(v));
        u8(static_cast<uint8_t>(v >> 8));
    }
    void u32(uint32_t v)
    {
        u16(static_cast<uint16_t>(v));
        u16(static_cast<uint16_t>(v >> 16));
    }
    void bytes(std::string_view b)
    {
        align();
        m_out.append(b);
    }
    void align()
    {
        if (m_used > 0)
            ub(0, 8 - m_used);
    }
    std::string take()
    {
        // Pads the last byte, then moves the buffer out, so take() is the final call on a Bits.
        align();
        return std::move(m_out);
    }

private:
    void flushByte()
    {
        m_out += static_cast<char>(m_byte);
        m_byte = 0;
        m_used = 0;
    }
    std::string m_out;
    uint8_t m_byte = 0;
    int m_used = 0;
};

// The first five bits give the width of the four that follow, so `bits` can be at most 31. At the
// default 20, a coordinate runs from -524288 to 524287 twips and the record takes 5 + 80 bits,
// padded to 11 bytes.
inline void rect(Bits &b, int32_t xMin, int32_t xMax, int32_t yMin, int32_t yMax, int bits = 20)
{
    b.align();
    b.ub(static_cast<uint32_t>(bits), 5);
    b.sb(xMin, bits);
    b.sb(xMax, bits);
    b.sb(yMin, bits);
    b.sb(yMax, bits);
    b.align();
}

// A matrix of scale (16.16 fixed point) and translation (twips).
inline void matrix(Bits &b, double scaleX = 1, double scaleY = 1, int32_t dx = 0, int32_t dy = 0)
{
    b.align();
    // An unscaled matrix leaves the scale out and holds just the cleared flag bits and the
    // translation.
    const bool scaled = scaleX != 1 || scaleY != 1;
    b.ub(scaled, 1);
    if (scaled) {
        b.ub(31, 5);
        // 31 signed bits with 16 of them for the fraction keep the scale below 16384; a scale of
        // 20 is written as 1310720.
        b.sb(static_cast<int32_t>(scaleX * 65536), 31);
        b.sb(static_cast<int32_t>(scaleY * 65536), 31);
    }
    // No rotation or skew follows.
    b.ub(0, 1);
    b.ub(24, 5);
    b.sb(dx, 24);
    b.sb(dy, 24);
    b.align();
}

// The header packs the code above a six-bit length, so a code must stay below 1024. A three-byte
// body under code 9 gives (9 << 6) | 3 = 0x0243. The length 0x3F announces a separate 32-bit
// length, which is why a body of 63 bytes already takes the long form.
inline std::string tag(uint16_t code, std::string_view body, bool longForm = false)
{
    Bits b;
    if (body.size() < 0x3F && !longForm) {
        b.u16(static_cast<uint16_t>((code << 6) | body.size()));
    } else {
        b.u16(static_cast<uint16_t>((code << 6) | 0x3F));
        b.u32(static_cast<uint32_t>(body.size()));
    }
    b.bytes(body);
    return b.take();
}

inline std::string zlib(std::string_view data)
{
    // The buffer starts at the worst-case size; compress() then sets `size` to the bytes it really
    // wrote, and the string is cut to that.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef *>(out.data()),
             &size,
             reinterpret_cast<const Bytef *>(data.data()),
             static_cast<uLong>(data.size()));
    out.resize(size);
    return out;
}

// Unscoped, so that the values pass directly as the uint16_t code of tag().
enum Code : uint16_t {
    End = 0,
    ShowFrame = 1,
    DefineShape = 2,
    DefineBits = 6,
    JpegTables = 8,
    SetBackgroundColor = 9,
    DoAction = 12,
    DefineBitsLossless = 20,
    DefineBitsJpeg2 = 21,
    DefineShape2 = 22,
    PlaceObject2 = 26,
    RemoveObject2 = 28,
    DefineShape3 = 32,
    DefineBitsJpeg3 = 35,
    DefineBitsLossless2 = 36,
    DefineSprite = 39,
    PlaceObject3 = 70,
    DefineShape4 = 83,
};

// A movie of `width` × `height` points, the tags as given.
inline std::string movie(int width,
                         int height,
                         const std::vector<std::string> &tags,
                         uint16_t frames = 1,
                         bool compressed = false)
{
    Bits head;
    // The stage is measured in twips, 20 to a point: a width of 100 is written as 2000.
    rect(head, 0, width * 20, 0, height * 20);
    // The frame rate is 8.8 fixed point, here 12 frames a second.
    head.u16(12 << 8);
    // Written as given, not counted from the tags: a movie with several showFrame() tags needs a
    // matching `frames`.
    head.u16(frames);
    std::string body = head.take();
    for (const std::string &t : tags)
        body += t;
    body += tag(End, {});
    Bits file;
    file.bytes(compressed ? "CWS" : "FWS");
    file.u8(10);
    // The length counts the eight header bytes and the body before compression, in both forms. The
    // header itself stays uncompressed.
    file.u32(static_cast<uint32_t>(body.size() + 8));
    file.bytes(compressed ? zlib(body) : body);
    return file.take();
}

// The tag holds three colour bytes, so the alpha of `c` is ignored.
inline std::string background(QColor c)
{
    Bits b;
    b.u8(static_cast<uint8_t>(c.red()));
    b.u8(static_cast<uint8_t>(c.green()));
    b.u8(static_cast<uint8_t>(c.blue()));
    return tag(SetBackgroundColor, b.take());
}

// `alpha` must agree with the shape tag: DefineShape3 and DefineShape4 colours have four bytes,
// the earlier ones three. A wrong choice shifts everything after the colour.
inline void solidFill(Bits &b, QColor c, bool alpha)
{
    b.u8(0x00);
    b.u8(static_cast<uint8_t>(c.red()));
    b.u8(static_cast<uint8_t>(c.green()));
    b.u8(static_cast<uint8_t>(c.blue()));
    if (alpha)
        b.u8(static_cast<uint8_t>(c.alpha()));
}

// A straight edge record by (dx, dy) twips, with 16 bits a value.
inline void line(Bits &b, int32_t dx, int32_t dy)
{
    b.ub(1, 1);
    b.ub(1, 1);
    b.ub(14, 4); // 16 bits
    b.ub(1, 1);  // general line
    b.sb(dx, 16);
    b.sb(dy, 16);
}

// The control point (cx, cy) is relative to the pen and the end point (ax, ay) is relative to the
// control point, not to the start.
inline void curve(Bits &b, int32_t cx, int32_t cy, int32_t ax, int32_t ay)
{
    b.ub(1, 1);
    b.ub(0, 1);
    b.ub(14, 4);
    b.sb(cx, 16);
    b.sb(cy, 16);
    b.sb(ax, 16);
    b.sb(ay, 16);
}

// x and y are measured from the shape's origin, not from the last point. The style index takes two
// bits, matching the fill bits that the shape helpers declare, so fill1 ranges from 0 to 3.
inline void moveTo(Bits &b, int32_t x, int32_t y, int fill1)
{
    b.ub(0, 1);
    b.ub(0, 1); // new styles
    b.ub(0, 1); // line style
    b.ub(1, 1); // fill style 1
    b.ub(0, 1); // fill style 0
    b.ub(1, 1); // move to
    b.ub(20, 5);
    b.sb(x, 20);
    b.sb(y, 20);
    b.ub(static_cast<uint32_t>(fill1), 2);
}

// The outline of a rectangle in twips, filled with style 1.
inline void rectangleEdges(Bits &b, int32_t x, int32_t y, int32_t w, int32_t h)
{
    // Right, down, left, up: the path runs clockwise with y pointing down, which keeps the inside
    // on the right, the side that fill style 1 paints. The four steps add up to zero and close the
    // outline. Each side must fit 16 signed bits, at most 32767 twips.
    moveTo(b, x, y, 1);
    line(b, w, 0);
    line(b, 0, h);
    line(b, -w, 0);
    line(b, 0, -h);
}

inline std::string endShape(Bits &b)
{
    // Six zero bits are a style-change record that changes nothing, which marks the end of the
    // shape.
    b.ub(0, 6);
    return b.take();
}

// DefineShape3: a rectangle (twips) of one colour.
inline std::string solidRectangle(
    uint16_t id, QColor c, int32_t x, int32_t y, int32_t w, int32_t h, uint16_t code = DefineShape3)
{
    Bits b;
    b.u16(id);
    rect(b, x, x + w, y, y + h);
    // DefineShape4 has a second rectangle for the bounds without strokes, then a byte of flags.
    // With no lines here, both rectangles are equal.
    if (code == DefineShape4) {
        rect(b, x, x + w, y, y + h);
        b.u8(0);
    }
    b.u8(1);
    solidFill(b, c, code == DefineShape3 || code == DefineShape4);
    b.u8(0);    // no line styles
    b.ub(2, 4); // fill bits
    b.ub(0, 4); // line bits
    rectangleEdges(b, x, y, w, h);
    return tag(code, endShape(b));
}

// A rectangle (twips) filled with bitmap `bitmapId` scaled by (sx, sy) from its top left.
inline std::string bitmapRectangle(uint16_t id,
                                   uint16_t bitmapId,
                                   int32_t w,
                                   int32_t h,
                                   double sx,
                                   double sy,
                                   uint8_t fillType = 0x41)
{
    Bits b;
    b.u16(id);
    rect(b, 0, w, 0, h);
    b.u8(1);
    b.u8(fillType);
    b.u16(bitmapId);
    // The matrix maps bitmap pixels to twips, so a scale of 20 draws one pixel per point.
    matrix(b, sx, sy);
    b.u8(0);
    b.ub(2, 4);
    b.ub(0, 4);
    rectangleEdges(b, 0, 0, w, h);
    return tag(DefineShape, endShape(b));
}

// The flags 0x06 announce a character (2) and a matrix (4), with the fields following in that
// order after the depth.
inline std::string place(uint16_t depth, uint16_t character, int32_t dx = 0, int32_t dy = 0)
{
    Bits b;
    b.u8(0x06);
    b.u16(depth);
    b.u16(character);
    matrix(b, 1, 1, dx, dy);
    return tag(PlaceObject2, b.take());
}

// The flags 0x05 mean move (1) and matrix (4): the character at the depth stays. The new matrix
// replaces the old one, so dx and dy are a position, not a step from the last one.
inline std::string moveDepth(uint16_t depth, int32_t dx, int32_t dy)
{
    Bits b;
    b.u8(0x05);
    b.u16(depth);
    matrix(b, 1, 1, dx, dy);
    return tag(PlaceObject2, b.take());
}

inline std::string remove(uint16_t depth)
{
    Bits b;
    b.u16(depth);
    return tag(RemoveObject2, b.take());
}

inline std::string showFrame()
{
    return tag(ShowFrame, {});
}

// JPEG is lossy and has no alpha, so colours read back can differ slightly from the image even at
// quality 95.
inline std::string jpegBytes(const QImage &image, int quality = 95)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", quality);
    return bytes.toStdString();
}

inline std::string jpeg2(uint16_t id, std::string_view data)
{
    Bits b;
    b.u16(id);
    b.bytes(data);
    // Bitmap tags take the long header even when the picture is small enough for the short one.
    return tag(DefineBitsJpeg2, b.take(), true);
}

// DefineBitsLossless2 of a 32-bit picture (premultiplied ARGB rows).
inline std::string lossless2(uint16_t id, const QImage &picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    std::string pixels;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // For this format pixel() returns the stored, premultiplied value: red at alpha 128
            // gives the bytes 128, 128, 0, 0. Four bytes a pixel also leave the rows without
            // padding.
            const QRgb p = image.pixel(x, y);
            pixels += static_cast<char>(qAlpha(p));
            pixels += static_cast<char>(qRed(p));
            pixels += static_cast<char>(qGreen(p));
            pixels += static_cast<char>(qBlue(p));
        }
    Bits b;
    b.u16(id);
    b.u8(5);
    b.u16(static_cast<uint16_t>(image.width()));
    b.u16(static_cast<uint16_t>(image.height()));
    // Just the pixels are compressed; the id, format and size before them stay plain.
    b.bytes(zlib(pixels));
    return tag(DefineBitsLossless2, b.take(), true);
}

} // namespace swftest
