/*
 * Works out positions and sizes for the seat tiles, the row stage, the wall, the menu and the
 * floating window, along with video settings and level colours. The functions keep no state, so
 * the same input gives the same answer in any order of calls. Neighbouring tiles and cells lie 2
 * apart, and the sums share out what is left after those gaps.
 */
#include "stage/StageGeometry.h"

#include <algorithm>
#include <cmath>

namespace StageGeometry {

TileFrames tileFrames(QSizeF tile, QRectF bounds, bool rowLayout)
{
    const qreal W = tile.width();
    const qreal H = tile.height();
    const qreal m = rowLayout ? 2 : 0;
    TileFrames f;
    f.video = QRectF(bounds.x(), bounds.y() + m, bounds.width(), H - 2 * m);
    f.presenter = QRectF(5, H - 25, 20, 20);
    f.anno = QRectF(W - 25, H - 25, 22, 22);
    f.handUp = QRectF(W - 45, H - 25, 22, 22);
    f.mic = QRectF(6, 8, 22, 22);
    f.count = QRectF(W - 47, 8, 45, 22);
    f.countIcon = QRectF(0, 0, 22, 22);
    f.countText = QRectF(20, 3, 40, 16);
    // The name stops 8 short of the count view: in a tile 200 wide the count view starts at 153,
    // so the name runs from 22 to 145.
    f.name = QRectF(22, 10, f.count.x() - 30, 16);
    f.offline = QRectF((W - 50) * 0.5, (H - 16) * 0.5, 50, 16);
    f.levelBar = QRectF(0, bounds.y() + m, 0, 2);
    return f;
}

QRectF frameViewFrame(qreal tileWidth, qreal boundsY, qreal margin, qreal backdropHeight)
{
    const qreal w = std::trunc(tileWidth);
    return QRectF((tileWidth - w) * 0.5, boundsY + margin, w, backdropHeight);
}

LevelBar levelBar(qreal tileWidth, uint16_t level)
{
    LevelBar bar;
    bar.width = tileWidth / 100 * level;
    // The level is a percentage of the tile: 40 in a tile 200 wide gives 80, past a third (66.7)
    // but short of half (100), so the middle colour.
    if (bar.width < tileWidth / 3)
        bar.endColour = "18BC6F";
    else if (bar.width < tileWidth * 0.5)
        bar.endColour = "74F352";
    else
        bar.endColour = "FFBD24";
    return bar;
}

CountWidths countWidths(qreal measuredText)
{
    if (measuredText <= 21)
        return {20, 45};
    return {measuredText, measuredText + 20};
}

qreal handUpX(qreal tileWidth, qreal annoX, bool annoShown, bool handUpShown)
{
    if (annoShown || !handUpShown)
        return tileWidth - 50;
    return annoX;
}

VideoParameters videoParameters(int64_t resolutionIndex, int64_t fps)
{
    static constexpr int32_t Sizes[3][2] = {{320, 180}, {640, 360}, {1280, 720}};
    static constexpr int32_t Rates[3] = {15, 20, 25};
    const auto size = std::clamp<int64_t>(resolutionIndex, 0, 2);
    int64_t rate = 2;
    // An fps of 1 or 20 gives 20, while 30 gives 25 and a negative value 15.
    if (fps <= 2)
        rate = std::max<int64_t>(fps, 0);
    else if (fps == 15)
        rate = 0;
    else if (fps == 20)
        rate = 1;
    return {Sizes[size][0], Sizes[size][1], Rates[rate]};
}

RowLayout rowLayout(qreal width, qreal height, int rostrumCount, int askerCount)
{
    RowLayout row;
    const int R = std::max(0, rostrumCount);
    const int A = std::max(0, askerCount);
    const int n = R + A;
    if (n < 7) {
        // Up to six tiles keep the size of a row of seven with six gaps. A width of 1412 gives 200
        // by 116.5; the extra 4 covers the video's margins of 2, leaving 112.5, which is 16:9.
        row.tileWidth = (width - 12) / 7;
        row.tileHeight = 9 * row.tileWidth / 16 + 4;
    } else {
        row.tileWidth = (width - (2 * n - 2)) / n;
        row.tileHeight = height;
    }
    const qreal w = row.tileWidth;
    for (int i = 0; i < R; ++i)
        row.rostrum.append(QRectF(i * w + 2 * i, 0, w, row.tileHeight));
    for (int j = 0; j < A; ++j)
        row.asker.append(QRectF(j * w + 2 * j, 0, w, row.tileHeight));
    row.margin = std::max<qreal>(0, (width - n * w - (2 * n - 2)) / 2);
    // The teacher group keeps a trailing gap so that the interactive group can start at its edge.
    // With width 1412, one teacher and two askers, the groups cover 404 to 606 and 606 to 1008,
    // leaving 404 on both sides.
    row.rostrumBack = QRectF(row.margin, 0, R * w + 2 * R, height);
    row.askBack = QRectF(std::max<qreal>(0, row.rostrumBack.right()), 0, A * w + 2 * A - 2, height);
    for (int k = 1; k < n; ++k)
        row.separators.append(row.margin + k * w + 2 * (k - 1));
    return row;
}

qreal newTileWidth(qreal stageWidth, int rostrumCount, int askerCount)
{
    const int seated = rostrumCount + askerCount;
    // Seven tiles come out the same by either formula, as 2 * 7 - 2 is 12, so this threshold
    // agrees with the n < 7 in rowLayout.
    if (seated + 1 < 8)
        return (stageWidth - 12) / 7;
    return (stageWidth - 2 * seated) / (seated + 1);
}

WallLayout wallLayout(qreal width, qreal height, int count)
{
    WallLayout wall;
    const int entries = std::max(0, count);
    // Rounds up to whole rows: ten entries need (10 + 2) / 3 = 4.
    wall.rows = std::max(3, (entries + 2) / 3);
    const int rows = wall.rows;
    wall.cellWidth = (width - 8) / 3;
    wall.cellHeight = (height - 2 * (rows + 1)) / rows;
    for (int i = 0; i < entries; ++i) {
        const int c = i % 3;
        const int r = rows - 1 - i / 3; // the top row is rows - 1
        wall.cells.append(QRectF(2 + 2 * c + wall.cellWidth * c,
                                 2 + 2 * r + wall.cellHeight * r,
                                 wall.cellWidth,
                                 wall.cellHeight));
    }
    for (int k = 0; k <= 3; ++k)
        wall.verticalLines.append((width - 8) * k / 3 + 2 * k);
    for (int k = 0; k <= rows; ++k)
        wall.horizontalLines.append(wall.cellHeight * k + 2 * k);
    return wall;
}

qreal menuWidth(MenuPanel panel, qreal currentWidth)
{
    switch (panel) {
    case MenuPanel::MyTeacher:
    case MenuPanel::OtherStudent:
        return 180;
    case MenuPanel::OtherTeacher:
    case MenuPanel::NoPresenter:
        return 116;
    case MenuPanel::MyStudent:
    case MenuPanel::LikeNumber:
        return 60;
    case MenuPanel::None:
        break;
    }
    return currentWidth;
}

QRectF menuFrame(const QRectF &tile, qreal baseX, qreal width)
{
    // A tile at y 100 has its menu from 60 to 100; one that starts below 40 has it at 0, over its
    // own lower part.
    const qreal y = tile.y() >= 40 ? tile.y() - 40 : 0;
    return QRectF(baseX + (tile.width() - width) / 2, y, width, 40);
}

QRectF floatDefaultFrame(QPointF windowOrigin, QSizeF roomView)
{
    return QRectF(windowOrigin.x() + (roomView.width() - 507) / 2,
                  windowOrigin.y() + (roomView.height() - 350) / 2,
                  507,
                  350);
}

} // namespace StageGeometry
