#include "sharing/AreaAsGeometry.h"

#include <gtest/gtest.h>

using namespace AreaAsGeometry;

TEST(AreaAsGeometryTest, PresetFramesAddTheBorderToTheArea)
{
    const QSizeF current(500, 400);
    const struct
    {
        int64_t kind;
        int64_t aspect;
        QSizeF frame;
    } cases[] = {
        {Smooth, Aspect4x3, {782, 608}},
        {Smooth, Aspect16x9, {1038, 608}},
        {High, Aspect4x3, {814, 632}},
        {High, Aspect16x9, {814, 482}},
        {Smooth, 0, {514, 432}},
        {Custom, Aspect4x3, current},
        {Custom, Aspect16x9, current},
    };
    for (const auto &c : cases)
        EXPECT_EQ(presetFrameSize(c.kind, c.aspect, current), c.frame) << c.kind << " " << c.aspect;
    EXPECT_EQ(innerRect({10, 20, 814, 482}), QRectF(17, 27, 800, 450));
    EXPECT_EQ(frameForInner({17, 27, 800, 450}), QRectF(10, 20, 814, 482));
}

TEST(AreaAsGeometryTest, AnAspectChoiceShapesTheFrameByHeightOrWidth)
{
    const QSizeF screen(1440, 900);
    EXPECT_EQ(aspectCorrected({0, 0, 814, 482}, High, Aspect16x9, screen),
              QRectF(0, 0, 814, 457.875));
    EXPECT_EQ(aspectCorrected({0, 0, 782, 608}, Smooth, Aspect4x3, screen),
              QRectF(0, 0, 782, 586.5));
    EXPECT_EQ(aspectCorrected({0, 0, 500, 450}, Custom, Aspect16x9, screen),
              QRectF(0, 0, 800, 450));
    // A frame as large as the screen keeps its shape.
    EXPECT_EQ(aspectCorrected({0, 0, 1440, 600}, High, Aspect4x3, screen), QRectF(0, 0, 1440, 600));
}

TEST(AreaAsGeometryTest, CornersAndBandsOfAPress)
{
    const QRectF r(100, 100, 400, 300);
    const struct
    {
        QPointF point;
        int32_t corner;
        QPointF fix;
    } cases[] = {
        {{120, 380}, TopLeft, {500, 100}},
        {{120, 120}, BottomLeft, {500, 400}},
        {{480, 120}, BottomRight, {100, 400}},
        {{480, 380}, TopRight, {100, 100}},
        {{120, 250}, None, {}},
        {{300, 120}, None, {}},
    };
    for (const auto &c : cases) {
        const Touch touch = touchWindowPosition(r, r, c.point);
        EXPECT_EQ(touch.corner, c.corner) << c.point.x() << "," << c.point.y();
        if (c.corner != None) {
            EXPECT_EQ(touch.fixPoint, c.fix);
        }
    }
    EXPECT_TRUE(IsScaleWindow(r, 150));
    EXPECT_TRUE(IsScaleWindow(r, 450));
    EXPECT_FALSE(IsScaleWindow(r, 300));
}

// Down by 100 from a height of 400 at the bottom-right corner of a 4:3 frame: 666 × 500 with the
// top-left corner in place.
TEST(AreaAsGeometryTest, DraggingTheBottomRightCornerDownGrowsTheFrameAtItsAspect)
{
    const QSizeF screen(1440, 900);
    const QRectF r(100, 100, 533, 400);
    const Touch touch = touchWindowPosition(r, r, {620, 120});
    ASSERT_EQ(touch.corner, BottomRight);
    const QRectF grown = setRectangleRect(r, touch, Aspect4x3, {620, 120}, {620, 20}, screen);
    EXPECT_EQ(grown, QRectF(100, 0, 666, 500));
    EXPECT_EQ(grown.y() + grown.height(), r.y() + r.height());
}

TEST(AreaAsGeometryTest, TheHeightStaysBetween270And1080)
{
    const QSizeF screen(2560, 1600);
    const QRectF tall(100, 100, 1333, 1000);
    const Touch top = touchWindowPosition(tall, tall, {1400, 1080});
    ASSERT_EQ(top.corner, TopRight);
    EXPECT_EQ(setRectangleRect(tall, top, Aspect4x3, {1400, 1080}, {1400, 1181}, screen), tall);
    EXPECT_EQ(setRectangleRect(tall, top, Aspect4x3, {1400, 1080}, {1400, 1160}, screen),
              QRectF(100, 100, 1440, 1080));

    const QRectF small(100, 100, 400, 300);
    const Touch corner = touchWindowPosition(small, small, {480, 390});
    ASSERT_EQ(corner.corner, TopRight);
    EXPECT_EQ(setRectangleRect(small, corner, Aspect4x3, {480, 390}, {480, 359}, screen), small);
    EXPECT_EQ(setRectangleRect(small, corner, Aspect4x3, {480, 390}, {480, 360}, screen),
              QRectF(100, 100, 360, 270));
}

TEST(AreaAsGeometryTest, EdgeRefusalsAndTheRightEdgeLimit)
{
    const QSizeF screen(1440, 900);
    const QRectF r(1000, 100, 400, 300);
    const Touch top = touchWindowPosition(r, r, {1380, 380});
    ASSERT_EQ(top.corner, TopRight);
    // Grown to 533 wide, it would end past the screen's right edge: it ends at the edge.
    EXPECT_EQ(setRectangleRect(r, top, Aspect4x3, {1380, 380}, {1380, 480}, screen),
              QRectF(907, 100, 533, 400));

    const Touch bottom = touchWindowPosition(r, r, {1380, 120});
    ASSERT_EQ(bottom.corner, BottomRight);
    EXPECT_EQ(setRectangleRect(r, bottom, Aspect4x3, {1380, 120}, {1440, 60}, screen), r);
    EXPECT_EQ(setRectangleRect(r, bottom, Aspect4x3, {1380, 120}, {1380, 600}, screen), r);
    EXPECT_EQ(setRectangleRect(r, Touch{}, Aspect4x3, {1380, 120}, {1300, 60}, screen), r);
}
