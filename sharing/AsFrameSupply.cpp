/*
 * Builds one packed 24-bit frame per request: it copies the choice and the annotation picture
 * under the lock, grabs the chosen source, paints annotations and cursor onto the grab, then crops
 * and converts it. The lock covers those two snapshots and nothing else, so the grab, the painting
 * and the conversion never hold up the thread that sets them.
 */
#include "sharing/AsFrameSupply.h"

#include "ui/ImageHelper.h"

#include <QDebug>
#include <QPainter>

#include <new>

AsFrameSupply::AsFrameSupply()
    : m_converter(&ImageHelper::convertImageToBitmapRGB)
{}

void AsFrameSupply::setChoice(const AsShareChoice &choice)
{
    std::lock_guard lock(m_mutex);
    m_choice = choice;
}

AsShareChoice AsFrameSupply::choice() const
{
    std::lock_guard lock(m_mutex);
    return m_choice;
}

void AsFrameSupply::setAnnotationCache(const QImage &cache)
{
    std::lock_guard lock(m_mutex);
    m_annotationCache = cache;
}

void AsFrameSupply::setConverter(Converter converter)
{
    // Set without the lock, and OnAsCaptureData calls it without the lock too, so it has to be in
    // place before frames are requested.
    m_converter = std::move(converter);
}

bool AsFrameSupply::grab(ScreenCaptureSource &source, const AsShareChoice &choice, Grab &out)
{
    if (choice.asWindow) {
        // A window the source no longer knows yields an empty rectangle and ends the grab here.
        const QRect bounds = source.windowBounds(choice.windowId).value_or(QRect());
        if (bounds.isEmpty())
            return false;
        out.picture = source.windowImage(choice.windowId);
        if (out.picture.isNull())
            return false;
        if (choice.isWebSharing) {
            out.visible = out.picture.rect();
            out.origin = bounds.topLeft();
            out.annotationCut = bounds;
            return true;
        }
        // Only the part of the window on the screen is shared, and the annotations over it.
        const QRect onScreen = bounds.intersected(QRect(QPoint(0, 0), source.screenSize()));
        if (onScreen.isEmpty())
            return false;
        // Screen to picture coordinates: an 800 x 600 window at (-100, 50) on a 1920 x 1080 screen
        // shows 700 x 600 at (0, 50), which is (100, 0) in its picture. The last intersection
        // keeps the part inside a picture smaller than the reported bounds.
        out.visible = onScreen.translated(-bounds.topLeft()).intersected(out.picture.rect());
        out.origin = onScreen.topLeft();
        out.annotationCut = onScreen;
        return !out.visible.isEmpty();
    }
    if (choice.selectStatus == QLatin1String("Area"))
        out.picture = source.rectImage(choice.asRect);
    else
        out.picture = source.imageBelowWindow(choice.windowId, choice.asRect);
    if (out.picture.isNull())
        return false;
    out.visible = out.picture.rect();
    out.origin = choice.asRect.topLeft();
    return true;
}

void AsFrameSupply::logChange(const AsShareChoice &choice, QSize size)
{
    if (choice.asWindow) {
        // The starting value -1 equals no 32-bit id, so the first window is logged whatever its
        // id.
        if (int64_t(choice.windowId) == m_selectWindowId)
            return;
        qInfo().noquote() << QString("tempW=%1  tempH=%2 asSelectTag=%3")
                                 .arg(size.width())
                                 .arg(size.height())
                                 .arg(choice.windowId);
        m_selectWindowId = choice.windowId;
        return;
    }
    if (choice.selectStatus == m_selectStatus)
        return;
    qInfo().noquote() << QString("tempW=%1  tempH=%2 asSelectTag=%3  Retina=1")
                             .arg(size.width())
                             .arg(size.height())
                             .arg(choice.selectStatus);
    m_selectStatus = choice.selectStatus;
}

bool AsFrameSupply::OnAsCaptureData(std::string &data, int32_t *width, int32_t *height, void *)
{
    if (!width || !height)
        return false;
    const std::shared_ptr<ScreenCaptureSource> source = ScreenCapture::source();
    if (!source)
        return false;
    AsShareChoice choice;
    QImage annotations;
    {
        std::lock_guard lock(m_mutex);
        choice = m_choice;
        annotations = m_annotationCache;
    }

    Grab grabbed;
    if (!grab(*source, choice, grabbed))
        return false;
    QImage &canvas = grabbed.picture;
    // Both accepted formats take 4 bytes per pixel, which the offset into the canvas below relies
    // on.
    if (canvas.format() != QImage::Format_RGB32
        && canvas.format() != QImage::Format_ARGB32_Premultiplied)
        canvas = canvas.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The conversion gives a null image when memory runs out.
    if (canvas.isNull())
        return false;
    logChange(choice, grabbed.visible.size());

    {
        QPainter painter(&canvas);
        // The clip is set before the translation, so it is in picture coordinates; afterwards (0,
        // 0) means the visible part's top left.
        painter.setClipRect(grabbed.visible);
        painter.translate(grabbed.visible.topLeft());
        // Area and desktop shares take the annotation window with the grab.
        if (choice.selectStatus == QLatin1String("window") && !annotations.isNull()
            && !grabbed.annotationCut.isEmpty())
            painter.drawImage(QPoint(0, 0), annotations, grabbed.annotationCut);
        const CapturedCursor cursor = source->cursor();
        const std::optional<QPoint> pointer = source->pointerPosition();
        const QPoint origin = choice.isWebSharing ? choice.roomOrigin : grabbed.origin;
        if (pointer && !cursor.image.isNull()) {
            // With origin (0, 50), a pointer at (300, 250) lands at (300, 200) in the visible
            // part. One beyond the right or bottom edge needs no test, as the clip cuts it off.
            const QPoint at = *pointer - origin;
            if (at.x() > 0 && at.y() > 0)
                painter.drawImage(at - cursor.hotSpot, cursor.image);
        }
    }

    // The frame is the visible part's top left, cut to multiples of 16 in both directions.
    const int frameWidth = grabbed.visible.width() / 16 * 16;
    // Integer division drops the remainder: 1920 x 1080 becomes 1920 x 1072.
    const int frameHeight = grabbed.visible.height() / 16 * 16;
    if (frameWidth == 0 || frameHeight == 0) {
        *width = frameWidth;
        *height = frameHeight;
        return true;
    }
    // Wraps the canvas's pixels without copying, so the canvas must outlive it; the canvas's own
    // line length makes each row skip what lies outside the frame.
    const QImage frame(canvas.constBits() + qsizetype(grabbed.visible.y()) * canvas.bytesPerLine()
                           + qsizetype(grabbed.visible.x()) * 4,
                       frameWidth,
                       frameHeight,
                       canvas.bytesPerLine(),
                       canvas.format());
    // 1920 x 1072 needs 6174720 bytes. A width in multiples of 16 makes each row a multiple of 48
    // bytes, so rows need no padding to 4.
    const qsizetype bytes = qsizetype(frameWidth) * frameHeight * 3;
    try {
        m_buffer.resize(size_t(bytes));
    } catch (const std::bad_alloc &) {
        return false;
    }
    if (!m_converter(frame, reinterpret_cast<uint8_t *>(m_buffer.data()), bytes))
        return false;
    // Swapped only after the conversion succeeded, so a failure leaves the caller's data alone.
    // The caller's old string becomes the next buffer, and its memory can be reused.
    data.swap(m_buffer);
    *width = frameWidth;
    *height = frameHeight;
    return true;
}
