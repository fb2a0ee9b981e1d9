/*
 * Checks the arithmetic that places the room window and its layers, on plain rectangles and
 * without a window. The vertical axis runs downwards from the top-left corner. resized() and
 * zoomed() return a Placement whose windowFrame is empty when the window keeps its frame, and
 * whose bounds are handed to the next resize.
 */
#include "app/RoomWindowGeometry.h"

#include <gtest/gtest.h>

using namespace RoomWindowGeometry;

namespace {

const QRectF Screen(0, 0, 1920, 1080);

} // namespace

TEST(RoomWindowGeometryTest, TheCollaborativeWebOverlayFollowsTheRoomViewWidth)
{
    // This size has a height of its own: the rule worked out below would give about 551.
    EXPECT_EQ(collaborativeWebHeight({1280, 720}), 519);
    // 1120 / 7 × 9 / 16 + 66 = 156.
    EXPECT_DOUBLE_EQ(collaborativeWebHeight({1120, 630}), 630 - 156);
    // Centred over the room view, along the window's bottom edge.
    const QRectF frame = collaborativeWebFrame({1240, 660}, QRectF(60, 30, 1120, 630));
    EXPECT_EQ(frame, QRectF(60, 660 - 474, 1120, 474));
}

TEST(RoomWindowGeometryTest, TheRoomViewIsSixteenByNineUnderTheStripAlongTheBottom)
{
    // The strip takes 30 of the 750, leaving 720; 720 × 16 / 9 = 1280 fits into 1400, with 60 on
    // each side.
    const QRectF view = roomViewFrame({1400, 750});
    EXPECT_EQ(view, QRectF((1400 - 1280) / 2.0, 30, 1280, 720));
    // A window less wide than that keeps the whole room in view.
    EXPECT_EQ(roomViewFrame({800, 600}), QRectF(0, 600 - 450, 800, 450));
    // The child overlay lies one point higher, and the child view over the room view in it.
    EXPECT_EQ(childWindowFrame({1400, 750}), QRectF(0, 29, 1400, 720));
    // The vertical position is 0 because it counts from the child overlay, not from the window.
    EXPECT_EQ(childRoomViewFrame({1400, 750}, view), QRectF(60, 0, 1280, 720));
}

TEST(RoomWindowGeometryTest, ARoomWindowWiderThanTheScreenIsCutBackAlongTheScreensBottom)
{
    const Placement placement = resized(QRectF(100, 50, 2400, 1000), Screen, {}, true);
    ASSERT_TRUE(placement.windowFrame);
    EXPECT_EQ(*placement.windowFrame, QRectF(100, 0, 1920, 1080));
    EXPECT_TRUE(placement.redrawNow);
    EXPECT_TRUE(placement.relayout);
    EXPECT_EQ(placement.roomView, roomViewFrame({1920, 1080}));
    // The new room is 1080 − 30 = 1050 high, so the bound becomes 1050 × 16 / 9, about 1866.67.
    EXPECT_EQ(placement.bounds.maxWidth, placement.roomView.width());

    // Exactly as wide: the frame stays.
    const Placement exact = resized(QRectF(0, 0, 1920, 1050), Screen, {}, true);
    EXPECT_FALSE(exact.windowFrame);
    EXPECT_TRUE(exact.relayout);
}

TEST(RoomWindowGeometryTest, ZoomingToTheScreensWidthBoundsLaterResizes)
{
    const Placement zoom = zoomed(QRectF(0, 0, 1920, 1050), Screen, {});
    EXPECT_EQ(*zoom.windowFrame, QRectF(0, 0, 1920, 1050));
    // The strip is taken off first: 1050 − 30 = 1020, giving a bound of about 1813.33.
    EXPECT_DOUBLE_EQ(zoom.bounds.maxWidth, 1020.0 * 16 / 9);
    EXPECT_DOUBLE_EQ(zoom.bounds.maxHeight, 1050);

    // The first two windows lie on either side of the 1813.33 bound, at 1900 and 1280. The third
    // is also too wide, but its height of 1070 exceeds 1050 and decides: 1050 × 16 / 9 is about
    // 1866.67.
    const struct
    {
        const char *what;
        QRectF window;
        QRectF frame;
    } cases[] = {
        {"wider than the zoomed room: the width is lowered",
         QRectF(10, 20, 1900, 900),
         QRectF(10, 20, 1020.0 * 16 / 9, 1020)},
        {"narrower: 16:9 by its width, top-left kept",
         QRectF(10, 20, 1280, 900),
         QRectF(10, 20, 1280, 720)},
        {"taller than the zoomed window: the zoomed height",
         QRectF(10, 20, 1900, 1070),
         QRectF(10, 20, 1050.0 * 16 / 9, 1050)},
    };
    for (const auto &c : cases) {
        const Placement placement = resized(c.window, Screen, zoom.bounds, true);
        ASSERT_TRUE(placement.windowFrame) << c.what;
        EXPECT_EQ(*placement.windowFrame, c.frame) << c.what;
        EXPECT_EQ(placement.roomView, contentBounds(c.frame.size())) << c.what;
    }
}

TEST(RoomWindowGeometryTest, ZoomingToAnotherFrameMakesItSixteenByNineByItsHeight)
{
    const Placement zoom = zoomed(QRectF(40, 40, 1000, 630), Screen, {800, 700});
    // 1000 is not the screen's width, so the height sets the width: 630 × 16 / 9 = 1120. The
    // bounds passed in come back unchanged.
    EXPECT_EQ(*zoom.windowFrame, QRectF(40, 40, 1120, 630));
    EXPECT_EQ(zoom.roomView, QRectF(0, 30, 1120, 600));
    EXPECT_EQ(zoom.bounds.maxWidth, 800);
    EXPECT_EQ(zoom.bounds.maxHeight, 700);
}

TEST(RoomWindowGeometryTest, AnotherWindowsResizeOnlyPassesThePanelOrigin)
{
    // The last argument, false, marks a window other than the room's.
    const Placement placement = resized(QRectF(0, 0, 1280, 750), Screen, {1500, 900}, false);
    EXPECT_FALSE(placement.relayout);
    EXPECT_FALSE(placement.windowFrame);
    EXPECT_EQ(placement.bounds.maxWidth, 1500);
}
