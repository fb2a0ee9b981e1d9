#pragma once

#include "platform/ScreenCapture.h"
#include "platform/ScreenCapturePortal.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>

// The pixel layouts a share stream may deliver, as bytes in memory, four per pixel.
enum class ScreenCastPixelLayout {
    // Blue, green, red, then a byte that is ignored or alpha.
    Bgrx,
    // Red, green, blue, then a byte that is ignored or alpha.
    Rgbx,
};

// Screen pictures from one stream of the desktop's media server, as a Wayland desktop's
// screen-cast portal opens it: the portal hands over a connection to the server and names the
// stream's node. The source connects its own stream to that node, takes raw 32-bit pictures
// (blue-green-red or red-green-blue, with a fourth byte ignored) in shared-memory buffers, and
// keeps the newest one. The server's callbacks run on a thread of the source's own, which
// touches nothing but this object's state; the newest picture is handed over under a lock, so
// the share reads it from any thread.
//
// Only the monitor the stream shows can be read: the window list is empty, and a window's
// picture and bounds are unknown. The picture cannot leave windows out either, so the screen
// below a window is the screen with it.
class ScreenCapturePipeWire : public ScreenCaptureSource
{
public:
    enum class State {
        // Connecting, agreeing on a format, or waiting for the first picture.
        Starting,
        // At least one picture arrived.
        Streaming,
        // The connection or the stream ended, or no usable format could be agreed; see failure().
        Failed,
    };

    // Connects over the socket the portal opened (the source owns fd from now on, and closes it
    // also when the connection fails) to the stream's node. Never null; a connection that
    // cannot be made shows as Failed.
    static std::shared_ptr<ScreenCapturePipeWire> open(int fd, const ScreenCastStream &stream);
    // The same over the server's socket at the given path, instead of a portal's connection.
    static std::shared_ptr<ScreenCapturePipeWire> openSocket(const QString &socketPath,
                                                             const ScreenCastStream &stream);

    ~ScreenCapturePipeWire() override;
    ScreenCapturePipeWire(const ScreenCapturePipeWire &) = delete;
    ScreenCapturePipeWire &operator=(const ScreenCapturePipeWire &) = delete;

    State state() const;
    // Why the source failed, for the log; empty while it has not.
    QString failure() const;
    // Whether the stream and the source agreed on a picture format.
    bool formatAgreed() const;
    // How many pictures arrived so far.
    uint64_t pictureCount() const;
    // The newest picture as it arrived (RGB32, the stream's own pixels); null before the first.
    QImage newestPicture() const;

    // The monitor's size on the desktop, as the portal tells it, or the picture's size.
    QSize screenSize() override;
    std::vector<CapturedWindow> windowList() override;
    std::optional<QRect> windowBounds(uint32_t window) override;
    QImage windowImage(uint32_t window) override;
    // The rectangle in desktop coordinates, at one pixel per desktop point: the monitor's picture
    // moved by the monitor's position and scaled to its size on the desktop; the rest is black.
    QImage rectImage(const QRect &rect) override;
    // The whole picture in the rectangle, the window included: see above.
    QImage imageBelowWindow(uint32_t window, const QRect &rect) override;
    std::optional<QPoint> pointerPosition() override;
    CapturedCursor cursor() override;
    QImage applicationIcon(uint32_t window) override;

    // Copies one picture of width × height pixels, rows stride bytes apart, into image (RGB32,
    // already of that size), opaque whatever the fourth byte held.
    static void copyPicture(const uint8_t *pixels,
                            int width,
                            int height,
                            int stride,
                            ScreenCastPixelLayout layout,
                            QImage &image);

    struct Connection;

private:
    explicit ScreenCapturePipeWire(const ScreenCastStream &stream);

    std::unique_ptr<Connection> m_connection;
    ScreenCastStream m_stream;
};
