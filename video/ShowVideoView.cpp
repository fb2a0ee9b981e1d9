#include "video/ShowVideoView.h"

#include "roomstate/RoomState.h"

#include <QPaintEvent>
#include <QPainter>
#include <QThread>

#include <cstring>

#include <libyuv/convert_argb.h>
#include <libyuv/planar_functions.h>
#include <libyuv/scale_argb.h>

ShowVideoView::ShowVideoView(QWidget *parent, Drawing)
    : QWidget(parent)
{
    // The paint covers the whole view: nothing behind it is drawn first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

ShowVideoView::~ShowVideoView() = default;

void ShowVideoView::updateView(const uint8_t *bytes, int32_t length, const QRectF &rect)
{
    const int64_t width = int64_t(rect.width());
    const int64_t height = int64_t(rect.height());
    if (qreal(width) != rect.width() || qreal(height) != rect.height())
        return;
    const int64_t n = FrameRules::frameBytes(width, height, bytes, length);
    if (n == 0)
        return;
    {
        std::lock_guard lock(m_lock);
        if (!m_videoData || m_videoRect.size() != rect.size()) {
            m_needReset = true;
            m_videoRect = QRectF(0, 0, qreal(width), qreal(height));
            m_videoData = std::make_unique_for_overwrite<uint8_t[]>(std::size_t(n));
            m_reallocations.fetch_add(1);
        }
        std::memcpy(m_videoData.get(), bytes, std::size_t(n));
        ++m_frameSerial;
    }
    if (QThread::currentThread() == thread()) {
        updateUI();
        return;
    }
    // One request in flight: later frames before it runs are drawn by it.
    if (!m_uiRequested.exchange(true)) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_uiRequested.store(false);
                updateUI();
            },
            Qt::QueuedConnection);
    }
}

void ShowVideoView::updateUI()
{
    if (!showOpenGLView())
        return;
    if (isHidden()) {
        show();
        if (m_bgView)
            m_bgView->show();
    }
    // The view's own rectangle, nothing else.
    update();
}

void ShowVideoView::freeBuffer()
{
    std::lock_guard lock(m_lock);
    m_videoData.reset();
    m_videoRect = QRectF();
    m_needReset = true;
    m_picture = QImage();
}

bool ShowVideoView::showOpenGLView() const
{
    std::lock_guard lock(m_lock);
    return m_videoData && !m_videoLeave;
}

QRectF ShowVideoView::videoRect() const
{
    std::lock_guard lock(m_lock);
    return m_videoRect;
}

FrameRules::Orientation ShowVideoView::currentOrientation() const
{
    const RoomState *room = RoomState::shareRoomState();
    if (!room)
        return {};
    return FrameRules::orientation(room->joinSucess(), room->enableMirror(), room->enableFlipp());
}

const QImage &ShowVideoView::picture()
{
    std::lock_guard lock(m_lock);
    if (!m_videoData) {
        m_picture = QImage();
        return m_picture;
    }
    const int width = int(m_videoRect.width());
    const int height = int(m_videoRect.height());
    if (m_picture.size() != QSize(width, height) || m_needReset) {
        m_needReset = false;
        m_drawingSetups.fetch_add(1);
        m_picture = QImage(width, height, QImage::Format_RGB32);
        m_pictureSerial = m_frameSerial - 1;
    }
    if (m_pictureSerial != m_frameSerial) {
        // libyuv's ARGB is B, G, R, A in memory: QImage's 32-bit RGB on this machine.
        libyuv::YUY2ToARGB(m_videoData.get(),
                           width * 2,
                           m_picture.bits(),
                           int(m_picture.bytesPerLine()),
                           width,
                           height);
        m_pictureSerial = m_frameSerial;
    }
    return m_picture;
}

const QImage &ShowVideoView::shownPicture()
{
    const QImage &frame = picture();
    const qreal ratio = devicePixelRatioF();
    const QSize pixels(qRound(width() * ratio), qRound(height() * ratio));
    if (frame.isNull() || pixels.isEmpty()) {
        m_shown = QImage();
        return m_shown;
    }
    const FrameRules::Orientation orientation = currentOrientation();
    if (frame.size() == pixels && !orientation.mirrored && !orientation.flipped) {
        // The frame has the view's pixels and is upright: it is shown as it is, with no copy.
        m_shown = QImage();
        m_picture.setDevicePixelRatio(ratio);
        return m_picture;
    }
    if (m_shown.size() != pixels) {
        m_shown = QImage(pixels, QImage::Format_RGB32);
        m_shownSerial = m_pictureSerial - 1;
        ++m_shownSetups;
    }
    m_shown.setDevicePixelRatio(ratio);
    if (m_shownSerial == m_pictureSerial && m_shownOrientation.mirrored == orientation.mirrored
        && m_shownOrientation.flipped == orientation.flipped)
        return m_shown;

    // A negative height reads the frame's rows bottom first: the flip costs nothing. The mirror
    // needs a second pass, from a scratch picture.
    QImage *target = &m_shown;
    if (orientation.mirrored) {
        if (m_mirrorScratch.size() != pixels)
            m_mirrorScratch = QImage(pixels, QImage::Format_RGB32);
        target = &m_mirrorScratch;
    }
    const int height = orientation.flipped ? -frame.height() : frame.height();
    if (frame.size() == pixels)
        libyuv::ARGBCopy(frame.constBits(),
                         int(frame.bytesPerLine()),
                         target->bits(),
                         int(target->bytesPerLine()),
                         frame.width(),
                         height);
    else
        libyuv::ARGBScale(frame.constBits(),
                          int(frame.bytesPerLine()),
                          frame.width(),
                          height,
                          target->bits(),
                          int(target->bytesPerLine()),
                          pixels.width(),
                          pixels.height(),
                          libyuv::kFilterBox);
    if (orientation.mirrored)
        libyuv::ARGBMirror(m_mirrorScratch.constBits(),
                           int(m_mirrorScratch.bytesPerLine()),
                           m_shown.bits(),
                           int(m_shown.bytesPerLine()),
                           pixels.width(),
                           pixels.height());
    m_shownSerial = m_pictureSerial;
    m_shownOrientation = orientation;
    return m_shown;
}

void ShowVideoView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QImage &shown = shownPicture();
    if (shown.isNull()) {
        painter.fillRect(event->rect(), Qt::black);
        return;
    }
    // The picture has the view's pixels: a plain copy, clipped to the part asked for.
    painter.drawImage(QPointF(0, 0), shown);
}
