#pragma once

#include "video/FrameRules.h"

#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

class ShowVideoSurface;

// Shows one video picture: the latest frame handed to it, packed YCbCr 4:2:2 (see FrameRules),
// drawn over the whole view. Every place that shows live video uses it: the seat tiles, the
// floating enlarged video, the camera previews.
//
// Two ways of drawing share the buffer and the corner rules. With OpenGL the view holds a GL
// surface that uploads the buffer as an RGBA texture of width w/2 (one texel per pixel pair) and
// converts it to RGB in a shader (BT.601). Without a GL context, on a platform whose windows do not
// compose GL widgets (the offscreen one, even where it makes GL contexts), or with software
// drawing chosen, the view converts the buffer with libyuv into a reused image and paints
// it. Moving the view into another window gives the GL surface a new context; it uploads the
// buffer again there.
//
// Invariant: the buffer holds exactly videoRect's width × height × 2 bytes, or there is none and
// videoRect is empty. updateView() may be called on any thread; everything else is main-thread.
class ShowVideoView : public QWidget
{
    Q_OBJECT
public:
    enum class Drawing {
        Automatic, // OpenGL when a context can be had, else software
        Software,
    };

    explicit ShowVideoView(QWidget *parent = nullptr, Drawing drawing = Drawing::Automatic);
    ~ShowVideoView() override;

    // Any thread. Copies the first width × height × 2 bytes of a frame (the rectangle's size is
    // the frame's size in pixels) and has the view shown on the main thread: directly when called
    // there, else by one queued request however many frames come before it runs. A frame that
    // FrameRules drops changes nothing.
    void updateView(const uint8_t *bytes, int32_t length, const QRectF &rect);
    // Shows the view and asks for a redraw, when there is a frame and the video has not left.
    void updateUI();
    // Releases the buffer; nothing is drawn until the next frame, which sets drawing up again.
    void freeBuffer();

    bool videoLeave() const { return m_videoLeave; }
    void setVideoLeave(bool leave) { m_videoLeave = leave; }
    QWidget *bgView() const { return m_bgView; }
    void setBgView(QWidget *view) { m_bgView = view; }
    // There is a frame and the video has not left.
    bool showOpenGLView() const;

    QRectF videoRect() const;
    // Drawing through OpenGL (else software).
    bool usesOpenGL() const { return m_surface != nullptr; }
    // The picture as the software path draws it, upright and unrotated: the buffer converted to
    // ARGB, converted again only when a new frame came. Null without a buffer.
    const QImage &picture();
    // What has been done for frame sizes: buffers (re)allocated, and drawing set up for a size
    // (texture storage or the software image).
    int64_t reallocations() const { return m_reallocations.load(); }
    int64_t drawingSetups() const { return m_drawingSetups.load(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class ShowVideoSurface;
    FrameRules::Orientation currentOrientation() const;

    mutable std::mutex m_lock; // guards the buffer, videoRect, needReset and the frame serial
    std::unique_ptr<uint8_t[]> m_videoData;
    QRectF m_videoRect;
    bool m_needReset = false;
    uint64_t m_frameSerial = 0;

    // Main thread only.
    bool m_videoLeave = false;
    QPointer<QWidget> m_bgView;
    QSizeF m_viewRect;
    ShowVideoSurface *m_surface = nullptr;
    QImage m_picture;
    uint64_t m_pictureSerial = 0;

    std::atomic<bool> m_uiRequested{false};
    std::atomic<int64_t> m_reallocations{0};
    std::atomic<int64_t> m_drawingSetups{0};
};
