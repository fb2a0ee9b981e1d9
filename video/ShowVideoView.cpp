#include "video/ShowVideoView.h"

#include "roomstate/RoomState.h"
#include "ui/StraightToScreen.h"

#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include <libyuv/convert_argb.h>
#include <libyuv/planar_functions.h>
#include <libyuv/scale_argb.h>

namespace {

// The part of a `to`-sized scale of a `from`-sized picture that the pixels of `changed` reach. The
// scale reads each pixel's neighbours (a bilinear filter) or the box it falls in: two pixels of
// the picture and one of the scale of margin on each side hold every pixel they touch.
QRect scaledCover(const QRect &changed, QSize from, QSize to)
{
    const auto low = [](int at, int fromLength, int toLength) {
        return std::max(0, int(std::floor(double(at - 2) * toLength / fromLength)) - 1);
    };
    const auto high = [](int end, int fromLength, int toLength) {
        return std::min(toLength, int(std::ceil(double(end + 2) * toLength / fromLength)) + 1);
    };
    const int left = low(changed.left(), from.width(), to.width());
    const int top = low(changed.top(), from.height(), to.height());
    return QRect(left,
                 top,
                 high(changed.right() + 1, from.width(), to.width()) - left,
                 high(changed.bottom() + 1, from.height(), to.height()) - top);
}

} // namespace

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
    FrameRef released;
    {
        std::lock_guard lock(m_lock);
        noteChangesLocked(bytes, width, height);
        const QSize size{int(width), int(height)};
        if (!m_videoData || m_videoDataSize != size) {
            m_videoData = std::make_unique_for_overwrite<uint8_t[]>(std::size_t(n));
            m_videoDataSize = size;
            m_reallocations.fetch_add(1);
        }
        std::memcpy(m_videoData.get(), bytes, std::size_t(n));
        released = std::move(m_heldFrame);
        takeFrameLocked(m_videoData.get(), width, height);
    }
    requestUI();
}

void ShowVideoView::updateView(FrameRef frame, int64_t length, const QRectF &rect)
{
    if (!frame)
        return;
    const int64_t width = int64_t(rect.width());
    const int64_t height = int64_t(rect.height());
    if (qreal(width) != rect.width() || qreal(height) != rect.height())
        return;
    // Never read past the buffer, whatever length came with it: a short frame is then dropped.
    const int64_t usable = std::min(std::max<int64_t>(length, 0), frame->size());
    if (FrameRules::frameBytes(width, height, frame->data(), usable) == 0)
        return;
    // The frame this one replaces goes back to its pool, and a copy of the view's own is freed,
    // outside the lock.
    FrameRef released;
    std::unique_ptr<uint8_t[]> copy;
    {
        std::lock_guard lock(m_lock);
        noteChangesLocked(frame->data(), width, height);
        released = std::exchange(m_heldFrame, std::move(frame));
        copy = std::move(m_videoData);
        m_videoDataSize = QSize();
        takeFrameLocked(m_heldFrame->data(), width, height);
    }
    requestUI();
}

void ShowVideoView::noteChangesLocked(const uint8_t *bytes, int64_t width, int64_t height)
{
    // The frame held is still there to compare with: the new one has not replaced it yet.
    const QSize size{int(width), int(height)};
    if (m_bytes && m_videoRect.size() == QSizeF(size) && m_lastChange.size() == size) {
        m_lastChange.clear();
        m_lastChange.compare(m_bytes, bytes, size);
    } else {
        m_lastChange.markWhole(size);
    }
    m_changedSincePicture.add(m_lastChange);
    m_changedSinceStraight.add(m_lastChange);
}

void ShowVideoView::takeFrameLocked(const uint8_t *bytes, int64_t width, int64_t height)
{
    if (!m_bytes || m_videoRect.width() != qreal(width) || m_videoRect.height() != qreal(height)) {
        m_needReset = true;
        m_videoRect = QRectF(0, 0, qreal(width), qreal(height));
    }
    m_bytes = bytes;
    ++m_frameSerial;
}

void ShowVideoView::requestUI()
{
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
    if (showStraight())
        return;
    // The view's own rectangle, nothing else.
    update();
}

void ShowVideoView::freeBuffer()
{
    FrameRef released;
    std::unique_ptr<uint8_t[]> copy;
    std::lock_guard lock(m_lock);
    copy = std::move(m_videoData);
    m_videoDataSize = QSize();
    released = std::move(m_heldFrame);
    m_bytes = nullptr;
    m_videoRect = QRectF();
    m_needReset = true;
    m_picture = QImage();
    m_straightImage = nullptr;
}

bool ShowVideoView::showOpenGLView() const
{
    std::lock_guard lock(m_lock);
    return m_bytes && !m_videoLeave;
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

void ShowVideoView::setUpDrawingLocked()
{
    if (!m_needReset)
        return;
    m_needReset = false;
    m_drawingSetups.fetch_add(1);
    m_picture = QImage();
}

const QImage &ShowVideoView::picture()
{
    std::lock_guard lock(m_lock);
    return pictureLocked();
}

const QImage &ShowVideoView::pictureLocked()
{
    if (!m_bytes) {
        m_picture = QImage();
        return m_picture;
    }
    setUpDrawingLocked();
    const int width = int(m_videoRect.width());
    const int height = int(m_videoRect.height());
    if (m_picture.size() != QSize(width, height)) {
        m_picture = QImage(width, height, QImage::Format_RGB32);
        m_pictureSerial = m_frameSerial - 1;
        m_changedSincePicture.markWhole(m_picture.size());
    }
    if (m_pictureSerial != m_frameSerial) {
        // Only what changed since the picture was converted last. libyuv's ARGB is B, G, R, A in
        // memory: QImage's 32-bit RGB on this machine.
        convertPartsLocked(m_changedSincePicture, m_picture.bits(), int(m_picture.bytesPerLine()));
        m_changedSincePicture.clear();
        m_pictureSerial = m_frameSerial;
    }
    return m_picture;
}

QRegion
ShowVideoView::convertPartsLocked(const FrameChanges &parts, uchar *out, int outStride) const
{
    const int width = int(m_videoRect.width());
    QRegion written;
    for (const QRect &part : parts.rectangles()) {
        libyuv::YUY2ToARGB(m_bytes + (qsizetype(part.y()) * width + part.x()) * 2,
                           width * 2,
                           out + qsizetype(part.y()) * outStride + qsizetype(part.x()) * 4,
                           outStride,
                           part.width(),
                           part.height());
        written += part;
    }
    return written;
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

bool ShowVideoView::drawIntoBackingStore(QPainter &painter, const QRegion &region)
{
    // Only a paint of the whole view may write every pixel of it: whatever lies above the view
    // (its children, later siblings) is painted after it, within the same region. An opaque
    // widget above it is left out of the region, and is not painted again: the region must hold
    // every pixel of the view (QRegion::contains only tells that they overlap).
    if (!QRegion(rect()).subtracted(region).isEmpty())
        return false;
    QPaintEngine *engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster)
        return false;
    QPaintDevice *device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return false;
    auto *target = static_cast<QImage *>(device);
    const QImage::Format format = target->format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32
        && format != QImage::Format_ARGB32_Premultiplied)
        return false;
    // Writing must not detach the picture from the painter that draws into it. Device pixels are
    // the view's pixels, at a whole-pixel offset.
    if (!target->isDetached() || target->devicePixelRatio() != 1.0 || devicePixelRatioF() != 1.0)
        return false;
    const QTransform transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxTranslate)
        return false;
    const QPoint origin(qRound(transform.dx()), qRound(transform.dy()));
    if (qreal(origin.x()) != transform.dx() || qreal(origin.y()) != transform.dy())
        return false;
    const QRect area(origin, size());
    if (area.isEmpty() || !target->rect().contains(area))
        return false;
    // The mirror needs a pass of its own: the view-size picture does it.
    const FrameRules::Orientation orientation = currentOrientation();
    if (orientation.mirrored)
        return false;

    std::lock_guard lock(m_lock);
    // A frame drawn already is copied from the view-size picture, which is made once for it.
    if (!m_bytes || m_directSerial == m_frameSerial)
        return false;
    uchar *out = target->bits() + qsizetype(origin.y()) * target->bytesPerLine()
                 + qsizetype(origin.x()) * 4;
    convertFrameLocked(out, int(target->bytesPerLine()), area.size(), orientation.flipped);
    return true;
}

QRegion ShowVideoView::convertFrameLocked(
    uchar *out, int outStride, const QSize &area, bool flipped, const FrameChanges *changed)
{
    setUpDrawingLocked();
    const QSize frameSize(int(m_videoRect.width()), int(m_videoRect.height()));
    const int frameWidth = frameSize.width();
    const int frameHeight = frameSize.height();
    m_directSerial = m_frameSerial;
    // A negative height reads the frame's rows bottom first: the flip costs nothing.
    const int sign = flipped ? -1 : 1;
    const bool whole = !changed || flipped || changed->isWhole() || changed->size() != frameSize;
    if (frameSize == area) {
        if (whole) {
            libyuv::YUY2ToARGB(
                m_bytes, frameWidth * 2, out, outStride, frameWidth, sign * frameHeight);
            return QRegion(QRect(QPoint(), area));
        }
        return convertPartsLocked(*changed, out, outStride);
    }
    const QImage &frame = pictureLocked();
    if (whole) {
        libyuv::ARGBScale(frame.constBits(),
                          int(frame.bytesPerLine()),
                          frameWidth,
                          sign * frameHeight,
                          out,
                          outStride,
                          area.width(),
                          area.height(),
                          libyuv::kFilterBox);
        return QRegion(QRect(QPoint(), area));
    }
    // The scale of the whole frame, computed only where the changed pixels reach: each pixel
    // written is the one a whole scale writes.
    QRegion written;
    for (const QRect &part : changed->rectangles())
        written += scaledCover(part, frameSize, area);
    for (const QRect &part : written)
        libyuv::ARGBScaleClip(frame.constBits(),
                              int(frame.bytesPerLine()),
                              frameWidth,
                              frameHeight,
                              out,
                              outStride,
                              area.width(),
                              area.height(),
                              part.x(),
                              part.y(),
                              part.width(),
                              part.height(),
                              libyuv::kFilterBox);
    return written;
}

bool ShowVideoView::showStraight()
{
    if (!m_drawsStraight || currentOrientation().mirrored)
        return false;
    // The frame is converted for the whole view: only a view that shows whole.
    const std::optional<StraightToScreen::Target> target = StraightToScreen::targetFor(this);
    if (!target || target->area.size() != size())
        return false;
    {
        std::lock_guard lock(m_lock);
        // Only a frame not drawn yet: a redraw asked for without one takes the repaint round.
        if (!m_bytes || m_directSerial == m_frameSerial)
            return false;
    }
    const int64_t overlayPictures = m_overlayPictures;
    prepareOverlays();
    // Only what changed since the last frame sent, when the window still holds that frame with
    // the same widgets above it at the same place.
    const bool held = m_straightImage == target->image && m_straightArea == target->area
                      && overlayPictures == m_overlayPictures;

    // No round trip to the X server first, as the toolkit makes before it paints: the server read
    // the view's pixels of the last frame when it took that flush, a frame period ago; were it
    // still reading, the worst is one picture with rows of two consecutive frames.
    uchar *out = target->bits();
    const int outStride = target->stride();
    QRegion written;
    {
        std::lock_guard lock(m_lock);
        if (!m_bytes)
            return false;
        written = convertFrameLocked(out,
                                     outStride,
                                     target->area.size(),
                                     currentOrientation().flipped,
                                     held ? &m_changedSinceStraight : nullptr);
        m_changedSinceStraight.clear();
        m_countedSerial = m_frameSerial;
    }
    m_straightImage = target->image;
    m_straightArea = target->area;
    // The widgets above, laid over what was written (their picture is premultiplied, as libyuv's
    // blend takes it).
    for (const QRect &part : m_overlayArea.intersected(written)) {
        const uchar *over = m_overlayPicture.constBits()
                            + qsizetype(part.y()) * m_overlayPicture.bytesPerLine()
                            + qsizetype(part.x()) * 4;
        uchar *under = out + qsizetype(part.y()) * outStride + qsizetype(part.x()) * 4;
        libyuv::ARGBBlend(over,
                          int(m_overlayPicture.bytesPerLine()),
                          under,
                          outStride,
                          under,
                          outStride,
                          part.width(),
                          part.height());
    }
    // Only what was written goes to the X server: one rectangle, or a few apart.
    if (written.rectCount() > 4)
        written = written.boundingRect();
    for (const QRect &part : written) {
        StraightToScreen::Target sent = *target;
        sent.area = part.translated(target->area.topLeft());
        sent.flush();
    }
    ++m_framesShown;
    ++m_straightFrames;
    return true;
}

void ShowVideoView::prepareOverlays()
{
    std::vector<StraightToScreen::Above> now = StraightToScreen::widgetsAbove(this, true);
    if (now != m_overlays || m_overlaySize != size()) {
        m_overlays = std::move(now);
        m_overlaySize = size();
        m_overlaysStale = true;
        watchOverlays();
    }
    if (!m_overlaysStale)
        return;
    m_overlaysStale = false;
    ++m_overlayPictures;
    m_overlayArea = QRegion();
    if (m_overlays.empty()) {
        m_overlayPicture = QImage();
        return;
    }
    // Every widget above is a child of the view or a later sibling of it or of an ancestor: the
    // highest of their parents holds them all, and drawing it alone draws what the window would
    // draw over the view. Drawing the window instead walks every widget in it (the chat's rows
    // among them) for each frame whose overlays changed.
    QWidget *host = this;
    for (const StraightToScreen::Above &overlay : m_overlays) {
        m_overlayArea += overlay.area;
        QWidget *parent = overlay.widget ? overlay.widget->parentWidget() : nullptr;
        if (parent && parent->isAncestorOf(host))
            host = parent;
    }
    const QPoint origin = mapTo(host, QPoint(0, 0));
    // The window draws what lies above the view twice, over a black and over a white view: the
    // two give each pixel's coverage and its premultiplied colour, whatever draws it (shades and
    // other effects included).
    QImage overBlack(size(), QImage::Format_RGB32);
    QImage overWhite(size(), QImage::Format_RGB32);
    m_renderingOverlays = true;
    for (QImage *image : {&overBlack, &overWhite}) {
        m_overlayGround = image == &overBlack ? QColor(Qt::black) : QColor(Qt::white);
        image->fill(m_overlayGround);
        QPainter painter(image);
        host->render(&painter,
                     m_overlayArea.boundingRect().topLeft(),
                     m_overlayArea.translated(origin),
                     QWidget::DrawChildren);
    }
    m_overlayGround = QColor();
    m_renderingOverlays = false;
    if (m_overlayPicture.size() != size())
        m_overlayPicture = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    m_overlayPicture.fill(Qt::transparent);
    for (const QRect &part : m_overlayArea) {
        for (int y = part.top(); y <= part.bottom(); ++y) {
            const auto *black = reinterpret_cast<const QRgb *>(overBlack.constScanLine(y));
            const auto *white = reinterpret_cast<const QRgb *>(overWhite.constScanLine(y));
            auto *out = reinterpret_cast<QRgb *>(m_overlayPicture.scanLine(y));
            for (int x = part.left(); x <= part.right(); ++x) {
                const int alpha = 255 - std::clamp(qGreen(white[x]) - qGreen(black[x]), 0, 255);
                out[x] = qRgba(std::min(qRed(black[x]), alpha),
                               std::min(qGreen(black[x]), alpha),
                               std::min(qBlue(black[x]), alpha),
                               alpha);
            }
        }
    }
}

void ShowVideoView::watchOverlays()
{
    for (const QPointer<QWidget> &widget : m_watched)
        if (widget)
            widget->removeEventFilter(this);
    m_watched.clear();
    for (const StraightToScreen::Above &overlay : m_overlays) {
        m_watched.push_back(overlay.widget);
        for (QWidget *child : overlay.widget->findChildren<QWidget *>())
            m_watched.push_back(child);
    }
    for (const QPointer<QWidget> &widget : m_watched)
        widget->installEventFilter(this);
}

bool ShowVideoView::paintReachesOverlays(const QWidget *widget, const QRegion &region) const
{
    // A widget drawn through an effect (its own or an ancestor's, such as a shade) may draw
    // beyond what it paints.
    for (const QWidget *node = widget; node && !node->isWindow(); node = node->parentWidget()) {
        if (node->graphicsEffect())
            return true;
    }
    const QWidget *top = window();
    if (widget->window() != top)
        return true;
    const QPoint offset = widget->mapTo(top, QPoint(0, 0)) - mapTo(top, QPoint(0, 0));
    return region.translated(offset).intersects(m_overlayArea);
}

bool ShowVideoView::eventFilter(QObject *watched, QEvent *event)
{
    // A widget above the view that paints over it has changed: its picture is made again for the
    // next frame (a paint elsewhere, such as a clock or a chat row of a panel that also reaches
    // over the view, leaves it). A child added or removed changes what is watched.
    switch (event->type()) {
    case QEvent::Paint:
        if (!m_renderingOverlays
            && paintReachesOverlays(static_cast<QWidget *>(watched),
                                    static_cast<QPaintEvent *>(event)->region()))
            m_overlaysStale = true;
        break;
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved:
        m_overlays.clear();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void ShowVideoView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    if (m_overlayGround.isValid()) { // the widgets above are being drawn over a plain ground
        painter.fillRect(event->rect(), m_overlayGround);
        return;
    }
    // Whatever this paint draws, the window no longer holds the last frame sent straight as it
    // was sent.
    m_straightImage = nullptr;
    {
        std::lock_guard lock(m_lock);
        if (m_bytes && m_countedSerial != m_frameSerial) {
            m_countedSerial = m_frameSerial;
            ++m_framesShown;
        }
    }
    if (drawIntoBackingStore(painter, event->region()))
        return;
    const QImage &shown = shownPicture();
    if (shown.isNull()) {
        painter.fillRect(event->rect(), Qt::black);
        return;
    }
    // The picture has the view's pixels: a plain copy, clipped to the part asked for.
    painter.drawImage(QPointF(0, 0), shown);
}
