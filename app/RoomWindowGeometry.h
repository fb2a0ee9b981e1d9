#pragma once

#include <QRectF>
#include <QSizeF>

#include <optional>

// Where the room window and what rides on it go when the room window is resized, zoomed or
// moved. Pure functions: no widgets.
//
// Frames are in Qt's coordinates: the room window and the screen in global coordinates, the room
// view and the two overlays inside the room window. The room view lies under the 30-point title
// strip, 16:9, centred and along the window's bottom edge; the collaborative web overlay covers
// the share area along the bottom, and the child overlay the window below the strip.
namespace RoomWindowGeometry {

inline constexpr double TitleStrip = 30;

// The room view's width and the room window's height in the zoomed state; the bounds of manual
// resizing. 0 until the first zoom to the screen's width.
struct Bounds
{
    double maxWidth = 0;
    double maxHeight = 0;
};

// The room view for a window: h = H − 30, w = h × 16 / 9, centred, along the bottom. A window
// less wide than that keeps the whole room in view: the width is the window's, the height 9/16
// of it.
QRectF roomViewFrame(const QSizeF &window);
// The room view filling the content under the strip: (0, 30, W, H − 30).
QRectF contentBounds(const QSizeF &window);

// The collaborative web overlay's height: 519 for a room view exactly 1280 wide, otherwise
// vh − (vw / 7) × 9 / 16 − 66.
double collaborativeWebHeight(const QSizeF &roomView);
// The collaborative web overlay: the room view's width, centred, along the window's bottom.
QRectF collaborativeWebFrame(const QSizeF &window, const QRectF &roomView);
// The child overlay: the window below the strip, raised by one point: (0, 29, W, H − 30).
QRectF childWindowFrame(const QSizeF &window);
// The child room view inside the child overlay: the room view's frame, measured from the
// overlay's bottom edge as the room view's is from the window's.
QRectF childRoomViewFrame(const QSizeF &window, const QRectF &roomView);

// What a resize or a zoom asks for.
struct Placement
{
    // The room window's new frame, when it must change.
    std::optional<QRectF> windowFrame;
    // The new frame is shown at once (else with the next paint).
    bool redrawNow = false;
    // The room view; valid only with relayout.
    QRectF roomView;
    // The room view, the overlays and the room's layout follow.
    bool relayout = false;
    Bounds bounds;
};

// A window was resized. A room window as wide as the screen or wider: cut back to the screen's
// width at 16:9 along the screen's bottom, the room view as roomViewFrame, maxWidth := its width.
// A narrower room window: 16:9 again, its top-left kept, within the bounds; the room view fills
// the content. Another window, while the room window is narrower than the screen: nothing but the
// panel origin (no relayout).
Placement resized(const QRectF &window, const QRectF &screen, Bounds bounds, bool isRoomWindow);

// The room window is zoomed to the proposed frame. A frame as wide as the screen is taken as it
// is and sets both bounds (the room view's width, its height + 30); any other frame becomes 16:9
// by its height, and the room view fills the content.
Placement zoomed(const QRectF &proposed, const QRectF &screen, Bounds bounds);

} // namespace RoomWindowGeometry
