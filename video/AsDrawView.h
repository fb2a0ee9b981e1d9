#pragma once

#include "video/ShowVideoView.h"

#include <QImage>
#include <QRect>
#include <QWidget>

#include <cstdint>

// Draws received screen-share frames (the share viewer's, the media-file panel's auxiliary camera):
// packed YCbCr 4:2:2, two bytes a pixel, rows top first. The drawing is the frame surface's
// (ShowVideoView: converted and scaled to the view's pixels with libyuv, only the view repainted);
// the rules of what a share frame may be are this view's own.
//
// A frame is taken only when its width and height are positive, its width even (pixels come in
// pairs), and width × height × 2, computed in 64 bits, fits both the share buffer (MaxBufferBytes,
// the largest screen a sharer sends: 2880 × 1800 × 3) and the length given, and that length itself
// is no larger than the share buffer. Anything else is dropped: the view keeps its size and its
// picture. The buffer is made anew only when the frame size changes.
class AsDrawView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int64_t MaxBufferBytes = int64_t(2880) * 1800 * 3;

    // The bytes of a width × height frame that are drawn, or 0 when the frame is dropped.
    static int64_t frameBytes(int64_t width, int64_t height, int64_t dataLen);

    explicit AsDrawView(QWidget *parent = nullptr,
                        ShowVideoView::Drawing drawing = ShowVideoView::Drawing::Automatic);

    // Any thread. Copies the frame (the rectangle's size is its size in pixels) on the calling
    // thread and has it drawn on the main thread without waiting there. False when dropped.
    bool updateView(const uint8_t *data, const QRect &rect, int64_t dataLen);
    // Any thread. The same for a pooled frame, which the view holds instead of copying (its
    // first min(dataLen, size) bytes are the frame's).
    bool updateView(FrameRef frame, const QRect &rect, int64_t dataLen);

    // The size of the frame on show; empty before the first.
    QRect asRect() const;
    // Tests: how often the buffer was made, and the picture as the software path draws it.
    int64_t reallocations() const { return m_videoView->reallocations(); }
    const QImage &picture() { return m_videoView->picture(); }
    ShowVideoView *videoView() const { return m_videoView; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // A child: lives as long as this view, and is reached from library threads.
    ShowVideoView *m_videoView = nullptr;
};
