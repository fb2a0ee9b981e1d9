/*
 * Turns the bytes of a SWF movie into a SwfMovie in one forward pass over its tags. readSwfMovie
 * checks the header, inflates a compressed body with inflateZlib, then hands each tag's body to a
 * bit reader of its own, so a misread field cannot shift the tags behind it. Shapes pass through
 * ShapeReader, which gathers edges by style and joins them into paths; bitmaps are stored still
 * encoded. Placements and removals collect in one pending list that ShowFrame closes into a frame.
 * Tag order matters: JPEG tables and shapes count only for the tags after them.
 */
#include "frameworks/libQuellumSwf/src/SwfBitmaps.h"
#include "frameworks/libQuellumSwf/src/SwfBits.h"
#include "frameworks/libQuellumSwf/src/SwfMovie.h"

#include <algorithm>
#include <cstring>
#include <map>

#include <zlib.h>

namespace quellum {

namespace {

namespace Tag {
// These are the values left when a tag's header word is shifted right by six bits; readSwfMovie
// switches on them.
constexpr uint16_t End = 0;
constexpr uint16_t ShowFrame = 1;
constexpr uint16_t DefineShape = 2;
constexpr uint16_t PlaceObject = 4;
constexpr uint16_t RemoveObject = 5;
constexpr uint16_t DefineBits = 6;
constexpr uint16_t JpegTables = 8;
constexpr uint16_t SetBackgroundColor = 9;
constexpr uint16_t DefineBitsLossless = 20;
constexpr uint16_t DefineBitsJpeg2 = 21;
constexpr uint16_t DefineShape2 = 22;
constexpr uint16_t PlaceObject2 = 26;
constexpr uint16_t RemoveObject2 = 28;
constexpr uint16_t DefineShape3 = 32;
constexpr uint16_t DefineBitsJpeg3 = 35;
constexpr uint16_t DefineBitsLossless2 = 36;
constexpr uint16_t PlaceObject3 = 70;
constexpr uint16_t DefineShape4 = 83;
} // namespace Tag

// Stage sides up to this many twips (a little over 100,000 points).
constexpr int64_t MaxStageTwips = int64_t(1) << 21;

// Reads a five-bit width, then four signed fields of that width in the order xMin, xMax, yMin,
// yMax. Values 0, 11000, 0, 8000 give a rectangle at the origin, 11000 wide and 8000 high. A width
// of 0 gives an all-zero rectangle, and inverted edges give a negative size, which the caller has
// to check.
QRectF readRect(SwfBits &bits)
{
    bits.align();
    const int n = static_cast<int>(bits.ub(5));
    const int64_t xMin = bits.sb(n);
    const int64_t xMax = bits.sb(n);
    const int64_t yMin = bits.sb(n);
    const int64_t yMax = bits.sb(n);
    bits.align();
    // The subtraction is done in 64 bits because the difference of two 31-bit signed values can
    // exceed 32 bits.
    return QRectF(double(xMin), double(yMin), double(xMax - xMin), double(yMax - yMin));
}

// Converts a 16.16 fixed-point number: raw 98304 is 98304 / 65536 = 1.5.
double fixed16(int32_t raw)
{
    return raw / 65536.0;
}

// Scale and skew are each present only behind their own flag, and an absent pair keeps its
// identity value. The translation always follows and is in whole units, so it skips fixed16.
QTransform readMatrix(SwfBits &bits)
{
    bits.align();
    double scaleX = 1, scaleY = 1, skew0 = 0, skew1 = 0;
    if (bits.flag()) {
        const int n = static_cast<int>(bits.ub(5));
        scaleX = fixed16(bits.sb(n));
        scaleY = fixed16(bits.sb(n));
    }
    if (bits.flag()) {
        const int n = static_cast<int>(bits.ub(5));
        skew0 = fixed16(bits.sb(n));
        skew1 = fixed16(bits.sb(n));
    }
    const int n = static_cast<int>(bits.ub(5));
    const double dx = bits.sb(n);
    const double dy = bits.sb(n);
    bits.align();
    // QTransform takes m11, m12, m21, m22: skew0 adds a share of x to y, and skew1 a share of y to
    // x. Swapping them would mirror the slant of every skewed matrix.
    return QTransform(scaleX, skew0, skew1, scaleY, dx, dy);
}

// The values are read and dropped so that the optional fields behind them in a placement start at
// the right bit. Each of the two sets, when flagged, holds four fields of n bits.
void skipColorTransform(SwfBits &bits)
{
    bits.align();
    const bool add = bits.flag();
    const bool mult = bits.flag();
    const int n = static_cast<int>(bits.ub(4));
    for (int i = 0; i < (add ? 4 : 0) + (mult ? 4 : 0); ++i)
        bits.sb(n);
    bits.align();
}

// The alpha argument decides whether a fourth byte is consumed, not just whether it is used, so a
// wrong value would shift each later field of the tag. The channels are read in separate
// statements because C++ leaves the evaluation order of arguments open.
QColor readColor(SwfBits &bits, bool alpha)
{
    const int r = bits.u8();
    const int g = bits.u8();
    const int b = bits.u8();
    return QColor(r, g, b, alpha ? bits.u8() : 255);
}

// Shapes

struct Edge
{
    // A start point, a control point that counts only when curve is set, and an end point.
    // Coordinates stay integers so that outline can match end points exactly; 64 bits leave room
    // for sums of many deltas.
    int64_t x0, y0, cx, cy, x1, y1;
    bool curve;
};

// Parses the styles and edge records of one shape, then builds its paths. Styles from later arrays
// are appended to the earlier ones, so an edge stored under a style number stays valid when the
// shape brings new arrays. An instance serves one shape, since nothing resets its lists.
class ShapeReader
{
public:
    // The tag code picks the record layout: whether colours carry alpha, whether style counts can
    // be extended, and which line style form is used. The bit reader must already stand at the
    // style arrays, and the budget belongs to the caller.
    ShapeReader(SwfBits &bits, uint16_t tag, std::size_t &edgeBudget)
        : m_bits(bits)
        , m_edgeBudget(edgeBudget)
        , m_alpha(tag == Tag::DefineShape3 || tag == Tag::DefineShape4)
        , m_extendedCounts(tag != Tag::DefineShape)
        , m_lineStyle2(tag == Tag::DefineShape4)
    {}

    // False for a shape with more edges than the budget left; a short body ends the shape early.
    bool read(SwfShape &shape, bool windingRule)
    {
        readStyles();
        // Style numbers below are read with these widths, 0 to 15 bits, which stay in force until
        // new style arrays bring their own.
        int fillBits = static_cast<int>(m_bits.ub(4));
        int lineBits = static_cast<int>(m_bits.ub(4));
        int64_t x = 0, y = 0;
        int fill0 = 0, fill1 = 0, line = 0;
        while (m_bits.ok()) {
            if (!m_bits.flag()) {
                const uint32_t flags = m_bits.ub(5);
                // A style record with no flags ends the shape. A failed read answers zero too, so
                // a body that stops here ends in the same way.
                if (flags == 0 || !m_bits.ok())
                    break;
                if (flags & 1) {
                    const int n = static_cast<int>(m_bits.ub(5));
                    // A move gives the pen's absolute position in the shape, unlike edges, whose
                    // values are relative.
                    x = m_bits.sb(n);
                    y = m_bits.sb(n);
                }
                if (flags & 2)
                    fill0 = styleIndex(m_bits.ub(fillBits), m_fillBase, m_fills.size());
                if (flags & 4)
                    fill1 = styleIndex(m_bits.ub(fillBits), m_fillBase, m_fills.size());
                if (flags & 8)
                    line = styleIndex(m_bits.ub(lineBits), m_lineBase, m_lines.size());
                // New arrays make style numbers count from 1 again on a new base, so the current
                // selection is cleared and edges belong to no style until a later record selects
                // one. For DefineShape the bit is ignored.
                if ((flags & 16) && m_extendedCounts) {
                    readStyles();
                    fillBits = static_cast<int>(m_bits.ub(4));
                    lineBits = static_cast<int>(m_bits.ub(4));
                    fill0 = fill1 = line = 0;
                }
                continue;
            }
            // Both ends begin at the pen, so a horizontal or vertical line only has to move one
            // coordinate.
            Edge edge{x, y, 0, 0, x, y, false};
            if (m_bits.flag()) {
                // The stored width is two less than the real one: 0 to 15 means fields of 2 to 17
                // bits.
                const int n = static_cast<int>(m_bits.ub(4)) + 2;
                if (m_bits.flag()) {
                    edge.x1 += m_bits.sb(n);
                    edge.y1 += m_bits.sb(n);
                } else if (m_bits.flag()) {
                    edge.y1 += m_bits.sb(n);
                } else {
                    edge.x1 += m_bits.sb(n);
                }
            } else {
                const int n = static_cast<int>(m_bits.ub(4)) + 2;
                edge.curve = true;
                // The control point is relative to the pen and the end point to the control point.
                // From (100, 100), deltas (10, 0) and (0, 10) give control (110, 100) and end
                // (110, 110).
                edge.cx = x + m_bits.sb(n);
                edge.cy = y + m_bits.sb(n);
                edge.x1 = edge.cx + m_bits.sb(n);
                edge.y1 = edge.cy + m_bits.sb(n);
            }
            // The edge may hold zeros from a failed read, so it is dropped before it is stored;
            // edges read earlier are still built.
            if (!m_bits.ok())
                break;
            // Checked before the edge is counted, so exactly the budgeted number passes and the
            // next one fails. Edges without a style count as well.
            if (m_edgeBudget == 0)
                return false;
            --m_edgeBudget;
            x = edge.x1;
            y = edge.y1;
            // An edge can border two fills, one on each side. It is stored as drawn for fill1 and
            // turned round for fill0, so the edges around one fill run in the same direction and
            // can be joined end to start.
            if (fill1 > 0)
                m_fillEdges[fill1].push_back(edge);
            if (fill0 > 0)
                m_fillEdges[fill0].push_back(reversed(edge));
            if (line > 0)
                m_lineEdges[line].push_back(edge);
        }
        build(shape, windingRule);
        return true;
    }

private:
    // Swapping the ends and keeping the control point describes the same quadratic curve
    // backwards.
    static Edge reversed(const Edge &e) { return {e.x1, e.y1, e.cx, e.cy, e.x0, e.y0, e.curve}; }

    // Style numbers count from 1 within the latest style arrays; 0 is none.
    static int styleIndex(uint32_t number, std::size_t base, std::size_t total)
    {
        // Turns a number local to the latest arrays into a one-based number over all styles read
        // so far. With base 3 and total 5, number 2 becomes 5, while number 3 is out of range and
        // counts as no style.
        if (number == 0 || base + number > total)
            return 0;
        return static_cast<int>(base + number);
    }

    // A count byte of 255 announces a 16-bit count, except in DefineShape, where it simply means
    // 255.
    std::size_t count()
    {
        std::size_t n = m_bits.u8();
        if (n == 0xFF && m_extendedCounts)
            n = m_bits.u16();
        return n;
    }

    void readStyles()
    {
        // The base is taken before the new styles are appended, which leaves earlier numbers
        // pointing at the same entries. Both loops test ok(), so a large count over a short body
        // stops at the first failed style instead of filling the list.
        m_fillBase = m_fills.size();
        const std::size_t fills = count();
        for (std::size_t i = 0; i < fills && m_bits.ok(); ++i)
            m_fills.push_back(readFill());
        m_lineBase = m_lines.size();
        const std::size_t lines = count();
        for (std::size_t i = 0; i < lines && m_bits.ok(); ++i)
            m_lines.push_back(readLine());
    }

    // Each fill type has its own length, so fields that are not used are still read to reach the
    // next style. An unknown type has no known length: asking for one byte more than remain sets
    // the failure flag, which ends read's loop and leaves the edges gathered so far.
    SwfFill readFill()
    {
        SwfFill fill;
        const uint8_t type = m_bits.u8();
        if (type == 0x00) {
            fill.color = readColor(m_bits, m_alpha);
        } else if (type == 0x10 || type == 0x12 || type == 0x13) {
            readMatrix(m_bits);
            m_bits.align();
            // Only the low four bits hold the number of stops, so at most 15 are read.
            const int stops = static_cast<int>(m_bits.u8() & 0x0F);
            for (int i = 0; i < stops; ++i) {
                m_bits.u8(); // ratio
                const QColor color = readColor(m_bits, m_alpha);
                if (i == 0)
                    fill.color = color;
            }
            if (type == 0x13)
                m_bits.u16(); // focal point
        } else if (type >= 0x40 && type <= 0x43) {
            // The low two bits pick the variant: 0x40 repeats and smooths, 0x41 clips and smooths,
            // 0x42 repeats unsmoothed, 0x43 clips unsmoothed. The id is not checked against the
            // movie's bitmaps here.
            fill.kind = SwfFill::Kind::Bitmap;
            fill.bitmapId = m_bits.u16();
            fill.bitmapMatrix = readMatrix(m_bits);
            fill.clipped = type == 0x41 || type == 0x43;
            fill.smoothed = type == 0x40 || type == 0x41;
        } else {
            // An unknown fill type leaves the rest of the shape unreadable.
            m_bits.bytes(m_bits.remaining() + 1);
        }
        return fill;
    }

    SwfLine readLine()
    {
        SwfLine line;
        line.width = m_bits.u16();
        if (!m_lineStyle2) {
            line.color = readColor(m_bits, m_alpha);
            return line;
        }
        // The flag fields add up to 2 + 2 + 1 + 11 = 16 bits, so the byte fields behind them start
        // on a boundary without losing data.
        m_bits.ub(2); // start cap
        const uint32_t join = m_bits.ub(2);
        const bool hasFill = m_bits.flag();
        m_bits.ub(11); // scaling, hinting, reserved, no-close and end cap
        if (join == 2)
            m_bits.u16(); // miter limit
        if (hasFill) {
            const SwfFill fill = readFill();
            // A gradient arrives here as Solid with its first colour. A bitmap fill has no single
            // colour to stroke with, so the line turns black.
            line.color = fill.kind == SwfFill::Kind::Solid ? fill.color : QColor(Qt::black);
        } else {
            line.color = readColor(m_bits, true);
        }
        return line;
    }

    static QPointF point(int64_t x, int64_t y) { return QPointF(double(x), double(y)); }

    // Appends only the far end of the edge; the path must already stand at the edge's start.
    static void add(QPainterPath &path, const Edge &e)
    {
        if (e.curve)
            path.quadTo(point(e.cx, e.cy), point(e.x1, e.y1));
        else
            path.lineTo(point(e.x1, e.y1));
    }

    // Joins a fill style's edges end to start into closed outlines.
    static QPainterPath outline(const std::vector<Edge> &edges, bool windingRule)
    {
        // Each point's edges as a stack; an edge used already is dropped when met, so every edge
        // is looked at a bounded number of times.
        std::map<std::pair<int64_t, int64_t>, std::vector<std::size_t>> starts;
        // Filling from the last edge down leaves the lowest index on top of each stack, so where
        // several edges leave one point the one drawn first is followed first.
        for (std::size_t i = edges.size(); i-- > 0;)
            starts[{edges[i].x0, edges[i].y0}].push_back(i);
        std::vector<bool> used(edges.size(), false);
        QPainterPath path;
        path.setFillRule(windingRule ? Qt::WindingFill : Qt::OddEvenFill);
        for (std::size_t first = 0; first < edges.size(); ++first) {
            if (used[first])
                continue;
            // Each edge still unused starts a new outline, so separate contours and holes of one
            // fill all land in the same path, where the fill rule decides what is inside.
            path.moveTo(point(edges[first].x0, edges[first].y0));
            std::size_t current = first;
            while (true) {
                // Marked here because the first edge of an outline was not taken from its stack;
                // its entry is still there and is thrown away when the point is met again.
                used[current] = true;
                add(path, edges[current]);
                // The chain does not stop on reaching its start; it goes on while an unused edge
                // leaves the current point. For a square drawn as edges 0 to 3, edge 3 ends where
                // edge 0 began, edge 0 is used, the stack empties and the outline ends.
                const auto found = starts.find({edges[current].x1, edges[current].y1});
                if (found == starts.end())
                    break;
                std::vector<std::size_t> &stack = found->second;
                while (!stack.empty() && used[stack.back()])
                    stack.pop_back();
                if (stack.empty())
                    break;
                current = stack.back();
                stack.pop_back();
            }
            // If the edges left a gap, this closes it with a straight line back to the start of
            // the outline.
            path.closeSubpath();
        }
        return path;
    }

    // An outline of four straight, axis-parallel edges around one rectangle.
    static std::optional<QRectF> rectangleOf(const std::vector<Edge> &edges)
    {
        if (edges.size() != 4)
            return std::nullopt;
        int64_t minX = edges[0].x0, maxX = minX, minY = edges[0].y0, maxY = minY;
        for (const Edge &e : edges) {
            // Curves, slanted lines and edges of no length each rule out the rectangle.
            if (e.curve || (e.x0 != e.x1 && e.y0 != e.y1) || (e.x0 == e.x1 && e.y0 == e.y1))
                return std::nullopt;
            minX = std::min({minX, e.x0, e.x1});
            maxX = std::max({maxX, e.x0, e.x1});
            minY = std::min({minY, e.y0, e.y1});
            maxY = std::max({maxY, e.y0, e.y1});
        }
        // Every edge has to start at a corner of the bounding box, so a start part-way along a
        // side is rejected.
        for (const Edge &e : edges)
            if ((e.x0 != minX && e.x0 != maxX) || (e.y0 != minY && e.y0 != maxY))
                return std::nullopt;
        // Four edges along one straight line pass the tests above but enclose nothing.
        if (minX == maxX || minY == maxY)
            return std::nullopt;
        return QRectF(point(minX, minY), point(maxX, maxY));
    }

    // The maps are walked in ascending style number, which fixes the order of the fills and lines
    // in the shape; a style without edges leaves no entry. Numbers are one-based, with 0 filtered
    // out in read, hence the minus one when the style is looked up.
    void build(SwfShape &shape, bool windingRule)
    {
        for (const auto &[index, edges] : m_fillEdges) {
            SwfShape::Filled filled;
            filled.fill = m_fills[static_cast<std::size_t>(index) - 1];
            filled.path = outline(edges, windingRule);
            filled.rect = rectangleOf(edges);
            shape.fills.push_back(std::move(filled));
        }
        for (const auto &[index, edges] : m_lineEdges) {
            SwfShape::Stroked stroked;
            stroked.line = m_lines[static_cast<std::size_t>(index) - 1];
            for (std::size_t i = 0; i < edges.size(); ++i) {
                // Lines keep their drawing order and are not closed. A new subpath starts only
                // where an edge does not begin at the end of the one before it.
                if (i == 0 || edges[i].x0 != edges[i - 1].x1 || edges[i].y0 != edges[i - 1].y1)
                    stroked.path.moveTo(point(edges[i].x0, edges[i].y0));
                add(stroked.path, edges[i]);
            }
            shape.lines.push_back(std::move(stroked));
        }
    }

    SwfBits &m_bits;
    // A reference to the reader's running total, so all shapes of a movie draw on the same budget.
    std::size_t &m_edgeBudget;
    const bool m_alpha;
    const bool m_extendedCounts;
    const bool m_lineStyle2;
    std::vector<SwfFill> m_fills;
    std::vector<SwfLine> m_lines;
    // How many styles came before the latest arrays; styleIndex adds these to the numbers in the
    // edge records.
    std::size_t m_fillBase = 0;
    std::size_t m_lineBase = 0;
    std::map<int, std::vector<Edge>> m_fillEdges; // by style number, in drawing order
    std::map<int, std::vector<Edge>> m_lineEdges;
};

// Placements

std::optional<SwfPlacement> readPlace(SwfBits &bits, uint16_t tag)
{
    // Answers none when the body is too short. In the oldest form character, depth and matrix are
    // all required and there are no flags; in the later two, flag bits say which fields exist, and
    // these must be read in this fixed order even when the value is dropped.
    SwfPlacement place;
    if (tag == Tag::PlaceObject) {
        place.character = bits.u16();
        place.depth = bits.u16();
        place.matrix = readMatrix(bits);
        return bits.ok() ? std::optional(place) : std::nullopt;
    }
    const uint8_t flags = bits.u8();
    // The second flag byte exists only in PlaceObject3 and comes before the depth.
    const uint8_t flags2 = tag == Tag::PlaceObject3 ? bits.u8() : 0;
    place.depth = bits.u16();
    place.move = flags & 0x01;
    const bool hasCharacter = flags & 0x02;
    if (tag == Tag::PlaceObject3 && ((flags2 & 0x08) || ((flags2 & 0x10) && hasCharacter)))
        bits.string(); // class name
    if (hasCharacter)
        place.character = bits.u16();
    if (flags & 0x04)
        place.matrix = readMatrix(bits);
    if (flags & 0x08)
        skipColorTransform(bits);
    if (flags & 0x10)
        bits.u16(); // ratio
    if (flags & 0x20)
        bits.string(); // name
    if (flags & 0x40) {
        // The depth up to which the mask reaches is dropped; only the fact that this is a mask is
        // kept.
        bits.u16();
        place.clipLayer = true;
    }
    // Filters, blend mode, caching and clip actions follow; none of them is drawn or run.
    if (!bits.ok())
        return std::nullopt;
    return place;
}

} // namespace

// Output goes through a small chunk and is counted before it is appended, so the result never
// grows beyond maxBytes however far the input would expand.
std::optional<std::string> inflateZlib(std::string_view data, std::size_t maxBytes)
{
    z_stream stream;
    // Zeroed allocator fields tell zlib to use its default memory functions.
    std::memset(&stream, 0, sizeof stream);
    if (inflateInit(&stream) != Z_OK)
        return std::nullopt;
    std::string out;
    char chunk[16384];
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    int status = Z_OK;
    std::size_t inputLeft = data.size();
    while (status != Z_STREAM_END) {
        if (stream.avail_in == 0) {
            // zlib counts input in an unsigned int, so larger input is fed in portions of at most
            // 1 GiB. inflate advances next_in by itself, which is why only the count is refilled.
            const auto take = static_cast<uInt>(std::min<std::size_t>(inputLeft, 1u << 30));
            // Input that runs out before the end of the stream leaves the status at Z_OK, which
            // the check after the loop turns into none.
            if (take == 0)
                break;
            stream.avail_in = take;
            inputLeft -= take;
        }
        stream.next_out = reinterpret_cast<Bytef *>(chunk);
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            break;
        const std::size_t produced = sizeof chunk - stream.avail_out;
        // Output of exactly maxBytes is accepted; one byte more gives none.
        if (out.size() + produced > maxBytes) {
            inflateEnd(&stream);
            return std::nullopt;
        }
        out.append(chunk, produced);
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END)
        return std::nullopt;
    return out;
}

SwfReadResult readSwfMovie(std::string_view bytes, const SwfLimits &limits)
{
    const auto refused = [](SwfError error) { return SwfReadResult{std::nullopt, error}; };
    // Too short for the header: with a known signature it counts as a cut-off movie, otherwise as
    // not a movie at all.
    if (bytes.size() < 8)
        return refused(bytes.size() >= 3
                               && (bytes.substr(0, 3) == "FWS" || bytes.substr(0, 3) == "CWS")
                           ? SwfError::Truncated
                           : SwfError::NotSwf);
    const std::string_view signature = bytes.substr(0, 3);
    if (signature != "FWS" && signature != "CWS")
        return refused(SwfError::NotSwf);

    SwfMovie movie;
    movie.version = static_cast<uint8_t>(bytes[3]);
    movie.compressed = signature == "CWS";
    SwfBits header(bytes.substr(4, 4));
    const uint32_t declaredLength = header.u32();
    // Tested before inflating, so a movie that declares too large a size costs no decompression.
    // The length includes the eight header bytes, and the lower bound below keeps the subtraction
    // of 8 from wrapping round.
    if (declaredLength > limits.maxMovieBytes)
        return refused(SwfError::TooLarge);
    if (declaredLength < 8)
        return refused(SwfError::Truncated);

    // The movie after its eight-byte header: as stored, or inflated up to its declared length.
    std::string inflated;
    // A view into either the input or the inflated string, which is therefore declared outside the
    // branch: the tag bodies and the JPEG tables point into it until the end.
    std::string_view body;
    if (movie.compressed) {
        // Output longer than declared fails here as bad compression; shorter output is accepted,
        // and the tag loop finds out whether it ends inside a tag.
        std::optional<std::string> data = inflateZlib(bytes.substr(8), declaredLength - 8);
        if (!data)
            return refused(SwfError::BadCompression);
        inflated = std::move(*data);
        body = inflated;
    } else {
        // Bytes past the declared length are ignored. Both lengths are at least 8 by now, so the
        // subtraction cannot wrap.
        body = bytes.substr(8, std::min<std::size_t>(bytes.size(), declaredLength) - 8);
    }

    SwfBits bits(body);
    movie.stage = readRect(bits);
    bits.u16(); // frame rate: the player runs on its owner's clock
    movie.declaredFrames = bits.u16();
    if (!bits.ok())
        return refused(SwfError::Truncated);
    if (movie.stage.width() <= 0 || movie.stage.height() <= 0 || movie.stage.width() > MaxStageTwips
        || movie.stage.height() > MaxStageTwips || std::abs(movie.stage.x()) > MaxStageTwips
        || std::abs(movie.stage.y()) > MaxStageTwips)
        return refused(SwfError::BadStage);

    std::size_t tags = 0;
    // Lives outside the tag loop because ShapeReader counts it down across all shapes.
    std::size_t edgeBudget = limits.maxEdges;
    std::string_view jpegTables;
    std::vector<SwfPlacement> current;
    // Shapes and bitmaps share one range of ids. The first definition of an id stands, and later
    // ones are skipped.
    const auto defined = [&movie](uint16_t id) {
        return movie.shapes.count(id) != 0 || movie.bitmaps.count(id) != 0;
    };
    // A bitmap is kept undecoded; only its header is read here, for its size and caps.
    const auto keepBitmap = [&](uint16_t id, SwfBitmap bitmap) {
        // A refused bitmap leaves its id undefined, so a later tag may still define it.
        const std::optional<QSize> size = swfBitmapSize(bitmap, limits);
        if (!size) {
            ++movie.undefinedBitmaps;
            return;
        }
        bitmap.size = *size;
        movie.bitmaps[id] = std::make_shared<const SwfBitmap>(std::move(bitmap));
    };

    // The loop also ends at the end of the body, so a movie without an End tag is accepted.
    while (!bits.atEnd()) {
        if (++tags > limits.maxTags)
            return refused(SwfError::TooManyTags);
        // The header word packs the code above a six-bit length: 138 is code 2 with 10 bytes, as 2
        // * 64 + 10 = 138. A length of 63 means that the real one follows in 32 bits.
        const uint16_t head = bits.u16();
        const uint16_t code = head >> 6;
        std::size_t size = head & 0x3F;
        if (size == 0x3F)
            size = bits.u32();
        // Taking the whole body at once moves to the next tag no matter how much of this one is
        // parsed. A length beyond the end fails here, and the movie is refused.
        const std::string_view tagBody = bits.bytes(size);
        if (!bits.ok())
            return refused(SwfError::Truncated);
        if (code == Tag::End)
            break;
        SwfBits tag(tagBody);
        switch (code) {
        case Tag::ShowFrame:
            movie.frames.push_back(std::move(current));
            // A moved-from vector is valid but its content is unspecified, so it is cleared before
            // the next frame uses it.
            current.clear();
            break;
        case Tag::SetBackgroundColor:
            if (tagBody.size() >= 3)
                movie.background = readColor(tag, false);
            break;
        case Tag::JpegTables:
            // Only a view is kept; DefineBits tags that follow copy it, and a later table tag
            // replaces it for those after that.
            jpegTables = tagBody;
            break;
        case Tag::DefineShape:
        case Tag::DefineShape2:
        case Tag::DefineShape3:
        case Tag::DefineShape4: {
            const uint16_t id = tag.u16();
            SwfShape shape;
            shape.bounds = readRect(tag);
            bool winding = false;
            if (code == Tag::DefineShape4) {
                readRect(tag); // edge bounds
                // Only DefineShape4 carries the bit that chooses the winding rule; other shapes
                // fill by the odd-even rule.
                winding = tag.u8() & 0x04;
            }
            // Leaves the switch, not the loop: a cut-off or repeated shape is skipped and the
            // movie goes on.
            if (!tag.ok() || defined(id))
                break;
            if (movie.shapes.size() + movie.bitmaps.size() >= limits.maxCharacters)
                return refused(SwfError::TooManyCharacters);
            if (!ShapeReader(tag, code, edgeBudget).read(shape, winding))
                return refused(SwfError::TooManyEdges);
            movie.shapes[id] = std::move(shape);
            break;
        }
        case Tag::DefineBits:
        case Tag::DefineBitsJpeg2:
        case Tag::DefineBitsJpeg3:
        case Tag::DefineBitsLossless:
        case Tag::DefineBitsLossless2: {
            const uint16_t id = tag.u16();
            if (!tag.ok() || defined(id))
                break;
            if (movie.shapes.size() + movie.bitmaps.size() >= limits.maxCharacters)
                return refused(SwfError::TooManyCharacters);
            SwfBitmap bitmap;
            if (code == Tag::DefineBits) {
                bitmap.kind = SwfBitmap::Kind::Jpeg;
                // Copied because the body may live in a local string that is gone once this
                // function returns, while bitmaps are decoded later.
                bitmap.tables = std::string(jpegTables);
                bitmap.data = std::string(tag.rest());
            } else if (code == Tag::DefineBitsJpeg2) {
                bitmap.kind = SwfBitmap::Kind::JpegOrPng;
                bitmap.data = std::string(tag.rest());
            } else if (code == Tag::DefineBitsJpeg3) {
                bitmap.kind = SwfBitmap::Kind::JpegAlpha;
                // This offset is also the length of the image data, and what follows is the alpha
                // plane. An offset beyond the body fails the read, and the bitmap is counted as
                // undefined.
                const uint32_t alphaOffset = tag.u32();
                bitmap.data = std::string(tag.bytes(alphaOffset));
                bitmap.alpha = std::string(tag.rest());
                if (!tag.ok()) {
                    ++movie.undefinedBitmaps;
                    break;
                }
            } else {
                bitmap.kind = code == Tag::DefineBitsLossless2 ? SwfBitmap::Kind::Lossless2
                                                               : SwfBitmap::Kind::Lossless;
                bitmap.data = std::string(tag.rest());
            }
            keepBitmap(id, std::move(bitmap));
            break;
        }
        case Tag::PlaceObject:
        case Tag::PlaceObject2:
        case Tag::PlaceObject3: {
            std::optional<SwfPlacement> place = readPlace(tag, code);
            // Only shapes are drawn: a placement of anything else, or of a character not defined
            // before it, changes nothing.
            if (!place || (place->character && movie.shapes.count(*place->character) == 0))
                break;
            // A placement that names no character gets this far too, and whatever else it carries
            // for the depth is kept.
            current.push_back(*place);
            break;
        }
        case Tag::RemoveObject:
        case Tag::RemoveObject2: {
            // The older form stores a character id before the depth and has to step over it; the
            // newer one starts with the depth.
            if (code == Tag::RemoveObject)
                tag.u16(); // character
            SwfPlacement remove;
            remove.kind = SwfPlacement::Kind::Remove;
            remove.depth = tag.u16();
            if (tag.ok())
                current.push_back(remove);
            break;
        }
        default:
            ++movie.skippedTags;
            break;
        }
    }
    // A movie without ShowFrame shows what it places; otherwise what follows the last ShowFrame
    // is never shown.
    if (movie.frames.empty())
        movie.frames.push_back(std::move(current));
    return SwfReadResult{std::move(movie), SwfError::None};
}

} // namespace quellum
