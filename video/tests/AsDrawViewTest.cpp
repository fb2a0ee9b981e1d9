#include "video/AsDrawView.h"
#include "video/tests/FrameTestPictures.h"

#include <climits>
#include <vector>

#include <gtest/gtest.h>

// Which frames the share viewer draws: the size must be positive and even in width, and
// width × height × 2 must fit both the share buffer and the length given, which itself may be no
// longer than the buffer. Computed in 64 bits, so neither a huge size nor a length of 2^31 or more
// slips through.
TEST(AsDrawViewTest, TakesOnlyFramesThatFitTheBufferAndTheirLength)
{
    const struct
    {
        int64_t width;
        int64_t height;
        int64_t length;
        int64_t drawn;
    } cases[] = {
        {1920, 1080, 4147200, 4147200},
        {3000, 2000, 12000000, 12000000},
        {2880, 1800, 10368000, 10368000},
        {1920, 1080, 4147200 + 10, 4147200}, // bytes beyond the frame are not drawn
        {4000, 2000, 16000000, 0},
        {1920, 1080, 4147199, 0},          // shorter than the frame
        {1920, 1080, int64_t(1) << 31, 0}, // a length turned negative in 32 bits
        {1920, 1080, UINT32_MAX, 0},       // longer than any share frame
        {0, 1080, 4147200, 0},
        {1920, 0, 4147200, 0},
        {-1920, 1080, 4147200, 0},
        {1920, -1080, 4147200, 0},
        {65536, 65536, 4147200, 0}, // w × h × 2 is 0 in 32 bits
        {INT_MAX, INT_MAX, 4147200, 0},
        {1921, 1080, 4149360, 0}, // an odd width has no whole pixel pairs
    };
    for (const auto &c : cases)
        EXPECT_EQ(AsDrawView::frameBytes(c.width, c.height, c.length), c.drawn)
            << c.width << " x " << c.height << ", " << c.length;
}

TEST(AsDrawViewTest, DrawsTakenFramesKeepsPictureOnDropsAndRemakesBufferOnlyForNewSizes)
{
    AsDrawView view(nullptr, ShowVideoView::Drawing::Software);
    view.resize(320, 180);
    const std::vector<uint8_t> white = FrameTestPictures::oneColour(1920, 1080);
    ASSERT_TRUE(view.updateView(white.data(), QRect(0, 0, 1920, 1080), int64_t(white.size())));
    EXPECT_EQ(view.asRect(), QRect(0, 0, 1920, 1080));
    EXPECT_EQ(view.picture().pixel(10, 10), qRgb(255, 255, 255));

    // Dropped frames: the size and the picture stay.
    const std::vector<uint8_t> black = FrameTestPictures::oneColour(4000, 2000, 16);
    EXPECT_FALSE(view.updateView(black.data(), QRect(0, 0, 4000, 2000), int64_t(black.size())));
    EXPECT_FALSE(view.updateView(black.data(), QRect(0, 0, 1920, 1080), 4147199));
    EXPECT_FALSE(view.updateView(black.data(), QRect(0, 0, 1920, 1080), int64_t(1) << 31));
    EXPECT_EQ(view.asRect(), QRect(0, 0, 1920, 1080));
    EXPECT_EQ(view.picture().pixel(10, 10), qRgb(255, 255, 255));
    EXPECT_EQ(view.reallocations(), 1);

    // Same size: the buffer is reused; a new size makes it anew, once.
    ASSERT_TRUE(view.updateView(black.data(), QRect(0, 0, 1920, 1080), 4147200));
    EXPECT_EQ(view.picture().pixel(10, 10), qRgb(0, 0, 0));
    EXPECT_EQ(view.reallocations(), 1);
    ASSERT_TRUE(view.updateView(black.data(), QRect(0, 0, 3000, 2000), 12000000));
    ASSERT_TRUE(view.updateView(white.data(), QRect(0, 0, 1280, 720), 1280 * 720 * 2));
    ASSERT_TRUE(view.updateView(white.data(), QRect(0, 0, 1280, 720), 1280 * 720 * 2));
    EXPECT_EQ(view.reallocations(), 3);
    EXPECT_EQ(view.picture().size(), QSize(1280, 720));
}

// A pooled frame is held, not copied; one whose buffer is shorter than the frame, whatever length
// came with it, is dropped and the picture on show stays.
TEST(AsDrawViewTest, HoldsAPooledFrameAndDropsOneShorterThanItsSize)
{
    AsDrawView view(nullptr, ShowVideoView::Drawing::Software);
    view.resize(320, 180);
    FrameBufferPool pool;
    const std::vector<uint8_t> white = FrameTestPictures::oneColour(1920, 1080);
    ASSERT_TRUE(view.updateView(pool.copy(white.data(), int64_t(white.size())),
                                QRect(0, 0, 1920, 1080),
                                int64_t(white.size())));
    EXPECT_EQ(view.picture().pixel(10, 10), qRgb(255, 255, 255));
    EXPECT_EQ(view.reallocations(), 0);

    const std::vector<uint8_t> black = FrameTestPictures::oneColour(1920, 1080, 16);
    const FrameRef shortFrame = pool.copy(black.data(), int64_t(black.size()) - 2);
    EXPECT_FALSE(view.updateView(shortFrame, QRect(0, 0, 1920, 1080), int64_t(black.size())));
    EXPECT_FALSE(view.updateView(FrameRef(), QRect(0, 0, 1920, 1080), int64_t(black.size())));
    EXPECT_EQ(view.asRect(), QRect(0, 0, 1920, 1080));
    EXPECT_EQ(view.picture().pixel(10, 10), qRgb(255, 255, 255));
}
