/*
 * Checks window capture without a real display: the choice of source, the filter for shareable
 * windows and the in-memory synthetic screen. The permission backend and the capture source are
 * set through static calls, so the first test sets them with a scoped guard that clears them
 * again; the other two call the filter and the synthetic screen directly. Pictures are compared by
 * single pixels whose expected colours follow from the windows' bounds and stacking.
 */
#include "platform/ScreenCapture.h"
#include "platform/ScreenCapturePermission.h"
#include "platform/ScreenCaptureSynthetic.h"

#include <gtest/gtest.h>

namespace {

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

struct Guards
{
    Guards(bool allowed, std::shared_ptr<ScreenCaptureSource> source)
    {
        ScreenCapturePermission::setBackend(std::make_shared<FixedPermission>(allowed));
        ScreenCapture::setSource(std::move(source));
    }
    ~Guards()
    {
        ScreenCapture::setSource(nullptr);
        ScreenCapturePermission::setBackend(nullptr);
    }
};

QImage filled(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

CapturedWindow window(uint32_t number, QRect bounds, int64_t pid = 100)
{
    return {number, QString("w%1").arg(number), "owner", pid, bounds};
}

} // namespace

TEST(ScreenCaptureTest, NoSourceWhileThePermissionServiceRefuses)
{
    // Both halves use the same screen, so only the permission's answer can change the result. The
    // inner scope ends before the second guard is built, since a guard's destructor clears both
    // settings whoever set them.
    auto screen = std::make_shared<ScreenCaptureSynthetic>(filled({100, 100}, Qt::gray));
    {
        Guards guards(false, screen);
        EXPECT_EQ(ScreenCapture::source(), nullptr);
    }
    Guards guards(true, screen);
    EXPECT_EQ(ScreenCapture::source(), screen);
}

TEST(ScreenCaptureTest, ShareableWindowsLeaveOutOursAndTinyOnes)
{
    // A side of 10 is too small and 11 is enough. Window 5 lies wholly left of the origin, from x
    // -50 to -40, and still stays; so does window 6, whose pid 0 is not 42.
    const std::vector<CapturedWindow> list = {
        window(1, {0, 0, 300, 200}),
        window(2, {0, 0, 300, 200}, 42), // ours
        window(3, {5, 5, 10, 200}),      // 10 wide
        window(4, {5, 5, 200, 10}),      // 10 high
        window(5, {-50, 0, 11, 11}),
        window(6, {0, 0, 300, 200}, 0), // owner unknown
    };
    std::vector<uint32_t> kept;
    for (const CapturedWindow &w : ScreenCapture::shareableWindows(list, 42))
        kept.push_back(w.number);
    EXPECT_EQ(kept, (std::vector<uint32_t>{1, 5, 6}));
}

TEST(ScreenCaptureTest, SyntheticScreenStacksWindowsAndComposesBelowOne)
{
    ScreenCaptureSynthetic screen(filled({200, 100}, QColor(0, 0, 255)));
    screen.addWindow(window(1, {10, 10, 50, 50}), QColor(255, 0, 0));
    // Half-transparent green over the red one.
    screen.addWindow(window(2, {20, 20, 50, 50}), QColor(0, 255, 0, 128));
    screen.addWindow(window(3, {0, 0, 200, 100}), QColor(255, 255, 255));

    std::vector<uint32_t> order;
    for (const CapturedWindow &w : screen.windowList())
        order.push_back(w.number);
    EXPECT_EQ(order, (std::vector<uint32_t>{3, 2, 1}));

    EXPECT_EQ(screen.rectImage({0, 0, 200, 100}).pixel(100, 50), qRgb(255, 255, 255));
    const QImage below = screen.imageBelowWindow(3, {0, 0, 200, 100});
    ASSERT_EQ(below.size(), QSize(200, 100));
    EXPECT_EQ(below.pixel(5, 5), qRgb(0, 0, 255));
    EXPECT_EQ(below.pixel(15, 15), qRgb(255, 0, 0));
    // Alpha 128 of 255 keeps 127/255 of the red beneath, so red is about 127 and green about 128;
    // the tolerance of 2 allows for rounding.
    const QRgb blended = below.pixel(30, 30);
    EXPECT_NEAR(qRed(blended), 127, 2);
    EXPECT_NEAR(qGreen(blended), 128, 2);

    // Beyond the screen is black; a window that is gone has no picture and nothing below it.
    EXPECT_EQ(screen.rectImage({190, 90, 20, 20}).pixel(15, 15), qRgb(0, 0, 0));
    screen.removeWindow(2);
    EXPECT_EQ(screen.windowBounds(2), std::nullopt);
    EXPECT_TRUE(screen.windowImage(2).isNull());
    EXPECT_TRUE(screen.imageBelowWindow(2, {0, 0, 10, 10}).isNull());
}
