/*
 * Checks the arithmetic behind a floating window by calling free functions with fixed numbers, so
 * no window is needed. A pointer position either moves the window or, in a band 5 units wide along
 * the border, resizes it. The other tests fix the level bar, the badge widths and the drag
 * position.
 */
#include "DeviceDetection/FloatWindowRules.h"

#include <gtest/gtest.h>

using namespace FloatWindowRules;

TEST(FloatWindowRulesTest, EdgeBandResizesAndTheRestMoves)
{
    // The inner boundary belongs to the move area: at width 507, x = 502 still moves and 502.1
    // does not.
    const QSizeF surface(507, 350);
    const struct
    {
        QPointF point;
        bool moves;
    } cases[] = {
        {{250, 175}, true},
        {{5, 5}, true},
        {{4.9, 100}, false},
        {{100, 345.1}, false},
        {{502, 345}, true},
        {{502.1, 100}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(inMoveArea(c.point, surface), c.moves) << c.point.x() << "," << c.point.y();
    // Two bands of 5 do not fit into 8, so even the middle of this surface is no move area.
    EXPECT_FALSE(inMoveArea({4, 4}, QSizeF(8, 8)));
}

// A press in the band resizes at the edges it is near; the move area resizes nothing.
TEST(FloatWindowRulesTest, EdgeBandNamesTheEdgesItResizes)
{
    const QSizeF surface(501, 344);
    const struct
    {
        QPointF point;
        Qt::Edges edges;
    } cases[] = {
        {{250, 170}, {}},
        {{5, 5}, {}},
        {{2, 170}, Qt::LeftEdge},
        {{497, 170}, Qt::RightEdge},
        {{250, 1}, Qt::TopEdge},
        {{250, 343}, Qt::BottomEdge},
        {{0, 0}, Qt::LeftEdge | Qt::TopEdge},
        {{500, 343}, Qt::RightEdge | Qt::BottomEdge},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(resizeEdges(c.point, surface), c.edges) << c.point.x() << "," << c.point.y();
        EXPECT_EQ(inMoveArea(c.point, surface), c.edges == Qt::Edges{});
    }
}

TEST(FloatWindowRulesTest, LevelBarWidthAndColour)
{
    EXPECT_EQ(levelBarWidth(500, 40), 200);
    // For a full width of 300 the colour changes at 100 and at 150, each limit already taking the
    // next colour.
    const struct
    {
        double bar;
        const char *colour;
    } cases[] = {{0, "18BC6F"}, {99, "18BC6F"}, {100, "74F352"}, {149, "74F352"}, {150, "FFBD24"}};
    for (const auto &c : cases)
        EXPECT_EQ(levelBarColour(300, c.bar), c.colour) << c.bar;
}

TEST(FloatWindowRulesTest, BadgeGrowsWithItsCount)
{
    // The text stays at 20 up to a measured 15, then becomes measured plus 6, so 15.5 gives 21.5.
    // The badge is 20 wider than its text.
    const struct
    {
        double measured;
        double text, badge;
    } cases[] = {{7, 20, 40}, {15, 20, 40}, {15.5, 21.5, 41.5}, {30, 36, 56}};
    for (const auto &c : cases) {
        const BadgeWidths widths = badgeWidths(c.measured);
        EXPECT_EQ(widths.text, c.text) << c.measured;
        EXPECT_EQ(widths.badge, c.badge) << c.measured;
    }
}

TEST(FloatWindowRulesTest, DragFollowsThePointer)
{
    // The pointer's travel is added to the first point: 100 + (25 - 10) = 115 and 200 + (5 - 10) =
    // 195.
    EXPECT_EQ(dragStep({100, 200}, {10, 10}, {25, 5}), QPointF(115, 195));
    EXPECT_EQ(dragStep({100, 200}, {10, 10}, {10, 10}), QPointF(100, 200));
}
