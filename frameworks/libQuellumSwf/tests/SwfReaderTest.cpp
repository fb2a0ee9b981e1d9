/*
 * Feeds movies and page descriptions built in memory to their readers and checks what comes out.
 * readSwfMovie gives either a movie or an error: broken structure or a passed limit refuses the
 * whole movie, while a bitmap or placement that cannot be used is left out and the rest is kept.
 * Bitmaps come back undecoded, so pixels are checked through a second step, decodeSwfBitmap. The
 * small helpers make pictures and movies with known contents, and the larger tests run tables of
 * named cases, whose names appear in the failure messages.
 */
#include "frameworks/libPramoxOSX/src/SwfPage.h"
#include "frameworks/libQuellumSwf/src/PageDescription.h"
#include "frameworks/libQuellumSwf/src/SwfBitmaps.h"
#include "frameworks/libQuellumSwf/src/SwfMovie.h"
#include "frameworks/libQuellumSwf/tests/SwfTestMovie.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace swftest;
using quellum::SwfError;

namespace {

// Each quarter has its own colour, so a picture that is flipped, shifted or cut shows the wrong
// colour at a sample point. Clockwise from the top left they are red, blue, yellow and green.
QImage quarters(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x,
                           y,
                           x < width / 2
                               ? (y < height / 2 ? qRgb(220, 30, 30) : qRgb(30, 200, 40))
                               : (y < height / 2 ? qRgb(20, 40, 210) : qRgb(240, 240, 20)));
    return image;
}

// A JPEG split the way DefineBits stores it: the tables up to the frame header, the picture after.
std::pair<std::string, std::string> splitJpeg(const std::string &jpeg)
{
    // The search starts at 2 to pass the start marker. FF C0 opens the frame header of a baseline
    // JPEG; one without these bytes, such as a progressive JPEG, makes the second substr below
    // throw.
    const std::size_t frame = jpeg.find("\xFF\xC0", 2);
    // Each half is made a complete stream again: the tables get an end marker (FF D9) and the
    // picture gets a start marker (FF D8).
    return {jpeg.substr(0, frame) + "\xFF\xD9", "\xFF\xD8" + jpeg.substr(frame)};
}

// Overwrites the length field, bytes 4 to 7 of the header, in a copy of the movie. The bytes go in
// host order, which matches the format's little-endian order on little-endian machines. The movie
// must already hold at least 8 bytes.
std::string withLength(std::string movie, uint32_t length)
{
    std::memcpy(movie.data() + 4, &length, 4);
    return movie;
}

// The sound movie that RefusesBadMovies spoils in one way at a time. It has four tags before the
// end tag and one rectangle, and the limits in that test are set just below these numbers.
std::string solidMovie(bool compressed = false)
{
    return movie(100,
                 50,
                 {background(Qt::white),
                  solidRectangle(1, Qt::red, 200, 200, 400, 200),
                  place(1, 1),
                  showFrame()},
                 1,
                 compressed);
}

QRgb pixelOf(const QImage &image, int x, int y)
{
    return image.pixel(x, y) | 0xFF000000u;
}

// JPEG is lossy, so each channel may be off by the tolerance: a red of 220 matches 196 to 244.
// Alpha is not compared.
bool near(QRgb a, QRgb b, int tolerance = 24)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
           && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// A bitmap the reader kept, decoded as the player decodes it; a null picture when it cannot be.
QImage decodedBitmap(const quellum::SwfMovie &movie, uint16_t id)
{
    // An id that was never defined and a bitmap that fails to decode both end as a null picture,
    // whose size is 0 × 0, so a size check in the caller catches either.
    const auto bitmap = movie.bitmaps.find(id);
    if (bitmap == movie.bitmaps.end())
        return {};
    return quellum::decodeSwfBitmap(*bitmap->second, {}).value_or(QImage());
}

} // namespace

TEST(SwfReaderTest, ReadsWellFormedMovies)
{
    const std::string jpeg = jpegBytes(quarters(64, 32));
    const auto [tables, picture] = splitJpeg(jpeg);
    // A DefineBits body is the character id followed by the picture half alone; it can be decoded
    // only together with the movie's JPEGTables.
    Bits bits;
    bits.u16(7);
    bits.bytes(picture);
    const std::string defineBits = tag(DefineBits, bits.take(), true);
    QImage translucent(8, 4, QImage::Format_ARGB32);
    translucent.fill(QColor(0, 0, 255, 128));

    const struct
    {
        const char *name;
        std::string bytes;
        int frames;
        std::size_t shapes;
        // The ids expected in the movie, compared as a whole list, so an extra bitmap fails the
        // case as well as a missing one.
        std::vector<uint16_t> bitmaps;
        // Looked at only when the row expects a bitmap; the other rows leave it empty.
        QSize firstBitmapSize;
    } cases[] = {
        {"FWS", solidMovie(), 1, 1, {}, {}},
        {"CWS", solidMovie(true), 1, 1, {}, {}},
        {"the service's picture page",
         pramox::swfPage(jpeg, 64, 32, 640, 320, 4),
         4,
         1,
         {1},
         {64, 32}},
        {"the service's blank page", pramox::blankSwfPage(800, 600, 2), 2, 0, {}, {}},
        {"DefineBits with JPEGTables",
         movie(64, 32, {tag(JpegTables, tables), defineBits, showFrame()}),
         1,
         0,
         {7},
         {64, 32}},
        {"JPEG2 holding a PNG",
         movie(8,
               4,
               {jpeg2(3,
                      [&] {
                          // The buffer must be open for writing before save can use it. The result
                          // is copied into a string that owns its bytes, since the array ends with
                          // the lambda.
                          QByteArray b;
                          QBuffer f(&b);
                          f.open(QIODevice::WriteOnly);
                          translucent.save(&f, "PNG");
                          return b.toStdString();
                      }()),
                showFrame()}),
         1,
         0,
         {3},
         {8, 4}},
        {"Lossless2", movie(8, 4, {lossless2(4, translucent), showFrame()}), 1, 0, {4}, {8, 4}},
        {"a header claiming 65535 frames",
         movie(10, 10, {showFrame(), showFrame()}, 0xFFFF),
         2,
         0,
         {},
         {}},
        {"no ShowFrame",
         movie(10, 10, {solidRectangle(1, Qt::red, 0, 0, 20, 20), place(1, 1)}, 0),
         1,
         1,
         {},
         {}},
        {"DefineShape4",
         movie(10,
               10,
               {solidRectangle(1, Qt::red, 0, 0, 20, 20, DefineShape4), place(1, 1), showFrame()}),
         1,
         1,
         {},
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const quellum::SwfReadResult read = quellum::readSwfMovie(c.bytes);
        // A failed ASSERT leaves the whole test, so later rows do not run; without it the lines
        // below would use a movie that is not there.
        ASSERT_TRUE(read.movie) << int(read.error);
        EXPECT_EQ(read.movie->frameCount(), c.frames);
        EXPECT_EQ(read.movie->shapes.size(), c.shapes);
        std::vector<uint16_t> ids;
        for (const auto &[id, image] : read.movie->bitmaps)
            ids.push_back(id);
        EXPECT_EQ(ids, c.bitmaps);
        if (!c.bitmaps.empty()) {
            // The size is known from the header before anything is decoded, and decoding agrees.
            EXPECT_EQ(read.movie->bitmaps.begin()->second->size, c.firstBitmapSize);
            EXPECT_EQ(decodedBitmap(*read.movie, c.bitmaps.front()).size(), c.firstBitmapSize);
        }
        // A bitmap the reader gives up on is only counted and does not fail the read, so a sound
        // movie must also show a count of zero.
        EXPECT_EQ(read.movie->undefinedBitmaps, 0u);
    }
}

TEST(SwfReaderTest, DecodesBitmapsToTheirPixels)
{
    const std::string jpeg = jpegBytes(quarters(64, 32));
    const auto [tables, picture] = splitJpeg(jpeg);
    Bits bits;
    bits.u16(7);
    bits.bytes(picture);
    // DefineBits over the movie's tables, and JPEG2 data behind the stray markers old writers add.
    const quellum::SwfReadResult jpegs
        = quellum::readSwfMovie(movie(64,
                                      32,
                                      {tag(JpegTables, tables),
                                       tag(DefineBits, bits.take(), true),
                                       jpeg2(8, "\xFF\xD9\xFF\xD8" + jpeg),
                                       showFrame()}));
    ASSERT_TRUE(jpegs.movie);
    // The same picture arrives by both routes. In 64 × 32 pixels the quarters meet at (32, 16), so
    // (8, 8) lies well inside the red one and (56, 24) inside the yellow one, away from edges that
    // JPEG blurs.
    for (const uint16_t id : {7, 8}) {
        const QImage image = decodedBitmap(*jpegs.movie, id);
        EXPECT_TRUE(near(pixelOf(image, 8, 8), qRgb(220, 30, 30))) << id;
        EXPECT_TRUE(near(pixelOf(image, 56, 24), qRgb(240, 240, 20))) << id;
    }

    // Lossless data must come back exactly, so no tolerance is used here. For the second pixel
    // only alpha is checked: at alpha 0 its blue cannot be seen, and premultiplied storage would
    // not keep it.
    QImage translucent(2, 1, QImage::Format_ARGB32);
    translucent.setPixel(0, 0, qRgba(255, 0, 0, 255));
    translucent.setPixel(1, 0, qRgba(0, 0, 255, 0));
    const quellum::SwfReadResult lossless
        = quellum::readSwfMovie(movie(2, 1, {lossless2(4, translucent), showFrame()}));
    ASSERT_TRUE(lossless.movie);
    const QImage image = decodedBitmap(*lossless.movie, 4);
    EXPECT_EQ(image.pixel(0, 0), qRgba(255, 0, 0, 255));
    EXPECT_EQ(qAlpha(image.pixel(1, 0)), 0);
}

TEST(SwfReaderTest, ShapesBecomeOutlinesOfTheirFills)
{
    // The shape's body is written by hand: id, bounds, one fill style, no line styles, then the
    // bit widths of the style indexes, 2 for fills and 0 for lines. The outline below selects fill
    // 1.
    Bits b;
    b.u16(1);
    rect(b, 0, 400, 0, 400);
    b.u8(1);
    solidFill(b, Qt::blue, false);
    b.u8(0);
    b.ub(2, 4);
    b.ub(0, 4);
    // A shape closed by a curve bulging right of the straight edge from (200, 400) to (200, 0).
    moveTo(b, 0, 0, 1);
    line(b, 200, 0);
    // Both pairs are relative: from (200, 0) the control point is (400, 200) and the end is (200,
    // 400). Halfway along, x is (200 + 2 × 400 + 200) / 4 = 300. So (280, 200) is inside the shape
    // and (380, 200) is outside, though it lies left of the control point.
    curve(b, 200, 200, -200, 200);
    line(b, -200, 0);
    line(b, 0, -400);
    const quellum::SwfReadResult read = quellum::readSwfMovie(
        movie(20, 20, {tag(DefineShape, endShape(b)), place(1, 1), showFrame()}));
    ASSERT_TRUE(read.movie);
    const quellum::SwfShape &shape = read.movie->shapes.at(1);
    ASSERT_EQ(shape.fills.size(), 1u);
    EXPECT_EQ(shape.fills[0].fill.color, QColor(Qt::blue));
    // The rect is set only for an outline that is a plain rectangle, as in the picture page below;
    // the curve rules that out here.
    EXPECT_FALSE(shape.fills[0].rect);
    EXPECT_TRUE(shape.fills[0].path.contains(QPointF(100, 200)));
    EXPECT_TRUE(shape.fills[0].path.contains(QPointF(280, 200))); // inside the curve
    EXPECT_FALSE(shape.fills[0].path.contains(QPointF(380, 200)));

    const quellum::SwfReadResult page
        = quellum::readSwfMovie(pramox::swfPage(jpegBytes(quarters(64, 32)), 64, 32, 640, 320));
    ASSERT_TRUE(page.movie);
    const quellum::SwfShape &pageShape = page.movie->shapes.begin()->second;
    ASSERT_EQ(pageShape.fills.size(), 1u);
    // Coordinates are in twips, 20 to a point, so the 640 × 320 page gives a 12800 × 6400
    // rectangle.
    EXPECT_EQ(pageShape.fills[0].rect, QRectF(0, 0, 640 * 20, 320 * 20));
    EXPECT_EQ(pageShape.fills[0].fill.kind, quellum::SwfFill::Kind::Bitmap);
}

TEST(SwfReaderTest, RefusesBadMovies)
{
    const std::string good = solidMovie();
    std::string lying = movie(10, 10, {showFrame()});
    // The ShowFrame's short header says 62 bytes follow.
    lying[lying.size() - 4] = static_cast<char>((1 << 6) | 0x3E);
    std::string bomb = "CWS";
    bomb += '\x0A';
    bomb += std::string("\x00\x00\x01\x00", 4); // 64 KiB declared
    // The body inflates to 16 MiB, 256 times the declared length, so inflating has to stop at what
    // the header promised.
    bomb += zlib(std::string(16u << 20, '\0'));
    std::string corruptZlib = solidMovie(true);
    // The zlib stream starts at byte 8 with a two-byte header, so byte 12 lies in the compressed
    // data; XOR with a nonzero value is sure to change it.
    corruptZlib[12] = static_cast<char>(corruptZlib[12] ^ 0x5A);
    Bits wide;
    // 31 is the largest width the rectangle's five-bit size field can state, and these are the
    // lowest and highest signed values that fit in it. The stage is therefore 2147483647 twips
    // each way.
    rect(wide, -0x40000000, 0x3FFFFFFF, -0x40000000, 0x3FFFFFFF, 31);
    wide.u16(0);
    wide.u16(1);
    const std::string wideBody = wide.take();
    // The four zero bytes hold the place of the length. The table fills in the true size with
    // withLength, so that the stage is what gets refused and not the length.
    std::string wideStage = "FWS\x0A" + std::string(4, '\0') + wideBody + tag(End, {});
    Bits inverted;
    // The order is left, right, top, bottom, so the left edge at 2000 lies beyond the right edge
    // at 0.
    rect(inverted, 2000, 0, 0, 2000);
    inverted.u16(0);
    inverted.u16(1);
    const std::string invertedStage
        = "FWS\x0A" + std::string(4, '\0') + inverted.take() + tag(End, {});
    quellum::SwfLimits few;
    few.maxTags = 3;
    std::vector<std::string> manyShapes;
    for (uint16_t id = 1; id <= 5; ++id)
        manyShapes.push_back(solidRectangle(id, Qt::red, 0, 0, 20, 20));

    const struct
    {
        const char *name;
        std::string bytes;
        SwfError error;
        // The default lets most rows leave the limits out and run with the reader's usual ones.
        quellum::SwfLimits limits = {};
    } cases[] = {
        {"empty", "", SwfError::NotSwf},
        {"another format", "GIF89a\x01\x00\x01\x00", SwfError::NotSwf},
        {"a version of another maker", "ZWS\x0D" + good.substr(4), SwfError::NotSwf},
        {"header only", good.substr(0, 9), SwfError::Truncated},
        {"cut inside a tag", good.substr(0, good.size() - 10), SwfError::Truncated},
        {"a tag longer than the movie", lying, SwfError::Truncated},
        {"a length over the cap", withLength(good, 100u << 20), SwfError::TooLarge},
        {"zlib bomb", bomb, SwfError::BadCompression},
        {"corrupt zlib", corruptZlib, SwfError::BadCompression},
        {"CWS cut short", solidMovie(true).substr(0, 20), SwfError::BadCompression},
        {"31-bit stage", withLength(wideStage, uint32_t(wideStage.size())), SwfError::BadStage},
        {"inverted stage",
         withLength(invertedStage, uint32_t(invertedStage.size())),
         SwfError::BadStage},
        {"too many tags", good, SwfError::TooManyTags, few},
        {"too many characters",
         movie(10, 10, manyShapes),
         SwfError::TooManyCharacters,
         [] {
             // Built in place so that one limit changes and the others keep their defaults. Five
             // shapes against a cap of four must be refused.
             quellum::SwfLimits l;
             l.maxCharacters = 4;
             return l;
         }()},
        {"too many edges",
         good,
         SwfError::TooManyEdges,
         [] {
             quellum::SwfLimits l;
             l.maxEdges = 3;
             return l;
         }()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const quellum::SwfReadResult read = quellum::readSwfMovie(c.bytes, c.limits);
        EXPECT_FALSE(read.movie);
        // The exact error matters: a small movie that declares 100 MiB must give TooLarge, not
        // Truncated, so the cap is judged before the missing bytes.
        EXPECT_EQ(read.error, c.error);
    }
}

TEST(SwfReaderTest, SkipsWhatItCannotUse)
{
    const std::string jpeg = jpegBytes(quarters(64, 32));
    std::string corruptJpeg = jpeg;
    // The first third and the last two bytes stay as they were, so the data still begins and ends
    // like a JPEG and the damage lies between.
    for (std::size_t i = corruptJpeg.size() / 3; i < corruptJpeg.size() - 2; ++i)
        corruptJpeg[i] = static_cast<char>(0xFF);
    QImage small(4, 4, QImage::Format_ARGB32);
    small.fill(Qt::red);
    std::string corruptLossless = lossless2(5, small);
    // The tag ends with its zlib stream, which closes with a four-byte checksum. The fifth byte
    // from the end is thus the last of the compressed data, and flipping it spoils the stream
    // without changing any length.
    corruptLossless[corruptLossless.size() - 5]
        = static_cast<char>(corruptLossless[corruptLossless.size() - 5] ^ 0xFF);
    Bits jpeg3;
    jpeg3.u16(6);
    // The length of the JPEG part tells the reader where the packed alpha plane begins. One byte a
    // pixel would need 64 × 32 = 2048 bytes.
    jpeg3.u32(uint32_t(jpeg.size()));
    jpeg3.bytes(jpeg);
    jpeg3.bytes(zlib(std::string(10, '\xFF'))); // 10 alpha bytes for 64 × 32 pixels
    Bits action;
    action.u8(0x96); // an action record; never run
    action.u8(0);
    quellum::SwfLimits narrow;
    // The 64 × 32 picture passes this in width only, so one side over the cap is enough to drop
    // it.
    narrow.maxBitmapSide = 32;

    const struct
    {
        const char *name;
        std::vector<std::string> tags;
        std::size_t undefinedBitmaps; // left undefined by the reader or undecodable when drawn
        std::size_t displayEntries;   // placements kept in the first frame
        quellum::SwfLimits limits = {};
    } cases[] = {
        {"a placement of an undefined character", {place(1, 9), showFrame()}, 0, 0},
        {"a placement of a bitmap", {jpeg2(2, jpeg), place(1, 2), showFrame()}, 0, 0},
        {"a placement before its shape",
         {place(1, 1), solidRectangle(1, Qt::red, 0, 0, 20, 20), showFrame()},
         0,
         0},
        {"script and a sprite",
         {tag(DoAction, action.take()), tag(DefineSprite, std::string(4, '\0')), showFrame()},
         0,
         0},
        {"corrupt JPEG", {jpeg2(2, corruptJpeg), showFrame()}, 1, 0},
        {"JPEG under another format's name", {jpeg2(2, "BM" + jpeg.substr(2)), showFrame()}, 1, 0},
        {"corrupt lossless data", {corruptLossless, showFrame()}, 1, 0},
        {"an alpha plane of the wrong size",
         {tag(DefineBitsJpeg3, jpeg3.take()), showFrame()},
         1,
         0},
        {"a bitmap over the side cap", {jpeg2(2, jpeg), showFrame()}, 1, 0, narrow},
        {"a shape id used twice",
         {solidRectangle(1, Qt::red, 0, 0, 20, 20),
          solidRectangle(1, Qt::blue, 0, 0, 20, 20),
          place(1, 1),
          showFrame()},
         0,
         1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const quellum::SwfReadResult read = quellum::readSwfMovie(movie(64, 32, c.tags), c.limits);
        ASSERT_TRUE(read.movie) << int(read.error);
        // Some bitmaps are dropped while reading and others fail only on decoding. Adding the two
        // counts lets a check move from one stage to the other without breaking the test.
        std::size_t unusable = read.movie->undefinedBitmaps;
        for (const auto &[id, bitmap] : read.movie->bitmaps)
            if (!quellum::decodeSwfBitmap(*bitmap, c.limits))
                ++unusable;
        EXPECT_EQ(unusable, c.undefinedBitmaps);
        EXPECT_EQ(read.movie->frames.front().size(), c.displayEntries);
    }
}

TEST(SwfReaderTest, ReadsTheServicesConvertedPages)
{
    const std::string jpeg = jpegBytes(quarters(160, 90));
    const quellum::SwfReadResult read
        = quellum::readSwfMovie(pramox::swfPage(jpeg, 160, 90, 1280, 720, 3));
    ASSERT_TRUE(read.movie);
    EXPECT_EQ(read.movie->stage, QRectF(0, 0, 1280 * 20, 720 * 20));
    EXPECT_EQ(read.movie->background, QColor(Qt::white));
    EXPECT_EQ(read.movie->frameCount(), 3);
    ASSERT_EQ(read.movie->frames[0].size(), 1u);
    // A frame lists only its own changes. The picture is placed once in frame 0 and stays on the
    // stage, so the later frames are steps that add nothing.
    EXPECT_TRUE(read.movie->frames[1].empty());
    EXPECT_EQ(read.movie->skippedTags, 1u); // FileAttributes
}

TEST(PageDescriptionTest, ReadsPlainDescriptionsOnly)
{
    // Entity b stands for ten times a, which is ten letters, so the short text would grow to 100
    // characters, and each further level would multiply it by ten. The description is refused
    // instead of expanded.
    const std::string billion
        = "<?xml version=\"1.0\"?><!DOCTYPE page [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
          "\"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]><page id=\"1\">&b;</page>";
    std::string deep = "<page>";
    // The 40 nested elements sit inside the page element, which makes 41 levels. The XML is well
    // formed, so depth is the only ground for refusing it.
    for (int i = 0; i < 40; ++i)
        deep += "<g>";
    for (int i = 0; i < 40; ++i)
        deep += "</g>";
    deep += "</page>";
    const struct
    {
        const char *name;
        std::string xml;
        // No value means the description is refused. That differs from 0, which a readable page
        // without a steps attribute gives.
        std::optional<int> steps;
    } cases[] = {
        {"the service's", pramox::pageXml(4, 800, 600, 3, true), 3},
        {"with character references", "<page steps=\"2\" title=\"a &amp; b\"/>", 2},
        {"missing numbers", "<page/>", 0},
        {"entities declared in a DTD", billion, std::nullopt},
        {"an external entity",
         "<!DOCTYPE page SYSTEM \"file:///etc/passwd\"><page steps=\"1\"/>",
         std::nullopt},
        {"an undeclared entity", "<page>&xxe;</page>", std::nullopt},
        {"too deep", deep, std::nullopt},
        {"another root", "<svg/>", std::nullopt},
        {"malformed", "<page", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<quellum::PageDescription> page = quellum::readPageDescription(c.xml);
        // Stops the test on a mismatch, so the comparison below never reads an expected value that
        // the row does not have.
        ASSERT_EQ(page.has_value(), c.steps.has_value());
        if (page) {
            EXPECT_EQ(page->steps, *c.steps);
        }
    }
    const std::optional<quellum::PageDescription> page
        = quellum::readPageDescription(pramox::pageXml(4, 800, 600, 3, true));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->id, 4u);
    EXPECT_EQ(page->width, 800);
    EXPECT_EQ(page->height, 600);
}
