/*
 * Checks the conversion between bottom-left and top-left origins in both directions from one
 * table.
 */
#include "ui/Geometry.h"

#include <gtest/gtest.h>

TEST(GeometryTest, FlipsFramesMeasuredFromTheBottom)
{
    const struct
    {
        QRectF bottomLeft;
        qreal height;
        QRectF topLeft;
    } cases[] = {
        {QRectF(0, 0, 10, 10), 100, QRectF(0, 90, 10, 10)},
        {QRectF(5, 90, 10, 10), 100, QRectF(5, 0, 10, 10)},
        {QRectF(100, 7, 200, 16), 30, QRectF(100, 7, 200, 16)},
        {QRectF(0, 9, 50, 16), 30, QRectF(0, 5, 50, 16)},
    };
    // The flipped y is height - y - rectangle height: the last row gives 30 - 9 - 16 = 5.
    for (const auto &c : cases) {
        EXPECT_EQ(Geometry::fromBottomLeft(c.bottomLeft, c.height), c.topLeft);
        EXPECT_EQ(Geometry::toBottomLeft(c.topLeft, c.height), c.bottomLeft);
    }
    EXPECT_EQ(Geometry::pointFromBottomLeft(QPointF(3, 10), 100), QPointF(3, 90));
    // 40 - 12.5 - 15 = 12.5 rounds to 13, and 0.4 to 0.
    EXPECT_EQ(Geometry::fromBottomLeftRect(QRectF(0.4, 12.5, 10, 15), 40), QRect(0, 13, 10, 15));
}
