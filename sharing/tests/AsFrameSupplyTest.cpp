/*
 * Drives a frame supply over a synthetic screen and checks the bytes, sizes and refusals it hands
 * back. The fixture installs a permission backend and a capture source, both static settings that
 * it clears again afterwards. A test first picks what to share with share() and then pulls one
 * frame with capture(). The scene's colours tell where a pixel came from, so cropping, stacking
 * and cursor placement can be checked on single pixels.
 */
#include "platform/ScreenCapturePermission.h"
#include "platform/ScreenCaptureSynthetic.h"
#include "sharing/AsFrameSupply.h"
#include "ui/ImageHelper.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t ToolWindow = 7;
constexpr uint32_t AnnoWindow = 8;
constexpr uint32_t Shared = 20;

class FixedPermission : public ScreenCaptureBackend
{
public:
    explicit FixedPermission(bool allowed)
        : m_allowed(allowed)
    {}
    bool canRecordScreen() override { return m_allowed; }
    void requestPermission(std::function<void(bool)> done) override { done(m_allowed); }

private:
    bool m_allowed;
};

// A 1440 × 900 screen: a desktop whose every pixel tells its position, a red window, the
// annotation window (transparent but for a blue mark) and the sharer's tool window on top.
class AsFrameSupplyTest : public ::testing::Test
{
public:
    // Also called by hand between the cases of one test, so it builds the whole scene anew. The
    // members are public because lambdas in a test body reach them through an AsFrameSupplyTest
    // reference, which protected access would refuse.
    void SetUp() override
    {
        ScreenCapturePermission::setBackend(std::make_shared<FixedPermission>(true));
        QImage desktop(1440, 900, QImage::Format_RGB32);
        // Red and green repeat every 256 pixels and blue tells the repeats apart: (1439, 0)
        // becomes red 159, green 0, blue 5 * 16 = 80. Blue stays at or below 83, so no desktop
        // pixel can pass for the magenta cursor.
        for (int y = 0; y < desktop.height(); ++y)
            for (int x = 0; x < desktop.width(); ++x)
                desktop.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 16 + y / 256));
        screen = std::make_shared<ScreenCaptureSynthetic>(desktop);
        screen->addWindow({Shared, "shared", "editor", 300, {100, 100, 400, 300}},
                          QColor(255, 0, 0));
        annotations = QImage(1440, 900, QImage::Format_ARGB32_Premultiplied);
        annotations.fill(Qt::transparent);
        annotations.setPixel(120, 130, qRgb(0, 0, 255));
        annotations.setPixel(10, 130, qRgb(0, 0, 255));
        screen->addWindow({AnnoWindow, "", "me", 1, {0, 0, 1440, 900}}, annotations);
        screen->addWindow({ToolWindow, "", "me", 1, {0, 0, 1440, 900}}, QColor(0, 255, 0));
        ScreenCapture::setSource(screen);
        // The marks reach the supply twice: as a window on the screen for desktop captures, and as
        // this picture to lay over a single shared window.
        supply.setAnnotationCache(annotations);
    }
    void TearDown() override
    {
        ScreenCapture::setSource(nullptr);
        ScreenCapturePermission::setBackend(nullptr);
    }

    void share(const QString &kind, QRect rect, uint32_t window = ToolWindow)
    {
        supply.setChoice({window, rect, kind == "window", kind, false, {}});
    }

    struct Frame
    {
        // Starting values that let a test tell an untouched output from a written one.
        bool ok = false;
        std::string data = "old";
        int32_t width = -1;
        int32_t height = -1;
        // The pixel in picture coordinates (top row 0), from the bottom-up BGR bytes.
        QRgb pixel(int x, int y) const
        {
            // Rows lie bottom-up without padding, as a width that is a multiple of 16 gives rows
            // that are a multiple of 48 bytes. In a 1440 × 896 frame pixel (1439, 0) starts at
            // (895 * 1440 + 1439) * 3 = 3870717, the last three of 3870720 bytes.
            const size_t at = (size_t(height - 1 - y) * size_t(width) + size_t(x)) * 3;
            return qRgb(uint8_t(data[at + 2]), uint8_t(data[at + 1]), uint8_t(data[at]));
        }
    };

    Frame capture()
    {
        Frame frame;
        frame.ok = supply.OnAsCaptureData(frame.data, &frame.width, &frame.height, nullptr);
        return frame;
    }

    std::shared_ptr<ScreenCaptureSynthetic> screen;
    QImage annotations;
    AsFrameSupply supply;
};

} // namespace

TEST_F(AsFrameSupplyTest, DesktopFrameIsCutTo16sInBgrRowsFromTheBottom)
{
    share("Desktop", {0, 0, 1440, 900});
    const Frame frame = capture();
    ASSERT_TRUE(frame.ok);
    EXPECT_EQ(frame.width, 1440);
    // 900 is cut down to 56 * 16 = 896, and the four rows dropped are the lowest ones of the
    // screen.
    EXPECT_EQ(frame.height, 896);
    ASSERT_EQ(frame.data.size(), 3870720u);
    // The first bytes are the bottom-left pixel of the kept rows (row 895), blue first.
    EXPECT_EQ(uint8_t(frame.data[0]), (0 / 256) * 16 + 895 / 256);
    EXPECT_EQ(uint8_t(frame.data[1]), 895 % 256);
    EXPECT_EQ(uint8_t(frame.data[2]), 0);
    EXPECT_EQ(frame.pixel(1439, 0), qRgb(1439 % 256, 0, (1439 / 256) * 16));
    // Everything below the tool window: the red window and the annotation window's mark.
    EXPECT_EQ(frame.pixel(300, 200), qRgb(255, 0, 0));
    EXPECT_EQ(frame.pixel(120, 130), qRgb(0, 0, 255));
}

TEST_F(AsFrameSupplyTest, AreaFrameTakesEverythingInTheRectangle)
{
    share("Area", {96, 96, 40, 40});
    const Frame frame = capture();
    ASSERT_TRUE(frame.ok);
    EXPECT_EQ(frame.width, 32);
    EXPECT_EQ(frame.height, 32);
    // The tool window covers the whole screen here, as nothing leaves it out of an area.
    EXPECT_EQ(frame.pixel(0, 0), qRgb(0, 255, 0));
}

TEST_F(AsFrameSupplyTest, WindowFrameCarriesTheAnnotationsOverIt)
{
    share("window", {0, 0, 1440, 900}, Shared);
    const Frame frame = capture();
    ASSERT_TRUE(frame.ok);
    EXPECT_EQ(frame.width, 400);
    // 300 is cut to 18 * 16 = 288, while 400 is already 25 * 16.
    EXPECT_EQ(frame.height, 288);
    EXPECT_EQ(frame.pixel(0, 0), qRgb(255, 0, 0));
    // The mark at screen (120, 130) less the window's corner (100, 100).
    EXPECT_EQ(frame.pixel(20, 30), qRgb(0, 0, 255));
}

TEST_F(AsFrameSupplyTest, WindowOffTheLeftEdgeIsCutWithItsAnnotations)
{
    // 40 of its 400 columns lie left of the screen; its left half is yellow.
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(QColor(255, 0, 0));
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 200; ++x)
            picture.setPixel(x, y, qRgb(255, 255, 0));
    // Column 40 is the first one on the screen, so this pixel must come out in frame column 0.
    picture.setPixel(40, 5, qRgb(0, 255, 255));
    screen->removeWindow(Shared);
    screen->addWindow({Shared, "shared", "editor", 300, {-40, 100, 400, 300}}, picture);
    share("window", {0, 0, 1440, 900}, Shared);

    const Frame frame = capture();
    ASSERT_TRUE(frame.ok);
    // 400 - 40 leaves 360 visible columns, cut to 22 * 16 = 352. The yellow half ends at window
    // column 199, which is frame column 159.
    EXPECT_EQ(frame.width, 352);
    EXPECT_EQ(frame.height, 288);
    EXPECT_EQ(frame.pixel(0, 5), qRgb(0, 255, 255));
    EXPECT_EQ(frame.pixel(159, 0), qRgb(255, 255, 0));
    EXPECT_EQ(frame.pixel(160, 0), qRgb(255, 0, 0));
    // The mark at screen (10, 130) lies over the window's column 50, row 30.
    EXPECT_EQ(frame.pixel(10, 30), qRgb(0, 0, 255));
}

TEST_F(AsFrameSupplyTest, RefusalsWriteNothing)
{
    const struct
    {
        const char *name;
        std::function<void(AsFrameSupplyTest &)> arrange;
    } cases[] = {
        {"vanished window",
         [](AsFrameSupplyTest &t) {
             t.share("window", {0, 0, 1440, 900}, Shared);
             t.screen->removeWindow(Shared);
         }},
        {"window off the screen",
         [](AsFrameSupplyTest &t) {
             t.share("window", {0, 0, 1440, 900}, Shared);
             t.screen->moveWindow(Shared, {2000, 100});
         }},
        {"desktop below a tool window that is gone",
         [](AsFrameSupplyTest &t) {
             t.share("Desktop", {0, 0, 1440, 900});
             t.screen->removeWindow(ToolWindow);
         }},
        {"no permission",
         [](AsFrameSupplyTest &t) {
             t.share("Desktop", {0, 0, 1440, 900});
             ScreenCapturePermission::setBackend(std::make_shared<FixedPermission>(false));
         }},
        {"failed conversion",
         [](AsFrameSupplyTest &t) {
             t.share("Desktop", {0, 0, 1440, 900});
             // The conversion comes after the capture, so data and size may be written only once
             // it has succeeded.
             t.supply.setConverter([](const QImage &, uint8_t *, qsizetype) { return nullptr; });
         }},
    };
    for (const auto &c : cases) {
        // The fixture's set-up has already run once; running it again gives each case a new screen
        // with its windows back in place.
        SetUp();
        c.arrange(*this);
        const Frame frame = capture();
        EXPECT_FALSE(frame.ok) << c.name;
        EXPECT_EQ(frame.data, "old") << c.name;
        EXPECT_EQ(frame.width, -1) << c.name;
        EXPECT_EQ(frame.height, -1) << c.name;
        TearDown();
        // SetUp() does not touch the converter, so the failing one is replaced by hand.
        supply.setConverter(&ImageHelper::convertImageToBitmapRGB);
    }
}

TEST_F(AsFrameSupplyTest, PictureBelow16WritesOnlyTheSize)
{
    share("Area", {0, 0, 100, 10});
    const Frame frame = capture();
    // Height 10 rounds down to 0, which still counts as a success, unlike the refusals that leave
    // the size alone. There are no rows, so pixel() must not be called here.
    EXPECT_TRUE(frame.ok);
    EXPECT_EQ(frame.width, 96);
    EXPECT_EQ(frame.height, 0);
    EXPECT_EQ(frame.data, "old");
}

TEST_F(AsFrameSupplyTest, CursorIsDrawnAtItsHotSpot)
{
    QImage arrow(6, 6, QImage::Format_ARGB32_Premultiplied);
    arrow.fill(QColor(255, 0, 255));
    // The place in the frame is the pointer less the capture origin less the hot spot: for the
    // first area case 250 - 200 - 2 = 48 and 150 - 100 - 3 = 47.
    screen->setCursor({arrow, QPoint(2, 3)});
    const struct
    {
        const char *kind;
        QRect rect;
        uint32_t window;
        QPoint pointer;
        // The cursor's top left in the frame; none when (-1, -1).
        QPoint drawn;
    } cases[] = {
        {"Desktop", {0, 0, 1440, 900}, ToolWindow, {700, 400}, {698, 397}},
        {"Area", {200, 100, 320, 240}, ToolWindow, {250, 150}, {48, 47}},
        {"window", {0, 0, 1440, 900}, Shared, {110, 120}, {8, 17}},
        // Left of or above the capture origin: no cursor.
        {"Area", {200, 100, 320, 240}, ToolWindow, {200, 150}, {-1, -1}},
        {"window", {0, 0, 1440, 900}, Shared, {150, 90}, {-1, -1}},
    };
    for (const auto &c : cases) {
        screen->setPointer(c.pointer);
        share(c.kind, c.rect, c.window);
        const Frame frame = capture();
        ASSERT_TRUE(frame.ok) << c.kind;
        int magenta = 0;
        QPoint first(-1, -1);
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x)
                if (frame.pixel(x, y) == qRgb(255, 0, 255)) {
                    // The scan runs row by row from the top, so the first magenta pixel is the top
                    // left corner of the solid square.
                    if (magenta++ == 0)
                        first = QPoint(x, y);
                }
        EXPECT_EQ(first, c.drawn) << c.kind << " " << c.pointer.x() << "," << c.pointer.y();
        EXPECT_EQ(magenta, c.drawn.x() < 0 ? 0 : 36) << c.kind;
    }
}
