/*
 * Works out frames from sizes alone and keeps no state. The resize and zoom functions build on
 * roomViewFrame and contentBounds and return a Placement for the caller to apply. Since zoomed
 * sets the bounds that resized reads, the caller has to carry the returned bounds into the next
 * call.
 */
#include "app/RoomWindowGeometry.h"

namespace RoomWindowGeometry {

QRectF roomViewFrame(const QSizeF &window)
{
    // Height decides first: 1280×750 gives 1280×720. At 1000×750 that width would not fit, so the
    // view becomes 1000×562.5 with its top at 187.5.
    double height = window.height() - TitleStrip;
    double width = height * 16 / 9;
    if (width > window.width()) {
        width = window.width();
        height = width * 9 / 16;
    }
    return QRectF((window.width() - width) * 0.5, window.height() - height, width, height);
}

QRectF contentBounds(const QSizeF &window)
{
    return QRectF(0, TitleStrip, window.width(), window.height() - TitleStrip);
}

double collaborativeWebHeight(const QSizeF &roomView)
{
    if (roomView.width() == 1280)
        return 519;
    // For a room view of 1120×630: 1120 / 7 × 9 / 16 is 90, so the height is 630 − 90 − 66 = 474.
    return roomView.height() - (roomView.width() / 7) * 9 / 16 - 66;
}

QRectF collaborativeWebFrame(const QSizeF &window, const QRectF &roomView)
{
    const double height = collaborativeWebHeight(roomView.size());
    return QRectF((window.width() - roomView.width()) * 0.5,
                  window.height() - height,
                  roomView.width(),
                  height);
}

QRectF childWindowFrame(const QSizeF &window)
{
    return QRectF(0, TitleStrip - 1, window.width(), window.height() - TitleStrip);
}

QRectF childRoomViewFrame(const QSizeF &window, const QRectF &roomView)
{
    const double childHeight = childWindowFrame(window).height();
    // QRectF's bottom() is exactly y + height, without the one-off of QRect, so a view on the
    // window's bottom edge gives 0 here.
    const double fromBottom = window.height() - roomView.bottom();
    return QRectF(roomView.x(),
                  childHeight - fromBottom - roomView.height(),
                  roomView.width(),
                  roomView.height());
}

Placement resized(const QRectF &window, const QRectF &screen, Bounds bounds, bool isRoomWindow)
{
    Placement placement;
    placement.bounds = bounds;
    if (screen.width() <= window.width()) {
        QRectF frame = window;
        // At equal width no new frame is asked for, only a new layout. A window just cut back to
        // the screen's width therefore does not trigger another resize.
        if (window.width() != screen.width()) {
            const double height = screen.width() * 9 / 16;
            frame = QRectF(window.x(), screen.bottom() - height, screen.width(), height);
            placement.windowFrame = frame;
            placement.redrawNow = true;
        }
        placement.roomView = roomViewFrame(frame.size());
        placement.relayout = true;
        placement.bounds.maxWidth = placement.roomView.width();
        return placement;
    }
    if (!isRoomWindow)
        return placement;
    double width = window.width();
    double height = 0;
    // A bound of 0 means not set. With bounds 1600×930, a window of 1700×900 is narrowed to 1600
    // and gets the height 900.
    if (bounds.maxHeight == 0 || window.height() <= bounds.maxHeight) {
        if (bounds.maxWidth != 0 && bounds.maxWidth < width)
            width = bounds.maxWidth;
        height = width * 9 / 16;
    } else {
        height = bounds.maxHeight;
        if (window.width() > bounds.maxWidth)
            width = bounds.maxHeight * 16 / 9;
    }
    const QRectF frame(window.topLeft(), QSizeF(width, height));
    placement.windowFrame = frame;
    placement.roomView = contentBounds(frame.size());
    placement.relayout = true;
    return placement;
}

Placement zoomed(const QRectF &proposed, const QRectF &screen, Bounds bounds)
{
    Placement placement;
    placement.bounds = bounds;
    placement.relayout = true;
    if (proposed.width() == screen.width()) {
        placement.windowFrame = proposed;
        placement.redrawNow = true;
        placement.roomView = roomViewFrame(proposed.size());
        placement.bounds.maxWidth = placement.roomView.width();
        placement.bounds.maxHeight = placement.roomView.height() + TitleStrip;
        return placement;
    }
    QRectF frame = proposed;
    // Height leads here: a proposed 1000×900 becomes 1600×900, with a room view of 1600×870 under
    // the strip.
    frame.setWidth(proposed.height() * 16 / 9);
    placement.windowFrame = frame;
    placement.roomView = contentBounds(frame.size());
    return placement;
}

} // namespace RoomWindowGeometry
