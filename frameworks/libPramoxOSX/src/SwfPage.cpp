/*
 * Turns a page picture, or none, into the bytes of a small SWF movie, reads such a movie back, and
 * writes and checks the XML that describes a page. swfPage and blankSwfPage gather tags in a
 * string; movie puts the header before them and the frame and End tags after them, then fills in
 * the length once the size is known. Bit fields and whole bytes go into the same string, so a
 * BitWriter has to be flushed before bytes follow it. readSwf walks that layout front to back and
 * gives nothing at the first thing that does not fit.
 */
#include "frameworks/libPramoxOSX/src/SwfPage.h"

#include "frameworks/libPramoxOSX/src/ByteCodec.h"
#include "frameworks/libPramoxOSX/src/Limits.h"

#include <QString>
#include <QXmlStreamReader>

#include <algorithm>

namespace pramox {

namespace {

namespace Tag {
constexpr uint16_t End = 0;
constexpr uint16_t ShowFrame = 1;
constexpr uint16_t DefineShape = 2;
constexpr uint16_t SetBackgroundColor = 9;
// The writer uses none of the script codes (this one, DoInitAction, DoAbc and DoAbc2); they are
// named for readSwf, which refuses them.
constexpr uint16_t DoAction = 12;
constexpr uint16_t DefineBitsJpeg2 = 21;
constexpr uint16_t PlaceObject2 = 26;
constexpr uint16_t DoInitAction = 59;
constexpr uint16_t FileAttributes = 69;
constexpr uint16_t DoAbc = 72;
constexpr uint16_t DoAbc2 = 82;
} // namespace Tag

// Goes into the fourth byte of the file. readSwf reports the version it finds there but does not
// compare it with this one.
constexpr uint8_t Version = 8;
constexpr int TwipsPerPoint = 20;
// Bitmaps and shapes share one space of character ids in a movie, so these two must differ.
constexpr uint16_t BitmapId = 1;
constexpr uint16_t ShapeId = 2;

// SWF's bit fields: most significant bit first, padded to a whole byte by flush().
class BitWriter
{
public:
    explicit BitWriter(std::string &out)
        : m_out(out)
    {}
    void unsignedBits(uint32_t value, int bits)
    {
        // Bits collect in m_byte and reach the string eight at a time, so a field may start and
        // end in the middle of a byte.
        for (int i = bits - 1; i >= 0; --i) {
            m_byte = static_cast<uint8_t>((m_byte << 1) | ((value >> i) & 1u));
            if (++m_used == 8) {
                m_out += static_cast<char>(m_byte);
                m_byte = 0;
                m_used = 0;
            }
        }
    }
    // The low bits of the two's complement: -20 in 6 bits is 101100. The width must come from
    // signedWidth, or the sign is lost.
    void signedBits(int32_t value, int bits) { unsignedBits(static_cast<uint32_t>(value), bits); }
    void flush()
    {
        // Zero bits fill up the last byte; on a byte boundary nothing is added, so a second flush
        // does no harm.
        if (m_used > 0)
            unsignedBits(0, 8 - m_used);
    }

private:
    std::string &m_out;
    uint8_t m_byte = 0;
    int m_used = 0;
};

// Bits a signed field needs to hold value.
int signedWidth(int32_t value)
{
    // Counts the sign bit too: 0 fits in 1 bit, 1 needs 2, and 20 needs 6, as 5 bits end at 15.
    // Stopping at 32 keeps the shift within an int.
    int bits = 1;
    while (bits < 32 && (value < -(1 << (bits - 1)) || value >= (1 << (bits - 1))))
        ++bits;
    return bits;
}

int signedWidth(std::initializer_list<int32_t> values)
{
    // Fields that share one width in the file take that of the widest value.
    int bits = 1;
    for (const int32_t v : values)
        bits = std::max(bits, signedWidth(v));
    return bits;
}

void writeRect(std::string &out, int32_t width, int32_t height)
{
    BitWriter bits(out);
    // The order is left, right, top, bottom, all n bits wide. A page of 612 by 792 points is 12240
    // by 15840 twips, so n is 15 and the 5 + 4 × 15 = 65 bits fill 9 bytes.
    const int n = signedWidth({width, height});
    bits.unsignedBits(static_cast<uint32_t>(n), 5);
    bits.signedBits(0, n);
    bits.signedBits(width, n);
    bits.signedBits(0, n);
    bits.signedBits(height, n);
    bits.flush();
}

void writeTag(std::string &out, uint16_t code, std::string_view body)
{
    ByteWriter w(out);
    // The low six bits hold sizes up to 62; 63 there means that a 32-bit size follows.
    // FileAttributes with its 4 bytes starts with 69 × 64 + 4 = 4420.
    if (body.size() < 0x3f) {
        w.u16(static_cast<uint16_t>((code << 6) | body.size()));
    } else {
        w.u16(static_cast<uint16_t>((code << 6) | 0x3f));
        w.u32(static_cast<uint32_t>(body.size()));
    }
    out.append(body.data(), body.size());
}

// The bitmap fill: pixel (x, y) of the bitmap lands at twips (x × sx, y × sy).
void writeScaleMatrix(BitWriter &bits, int32_t scaleX, int32_t scaleY)
{
    // Scales are 16.16 fixed point, so 65536 stands for one twip per pixel.
    bits.unsignedBits(1, 1); // has scale
    const int n = signedWidth({scaleX, scaleY});
    bits.unsignedBits(static_cast<uint32_t>(n), 5);
    bits.signedBits(scaleX, n);
    bits.signedBits(scaleY, n);
    bits.unsignedBits(0, 1); // no rotation
    bits.unsignedBits(0, 5); // no translation
}

std::string defineShape(int32_t widthTwips, int32_t heightTwips, int pixelWidth, int pixelHeight)
{
    // The fields must come in this order: id, bounds, fill styles, line styles, index widths, then
    // the outline as records packed in bits.
    std::string body;
    ByteWriter w(body);
    w.u16(ShapeId);
    writeRect(body, widthTwips, heightTwips);
    w.u8(1);    // one fill style
    w.u8(0x41); // clipped bitmap fill
    w.u16(BitmapId);
    BitWriter bits(body);
    // Rounds to the nearest 16.16 number: 12240 twips over 1224 pixels is 10.0, stored as 655360.
    // The pixel sizes must not be 0, which swfPage sees to.
    const auto fixed = [](double v) { return static_cast<int32_t>(v * 65536.0 + 0.5); };
    writeScaleMatrix(bits,
                     fixed(static_cast<double>(widthTwips) / pixelWidth),
                     fixed(static_cast<double>(heightTwips) / pixelHeight));
    // The line style count below is a whole byte written through w, so the matrix has to be padded
    // out first.
    bits.flush();
    w.u8(0);                 // no line styles
    // One bit can hold fill index 0 or 1; with no line bits, no record carries a line index.
    bits.unsignedBits(1, 4); // fill index bits
    bits.unsignedBits(0, 4); // line index bits
    // Move to the origin with fill style 1 on the left of the edges.
    bits.unsignedBits(0, 1); // style change record
    bits.unsignedBits(0, 3); // no new styles, line style, fill style 1
    bits.unsignedBits(1, 1); // fill style 0
    bits.unsignedBits(1, 1); // move to
    // The width of the two move coordinates: one bit each is enough for 0.
    bits.unsignedBits(1, 5);
    bits.signedBits(0, 1);
    bits.signedBits(0, 1);
    bits.unsignedBits(1, 1); // fill style 0 = 1
    // The page's four sides as horizontal and vertical edges.
    const int n = signedWidth({widthTwips, heightTwips, -widthTwips, -heightTwips});
    // An edge holds just its distance from the point where the last one ended, along one axis.
    const auto edge = [&](bool vertical, int32_t delta) {
        bits.unsignedBits(1, 1); // edge record
        bits.unsignedBits(1, 1); // straight
        bits.unsignedBits(static_cast<uint32_t>(n - 2), 4);
        bits.unsignedBits(0, 1); // not a general line
        bits.unsignedBits(vertical ? 1 : 0, 1);
        bits.signedBits(delta, n);
    };
    // Right, down, left and up: the distances add up to zero, so the outline closes at the origin.
    edge(false, widthTwips);
    edge(true, heightTwips);
    edge(false, -widthTwips);
    edge(true, -heightTwips);
    // A record that is no edge and has all five style flags clear ends the outline.
    bits.unsignedBits(0, 6); // end of shape
    bits.flush();
    return body;
}

std::string movie(int pageWidth, int pageHeight, int frames, const std::string &tags)
{
    // swfPage clamps in the same way, so that the shape covers exactly this stage.
    const int32_t width = std::clamp(pageWidth, 1, MaxPagePoints) * TwipsPerPoint;
    const int32_t height = std::clamp(pageHeight, 1, MaxPagePoints) * TwipsPerPoint;
    std::string head;
    writeRect(head, width, height);
    ByteWriter w(head);
    w.u16(12 << 8); // 12 frames a second, 8.8 fixed point
    // The header has 16 bits for the count while the loop below writes one tag per frame, so
    // callers clamp frames to 1 to 65535 first; 65536 would be stored as 0.
    w.u16(static_cast<uint16_t>(frames));

    std::string out = "FWS";
    out += static_cast<char>(Version);
    ByteWriter file(out);
    file.u32(0); // length, filled in below
    out += head;
    out += tags;
    for (int i = 0; i < frames; ++i)
        writeTag(out, Tag::ShowFrame, {});
    writeTag(out, Tag::End, {});
    // The length counts the whole file, header included, so it is taken after the last tag and
    // written over the zero at offset 4, behind the signature and version.
    const auto length = static_cast<uint32_t>(out.size());
    std::memcpy(out.data() + 4, &length, sizeof length);
    return out;
}

std::string openingTags(uint8_t red, uint8_t green, uint8_t blue)
{
    std::string tags;
    // From version 8 on, this tag has to be the first in the file; its four zero bytes set no
    // flags.
    writeTag(tags, Tag::FileAttributes, std::string(4, '\0'));
    const char colour[3]
        = {static_cast<char>(red), static_cast<char>(green), static_cast<char>(blue)};
    writeTag(tags, Tag::SetBackgroundColor, std::string_view(colour, 3));
    return tags;
}

class BitReader
{
public:
    BitReader(std::string_view bytes, std::size_t pos)
        : m_bytes(bytes)
        , m_pos(pos)
    {}
    // False when the data ends before the field does; value then holds the bits read so far and is
    // not to be used.
    bool unsignedBits(int bits, uint32_t &value)
    {
        value = 0;
        for (int i = 0; i < bits; ++i) {
            if (m_pos >= m_bytes.size())
                return false;
            const auto byte = static_cast<uint8_t>(m_bytes[m_pos]);
            value = (value << 1) | ((byte >> (7 - m_bit)) & 1u);
            if (++m_bit == 8) {
                m_bit = 0;
                ++m_pos;
            }
        }
        return true;
    }
    bool signedBits(int bits, int32_t &value)
    {
        uint32_t raw = 0;
        if (!unsignedBits(bits, raw))
            return false;
        // Copies the sign bit into all higher bits: 101100 in 6 bits becomes -20 again. A field of
        // no bits stays 0.
        if (bits > 0 && bits < 32 && (raw & (1u << (bits - 1))))
            raw |= ~((1u << bits) - 1);
        value = static_cast<int32_t>(raw);
        return true;
    }
    // The byte after the last one read from.
    std::size_t alignedPos() const { return m_pos + (m_bit ? 1 : 0); }

private:
    std::string_view m_bytes;
    std::size_t m_pos;
    int m_bit = 0;
};

} // namespace

std::string swfPage(std::string_view jpeg,
                    int pixelWidth,
                    int pixelHeight,
                    int pageWidth,
                    int pageHeight,
                    int frames)
{
    // Keeps the count within the header's 16-bit field.
    frames = std::clamp(frames, 1, 0xFFFF);
    // defineShape divides by the pixel sizes, so 0 or less becomes 1.
    pixelWidth = std::max(pixelWidth, 1);
    pixelHeight = std::max(pixelHeight, 1);
    std::string tags = openingTags(255, 255, 255);
    std::string bitmap;
    // The tag's body is the bitmap's id followed by the JPEG bytes as they came.
    ByteWriter(bitmap).u16(BitmapId);
    bitmap.append(jpeg.data(), jpeg.size());
    writeTag(tags, Tag::DefineBitsJpeg2, bitmap);
    const int32_t width = std::clamp(pageWidth, 1, MaxPagePoints) * TwipsPerPoint;
    const int32_t height = std::clamp(pageHeight, 1, MaxPagePoints) * TwipsPerPoint;
    writeTag(tags, Tag::DefineShape, defineShape(width, height, pixelWidth, pixelHeight));
    std::string place;
    ByteWriter p(place);
    p.u8(0x06); // has matrix, has character
    p.u16(1);   // depth
    // Refers to the shape, which in turn names the bitmap as its fill, so the three tags go in as
    // bitmap, shape, placement.
    p.u16(ShapeId);
    // No scale, no rotation and zero translation bits: seven zero bits, padded to one byte.
    p.u8(0); // identity matrix
    writeTag(tags, Tag::PlaceObject2, place);
    return movie(pageWidth, pageHeight, frames, tags);
}

std::string blankSwfPage(int pageWidth, int pageHeight, int frames)
{
    return movie(pageWidth, pageHeight, std::clamp(frames, 1, 0xFFFF), openingTags(255, 255, 255));
}

std::optional<SwfInfo> readSwf(std::string_view bytes)
{
    // Signature, version and length take 8 bytes, so the fixed offsets below lie inside the data.
    if (bytes.size() < 8 || bytes.substr(0, 3) != "FWS")
        return std::nullopt;
    SwfInfo info;
    info.version = static_cast<uint8_t>(bytes[3]);
    uint32_t length = 0;
    std::memcpy(&length, bytes.data() + 4, sizeof length);
    // Refuses both a file cut short and one with bytes added.
    if (length != bytes.size())
        return std::nullopt;

    BitReader bits(bytes, 8);
    uint32_t n = 0;
    int32_t xMin = 0;
    int32_t xMax = 0;
    int32_t yMin = 0;
    int32_t yMax = 0;
    if (!bits.unsignedBits(5, n) || !bits.signedBits(static_cast<int>(n), xMin)
        || !bits.signedBits(static_cast<int>(n), xMax)
        || !bits.signedBits(static_cast<int>(n), yMin)
        || !bits.signedBits(static_cast<int>(n), yMax))
        return std::nullopt;
    if (xMax <= xMin || yMax <= yMin)
        return std::nullopt;
    // Cannot overflow: the fields have at most 31 bits, so the widest span is 2^30 - 1 + 2^30,
    // just within an int32_t.
    info.widthTwips = xMax - xMin;
    info.heightTwips = yMax - yMin;

    std::string_view rest = bytes.substr(std::min(bits.alignedPos(), bytes.size()));
    // Both helpers take bytes off the front of rest, so the order of the calls is the order in the
    // file.
    const auto take = [&rest](std::size_t n, std::string_view &out) {
        if (n > rest.size())
            return false;
        out = rest.substr(0, n);
        rest.remove_prefix(n);
        return true;
    };
    const auto number = [&take](std::size_t n, uint32_t &value) {
        std::string_view raw;
        if (!take(n, raw))
            return false;
        value = 0;
        // Lowest byte first, so it starts from the last one: the bytes 00 0C give 0x0C00, a rate
        // of 12.
        for (std::size_t i = n; i-- > 0;)
            value = (value << 8) | static_cast<uint8_t>(raw[i]);
        return true;
    };
    uint32_t rate = 0;
    uint32_t frameCount = 0;
    if (!number(2, rate) || !number(2, frameCount))
        return std::nullopt;
    // Ends on any input, as each round takes at least two bytes off rest or returns.
    while (true) {
        uint32_t header = 0;
        if (!number(2, header))
            return std::nullopt;
        const uint32_t code = header >> 6;
        uint32_t size = header & 0x3f;
        if (size == 0x3f && !number(4, size))
            return std::nullopt;
        std::string_view body;
        if (!take(size, body))
            return std::nullopt;
        switch (code) {
        case Tag::End:
            // End has to be the last thing in the data, and the ShowFrame tags must add up to the
            // header's count.
            if (!rest.empty() || static_cast<uint32_t>(info.frames) != frameCount)
                return std::nullopt;
            return info;
        case Tag::ShowFrame:
            ++info.frames;
            break;
        case Tag::DefineBitsJpeg2:
            if (size < 2)
                return std::nullopt;
            // Drops the two-byte bitmap id and keeps a copy of the rest, so the result does not
            // depend on the caller's bytes.
            info.jpegs.emplace_back(body.substr(2));
            break;
        case Tag::DoAction:
        case Tag::DoInitAction:
        case Tag::DoAbc:
        case Tag::DoAbc2:
            return std::nullopt;
        default:
            break;
        }
    }
}

std::string pageXml(uint32_t pageId, int pageWidth, int pageHeight, int steps, bool picture)
{
    // The values put in are numbers, so nothing needs escaping.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<page id=\"" + std::to_string(pageId)
           + "\" width=\"" + std::to_string(pageWidth) + "\" height=\"" + std::to_string(pageHeight)
           + "\" steps=\"" + std::to_string(steps) + "\">"
           + (picture ? "<picture format=\"jpeg\"/>" : "<blank/>") + "</page>\n";
}

bool validPageXml(std::string_view xml)
{
    if (xml.empty() || xml.size() > limits::TextBytes)
        return false;
    QXmlStreamReader reader(QByteArray(xml.data(), static_cast<qsizetype>(xml.size())));
    bool root = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            return false;
        case QXmlStreamReader::StartElement:
            // Just the first element is held to this name; elements inside it may have others.
            if (!root && reader.name() != QLatin1String("page"))
                return false;
            root = true;
            break;
        default:
            break;
        }
    }
    // atEnd() is also true after an error, so malformed text ends the loop too and is told apart
    // here.
    return root && !reader.hasError();
}

} // namespace pramox
