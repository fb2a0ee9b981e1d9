#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// One application window as the window list shows it.
struct CapturedWindow
{
    uint32_t number = 0;
    // The window's title; may be empty.
    QString name;
    // The owning application's name; may be empty.
    QString ownerName;
    // The owning process; 0 when the window does not tell.
    int64_t ownerPid = 0;
    // Screen coordinates, origin at the top left of the main screen; may reach past its edges.
    QRect bounds;
};

// The mouse cursor's picture and the point in it that is the pointer's position.
struct CapturedCursor
{
    QImage image;
    QPoint hotSpot;
};

// Where screen pictures come from: the X11 server, or scripted windows in tests. Every operation
// may be called on any thread and answers an empty value (a null image, no pointer, an empty
// list) when the source cannot answer, for instance because the window is gone. Pictures are
// 32-bit images (RGB32 for the screen, premultiplied ARGB for cursors and icons) at one pixel per
// screen pixel.
class ScreenCaptureSource
{
public:
    virtual ~ScreenCaptureSource() = default;

    // The main screen's size.
    virtual QSize screenSize() = 0;
    // The application windows on screen, normal windows and dialogs, front to back.
    virtual std::vector<CapturedWindow> windowList() = 0;
    // Where the window is, while it is on screen.
    virtual std::optional<QRect> windowBounds(uint32_t window) = 0;
    // The window's own picture, the parts hidden by other windows or beyond the screen included.
    virtual QImage windowImage(uint32_t window) = 0;
    // What the screen shows in the rectangle; parts beyond the screen are black.
    virtual QImage rectImage(const QRect &rect) = 0;
    // The screen in the rectangle as it would look without the window, the windows that belong to
    // it (transient for it) and every window above it; a null image when the window is not on
    // screen.
    virtual QImage imageBelowWindow(uint32_t window, const QRect &rect) = 0;
    // The pointer's position in screen coordinates.
    virtual std::optional<QPoint> pointerPosition() = 0;
    virtual CapturedCursor cursor() = 0;
    // The icon of the application that owns the window.
    virtual QImage applicationIcon(uint32_t window) = 0;
};

// The program's screen-capture source. The desktop's own is made on first use: the X11 server
// where the program runs on one; on a Wayland desktop none until a share is granted, when the
// portal's picture stream is installed as the source (ScreenCapturePipeWire).
class ScreenCapture
{
public:
    ScreenCapture() = delete;

    // The source to grab from; nullptr while the permission service refuses capturing or no
    // source exists. Safe on any thread.
    static std::shared_ptr<ScreenCaptureSource> source();
    // Replaces the source; nullptr puts the desktop's back at the next source().
    static void setSource(std::shared_ptr<ScreenCaptureSource> source);

    // The windows a user may choose to share: all but this process's own and those 10 pixels or
    // less in either direction, in the list's order.
    static std::vector<CapturedWindow> shareableWindows(const std::vector<CapturedWindow> &windows,
                                                        int64_t ownPid);
};
