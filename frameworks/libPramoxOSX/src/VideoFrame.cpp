/*
 * Turns raw camera and screen bytes into packed 4:2:2 pictures, and paints a synthetic picture in
 * the same layout. Both converters check the size, then the layout and byte count, and only then
 * allocate the picture and let libyuv fill it, so a refused frame costs a log line and a null
 * result. Text becomes a coverage mask first, drawn by Qt or from the built-in block letters, and
 * the painter blends that mask into a band. A pattern renders its label once, when built, while
 * each painted frame is a new picture.
 */
#include "frameworks/libPramoxOSX/src/VideoFrame.h"

#include "frameworks/libPramoxOSX/src/Log.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QThread>

#include <algorithm>
#include <cstring>

#include <libyuv/convert_argb.h>
#include <libyuv/convert_from.h>
#include <libyuv/convert_from_argb.h>

namespace pramox {

// The sides must be positive, because a negative one would turn into a huge size_t. The resize
// leaves the bytes unset, so the caller has to write every row before sharing the picture.
std::shared_ptr<Picture> Picture::make(int32_t width, int32_t height)
{
    auto picture = std::make_shared<Picture>();
    picture->width = width;
    picture->height = height;
    picture->bytes.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 2);
    return picture;
}

const char *pictureSizeFault(int64_t width, int64_t height, int64_t maxPixels)
{
    if (width <= 0 || height <= 0)
        return "no picture";
    // The side limits come first, so the product is formed only from sides of at most 4096 and
    // cannot overflow.
    if (width > frameLimits::MaxSide || height > frameLimits::MaxSide || width * height > maxPixels)
        return "too large";
    if (width % 2 != 0)
        return "odd width";
    return nullptr;
}

int64_t i420Length(int64_t width, int64_t height)
{
    // Rounding up gives an odd row count its last chroma row: 4 by 3 takes 12 luma bytes plus two
    // planes of 2 by 2, 20 in all.
    return width * height + 2 * ((width + 1) / 2) * ((height + 1) / 2);
}

PicturePtr pictureFromCamera(const VideoDisPlayParam &param,
                             const uint8_t *data,
                             int64_t length,
                             bool applyMirrorFlip)
{
    const int64_t w = param.m_width;
    const int64_t h = param.m_height;
    if (const char *fault = pictureSizeFault(w, h, frameLimits::MaxCameraPixels)) {
        logFormat("camera frame %lldx%lld dropped: %s",
                  static_cast<long long>(w),
                  static_cast<long long>(h),
                  fault);
        return nullptr;
    }
    // Row gaps are refused because the plane offsets and strides below assume rows exactly as wide
    // as the picture.
    if (param.m_format != FrameFormat::PlanarYuv420
        || (param.m_bytesPerRow != 0 && param.m_bytesPerRow != w)) {
        logFormat("camera frame dropped: format %d, %d bytes per row",
                  param.m_format,
                  param.m_bytesPerRow);
        return nullptr;
    }
    if (!data || length != i420Length(w, h)) {
        logFormat("camera frame %lldx%lld dropped: %lld bytes, %lld expected",
                  static_cast<long long>(w),
                  static_cast<long long>(h),
                  static_cast<long long>(length),
                  static_cast<long long>(i420Length(w, h)));
        return nullptr;
    }
    const auto width = static_cast<int32_t>(w);
    const auto height = static_cast<int32_t>(h);
    const int32_t chromaWidth = (width + 1) / 2;
    const uint8_t *y = data;
    // At 640 by 480, Cb starts at byte 307200 and Cr 320 × 240 = 76800 bytes later, at 384000.
    const uint8_t *u = y + w * h;
    const uint8_t *v = u + chromaWidth * ((height + 1) / 2);
    auto picture = Picture::make(width, height);
    const bool flip = applyMirrorFlip && param.m_flip != 0;
    // A negative height makes libyuv turn the picture upside down while converting, so a flip
    // needs no second pass.
    libyuv::I420ToYUY2(y,
                       width,
                       u,
                       chromaWidth,
                       v,
                       chromaWidth,
                       picture->bytes.data(),
                       width * 2,
                       width,
                       flip ? -height : height);
    // Mirroring works in place, so it has to happen before the picture is handed out as const.
    if (applyMirrorFlip && param.m_mirror != 0)
        mirrorPacked(*picture);
    return picture;
}

PicturePtr pictureFromScreen(const uint8_t *data, int64_t length, int64_t width, int64_t height)
{
    if (const char *fault = pictureSizeFault(width, height, frameLimits::MaxSharePixels)) {
        logFormat("share frame %lldx%lld dropped: %s",
                  static_cast<long long>(width),
                  static_cast<long long>(height),
                  fault);
        return nullptr;
    }
    if (!data || length != width * height * 3) {
        logFormat("share frame %lldx%lld dropped: %lld bytes, %lld expected",
                  static_cast<long long>(width),
                  static_cast<long long>(height),
                  static_cast<long long>(length),
                  static_cast<long long>(width * height * 3));
        return nullptr;
    }
    const auto w = static_cast<int32_t>(width);
    const auto h = static_cast<int32_t>(height);
    auto picture = Picture::make(w, h);
    // A strip of rows at a time through a small ARGB buffer that stays in the cache; the packed
    // picture is written once.
    constexpr int32_t Strip = 16;
    // Each thread keeps its own strip buffer between calls, so frames of the same size need no new
    // allocation.
    thread_local std::vector<uint8_t> argb;
    argb.resize(static_cast<size_t>(w) * 4 * Strip);
    // With 20 rows, the first round converts input rows 19 down to 4, and the second, with rows
    // cut to 4, converts 3 down to 0.
    for (int32_t top = 0; top < h; top += Strip) {
        const int32_t rows = std::min(Strip, h - top);
        // Output rows top … top + rows - 1 are input rows h - 1 - top … h - top - rows, which a
        // negative height reads upwards.
        const uint8_t *source = data + static_cast<size_t>(h - 1 - top) * w * 3;
        // The negative stride steps back one input row at a time. RGB24 in libyuv is blue, green,
        // red in memory, the order the sharer's bytes have.
        libyuv::RGB24ToARGB(source, -w * 3, argb.data(), w * 4, w, rows);
        libyuv::ARGBToYUY2(argb.data(),
                           w * 4,
                           picture->bytes.data() + static_cast<size_t>(top) * w * 2,
                           w * 2,
                           w,
                           rows);
    }
    return picture;
}

void mirrorPacked(Picture &picture)
{
    const int32_t pairs = picture.width / 2;
    for (int32_t row = 0; row < picture.height; ++row) {
        uint8_t *line = picture.bytes.data() + static_cast<size_t>(row) * picture.width * 2;
        // The loop includes i == j because the middle pair of an odd count still needs its two
        // lumas swapped. Both pointers then name the same four bytes, and the last writes, from
        // the saved values, leave the right result.
        for (int32_t i = 0, j = pairs - 1; i <= j; ++i, --j) {
            uint8_t *a = line + i * 4;
            uint8_t *b = line + j * 4;
            // Pair order turns round, and so do the two lumas inside a pair.
            const uint8_t a0 = a[0], a1 = a[1], a2 = a[2], a3 = a[3];
            a[0] = b[2];
            a[1] = b[1];
            a[2] = b[0];
            a[3] = b[3];
            b[0] = a2;
            b[1] = a1;
            b[2] = a0;
            b[3] = a3;
        }
    }
}

namespace {

// Block letters three cells wide and five tall, a row of three cells after another.
const char *blockGlyph(char32_t c)
{
    if (c >= 'a' && c <= 'z')
        c = c - 'a' + 'A';
    // A '1' is a filled cell: "010110010010111" reads as rows 010, 110, 010, 010, 111, the figure
    // one. Both tables are indexed by distance from their first character, so their order must
    // stay.
    static const char *digits[] = {"111101101101111",
                                   "010110010010111",
                                   "111001111100111",
                                   "111001111001111",
                                   "101101111001001",
                                   "111100111001111",
                                   "111100111101111",
                                   "111001001001001",
                                   "111101111101111",
                                   "111101111001111"};
    static const char *letters[]
        = {"010101111101101", "110101110101110", "011100100100011", "110101101101110",
           "111100110100111", "111100110100100", "011100101101011", "101101111101101",
           "111010010010111", "001001001101010", "101101110101101", "100100100100111",
           "101111111101101", "110101101101101", "010101101101010", "110101110100100",
           "010101101110011", "110101110101101", "011100010001110", "111010010010010",
           "101101101101111", "101101101101010", "101101111111101", "101101010101101",
           "101101010010010", "111001010100111"};
    if (c >= '0' && c <= '9')
        return digits[c - '0'];
    if (c >= 'A' && c <= 'Z')
        return letters[c - 'A'];
    switch (c) {
    case ' ':
        return "000000000000000";
    case ':':
        return "000010000010000";
    case '/':
        return "001001010100100";
    case '-':
        return "000000111000000";
    case '.':
        return "000000000000010";
    default:
        return "111111111111111";
    }
}

// Code points of UTF-8 text; a broken sequence counts as one character.
std::u32string codePoints(const std::string &text)
{
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<uint8_t>(text[i]);
        const size_t length = lead < 0x80    ? 1
                              : lead >= 0xF0 ? 4
                              : lead >= 0xE0 ? 3
                              : lead >= 0xC0 ? 2
                                             : 1;
        // Nothing beyond ASCII has a block letter, so its value is not decoded: "é", two bytes,
        // becomes one 0xFFFD and later one solid block.
        out.push_back(length == 1 ? lead : 0xFFFD);
        // The cap makes a sequence cut short by the end of the text stop exactly there.
        i += std::min(length, text.size() - i);
    }
    return out;
}

constexpr uint8_t Black = 16;
constexpr uint8_t White = 235;
constexpr uint8_t Neutral = 128;

// Colour bars: white, yellow, cyan, green, magenta, red, blue, black as Y, Cb, Cr.
constexpr uint8_t Bars[8][3] = {{235, 128, 128},
                                {210, 16, 146},
                                {170, 166, 16},
                                {145, 54, 34},
                                {106, 202, 222},
                                {81, 90, 240},
                                {41, 240, 110},
                                {16, 128, 128}};

} // namespace

// Each character takes four cells across, three for the letter and one as the gap. A height of 72
// gives cells of 12, letters 60 tall and 6 free rows above and below. Empty text gives a mask of
// width 0.
TextMask renderBlockText(const std::string &text, int32_t height)
{
    TextMask mask;
    const int32_t cell = std::max(1, height / 6);
    const std::u32string chars = codePoints(text);
    mask.height = std::max(1, height);
    mask.width = static_cast<int32_t>(chars.size()) * 4 * cell;
    mask.coverage.assign(static_cast<size_t>(mask.width) * mask.height, 0);
    const int32_t top = (mask.height - 5 * cell) / 2;
    for (size_t n = 0; n < chars.size(); ++n) {
        const char *glyph = blockGlyph(chars[n]);
        for (int32_t r = 0; r < 5; ++r) {
            for (int32_t c = 0; c < 3; ++c) {
                if (glyph[r * 3 + c] != '1')
                    continue;
                for (int32_t dy = 0; dy < cell; ++dy) {
                    const int32_t y = top + r * cell + dy;
                    // In a mask of fewer than five rows the letter is taller than the mask, and
                    // its outer rows are left out.
                    if (y < 0 || y >= mask.height)
                        continue;
                    const int32_t x = static_cast<int32_t>(n) * 4 * cell + c * cell;
                    std::memset(&mask.coverage[static_cast<size_t>(y) * mask.width + x],
                                255,
                                static_cast<size_t>(cell));
                }
            }
        }
    }
    return mask;
}

TextMask renderText(const std::string &text, int32_t height)
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    // The cast also gives null for an application without a GUI. Drawing with Qt's fonts is kept
    // to the application's own thread; other threads get block letters.
    if (!app || QThread::currentThread() != app->thread() || text.empty())
        return renderBlockText(text, height);
    QFont font;
    font.setPixelSize(std::max(8, height * 3 / 4));
    const QString string = QString::fromStdString(text);
    const QFontMetrics metrics(font);
    const int width = std::min<int>(metrics.horizontalAdvance(string) + 2,
                                    static_cast<int>(frameLimits::MaxSide));
    QImage image(std::max(1, width), std::max(1, height), QImage::Format_Grayscale8);
    // A new QImage holds undefined pixels, and those the text leaves untouched must read as
    // transparent.
    image.fill(0);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(image.rect(), Qt::AlignLeft | Qt::AlignVCenter, string);
    }
    TextMask mask;
    mask.width = image.width();
    mask.height = image.height();
    mask.coverage.resize(static_cast<size_t>(mask.width) * mask.height);
    // Copied row by row because QImage pads its rows to four bytes: a width of 101 takes 104 bytes
    // there but 101 in the mask.
    for (int y = 0; y < mask.height; ++y)
        std::memcpy(&mask.coverage[static_cast<size_t>(y) * mask.width],
                    image.constScanLine(y),
                    static_cast<size_t>(mask.width));
    return mask;
}

// The label is rendered only here, so the thread that builds the pattern decides between the
// machine's fonts and block letters, whichever thread paints later.
TestPattern::TestPattern(int32_t width, int32_t height, const std::string &label)
    : m_width(width)
    , m_height(height)
    , m_label(renderText(label, std::max(8, height / 10)))
{}

PicturePtr TestPattern::paint(uint64_t frame, const std::string &bottomLine) const
{
    auto picture = Picture::make(m_width, m_height);
    const int32_t pairs = m_width / 2;
    const int32_t barWidth = std::max(1, pairs / 8);
    // At 640 pixels there are 320 pairs and each bar is 40 pairs wide. The shift grows by 2 pairs,
    // 4 pixels, a frame and is back at 0 at frame 160.
    const auto shift = static_cast<int32_t>(frame * 2 % static_cast<uint64_t>(std::max(1, pairs)));
    // One row of bars, then copies of it.
    uint8_t *first = picture->bytes.data();
    for (int32_t p = 0; p < pairs; ++p) {
        // The remainder by eight keeps the index in the table when the shift, or a width that
        // eight does not divide, carries it past the last bar.
        const uint8_t *bar = Bars[((p + shift) / barWidth) % 8];
        uint8_t *out = first + p * 4;
        out[0] = bar[0];
        out[1] = bar[1];
        out[2] = bar[0];
        out[3] = bar[2];
    }
    const size_t rowBytes = static_cast<size_t>(m_width) * 2;
    for (int32_t row = 1; row < m_height; ++row)
        std::memcpy(first + row * rowBytes, first, rowBytes);

    // A grey square that bounces between the edges.
    const int32_t side = std::max(2, std::min(m_width, m_height) / 6) & ~1;
    // Position climbs to range and then falls back: with range 560, t = 600 gives 1120 - 600 =
    // 520. A range of 0 returns early, as the remainder by a zero period would be undefined.
    const auto bounce = [](uint64_t t, int32_t range) {
        if (range <= 0)
            return 0;
        const auto period = static_cast<uint64_t>(range) * 2;
        const auto at = static_cast<int32_t>(t % period);
        return at < range ? at : 2 * range - at;
    };
    // Rounding x0 to even starts the square on a pair; an odd start would write luma over chroma
    // bytes. Each row has its own chroma, so y0 needs no rounding.
    const int32_t x0 = bounce(frame * 6, m_width - side) & ~1;
    const int32_t y0 = bounce(frame * 4, m_height - side);
    for (int32_t y = y0; y < y0 + side && y < m_height; ++y) {
        uint8_t *out = first + y * rowBytes + static_cast<size_t>(x0) * 2;
        for (int32_t p = 0; p < side / 2; ++p) {
            out[p * 4] = 180;
            out[p * 4 + 1] = Neutral;
            out[p * 4 + 2] = 180;
            out[p * 4 + 3] = Neutral;
        }
    }
    blit(*picture, m_label, 0);
    if (!bottomLine.empty()) {
        // Block letters need no GUI application, so this line can change with every frame on
        // whatever thread paints. It is drawn after the square and covers it where they meet.
        const TextMask clock = renderBlockText(bottomLine, std::max(8, m_height / 10));
        blit(*picture, clock, m_height - clock.height);
    }
    return picture;
}

// Strides and bounds come from m_width and m_height, so the picture must have been made with those
// sides. Mask rows that fall outside the picture are skipped.
void TestPattern::blit(Picture &picture, const TextMask &mask, int32_t top) const
{
    // White text on a black band as wide as the picture.
    const int32_t margin = std::max(2, m_width / 64) & ~1;
    for (int32_t my = 0; my < mask.height; ++my) {
        const int32_t y = top + my;
        if (y < 0 || y >= m_height)
            continue;
        uint8_t *row = picture.bytes.data() + static_cast<size_t>(y) * m_width * 2;
        for (int32_t x = 0; x < m_width; ++x) {
            const int32_t mx = x - margin;
            // Left of the margin and past the mask's end the coverage is 0, which gives plain
            // black. Text wider than the picture is cut off at the right edge.
            const uint8_t c = mx >= 0 && mx < mask.width
                                  ? mask.coverage[static_cast<size_t>(my) * mask.width + mx]
                                  : 0;
            // Coverage 0 gives 16, 255 gives 235, and 128 gives 16 + 109 = 125. Neutral chroma in
            // every pair removes the colour of the bars beneath.
            row[x * 2] = static_cast<uint8_t>(Black + (White - Black) * c / 255);
            row[x * 2 + 1] = Neutral;
        }
    }
}

} // namespace pramox
