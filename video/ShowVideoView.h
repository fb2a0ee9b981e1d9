#pragma once

#include "ui/StraightToScreen.h"
#include "video/FrameBufferPool.h"
#include "video/FrameChanges.h"
#include "video/FrameRules.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QRegion>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class QPainter;

// Shows one video picture: the latest frame handed to it, packed YCbCr 4:2:2 (see FrameRules),
// drawn over the whole view. Every place that shows live video uses it: the seat tiles, the
// floating enlarged video, the camera previews, the share viewer and the media-file panel.
//
// The view draws in software, with or without a GPU: a new frame asks for a repaint of the view's
// own rectangle only. When that paint covers the whole view and the window's backing store is a
// 32-bit picture, a frame not drawn yet is converted with libyuv (BT.601, studio range) straight
// into the backing store, or, for a view of another size, converted into a reused picture of the
// frame's size and scaled from there into the backing store (flipped before the join at no cost).
// Otherwise (a partial repaint, a mirrored preview, a frame drawn already, another paint device)
// the view copies a reused picture of its size in device pixels, made again only when the frame,
// the view's size or the orientation changes. Nothing in the view makes the window an
// OpenGL-composed one: an update elsewhere in the window does not redraw the video, and a new frame
// redraws nothing else.
//
// On xcb a new frame skips the toolkit's repaint round altogether when it can: it is converted
// straight into the window's backing store at the view's place, the widgets above the view (names,
// marks, menus over a tile) are laid over it from a picture of them made when they last changed,
// and only the view's rectangle is sent to the X server. When the window still holds the view's
// last frame sent that way, only the parts of the picture that changed since (compared row by row
// as frames come) are converted, scaled, laid over and sent: a shared desk where one window moves
// costs that window's rows, not the whole desk. A new frame size, a view that moved or was
// resized, widgets above that changed, a flipped picture and any repaint of the view draw the
// whole frame again. The repaint round costs several times
// the conversion (paint events, a round trip to the server before the backing store is written,
// the flush); a video frame needs none of it. A view the window clips, a mirrored preview, a
// translucent, scaled or OpenGL-composed window, a view inside a native child window and every
// other platform take the repaint round.
//
// The frame is either the view's own copy (updateView with bytes) or a pooled frame the view holds
// (updateView with a FrameRef): no copy, and the buffer goes back to its pool when the next frame
// replaces it or freeBuffer() drops it.
//
// Invariant: the frame holds at least videoRect's width × height × 2 bytes, of which exactly those
// are drawn, or there is none and videoRect is empty. updateView() may be called on any thread;
// everything else is main-thread.
class ShowVideoView : public QWidget
{
    Q_OBJECT
public:
    // Both draw the same way (in software, as above); the owners that ask for software drawing
    // by name keep doing so.
    enum class Drawing {
        Automatic,
        Software,
    };

    explicit ShowVideoView(QWidget *parent = nullptr, Drawing drawing = Drawing::Automatic);
    ~ShowVideoView() override;

    // Any thread. Copies the first width × height × 2 bytes of a frame (the rectangle's size is
    // the frame's size in pixels) and has the view shown on the main thread: directly when called
    // there, else by one queued request however many frames come before it runs. A frame that
    // FrameRules drops changes nothing.
    void updateView(const uint8_t *bytes, int32_t length, const QRectF &rect);
    // Any thread. The same for a pooled frame, which the view holds instead of copying: its first
    // min(length, size) bytes are the frame's (a frame FrameRules drops, or no frame, changes
    // nothing).
    void updateView(FrameRef frame, int64_t length, const QRectF &rect);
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
    // The frame as a picture of its own size, upright and unmirrored: the buffer converted to
    // ARGB, converted again only when a new frame came. Null without a buffer.
    const QImage &picture();
    // The picture the view paints: picture() scaled to the view's size in device pixels, mirrored
    // and flipped as the room's settings say before the join (picture() itself when it already
    // has the view's pixels and stands upright). Made again only for a new frame, a new view size
    // or a new orientation. Null without a buffer or without a size.
    const QImage &shownPicture();
    // What has been done for sizes: the view's own buffers (re)allocated (a held frame allocates
    // nothing), drawing set up for a new frame size, and the view-size picture made anew.
    int64_t reallocations() const { return m_reallocations.load(); }
    int64_t drawingSetups() const { return m_drawingSetups.load(); }
    int64_t shownSetups() const { return m_shownSetups; }
    // Whether a new frame goes straight to the screen when it can (on by default); off, every
    // frame takes the repaint round.
    bool drawsStraightToScreen() const { return m_drawsStraight; }
    void setDrawsStraightToScreen(bool straight) { m_drawsStraight = straight; }
    // Frames that reached the window, by a paint or straight; of them, those sent straight.
    int64_t framesShown() const { return m_framesShown; }
    int64_t straightFrames() const { return m_straightFrames; }
    // How many times the picture of the widgets above the view was made.
    int64_t overlayPictures() const { return m_overlayPictures; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FrameRules::Orientation currentOrientation() const;
    // Under m_lock: takes a frame of `bytes` (m_videoData's or m_heldFrame's) and its size.
    void takeFrameLocked(const uint8_t *bytes, int64_t width, int64_t height);
    // Under m_lock, before a new frame of `bytes` replaces the one held: notes what it changes.
    void noteChangesLocked(const uint8_t *bytes, int64_t width, int64_t height);
    // Asks the main thread to show the view (see updateView).
    void requestUI();
    // Under m_lock: a new frame size (or a frame after freeBuffer) counts one setup.
    void setUpDrawingLocked();
    // Under m_lock: picture().
    const QImage &pictureLocked();
    // Converts (and scales) the newest frame straight into the backing store the painter draws
    // into, when the paint covers the whole view and nothing needs a picture of its own; false
    // when it drew nothing.
    bool drawIntoBackingStore(QPainter &painter, const QRegion &region);
    // Under m_lock: converts the parts of the newest frame into the same parts of `out`, a picture
    // of the frame's size; answers them.
    QRegion convertPartsLocked(const FrameChanges &parts, uchar *out, int outStride) const;
    // Under m_lock: converts (and scales) the newest frame into `area` pixels at `out`: the whole
    // frame, or only the part of `area` that `changed` (in the frame's pixels) reaches. Answers
    // the part of `area` written.
    QRegion convertFrameLocked(uchar *out,
                               int outStride,
                               const QSize &area,
                               bool flipped,
                               const FrameChanges *changed = nullptr);
    // Sends a new frame straight to the screen (see above); false when it must be repainted.
    bool showStraight();
    // The widgets above the view, and the picture of them over a transparent ground, made again
    // when they moved, changed or painted.
    void prepareOverlays();
    void watchOverlays();
    // Whether a watched widget's paint of `region` (in its coordinates) reaches the widgets' area
    // over the view.
    bool paintReachesOverlays(const QWidget *widget, const QRegion &region) const;

    mutable std::mutex m_lock; // guards the frame, videoRect, needReset and the frame serial
    std::unique_ptr<uint8_t[]> m_videoData; // the view's own copy
    QSize m_videoDataSize;                  // the frame size m_videoData was made for
    FrameRef m_heldFrame;                   // a pooled frame held instead of a copy
    const uint8_t *m_bytes = nullptr;       // the frame drawn: in one of the two, or none
    QRectF m_videoRect;
    bool m_needReset = false;
    uint64_t m_frameSerial = 0;
    // What the frames taken changed: the last one alone, since m_picture was converted, and since
    // the last frame sent straight.
    FrameChanges m_lastChange;
    FrameChanges m_changedSincePicture;
    FrameChanges m_changedSinceStraight;

    // Main thread only.
    bool m_videoLeave = false;
    QPointer<QWidget> m_bgView;
    QImage m_picture;
    uint64_t m_pictureSerial = 0;
    // The frame last drawn straight into the backing store.
    uint64_t m_directSerial = 0;
    // The view-size picture, the frame and orientation it was made for, and the mirror's scratch.
    QImage m_shown;
    uint64_t m_shownSerial = 0;
    FrameRules::Orientation m_shownOrientation;
    QImage m_mirrorScratch;
    int64_t m_shownSetups = 0;

    // The straight path's state: the widgets above the view (the parts of the view they may draw
    // on, in its coordinates, stacked bottom first), their picture, and the widgets watched for
    // paints.
    bool m_drawsStraight = true;
    std::vector<StraightToScreen::Above> m_overlays;
    std::vector<QPointer<QWidget>> m_watched;
    QImage m_overlayPicture;
    QSize m_overlaySize; // the view's size the widgets above were found for
    QRegion m_overlayArea;
    bool m_overlaysStale = true;
    bool m_renderingOverlays = false;
    QColor m_overlayGround; // while the widgets above are drawn: the view's plain ground
    // The backing store and the part of it that hold the last frame sent straight with the
    // widgets above laid over; none once anything else may have drawn there.
    const QImage *m_straightImage = nullptr;
    QRect m_straightArea;
    uint64_t m_countedSerial = 0;
    int64_t m_framesShown = 0;
    int64_t m_straightFrames = 0;
    int64_t m_overlayPictures = 0;

    std::atomic<bool> m_uiRequested{false};
    std::atomic<int64_t> m_reallocations{0};
    std::atomic<int64_t> m_drawingSetups{0};
};
