/*
 * Checks the stage's layout arithmetic, which turns sizes and seat counts into rectangles, widths
 * and colours without building a window or a tile. Frames have their origin at the bottom left
 * with y growing upwards, which is why the wall's first cell has the largest y. Neighbouring tiles
 * stand 2 apart, and the expected row and wall sizes include that gap. The tests pass literal
 * inputs and share no state.
 */
#include "stage/StageGeometry.h"

#include <QString>

#include <gtest/gtest.h>

using namespace StageGeometry;

TEST(StageGeometryTest, RowLayoutCentresFewTilesAndFillsTheStageFromSevenOn)
{
    // Three tiles of 100 and two gaps of 2 take 304 of the 712, and half of the remaining 408 is
    // the margin. The height is 100 * 9 / 16 + 4. Tiles are placed relative to their group's back,
    // so the back's x is added before comparing.
    const RowLayout three = rowLayout(712, 80, 1, 2);
    EXPECT_DOUBLE_EQ(three.tileWidth, 100);
    EXPECT_DOUBLE_EQ(three.tileHeight, 60.25);
    EXPECT_DOUBLE_EQ(three.margin, 204);
    // On the stage: the teacher group starts at the margin, the interactive one after it.
    EXPECT_DOUBLE_EQ(three.rostrumBack.x() + three.rostrum[0].x(), 204);
    EXPECT_DOUBLE_EQ(three.askBack.x() + three.asker[0].x(), 306);
    EXPECT_DOUBLE_EQ(three.askBack.x() + three.asker[1].x(), 408);
    EXPECT_EQ(three.separators, (QList<qreal>{304, 406}));

    // Eight tiles share what seven gaps leave: (1000 - 14) / 8 = 123.25, with nothing left for a
    // margin.
    const RowLayout eight = rowLayout(1000, 90, 2, 6);
    EXPECT_DOUBLE_EQ(eight.tileWidth, 123.25);
    EXPECT_DOUBLE_EQ(eight.tileHeight, 90);
    EXPECT_DOUBLE_EQ(eight.margin, 0);
    EXPECT_EQ(eight.separators.size(), 7);

    EXPECT_TRUE(rowLayout(712, 80, 1, 0).separators.isEmpty()) << "one tile: no separator";
    EXPECT_TRUE(rowLayout(712, 80, 0, 0).separators.isEmpty());
    const RowLayout many = rowLayout(1000, 90, 0, 40); // junk lists: no crash, no negative margin
    EXPECT_EQ(many.asker.size(), 40);
    EXPECT_GE(many.margin, 0);
}

TEST(StageGeometryTest, ANewTileTakesTheWidthOfTheSeatsBeforeIt)
{
    // At 712 seven tiles of 100 and six gaps fit exactly, so six seats still give 100. With 2 + 5
    // seats the width is divided among eight tiles and seven gaps.
    const struct
    {
        int rostrum, asker;
        qreal width;
    } cases[] = {{0, 0, 100}, {1, 5, 100}, {2, 5, (712 - 14) / 8.0}, {1, 8, (712 - 18) / 10.0}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(newTileWidth(712, c.rostrum, c.asker), c.width) << c.rostrum << c.asker;
}

TEST(StageGeometryTest, TheWallIsThreeByThreeAndAddsRowsPastNine)
{
    // The wall is three cells and four lines of 2 each way: 3 * 200 + 8 = 608 and 3 * 110 + 8 =
    // 338.
    const WallLayout wall = wallLayout(608, 338, 9);
    EXPECT_DOUBLE_EQ(wall.cellWidth, 200);
    EXPECT_DOUBLE_EQ(wall.cellHeight, 110);
    EXPECT_EQ(wall.cells[0], QRectF(2, 226, 200, 110)) << "the first entry is the top left cell";
    EXPECT_EQ(wall.cells[4], QRectF(204, 114, 200, 110));
    EXPECT_EQ(wall.cells[8], QRectF(406, 2, 200, 110));
    EXPECT_EQ(wall.verticalLines, (QList<qreal>{0, 202, 404, 606}));
    EXPECT_EQ(wall.horizontalLines, (QList<qreal>{0, 112, 224, 336}));
    EXPECT_EQ(wallLayout(608, 338, 0).horizontalLines.size(), 4) << "lines stay with no tile";

    const WallLayout twelve = wallLayout(608, 338, 12);
    ASSERT_EQ(twelve.rows, 4);
    EXPECT_DOUBLE_EQ(twelve.cellHeight, (338 - 10) / 4.0);
    for (int i = 0; i < 12; ++i) {
        EXPECT_GE(twelve.cells[i].y(), 2) << i << " lies inside the wall";
        for (int j = 0; j < i; ++j)
            EXPECT_FALSE(twelve.cells[i].intersects(twelve.cells[j])) << i << " over " << j;
    }
    EXPECT_EQ(twelve.horizontalLines.size(), 5);
}

TEST(StageGeometryTest, TileSubViewsFollowTheTileSize)
{
    // A row tile leaves 2 free above and below its video, so 73 becomes 69, while a wall tile's
    // video fills it. The marks hang from the right edge: 123.5 - 25 = 98.5 and 123.5 - 47 = 76.5.
    const TileFrames row = tileFrames(QSizeF(123.5, 73), QRectF(0, 0, 123.5, 73), true);
    EXPECT_EQ(row.video, QRectF(0, 2, 123.5, 69));
    EXPECT_EQ(row.anno, QRectF(98.5, 48, 22, 22));
    EXPECT_EQ(row.count, QRectF(76.5, 8, 45, 22));
    EXPECT_DOUBLE_EQ(row.name.width(), 123.5 - 77);
    EXPECT_EQ(row.offline, QRectF(36.75, 28.5, 50, 16));
    EXPECT_EQ(row.levelBar, QRectF(0, 2, 0, 2));
    EXPECT_EQ(tileFrames(QSizeF(200, 110), QRectF(0, 0, 200, 110), false).video,
              QRectF(0, 0, 200, 110));

    // The width drops to a whole 123 and the spare 0.5 is split between both sides.
    EXPECT_EQ(frameViewFrame(123.5, 0, 2, 69), QRectF(0.25, 2, 123, 69));
}

TEST(StageGeometryTest, LevelBarCountViewAndHandUpMark)
{
    // The width is tile width * level / 100 with no upper limit, so 65535 gives 131070. Levels 33
    // and 34 lie on either side of the first colour change.
    const struct
    {
        uint16_t level;
        qreal width;
        const char *colour;
    } levels[] = {{0, 0, "18BC6F"},
                  {33, 66, "18BC6F"},
                  {34, 68, "74F352"},
                  {50, 100, "FFBD24"},
                  {65535, 131070, "FFBD24"}};
    for (const auto &l : levels) {
        const LevelBar bar = levelBar(200, l.level);
        EXPECT_DOUBLE_EQ(bar.width, l.width) << l.level;
        EXPECT_STREQ(bar.endColour, l.colour) << l.level;
    }
    EXPECT_EQ(countWidths(21).view, 45);
    EXPECT_EQ(countWidths(21).text, 20);
    EXPECT_EQ(countWidths(30).view, 50);
    EXPECT_EQ(handUpX(200, 175, false, true), 175);
    EXPECT_EQ(handUpX(200, 175, true, true), 150);
    EXPECT_EQ(handUpX(200, 175, false, false), 150);
}

TEST(StageGeometryTest, MenuSitsCentredUnderItsTileAndTheFloatWindowOnTheRoom)
{
    // The x is centred on the tile and may go negative: (100 - 140) / 2 = -20. The y is the tile's
    // y less 40 but not below 0, so 39 gives 0. MenuPanel::None takes the passed width of 140.
    const struct
    {
        MenuPanel panel;
        QRectF tile;
        QRectF frame;
    } cases[] = {
        {MenuPanel::MyTeacher, QRectF(100, 60, 200, 110), QRectF(110, 20, 180, 40)},
        {MenuPanel::OtherTeacher, QRectF(100, 39, 200, 110), QRectF(142, 0, 116, 40)},
        {MenuPanel::MyStudent, QRectF(0, 40, 100, 60), QRectF(20, 0, 60, 40)},
        {MenuPanel::None, QRectF(0, 40, 100, 60), QRectF(-20, 0, 140, 40)},
    };
    for (const auto &c : cases) {
        const qreal width = menuWidth(c.panel, 140);
        EXPECT_EQ(menuFrame(c.tile, c.tile.x(), width), c.frame) << int(c.panel);
    }
    EXPECT_EQ(floatDefaultFrame(QPointF(100, 50), QSizeF(1280, 720)), QRectF(486.5, 235, 507, 350));
}
