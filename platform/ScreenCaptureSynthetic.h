#pragma once

#include "platform/ScreenCapture.h"

#include <QColor>

#include <mutex>

// A scripted screen: windows of given pictures stacked over a desktop picture. Tests and
// benchmarks drive the frame supply and the share chooser with it. Safe on any thread.
class ScreenCaptureSynthetic : public ScreenCaptureSource
{
public:
    explicit ScreenCaptureSynthetic(const QImage &desktop);

    // Puts a window on top of the others. A window picture with alpha below 255 blends with what
    // lies under it.
    void addWindow(const CapturedWindow &window, const QImage &picture);
    // A window filled with one colour (alpha included).
    void addWindow(const CapturedWindow &window, const QColor &colour);
    void removeWindow(uint32_t number);
    void moveWindow(uint32_t number, const QPoint &topLeft);
    void setPointer(std::optional<QPoint> position);
    void setCursor(const CapturedCursor &cursor);
    void setIcon(uint32_t window, const QImage &icon);

    QSize screenSize() override;
    std::vector<CapturedWindow> windowList() override;
    std::optional<QRect> windowBounds(uint32_t window) override;
    QImage windowImage(uint32_t window) override;
    QImage rectImage(const QRect &rect) override;
    QImage imageBelowWindow(uint32_t window, const QRect &rect) override;
    std::optional<QPoint> pointerPosition() override;
    CapturedCursor cursor() override;
    QImage applicationIcon(uint32_t window) override;

private:
    struct Window
    {
        CapturedWindow info;
        QImage picture;
        QImage icon;
    };

    // The screen in rect with the windows from index first (front to back) on.
    QImage compose(const QRect &rect, size_t first) const;
    Window *find(uint32_t number);

    std::mutex m_mutex;
    QImage m_desktop;
    // Front to back.
    std::vector<Window> m_windows;
    std::optional<QPoint> m_pointer;
    CapturedCursor m_cursor;
};
