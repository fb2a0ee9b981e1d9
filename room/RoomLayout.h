#pragma once

#include "frameworks/libPramoxOSX/include/RoomRecords.h"

#include <QRectF>
#include <QSizeF>

#include <optional>

// The room window's placement rules as pure functions. Every frame here has its origin at the
// bottom left of the room view, y upwards; the widgets get them through ui/Geometry.
namespace RoomLayout {

// The bars stand this far from the right edge after a resize, and this far after a slide.
constexpr double BarMargin = 10;
constexpr double SlideMargin = 16;
constexpr double PageStripHeight = 25;
constexpr double ChatWidth = 320;
constexpr double ChatHeight = 500;

// The document area's height in a view of W × H: a document area exactly 1280 wide is 560 high,
// any other leaves room for a stage row of W / 7 wide 16:9 tiles and the page strip.
double documentHeight(double viewWidth, double viewHeight, double documentWidth);

// The side tab bar: centred vertically, 10 points from the right edge, or just outside it while
// the collapsed bar is in view.
QRectF sideBarFrame(QSizeF bar, QSizeF view, bool collapsed);
// The collapsed bar: at the side bar's height, in view only while collapsed.
QRectF minBarFrame(QSizeF minBar, double sideBarHeight, QSizeF view, bool collapsed);
// Where a sliding bar comes to rest, and where its slide starts (half outside the right edge).
double slideEndX(double viewWidth, double barWidth);
double slideStartX(double viewWidth, double barWidth);

// The chat panel centred on the side bar's height, 10 points left of it.
QRectF chatFrame(QSizeF chat, const QRectF &sideBar);
// The prompt strip's y: 60 points above the side bar's bottom, or centred on the collapsed bar.
double stripY(double stripHeight, const QRectF &sideBar, const QRectF &minBar, bool collapsed);
// The prompt strip's x at rest: 10 points left of the bar in view, so that it never covers the
// bar's buttons.
double stripX(double stripWidth, const QRectF &sideBar, const QRectF &minBar, bool collapsed);
// The prompt strip fits one, two or three lines of the 12-point system font.
double stripHeight(double textHeight);
// The tool box 50 points under the side bar's top edge.
double toolBoxY(double toolBoxHeight, const QRectF &sideBar);

// Where the media-file view goes for a layout record, inside a document area DW × DH with the
// page strip above it.
struct LodPlacement
{
    QRectF frame;
    bool minimised = false;
    // The full-area form takes the document view's drawing cursor back to the plain pointer.
    bool resetCursor = false;
};

// A record whose fractions are not numbers, or lie far outside the document area, cannot be
// placed: turning it into pixels would be meaningless (and undefined for huge values).
bool isPlaceable(const LayoutInfo &layout);
// Records of the media-file panel (1) and the auxiliary camera (3) are placed; others are not.
bool isMediaLayout(const LayoutInfo &layout);
// The frame for a placeable media record in a known state; nothing for any other state.
std::optional<LodPlacement> lodPlacement(const LayoutInfo &layout,
                                         double documentWidth,
                                         double documentHeight,
                                         double pageStripHeight);

} // namespace RoomLayout
