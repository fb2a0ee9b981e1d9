/*
 * Checks the room's geometry as plain arithmetic, with no window or class: sizes and layout
 * records go in, frames and single coordinates come out. The expected values are mostly written as
 * the sums that produce them, so a failing case shows which margin moved. Media records are first
 * sorted by module and by whether their fractions can be placed, and a placement then depends on
 * the record's state. Media frames are measured upwards from the bottom of the document area,
 * while a record's top fraction counts down from its top.
 */
#include "room/RoomLayout.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

// Builds a record of module 1, one of the two modules that count as media; the four numbers are
// fractions of the document area, not points.
LayoutInfo mediaRecord(int32_t state, float left, float top, float width, float height)
{
    LayoutInfo layout;
    layout.m_module = 1;
    layout.m_state = state;
    layout.m_fl = left;
    layout.m_ft = top;
    layout.m_fw = width;
    layout.m_fh = height;
    return layout;
}

} // namespace

TEST(RoomLayoutTest, DocumentHeightLeavesRoomForTheStageRow)
{
    // The stage row is a seventh of the view's width at 16:9, with 25 more below the total: for
    // 1280 by 800 that is 800 - 102.86 - 25 = 672.14. A document 1280 wide gets 560 at both view
    // heights, while one of 1000 in a view of 1000 still follows the sum, 594.64.
    const struct
    {
        double viewWidth, viewHeight, documentWidth, height;
    } cases[] = {
        {1280, 800, 1000, 800 - (1280.0 / 7) * 9 / 16 - 25},
        {1280, 800, 1280, 560},
        {1280, 720, 1280, 560},
        {1000, 700, 1000, 700 - (1000.0 / 7) * 9 / 16 - 25},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(RoomLayout::documentHeight(c.viewWidth, c.viewHeight, c.documentWidth),
                         c.height)
            << c.viewWidth << " " << c.documentWidth;
    // A literal result beside the table, whose expressions would otherwise repeat a mistake made
    // in the formula.
    EXPECT_NEAR(RoomLayout::documentHeight(1280, 800, 1000), 672.14, 0.005);
}

TEST(RoomLayoutTest, OneBarInViewTheOtherOutside)
{
    // The bar in view keeps 10 points from the right edge (1280 - 60 - 10 = 1210, or 1280 - 39 -
    // 10 = 1231), and the hidden one starts at the edge, 1280. Both take y from the full bar's
    // height, (800 - 240) / 2 = 280, which is why the collapsed bar is given 240 as well.
    const QSizeF view(1280, 800);
    const QSizeF side(60, 240);
    const QSizeF collapsed(39, 39);
    // Side bar in view.
    EXPECT_EQ(RoomLayout::sideBarFrame(side, view, false), QRectF(1210, 280, 60, 240));
    EXPECT_EQ(RoomLayout::minBarFrame(collapsed, 240, view, false), QRectF(1280, 280, 39, 39));
    // Collapsed bar in view.
    EXPECT_EQ(RoomLayout::sideBarFrame(side, view, true), QRectF(1280, 280, 60, 240));
    EXPECT_EQ(RoomLayout::minBarFrame(collapsed, 240, view, true), QRectF(1231, 280, 39, 39));
    // A slide starts half outside and ends 16 points from the edge.
    EXPECT_EQ(RoomLayout::slideStartX(1280, 60), 1250);
    EXPECT_EQ(RoomLayout::slideEndX(1280, 60), 1204);
    EXPECT_EQ(RoomLayout::slideEndX(1280, 39), 1225);
}

TEST(RoomLayoutTest, ChatStripAndToolBoxFollowTheBar)
{
    const QRectF side(1210, 280, 60, 240);
    const QRectF collapsed(1231, 280, 39, 39);
    // Ends 10 points left of the bar (1210 - 10 - 320 = 880) and shares its vertical centre: 280 +
    // 120 - 250 = 150.
    EXPECT_EQ(RoomLayout::chatFrame(QSizeF(320, 500), side), QRectF(880, 150, 320, 500));
    EXPECT_EQ(RoomLayout::stripY(36, side, collapsed, false), 280 + 60 - 18);
    // Centred on the collapsed bar: 281.5 + 18 and 280 + 19.5 both give 299.5.
    EXPECT_EQ(RoomLayout::stripY(36, side, collapsed, true), 280 - (36 - 39) / 2.0);
    EXPECT_EQ(RoomLayout::toolBoxY(120, side), 280 + 240 - 120 - 50);
    // The strip rests 10 points left of the bar in view.
    EXPECT_EQ(RoomLayout::stripX(200, side, collapsed, false), 1210 - 10 - 200);
    EXPECT_EQ(RoomLayout::stripX(200, side, collapsed, true), 1231 - 10 - 200);
}

TEST(RoomLayoutTest, StripHeightByMeasuredTextHeight)
{
    const struct
    {
        // The height grows by 16 at 32 and again at 48, then stops at 68. The values just under
        // each limit make sure that a text is not rounded up to the next step.
        double textHeight, stripHeight;
    } cases[] = {{0, 36},
                 {15, 36},
                 {31, 36},
                 {31.9, 36},
                 {32, 52},
                 {47, 52},
                 {47.9, 52},
                 {48, 68},
                 {200, 68}};
    for (const auto &c : cases)
        EXPECT_EQ(RoomLayout::stripHeight(c.textHeight), c.stripHeight) << c.textHeight;
}

TEST(RoomLayoutTest, MediaViewPlacementByState)
{
    // Normal: the fractions of the document area, measured from its top.
    auto normal = RoomLayout::lodPlacement(mediaRecord(0, 0.1f, 0.2f, 0.5f, 0.4f), 1000, 600, 25);
    // y is 600 - 0.2 * 600 - 0.4 * 600 = 240. The fractions are floats, so 0.1f is not exactly 0.1
    // and the results are compared with a tolerance.
    ASSERT_TRUE(normal);
    EXPECT_NEAR(normal->frame.x(), 100, 1e-3);
    EXPECT_NEAR(normal->frame.y(), 600 - 120 - 240, 1e-3);
    EXPECT_NEAR(normal->frame.width(), 500, 1e-3);
    EXPECT_NEAR(normal->frame.height(), 240, 1e-3);
    EXPECT_FALSE(normal->minimised);

    // Minimised near the right edge: pulled in to DW - 219.
    auto minimised = RoomLayout::lodPlacement(mediaRecord(1, 0.9f, 0.1f, 0, 0), 1000, 600, 25);
    ASSERT_TRUE(minimised);
    // 0.9 of 1000 would be 900, past the limit of 781, where the 209 wide frame ends 10 points
    // before the edge. The size is fixed, so the record's zero width and height do not matter.
    EXPECT_EQ(minimised->frame.x(), 781);
    EXPECT_NEAR(minimised->frame.y(), 600 - 60 - 74, 1e-3);
    EXPECT_EQ(minimised->frame.size(), QSizeF(209, 74));
    EXPECT_TRUE(minimised->minimised);

    // Full area: the document area and the page strip from the origin.
    auto full = RoomLayout::lodPlacement(mediaRecord(3, 0.3f, 0.3f, 0.1f, 0.1f), 1000, 600, 25);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->frame, QRectF(0, 0, 1000, 625));
    EXPECT_TRUE(full->resetCursor);

    // State 2 yields no placement at all, even with fractions that fill the area.
    EXPECT_FALSE(RoomLayout::lodPlacement(mediaRecord(2, 0, 0, 1, 1), 1000, 600, 25));
}

TEST(RoomLayoutTest, OnlyMediaModulesArePlaced)
{
    for (int32_t module : {0, 2, 4, -1}) {
        LayoutInfo layout = mediaRecord(0, 0, 0, 1, 1);
        layout.m_module = module;
        EXPECT_FALSE(RoomLayout::isMediaLayout(layout)) << module;
    }
    for (int32_t module : {1, 3}) {
        LayoutInfo layout = mediaRecord(0, 0, 0, 1, 1);
        layout.m_module = module;
        EXPECT_TRUE(RoomLayout::isMediaLayout(layout)) << module;
    }
}

TEST(RoomLayoutTest, FractionsThatAreNoNumbersOrFarOutsideAreNotPlaceable)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        // NaN fails every ordered comparison, so a check that merely rejects values below or above
        // a limit would let it through. Slight overshoots such as -0.1 and 1.2 stay placeable.
        float value;
        bool placeable;
    } cases[] = {{0, true},
                 {1, true},
                 {0.5f, true},
                 {-0.1f, true},
                 {1.2f, true},
                 {nan, false},
                 {inf, false},
                 {-inf, false},
                 {1e30f, false},
                 {-5, false},
                 {3, false}};
    for (const auto &c : cases) {
        // Puts the value into one field at a time, with good values in the other three, so a field
        // left out of the check shows up by its number.
        for (int field = 0; field < 4; ++field) {
            LayoutInfo layout = mediaRecord(0, 0.1f, 0.1f, 0.5f, 0.5f);
            float *fractions[] = {&layout.m_fl, &layout.m_ft, &layout.m_fw, &layout.m_fh};
            *fractions[field] = c.value;
            EXPECT_EQ(RoomLayout::isPlaceable(layout), c.placeable)
                << "field " << field << " value " << c.value;
        }
    }
}
