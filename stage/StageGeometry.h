#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>

#include <cstdint>

// The stage's layouts as pure functions. Every frame is in points with the origin at the lower
// left of its container and y growing upwards; the views convert them once, through
// Geometry::fromBottomLeft, when they place their widgets.
namespace StageGeometry {

// --- a seat tile ---------------------------------------------------------------------------------

// The frames inside a tile of frame size (W, H) with bounds origin (bx, by) and bounds width bw.
// The margin m is 2 in the row layout and 0 on the wall.
struct TileFrames
{
    QRectF video;     // camera picture, backdrop and frame view
    QRectF presenter; // presenter mark
    QRectF anno;      // annotation mark
    QRectF handUp;    // hand-up mark before its placement
    QRectF mic;       // microphone mark
    QRectF count;     // count view
    QRectF countIcon; // inside the count view
    QRectF countText; // inside the count view
    QRectF name;
    QRectF offline;
    QRectF levelBar; // empty, at the bottom of the video area
};
TileFrames tileFrames(QSizeF tile, QRectF bounds, bool rowLayout);

// The frame view re-framed to whole points, centred: ((W - w) / 2, by + m, w, backdrop height)
// with w = W truncated.
QRectF frameViewFrame(qreal tileWidth, qreal boundsY, qreal margin, qreal backdropHeight);

// The level bar's width and the end colour of its gradient for a speaking level.
struct LevelBar
{
    qreal width = 0;
    const char *endColour = "";
};
LevelBar levelBar(qreal tileWidth, uint16_t level);

// The count view for a count text of measured width t (text width plus 6): the text's width and
// the view's width.
struct CountWidths
{
    qreal text = 0;
    qreal view = 0;
};
CountWidths countWidths(qreal measuredText);

// The hand-up mark's x: W - 50 when the annotation mark shows or the hand is down, else the
// annotation mark's x.
qreal handUpX(qreal tileWidth, qreal annoX, bool annoShown, bool handUpShown);

// What a seat's user is asked to send: the class resolution and frame rate from the room's
// indexes, each clamped into its table ("320*180", "640*360", "1280*720"; 15, 20, 25 fps). A frame
// rate index of 2 or less is itself the index, 15 and 20 name theirs, any other value the last.
struct VideoParameters
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t fps = 0;
};
VideoParameters videoParameters(int64_t resolutionIndex, int64_t fps);

// --- the row stage --------------------------------------------------------------------------------

struct RowLayout
{
    qreal tileWidth = 0;
    qreal tileHeight = 0;
    qreal margin = 0;
    QList<QRectF> rostrum;   // in the teacher group's coordinates
    QList<QRectF> asker;     // in the interactive group's coordinates
    QRectF rostrumBack;      // the teacher group
    QRectF askBack;          // the interactive group
    QList<qreal> separators; // x of each separator between tiles, n - 1 of them
};
// R teacher entries (the placeholder included) and A interactive tiles on a W × H stage.
RowLayout rowLayout(qreal width, qreal height, int rostrumCount, int askerCount);

// The tile width a new tile is created with when R + A are seated before it.
qreal newTileWidth(qreal stageWidth, int rostrumCount, int askerCount);

// --- the wall -------------------------------------------------------------------------------------

struct WallLayout
{
    qreal cellWidth = 0;
    qreal cellHeight = 0;
    int rows = 3;
    QList<QRectF> cells;          // entry i, filling left to right, top to bottom
    QList<qreal> verticalLines;   // x of the four column lines
    QList<qreal> horizontalLines; // y of the row lines, bottom first
};
// A W × H wall of `count` entries: three columns and three rows; past nine entries the wall adds
// rows, so that no entry is stacked on another or placed below the wall.
WallLayout wallLayout(qreal width, qreal height, int count);

// --- around the stage -----------------------------------------------------------------------------

// Width of the tile operation menu by its visible panel.
enum class MenuPanel {
    MyTeacher,
    OtherStudent,
    OtherTeacher,
    NoPresenter,
    MyStudent,
    LikeNumber,
    None,
};
qreal menuWidth(MenuPanel panel, qreal currentWidth);
// The menu's frame under a tile frame F; `baseX` is F.x less the room view's x (or F.x while my
// screen share shows the stage in its window).
QRectF menuFrame(const QRectF &tile, qreal baseX, qreal width);

// The floating video window's first frame: 507 × 350 centred on the room view of a window at
// `windowOrigin`.
QRectF floatDefaultFrame(QPointF windowOrigin, QSizeF roomView);

} // namespace StageGeometry
