#pragma once

#include "platform/ScreenCapture.h"

#include <QByteArray>

#include <mutex>

struct xcb_connection_t;

// The X11 server's screen over a connection of its own, so it may be used on any thread without
// touching the toolkit's. Application windows come from the window manager's stacking list
// (normal windows and dialogs); without one, from the root's mapped children. Window pictures
// come from the server's off-screen copies (Composite), which hold the hidden parts too: unless a
// compositing manager runs, the source asks the server for automatic redirection. Rectangles are
// read through shared memory when the server offers it. Any error of the server gives an empty
// answer.
class ScreenCaptureX11 : public ScreenCaptureSource
{
public:
    // nullptr when the display cannot be opened; an empty name means $DISPLAY.
    static std::shared_ptr<ScreenCaptureX11> open(const QByteArray &displayName = {});
    ~ScreenCaptureX11() override;

    QSize screenSize() override;
    std::vector<CapturedWindow> windowList() override;
    std::optional<QRect> windowBounds(uint32_t window) override;
    QImage windowImage(uint32_t window) override;
    QImage rectImage(const QRect &rect) override;
    QImage imageBelowWindow(uint32_t window, const QRect &rect) override;
    std::optional<QPoint> pointerPosition() override;
    CapturedCursor cursor() override;
    QImage applicationIcon(uint32_t window) override;

    // The picture a _NET_WM_ICON property holds: the largest well-formed icon of the list of
    // (width, height, width × height pixels); a null image when there is none.
    static QImage iconFromProperty(const uint32_t *values, size_t count);

    ScreenCaptureX11(const ScreenCaptureX11 &) = delete;
    ScreenCaptureX11 &operator=(const ScreenCaptureX11 &) = delete;

private:
    struct Private;
    explicit ScreenCaptureX11(std::unique_ptr<Private> d);

    std::mutex m_mutex;
    std::unique_ptr<Private> d;
};
