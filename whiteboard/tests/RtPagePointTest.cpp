/*
 * Converts points between a view, whose y grows downward, and a page, whose y grows upward from
 * the frame's bottom and is divided by the scale. The integer form drops fractions and the float
 * form keeps them, so only the latter survives a round trip unchanged.
 */
#include "whiteboard/RtPagePoint.h"

#include <limits>

#include <gtest/gtest.h>

TEST(RtPagePointTest, ViewAndPagePointsBothWays)
{
    const QRectF frame(0, 0, 200, 100);
    // The view's y loses its fraction before the flip: 20.9 becomes 20 and 100 - 20 = 80. Flipping
    // first would give 79.
    const tagPOINT page = RtPagePoint::getPagePointFromCurrent({10.9, 20.9}, 1, frame);
    EXPECT_EQ(page.x, 10);
    EXPECT_EQ(page.y, 80);
    EXPECT_EQ(RtPagePoint::getCurrentPointFromPagePoint(page, 1, frame), QPointF(10, 20));

    const POINT_F pageF = RtPagePoint::getPagePointFromCurrentF({10.5, 20.5}, 2, frame);
    EXPECT_FLOAT_EQ(pageF.x, 5.25f);
    // (100 - 20.5) / 2 = 39.75.
    EXPECT_FLOAT_EQ(pageF.y, 39.75f);
    EXPECT_EQ(RtPagePoint::getCurrentPointFromPagePointf(pageF, 2, frame), QPointF(10.5, 20.5));

    // Truncation is toward zero on both sides of the page's edge.
    const tagPOINT outside = RtPagePoint::getPagePointFromCurrent({-3.7, 103.5}, 2, frame);
    // Rounding down would give -2 for both.
    EXPECT_EQ(outside.x, -1);
    EXPECT_EQ(outside.y, -1);
}

TEST(RtPagePointTest, FarAwayViewPointsSaturateAndOnlyNearOnesAreDrawn)
{
    const tagPOINT far
        = RtPagePoint::getPagePointFromCurrent({1e30, -1e30}, 1, QRectF(0, 0, 10, 10));
    EXPECT_EQ(far.x, std::numeric_limits<int32_t>::max());
    // The flip turns the hugely negative y into a positive one, hence the maximum again.
    // Converting such a double to an integer without clamping is undefined.
    EXPECT_EQ(far.y, std::numeric_limits<int32_t>::max());

    const double inf = std::numeric_limits<double>::infinity();
    // The limit of 1e6 is inclusive on both sides. Comparisons with NaN are false, so the check
    // has to ask whether a value is inside the range, not whether it is outside.
    const struct
    {
        double x, y;
        bool drawable;
    } cases[] = {{0, 0, true},
                 {1e6, -1e6, true},
                 {1e6 + 1, 0, false},
                 {0, -1e6 - 1, false},
                 {inf, 0, false},
                 {std::nan(""), 0, false}};
    for (const auto &c : cases)
        EXPECT_EQ(RtPagePoint::isDrawable(c.x, c.y), c.drawable) << c.x << "," << c.y;
}
