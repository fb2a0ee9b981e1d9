#pragma once

#include "sharing/AsAnnoTarget.h"

#include <QColor>
#include <QImage>
#include <QRegion>
#include <QWidget>

#include <cstdint>

class AsAnnoDrawView;
class QScreen;
class QTimer;

// The transparent window over the whole shared screen on which the sharer annotates. The tool
// bar sets its tool code, colour and width; with code -1 it lets every mouse event through to
// the windows below. Everything committed is painted into one picture, which is published whole
// (annotationCacheChanged) after each change for the frames of the share.
class AsAnnoWindow
    : public QWidget
    , public AsAnnoTarget
{
    Q_OBJECT
public:
    explicit AsAnnoWindow(QWidget *parent = nullptr);

    // Covers the screen (the primary one for none) and shows the window above others.
    void showOverScreen(QScreen *screen = nullptr);

    void changeCursorStatus(int64_t code) override;
    void changeAnnoColor(const QColor &color) override;
    void changeAnnoColor(const QColor &color, double lineWidth) override;
    void changeFontSize(double size) override;
    // Drops the current tool, every stroke and an open text box, and empties the picture. The
    // tool code and the colour stay.
    void removeAllAnno() override;
    void resetAnnoColorAndType(int64_t code, const QColor &color);

    int64_t cursorStatus() const;
    AsAnnoDrawView *annoDrawView() const { return m_drawView; }
    // The number of strokes kept (what the eraser can pick).
    int annoCount() const;
    // The picture of everything committed, as last published.
    QImage annotationCache() const;
    // Whether the window is cut to the shape of its drawing: on an X11 desktop without a
    // compositing manager, where its transparent parts would show opaque.
    bool shapedToDrawing() const { return m_shapedToDrawing; }
    // The part of the window that shows while it is cut to its drawing.
    QRegion visibleShape() const;

signals:
    // The picture of everything committed, replaced whole; for the frame supply.
    void annotationCacheChanged(const QImage &cache);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyInputTransparency();
    // While the window is cut to its drawing, the server gives it no pointer input outside the
    // drawing, whatever its input shape says (a window takes input only where it shows). So while
    // a tool is on it holds the pointer: every pointer event that would go to another program's
    // window comes to it instead; this program's own windows (the tool bar, the chat) keep theirs.
    void updatePointerGrab();
    void releasePointerGrab();
    // The committed picture changed: its region is made again, once per change.
    void cacheChanged(const QImage &cache);
    // The stroke being drawn or the text box moved: the server's shape gets what the live area
    // gained and loses what it left (the committed drawing there put back), never the whole.
    void liveAreaChanged();
    // Sets the whole shape on the server: the kept region, the live area and the input.
    void updateShape();

    AsAnnoDrawView *m_drawView = nullptr;
    bool m_shapedToDrawing = false;
    // The drawn pixels of the committed picture, in the view's coordinates.
    QRegion m_cacheShape;
    // The live area the server's shape holds, in the view's coordinates.
    QRegion m_liveShape;
    bool m_pointerGrabbed = false;
    // Tries again while the window is not yet viewable (a window manager maps it a little later).
    QTimer *m_grabRetry = nullptr;
    int m_grabTries = 0;
};
