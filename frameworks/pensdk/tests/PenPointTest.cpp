/*
 * Checks how a pen sample maps to the screen for a pad lying horizontally or turned a quarter, and
 * that a pad's size swaps its sides with the orientation. Points and devices are built directly
 * from numbers.
 */
#include "frameworks/pensdk/PenDevice.h"
#include "frameworks/pensdk/PenPoint.h"

#include <gtest/gtest.h>

TEST(PenPointTest, ScreenPointIsThePadAsItLiesOrTurnedAQuarter)
{
    const QSizeF pad(148, 210);
    const struct
    {
        QPointF sample;
        bool isHorizontal;
        QPointF expected;
    } cases[] = {
        {{30, 40}, true, {30, 40}},
        {{74, 105}, false, {105, 74}}, // the pad's centre stays its centre
        {{0, 0}, false, {0, 148}},
        {{148, 210}, false, {210, 0}},
        {{148, 0}, false, {0, 0}},
    };
    // Turned, (x, y) becomes (y, width - x), so on this pad of width 148 the corner {148, 0} lands
    // on {0, 0}.
    for (const auto &c : cases) {
        const PenPoint point(float(c.sample.x()), float(c.sample.y()), PenPoint::Move, pad);
        EXPECT_EQ(point.pointForScreen(c.isHorizontal), c.expected)
            << c.sample.x() << "," << c.sample.y() << " horizontal " << c.isHorizontal;
    }
}

TEST(PenPointTest, ScreenPointFollowsTheSmoothedCoordinates)
{
    PenPoint point(10, 20, PenPoint::Down, QSizeF(148, 210));
    EXPECT_EQ(point.optimizeX(), 10);
    EXPECT_EQ(point.optimizeY(), 20);
    point.setOptimizeX(12.5f);
    point.setOptimizeY(21);
    // Smoothing leaves the raw x() alone; only pointForScreen() follows it.
    EXPECT_EQ(point.x(), 10);
    EXPECT_EQ(point.pointForScreen(true), QPointF(12.5, 21));
    EXPECT_EQ(point.pointForScreen(false), QPointF(21, 148 - 12.5));
}

TEST(PenDeviceTest, SizeForAnOrientation)
{
    const PenDevice pad("usb-1", PenDevice::UsbPadModel, 148, 210);
    EXPECT_EQ(pad.size(true), QSizeF(148, 210));
    EXPECT_EQ(pad.size(false), QSizeF(210, 148));
    EXPECT_EQ(pad.modelCode(), 1);
}
