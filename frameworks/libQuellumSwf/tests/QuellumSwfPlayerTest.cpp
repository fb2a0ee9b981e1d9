#include "TestPaths.h"
#include "frameworks/libPramoxOSX/src/DocumentConverter.h"
#include "frameworks/libPramoxOSX/src/SwfPage.h"
#include "frameworks/libQuellumSwf/include/QuellumSwfPlayer.h"
#include "frameworks/libQuellumSwf/src/SwfMovie.h"
#include "frameworks/libQuellumSwf/tests/SwfTestMovie.h"
#include "testsupport/TestWait.h"

#include <QImage>
#include <QPainter>

#include <atomic>
#include <chrono>
#include <memory>

#include <gtest/gtest.h>

using namespace swftest;

namespace {

// Records every report as text, and can act on the player from inside a report.
class RecordingSink : public SwfPlayerSink
{
public:
    std::vector<std::string> calls;
    std::function<void()> onOpenComplete;

    void OnBeginDraw() override { calls.push_back("begin"); }
    void OnEndDraw() override { calls.push_back("end"); }
    void OnSetTimer() override { calls.push_back("set timer"); }
    void OnKillTimer() override { calls.push_back("kill timer"); }
    void NeedDraw() override { calls.push_back("draw"); }
    void OnOpenComplete(int32_t, int32_t openId) override
    {
        calls.push_back("complete " + std::to_string(openId));
        if (onOpenComplete)
            onOpenComplete();
    }
    void OnReserved() override {}
    int count(const std::string &call) const
    {
        return int(std::count(calls.begin(), calls.end(), call));
    }
};

// Four frames: a red square at depth 1 in frame 0, a blue one added in frame 1, the red one
// moved right in frame 2 and removed in frame 3. The stage is 100 × 50 points.
std::string steppedMovie()
{
    return movie(100,
                 50,
                 {background(Qt::white),
                  solidRectangle(1, Qt::red, 0, 0, 400, 400),
                  solidRectangle(2, Qt::blue, 0, 0, 400, 400),
                  place(1, 1, 200, 200),
                  showFrame(),
                  place(2, 2, 1000, 200),
                  showFrame(),
                  moveDepth(1, 1600, 200),
                  showFrame(),
                  remove(1),
                  showFrame()},
                 4);
}

struct Player
{
    QuellumSwfPlayer player;
    RecordingSink sink;
    Player() { player.SetSink(&sink); }
    explicit Player(const quellum::SwfLimits &limits)
        : player(limits)
    {
        player.SetSink(&sink);
    }

    bool open(const std::string &swf, uint32_t openId = 1, const std::string &xml = {})
    {
        return player.OpenFile(
            swf.data(), uint32_t(swf.size()), xml.data(), uint32_t(xml.size()), openId);
    }
    // The page painted into an image of `size` pixels, once the bitmaps that the first paint
    // asked for have been decoded.
    QImage painted(QSize size = QSize(100, 50))
    {
        paintOnce(size);
        EXPECT_TRUE(TestWait::until([this] { return player.decodingBitmaps() == 0; }));
        return paintOnce(size);
    }
    QImage paintOnce(QSize size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::magenta);
        QPainter painter(&image);
        player.paint(painter, QRectF(QPointF(0, 0), QSizeF(size)));
        return image;
    }
};

QColor at(const QImage &image, int x, int y)
{
    return QColor(image.pixel(x, y));
}

bool near(QColor a, QColor b, int tolerance = 24)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

TEST(QuellumSwfPlayerTest, CreateSwfPlayerMakesThePlayer)
{
    std::unique_ptr<SwfPlayerBase> player(CreateSwfPlayer());
    ASSERT_TRUE(player);
    EXPECT_FALSE(player->IsFileOpened());
    EXPECT_EQ(player->NextAnimation(), -1);
}

TEST(QuellumSwfPlayerTest, AnOpenCompletesInsideTheCallWithItsId)
{
    Player p;
    std::vector<std::string> seenInside;
    p.sink.onOpenComplete = [&] {
        // The page is ready for a step from inside the report.
        seenInside.push_back(std::to_string(p.player.GetFrameCount()));
        p.player.GotoAnimation(2, false);
    };
    EXPECT_TRUE(p.open(steppedMovie(), 7, pramox::pageXml(0, 100, 50, 4, false)));
    EXPECT_EQ(seenInside, std::vector<std::string>{"4"});
    EXPECT_EQ(p.sink.count("complete 7"), 1);
    EXPECT_EQ(p.player.currentFrame(), 2);
    EXPECT_TRUE(p.player.IsFileOpened());

    p.sink.onOpenComplete = nullptr;
    EXPECT_TRUE(p.open(steppedMovie(), 8));
    EXPECT_EQ(p.sink.count("complete 8"), 1);
    EXPECT_EQ(p.player.currentFrame(), 0);
}

TEST(QuellumSwfPlayerTest, AMovieThatCannotBeReadOpensNothing)
{
    const std::string cases[] = {
        "", "FWS", std::string("FWS\0page", 8), "not a movie at all", steppedMovie().substr(0, 40)};
    for (const std::string &bytes : cases) {
        Player p;
        ASSERT_TRUE(p.open(steppedMovie(), 1));
        p.sink.calls.clear();
        EXPECT_FALSE(p.player.OpenFile(
            bytes.empty() ? nullptr : bytes.data(), uint32_t(bytes.size()), nullptr, 0, 2));
        EXPECT_FALSE(p.player.IsFileOpened());
        EXPECT_EQ(p.sink.calls, std::vector<std::string>{"draw"});
        EXPECT_EQ(p.player.NextAnimation(), -1);
        EXPECT_EQ(p.player.GetFrameCount(), 0);
        // The old page is gone: only the background colour is painted.
        p.player.SetBkColor(37, 42, 51);
        EXPECT_EQ(at(p.painted(), 50, 25), QColor(37, 42, 51));
    }
}

TEST(QuellumSwfPlayerTest, StepsGoAtOnceOrOneFrameATick)
{
    const struct
    {
        const char *name;
        int32_t shown; // before the step
        int32_t step;
        bool animate;
        int32_t frameAfter;
        int ticks; // timer ticks until the frame is reached
        std::vector<std::string> calls;
    } cases[] = {
        {"step 0", 0, 0, true, 0, 0, {}},
        {"step 3 at once", 0, 3, false, 3, 0, {"draw"}},
        {"step 3 animated", 0, 3, true, 3, 3, {"set timer", "draw", "draw", "draw", "kill timer"}},
        {"back to step 1", 3, 1, true, 1, 0, {"draw"}},
        {"a negative step", 2, -2, false, 0, 0, {"draw"}},
        {"a step beyond the page",
         0,
         99,
         true,
         3,
         3,
         {"set timer", "draw", "draw", "draw", "kill timer"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Player p;
        ASSERT_TRUE(p.open(steppedMovie()));
        p.player.GotoAnimation(c.shown, false);
        p.sink.calls.clear();
        p.player.GotoAnimation(c.step, c.animate);
        for (int i = 0; i < c.ticks; ++i) {
            EXPECT_TRUE(p.player.timerRunning());
            p.player.OnTimer();
        }
        EXPECT_FALSE(p.player.timerRunning());
        EXPECT_EQ(p.player.currentFrame(), c.frameAfter);
        EXPECT_EQ(p.sink.calls, c.calls);
    }
}

TEST(QuellumSwfPlayerTest, ANewStepOrOpenOvertakesARunningAnimation)
{
    Player p;
    ASSERT_TRUE(p.open(steppedMovie()));
    p.player.GotoAnimation(3, true);
    p.player.OnTimer();
    EXPECT_EQ(p.player.NextAnimation(), -1); // the step under way is the last
    p.player.GotoAnimation(0, false);
    EXPECT_EQ(p.sink.count("set timer"), 1);
    EXPECT_EQ(p.sink.count("kill timer"), 1);
    EXPECT_EQ(p.player.currentFrame(), 0);
    EXPECT_EQ(p.player.NextAnimation(), 1);

    p.player.GotoAnimation(2, true);
    p.player.GotoAnimation(3, true); // still one clock
    EXPECT_EQ(p.sink.count("set timer"), 2);
    ASSERT_TRUE(p.open(steppedMovie(), 2));
    EXPECT_EQ(p.sink.count("kill timer"), 2);
    EXPECT_FALSE(p.player.timerRunning());
    p.player.CloseFile();
    EXPECT_FALSE(p.player.IsFileOpened());
}

TEST(QuellumSwfPlayerTest, NextAnimationWalksThePagesSteps)
{
    Player p;
    EXPECT_EQ(p.player.NextAnimation(), -1);
    ASSERT_TRUE(p.open(steppedMovie()));
    std::vector<int32_t> steps;
    for (int32_t next = p.player.NextAnimation(); next >= 0; next = p.player.NextAnimation()) {
        steps.push_back(next);
        p.player.GotoAnimation(next, false);
    }
    EXPECT_EQ(steps, (std::vector<int32_t>{1, 2, 3}));
    ASSERT_TRUE(p.open(pramox::blankSwfPage(800, 600)));
    EXPECT_EQ(p.player.NextAnimation(), -1);
}

TEST(QuellumSwfPlayerTest, PaintsEachFramesDisplayList)
{
    const QColor red(Qt::red), blue(Qt::blue), white(Qt::white);
    // Pixel centres of the squares' places: 10..30 × 10..30, 50..70 and 80..100.
    const struct
    {
        int32_t frame;
        QColor left, middle, right;
    } cases[] = {
        {0, red, white, white},
        {1, red, blue, white},
        {2, white, blue, red},
        {3, white, blue, white},
    };
    Player p;
    ASSERT_TRUE(p.open(steppedMovie()));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.frame);
        p.player.GotoAnimation(c.frame, false);
        const QImage image = p.painted();
        EXPECT_EQ(at(image, 20, 20), c.left);
        EXPECT_EQ(at(image, 60, 20), c.middle);
        EXPECT_EQ(at(image, 90, 20), c.right);
        EXPECT_EQ(at(image, 20, 45), white);
    }
}

TEST(QuellumSwfPlayerTest, ThePageKeepsItsProportionsInTheViewPort)
{
    Player p;
    ASSERT_TRUE(p.open(steppedMovie()));
    p.player.SetBkColor(37, 42, 51);
    // A 200 × 200 target: the page is 200 × 100, centred; twice the size of the stage.
    const QImage image = p.painted(QSize(200, 200));
    EXPECT_EQ(at(image, 100, 20), QColor(37, 42, 51));
    EXPECT_EQ(at(image, 100, 180), QColor(37, 42, 51));
    EXPECT_EQ(at(image, 40, 90), QColor(Qt::red)); // (20, 20) of the page, doubled, 50 down
    EXPECT_EQ(at(image, 100, 140), QColor(Qt::white));

    p.player.SetViewPort(0, 0, 100, 50);
    QImage viaViewPort(100, 50, QImage::Format_RGB32);
    {
        QPainter painter(&viaViewPort);
        p.player.paint(painter);
    }
    EXPECT_EQ(viaViewPort, p.painted());
}

TEST(QuellumSwfPlayerTest, DrawsTheServicesPicturePages)
{
    QImage picture(160, 90, QImage::Format_RGB32);
    picture.fill(QColor(30, 200, 40));
    for (int y = 0; y < 45; ++y)
        for (int x = 0; x < 80; ++x)
            picture.setPixel(x, y, qRgb(220, 30, 30));
    Player p;
    ASSERT_TRUE(p.open(pramox::swfPage(jpegBytes(picture), 160, 90, 640, 360, 2),
                       1,
                       pramox::pageXml(0, 640, 360, 2, true)));
    EXPECT_EQ(p.player.GetFrameCount(), 2);
    for (const QSize size : {QSize(160, 90), QSize(320, 180), QSize(100, 100)}) {
        SCOPED_TRACE(size.width());
        const QImage image = p.painted(size);
        const double scale = std::min(size.width() / 160.0, size.height() / 90.0);
        const int top = int((size.height() - 90 * scale) / 2);
        EXPECT_TRUE(near(at(image, int(20 * scale), top + int(20 * scale)), QColor(220, 30, 30)));
        EXPECT_TRUE(near(at(image, int(140 * scale), top + int(70 * scale)), QColor(30, 200, 40)));
    }
    p.player.GotoAnimation(1, false);
    EXPECT_TRUE(near(at(p.painted(QSize(160, 90)), 20, 20), QColor(220, 30, 30)));
}

TEST(QuellumSwfPlayerTest, DrawsAConvertedPdfPage)
{
    std::atomic<bool> cancelled{false};
    const std::optional<pramox::ConvertedDocument> document = pramox::DocumentConverter::convert(
        ORV_PRAMOX_TEST_DATA "/two-pages.pdf", "two-pages.pdf", [](int32_t, int32_t) {}, cancelled);
    ASSERT_TRUE(document);
    ASSERT_EQ(document->pages.size(), 2u);
    for (const pramox::ConvertedPage &page : document->pages) {
        Player p;
        ASSERT_TRUE(p.open(page.swf, 1, page.xml));
        const QImage image = p.painted(QSize(page.width, page.height));
        // A page of text: mostly white, with some dark pixels.
        int dark = 0, light = 0;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                (qGray(image.pixel(x, y)) < 128 ? dark : light) += 1;
        EXPECT_GT(dark, 0);
        EXPECT_GT(light, dark);
    }
}

TEST(QuellumSwfPlayerTest, BitmapFillsTranslucencyAndCurves)
{
    QImage translucent(4, 4, QImage::Format_ARGB32);
    translucent.fill(QColor(0, 0, 255, 0));
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 4; ++y)
            translucent.setPixel(x, y, qRgba(0, 0, 255, 255));
    // A 40 × 40 point square filled with the 4 × 4 bitmap scaled ten times (200 twips a pixel):
    // blue on the left, transparent (the white stage) on the right.
    Player p;
    ASSERT_TRUE(p.open(movie(40,
                             40,
                             {background(Qt::white),
                              lossless2(1, translucent),
                              bitmapRectangle(2, 1, 800, 800, 200, 200),
                              place(1, 2),
                              showFrame()})));
    const QImage image = p.painted(QSize(40, 40));
    EXPECT_EQ(at(image, 5, 20), QColor(Qt::blue));
    EXPECT_EQ(at(image, 35, 20), QColor(Qt::white));

    // A repeating fill of the same bitmap at 100 twips a pixel repeats it twice across.
    ASSERT_TRUE(p.open(movie(40,
                             40,
                             {background(Qt::white),
                              lossless2(1, translucent),
                              bitmapRectangle(2, 1, 800, 800, 100, 100, 0x40),
                              place(1, 2),
                              showFrame()})));
    const QImage repeated = p.painted(QSize(40, 40));
    EXPECT_EQ(at(repeated, 5, 20), QColor(Qt::blue));
    EXPECT_EQ(at(repeated, 15, 20), QColor(Qt::white));
    EXPECT_EQ(at(repeated, 25, 20), QColor(Qt::blue));
}

namespace {

// DefineBitsLossless of one colour: a colour-mapped bitmap whose rows are all index 0. Large ones
// stay small in the movie (zlib packs the zero rows) and large once decoded (4 bytes a pixel).
std::string oneColourBitmap(uint16_t id, int width, int height, QColor colour)
{
    std::string data;
    data += static_cast<char>(colour.red());
    data += static_cast<char>(colour.green());
    data += static_cast<char>(colour.blue());
    data.append(static_cast<std::size_t>((width + 3) / 4 * 4) * static_cast<std::size_t>(height),
                '\0');
    Bits b;
    b.u16(id);
    b.u8(3);
    b.u16(static_cast<uint16_t>(width));
    b.u16(static_cast<uint16_t>(height));
    b.u8(0); // one palette entry
    b.bytes(zlib(data));
    return tag(DefineBitsLossless, b.take(), true);
}

} // namespace

TEST(QuellumSwfPlayerTest, OpeningDecodesNoBitmapAndDrawingDecodesOnlyWhatIsUsed)
{
    // Four 16384 × 2048 bitmaps that no shape uses, and a small green one that fills the stage.
    std::vector<std::string> tags{background(Qt::white)};
    const std::string large = oneColourBitmap(10, 16384, 2048, Qt::red);
    for (uint16_t id = 10; id < 14; ++id) {
        tags.push_back(large);
        tags.back()[6] = static_cast<char>(id); // the id, after the long tag header
    }
    tags.push_back(oneColourBitmap(1, 8, 8, QColor(30, 200, 40)));
    tags.push_back(bitmapRectangle(2, 1, 800, 800, 100, 100));
    tags.push_back(place(1, 2));
    tags.push_back(showFrame());
    const std::string swf = movie(40, 40, tags);
    // Caps that let each large bitmap be defined and decoded: only laziness keeps them out.
    quellum::SwfLimits limits;
    limits.maxBitmapBytes = std::size_t(128) << 20;
    limits.maxTotalBitmapBytes = std::size_t(1) << 30;
    Player p(limits);

    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(p.open(swf));
    const auto opening = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(p.player.decodedBitmapBytes(), 0u);
    EXPECT_EQ(p.player.decodingBitmaps(), 0);
    EXPECT_LT(opening, std::chrono::seconds(5));

    // The first paint asks for the used bitmap; its arrival asks for a redraw.
    const int drawsBefore = p.sink.count("draw");
    const QImage image = p.painted(QSize(40, 40));
    EXPECT_GT(p.sink.count("draw"), drawsBefore);
    EXPECT_TRUE(near(at(image, 20, 20), QColor(30, 200, 40)));
    EXPECT_EQ(p.player.decodedBitmapBytes(), 8u * 8u * 4u);

    // A new open starts again with nothing decoded.
    ASSERT_TRUE(p.open(swf));
    EXPECT_EQ(p.player.decodedBitmapBytes(), 0u);
}

TEST(QuellumSwfPlayerTest, BitmapsBeyondThePagesTotalCapAreNotDecoded)
{
    // Three 10 × 10 point squares side by side, each filled with its own 10 × 10 pixel bitmap,
    // drawn in order (depths 1 to 3), beside a solid black square at depth 4.
    const QColor colours[] = {QColor(220, 30, 30), QColor(30, 200, 40), QColor(30, 30, 220)};
    std::vector<std::string> tags{background(Qt::white)};
    for (uint16_t i = 0; i < 3; ++i) {
        tags.push_back(oneColourBitmap(uint16_t(10 + i), 10, 10, colours[i]));
        tags.push_back(bitmapRectangle(uint16_t(20 + i), uint16_t(10 + i), 200, 200, 20, 20));
        tags.push_back(place(uint16_t(1 + i), uint16_t(20 + i), 200 * i, 0));
    }
    tags.push_back(solidRectangle(30, Qt::black, 0, 0, 200, 200));
    tags.push_back(place(4, 30, 600, 0));
    tags.push_back(showFrame());
    const std::string swf = movie(40, 10, tags);
    constexpr std::size_t OneBitmap = 10 * 10 * 4;

    const struct
    {
        std::size_t cap;
        int decoded; // bitmaps that fit, in drawing order
    } cases[] = {{0, 0}, {OneBitmap, 1}, {2 * OneBitmap + OneBitmap / 2, 2}, {3 * OneBitmap, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cap);
        quellum::SwfLimits limits;
        limits.maxTotalBitmapBytes = c.cap;
        Player p(limits);
        ASSERT_TRUE(p.open(swf));
        const QImage image = p.painted(QSize(40, 10));
        EXPECT_EQ(p.player.decodedBitmapBytes(), std::size_t(c.decoded) * OneBitmap);
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(
                near(at(image, 10 * i + 5, 5), i < c.decoded ? colours[i] : QColor(Qt::white)))
                << i;
        // The rest of the page still draws.
        EXPECT_EQ(at(image, 35, 5), QColor(Qt::black));
        // Drawing again asks for nothing more.
        p.paintOnce(QSize(40, 10));
        EXPECT_EQ(p.player.decodingBitmaps(), 0);
    }
}
