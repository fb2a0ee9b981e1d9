#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QSize>
#include <QTransform>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quellum {

// What the reader takes from a movie: its stage, background, the shapes and bitmaps it defines
// (bitmaps as their encoded data, decoded only when drawn) and, for each frame, the changes to the display list. Coordinates are twips
// (20 a point). Nothing in a movie is run: script, sounds, fonts, sprites and every other tag are
// skipped.

// Caps on what one movie may make the reader and player do. A movie over a cap is refused whole,
// except a bitmap over its cap, which is left undefined (shapes filled with it draw nothing). The
// total cap bounds the decoded bitmaps one open page holds: a bitmap that would pass it is never
// decoded, and the rest of the page still draws.
struct SwfLimits
{
    std::size_t maxMovieBytes = 64u << 20;        // the movie, decompressed
    std::size_t maxTags = 200000;                 // tags of the movie
    std::size_t maxCharacters = 20000;            // shapes and bitmaps
    std::size_t maxEdges = 1000000;               // edges of all shapes
    int maxBitmapSide = 16384;                    // pixels a side
    std::size_t maxBitmapBytes = 64u << 20;       // one decoded bitmap (4 bytes a pixel)
    std::size_t maxTotalBitmapBytes = 128u << 20; // every decoded bitmap of the open page
};

struct SwfFill
{
    enum class Kind {
        Solid,
        Bitmap
    };
    Kind kind = Kind::Solid;
    QColor color;            // Solid; gradients draw as their first colour
    uint16_t bitmapId = 0;   // Bitmap
    QTransform bitmapMatrix; // bitmap pixels to shape twips
    bool clipped = true;     // false: the bitmap repeats
    bool smoothed = true;
};

struct SwfLine
{
    double width = 0; // twips
    QColor color;
};

// One bitmap as the movie stores it, kept undecoded: its tag's data (with the movie's JPEGTables
// for DefineBits) and its size, read from the data's header. Decoding is left to decodeSwfBitmap.
struct SwfBitmap
{
    enum class Kind {
        Jpeg,      // DefineBits: JPEG over the movie's tables
        JpegOrPng, // DefineBitsJPEG2: JPEG, PNG or GIF
        JpegAlpha, // DefineBitsJPEG3: a picture and its zlib alpha plane
        Lossless,  // DefineBitsLossless
        Lossless2  // DefineBitsLossless2
    };
    Kind kind = Kind::Lossless;
    std::string tables;
    std::string data;
    std::string alpha;
    QSize size;

    // What the bitmap takes once decoded: four bytes a pixel.
    std::size_t decodedBytes() const
    {
        return static_cast<std::size_t>(size.width()) * static_cast<std::size_t>(size.height()) * 4;
    }
};

// One shape, its edges gathered into one closed outline per fill style and one open path per
// line style.
struct SwfShape
{
    QRectF bounds;
    struct Filled
    {
        SwfFill fill;
        QPainterPath path;
        // The outline is one axis-aligned rectangle (bitmap pages are): drawn without a clip.
        std::optional<QRectF> rect;
    };
    struct Stroked
    {
        SwfLine line;
        QPainterPath path;
    };
    std::vector<Filled> fills;
    std::vector<Stroked> lines;
};

// A change to the display list at a depth.
struct SwfPlacement
{
    enum class Kind {
        Place,
        Remove
    };
    Kind kind = Kind::Place;
    uint16_t depth = 0;
    bool move = false;                 // modifies what the depth holds
    std::optional<uint16_t> character; // a new character at the depth
    std::optional<QTransform> matrix;
    bool clipLayer = false; // a mask: not drawn
};

struct SwfMovie
{
    int version = 0;
    bool compressed = false;
    QRectF stage; // twips
    QColor background = Qt::white;
    uint16_t declaredFrames = 0; // the header's count; the movie's frames are its ShowFrame tags
    std::map<uint16_t, SwfShape> shapes;
    std::map<uint16_t, std::shared_ptr<const SwfBitmap>> bitmaps; // shared with decoding threads
    std::vector<std::vector<SwfPlacement>> frames;                // at least one
    std::size_t skippedTags = 0;                                  // tags the reader does not handle
    std::size_t undefinedBitmaps = 0; // bitmaps left undefined: unreadable headers or over a cap

    int frameCount() const { return static_cast<int>(frames.size()); }
};

// Why a movie was refused.
enum class SwfError {
    None,
    NotSwf,    // neither "FWS" nor "CWS"
    Truncated, // the header, a tag or the compressed data ends early
    TooLarge,  // over the decompressed size cap
    TooManyTags,
    TooManyCharacters,
    TooManyEdges,
    BadStage,      // an empty, inverted or oversized stage rectangle
    BadCompression // corrupt zlib data
};

struct SwfReadResult
{
    std::optional<SwfMovie> movie;
    SwfError error = SwfError::None;
};

// Reads a whole movie from bytes that may come from anyone.
SwfReadResult readSwfMovie(std::string_view bytes, const SwfLimits &limits = {});

// Inflates zlib data, giving up beyond maxBytes of output; none for corrupt or oversized data.
std::optional<std::string> inflateZlib(std::string_view data, std::size_t maxBytes);

} // namespace quellum
