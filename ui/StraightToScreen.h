#pragma once

#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QWidget>
#include <QWindow>

#include <cstdint>
#include <optional>
#include <vector>

class QBackingStore;
class QImage;
struct xcb_connection_t;

// Writing a widget's pixels straight into its window's backing store and sending only its
// rectangle to the X server, without the toolkit's repaint round (which asks the server for a
// round trip and repaints every widget under the rectangle first). Only where the backing store is
// the X server's shared picture, which stays the same between paints: the xcb platform, an opaque
// raster window at one device pixel a pixel, the widget visible, the part of it that shows (within
// every ancestor) inside their masks, none of them with an effect or a native window of its own.
// What the widget writes must be its picture of that part, as a repaint would have drawn it;
// widgets above it are the caller's to lay over (widgetsAbove).
namespace StraightToScreen {

struct Target
{
    QImage *image = nullptr; // the backing store's picture
    QRect area;              // the part of the widget's rectangle that shows, in it
    QPoint offset;           // where that part starts in the widget
    QBackingStore *store = nullptr;
    QPointer<QWindow> window;
    WId windowId = 0; // the window's native one when the target was found

    uchar *bits() const;
    int stride() const;
    // Sends the widget's rectangle to the screen.
    void flush() const;
};

// Every flush of pixels written straight is counted and the last few are kept, so that a writer
// that leaves pixels of its own in a backing store (the guide's steps) learns whether another
// writer's pixels went over them since: every straight writer flushes what it wrote.
uint64_t flushCount();
// Whether a flush after the first `since` put pixels into `area` (the backing store's coordinates)
// of `store`; yes as well when more came since than are kept.
bool flushedInto(const QBackingStore *store, const QRect &area, uint64_t since);

// The X connection the application draws on; null off the xcb platform.
xcb_connection_t *xcbConnection();
// The depth of the target's window on the X server, where the server stores a pixel of it as the
// backing store holds it (32 bits, least significant byte first, rows padded to 32 bits); 0 where
// it does not. Asked of the server once for each native window.
uint8_t serverDepth(xcb_connection_t *connection, const Target &target);

// Where the widget's pixels go, or nothing when they cannot go straight.
std::optional<Target> targetFor(QWidget *widget);
// Whether a target found before still takes pixels: its window shown and its backing store the
// same picture of the same size. (Whether the widget moved is its owner's to know.)
bool stillHolds(const Target &target);

// A visible widget stacked above another and the part of the other it may draw on, in the other's
// coordinates.
struct Above
{
    QPointer<QWidget> widget;
    QRegion area;
    bool operator==(const Above &other) const
    {
        return widget == other.widget && area == other.area;
    }
};

// Marks a widget that paints no pixel (a band that only takes the mouse, such as a frameless
// window's resize grips along its edges): it does not count as above the widgets it lies over, so
// their pixels still go straight where it lies.
void setDrawsNothing(QWidget *widget);

// The widgets above `widget` that reach into it, bottom first: its children (when asked), then
// the later siblings of it and of each of its ancestors up to its window.
std::vector<Above> widgetsAbove(QWidget *widget, bool withChildren);

} // namespace StraightToScreen
