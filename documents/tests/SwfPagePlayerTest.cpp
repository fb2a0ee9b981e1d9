/*
 * Opens generated pages in the real player through the page view and checks which frame is shown,
 * what is reported and what is painted. A page is a JPEG wrapped as SWF data with matching XML;
 * the view passes it by way of the manager to the player, which reports back to the view. Steps
 * are animated on the view's timer, which the tests fire by hand, so no test waits for real time.
 * Only the bitmap decoding has to be waited for.
 */
#include "documents/DocOpenGLView.h"
#include "documents/SwfPlayerManager.h"
#include "frameworks/libPramoxOSX/include/DocRecords.h"
#include "frameworks/libPramoxOSX/src/SwfPage.h"
#include "frameworks/libQuellumSwf/include/QuellumSwfPlayer.h"
#include "testsupport/TestWait.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTimer>

#include <gtest/gtest.h>

// The page view over the real page player, with pages as the class service writes them.
namespace {

// The left half is red and the right half green, so a pixel from each side shows whether the page
// is placed and scaled correctly.
QImage twoColours()
{
    QImage picture(160, 90, QImage::Format_RGB32);
    picture.fill(QColor(30, 200, 40));
    QPainter painter(&picture);
    painter.fillRect(0, 0, 80, 90, QColor(220, 30, 30));
    return picture;
}

// The picture is 160 by 90 on a page of 640 by 360. The number of steps goes into both the SWF
// data and the XML, and is what the player later gives as its frame count.
RtPage servicePage(uint32_t id, int steps)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    twoColours().save(&buffer, "JPEG", 95);
    RtPage page;
    page.m_pageId = id;
    page.m_swf = pramox::swfPage(
        std::string_view(jpeg.constData(), size_t(jpeg.size())), 160, 90, 640, 360, steps);
    page.m_xml = pramox::pageXml(id, 640, 360, steps, true);
    return page;
}

// The manager owns the player; the bare pointer is only for looking at it. The order of the
// members matters: the manager takes the player, the view uses the manager, and destruction runs
// the other way round.
struct PagePlayerFixture
{
    QuellumSwfPlayer *player = new QuellumSwfPlayer;
    SwfPlayerManager manager{std::unique_ptr<SwfPlayerBase>(player)};
    DocOpenGLView view{nullptr, &manager};
    std::vector<int32_t> completed;

    PagePlayerFixture()
    {
        view.setDocOpenFinishCallBack([this](int32_t value) { completed.push_back(value); });
    }
};

// JPEG is lossy, so colours are compared with a tolerance: each channel may be off by at most 23.
bool near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24
           && std::abs(a.blue() - b.blue()) < 24;
}

// Runs the view's clock tick by tick, as its timer would, until the player stops it (at most
// limit ticks); answers the frame shown after each tick.
std::vector<int32_t> runClock(PagePlayerFixture &f, int limit = 20)
{
    std::vector<int32_t> frames;
    while (f.view.timer() && int(frames.size()) < limit) {
        // The timer's signal is private to QTimer, and the empty braces supply the argument that
        // allows it to be emitted from outside.
        emit f.view.timer()->timeout({});
        frames.push_back(f.player->currentFrame());
    }
    return frames;
}

} // namespace

TEST(SwfPagePlayerTest, AStepGivenWithAnOpenIsShownOnce)
{
    // Step 3 is reached through frames 1, 2 and 3, one a tick. Zero and a negative step start no
    // clock and leave frame 0.
    const struct
    {
        int32_t step;
        int32_t frame;              // shown once the view's clock has run
        bool clock;                 // the step is animated on the view's clock
        std::vector<int32_t> ticks; // the frame after each tick of the clock
    } cases[] = {
        {0, 0, false, {}},
        {3, 3, true, {1, 2, 3}},
        {-2, 0, false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.step);
        PagePlayerFixture f;
        const RtPage page = servicePage(6, 5);
        f.view.openSwfFile(&page, c.step);
        // No event loop has run since the open, so the completion must have been reported from
        // inside openSwfFile.
        EXPECT_EQ(f.completed, std::vector<int32_t>{6});
        // Once the page is complete no step may still be pending, or a later completion would
        // apply it again.
        EXPECT_FALSE(f.view.swfComplete() && f.view.stepValueGet());
        EXPECT_EQ(bool(f.view.timer()), c.clock);
        // One frame a tick, and the clock stops at the step.
        EXPECT_EQ(runClock(f), c.ticks);
        EXPECT_FALSE(f.view.timer());
        EXPECT_EQ(f.player->currentFrame(), c.frame);
        EXPECT_FALSE(f.view.isHidden());
    }
}

TEST(SwfPagePlayerTest, TwoOpensReportTheirPagesAndShowTheSecond)
{
    PagePlayerFixture f;
    const RtPage first = servicePage(3, 2);
    const RtPage second = servicePage(8, 4);
    f.view.openSwfFile(&first, 0);
    f.view.openSwfFile(&second, 2);
    EXPECT_EQ(f.completed, (std::vector<int32_t>{3, 8}));
    EXPECT_EQ(f.manager.openCount(), 2u);
    EXPECT_EQ(f.player->GetFrameCount(), 4);
    EXPECT_EQ(runClock(f), (std::vector<int32_t>{1, 2}));
    EXPECT_FALSE(f.view.timer());
    EXPECT_EQ(f.player->currentFrame(), 2);
    // Frame 2 of the second page is showing, so the next step is 3.
    EXPECT_EQ(f.manager.nextAnimation(), 3);
}

TEST(SwfPagePlayerTest, EmptyOrUnreadableSwfDataLeavesNoPage)
{
    // The length is given explicitly because the text contains a zero byte, where a plain C string
    // would end.
    for (const std::string &swf : {std::string(), std::string("FWS\0page", 8)}) {
        PagePlayerFixture f;
        // A good page is opened first, so the test also shows that a failed open closes the page
        // before it and reports no completion.
        const RtPage before = servicePage(1, 1);
        f.view.openSwfFile(&before, 0);
        RtPage page = servicePage(2, 1);
        page.m_swf = swf;
        f.view.openSwfFile(&page, 3);
        EXPECT_FALSE(f.player->IsFileOpened());
        EXPECT_EQ(f.completed, std::vector<int32_t>{1});
        EXPECT_FALSE(f.view.isHidden());
        EXPECT_EQ(f.manager.nextAnimation(), -1);
    }
}

TEST(SwfPagePlayerTest, TheOpenPageIsDrawnScaledToTheViewPort)
{
    PagePlayerFixture f;
    const RtPage page = servicePage(1, 1);
    f.view.openSwfFile(&page, 0);
    // Only the size of the rectangle reaches the player; its offset of 10, 20 is dropped. The page
    // is drawn at half size, 320 by 180.
    f.view.changeDocScale(QRectF(10, 20, 320, 180));
    f.manager.SetBkColor(37, 42, 51);
    QImage image(320, 200, QImage::Format_RGB32);
    // The first paint asks for the page's bitmap; it is drawn once decoded.
    for (int pass = 0; pass < 2; ++pass) {
        QPainter painter(&image);
        f.player->paint(painter, QRectF(0, 0, 320, 200));
        painter.end();
        ASSERT_TRUE(TestWait::until([&f] { return f.player->decodingBitmaps() == 0; }));
    }
    EXPECT_GT(f.player->decodedBitmapBytes(), 0u);
    EXPECT_EQ(f.player->viewPort(), QRectF(0, 0, 320, 180));
    EXPECT_TRUE(near(image.pixel(40, 100), QColor(220, 30, 30)));
    EXPECT_TRUE(near(image.pixel(280, 100), QColor(30, 200, 40)));
    // The image is 20 rows higher than the page, and the spare rows at the top show the
    // background. No JPEG is involved there, so the colour has to match exactly.
    EXPECT_EQ(QColor(image.pixel(160, 5)), QColor(37, 42, 51));
}
