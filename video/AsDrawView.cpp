/*
 * Checks a frame's dimensions and byte counts before handing it to the child ShowVideoView. Both
 * updateView overloads ask frameBytes first and leave the child untouched when it answers 0. The
 * child covers the whole widget, at construction and after each resize.
 */
#include "video/AsDrawView.h"

#include <QResizeEvent>

#include <algorithm>
#include <utility>

int64_t AsDrawView::frameBytes(int64_t width, int64_t height, int64_t dataLen)
{
    if (width <= 0 || height <= 0 || width % 2 != 0)
        return 0;
    if (dataLen < 0 || dataLen > MaxBufferBytes)
        return 0;
    // Both factors are below 2^31, so the product cannot overflow 64 bits.
    const int64_t bytes = width * height * 2;
    if (bytes > MaxBufferBytes || bytes > dataLen)
        return 0;
    return bytes;
}

AsDrawView::AsDrawView(QWidget *parent, ShowVideoView::Drawing drawing)
    : QWidget(parent)
{
    setObjectName("AsDrawView");
    m_videoView = new ShowVideoView(this, drawing);
    m_videoView->setGeometry(rect());
}

bool AsDrawView::updateView(const uint8_t *data, const QRect &rect, int64_t dataLen)
{
    if (!data || frameBytes(rect.width(), rect.height(), dataLen) == 0)
        return false;
    const int64_t bytes = int64_t(rect.width()) * rect.height() * 2;
    // The cast loses nothing, as frameBytes caps the count at 15,552,000.
    m_videoView->updateView(data, int32_t(bytes), QRectF(0, 0, rect.width(), rect.height()));
    return true;
}

bool AsDrawView::updateView(FrameRef frame, const QRect &rect, int64_t dataLen)
{
    // The smaller length counts: 5,000 claimed bytes on a 4,000-byte buffer do not admit a 50 × 50
    // frame, which needs 5,000.
    if (!frame || frameBytes(rect.width(), rect.height(), std::min(dataLen, frame->size())) == 0)
        return false;
    const int64_t bytes = int64_t(rect.width()) * rect.height() * 2;
    m_videoView->updateView(std::move(frame), bytes, QRectF(0, 0, rect.width(), rect.height()));
    return true;
}

QRect AsDrawView::asRect() const
{
    return m_videoView->videoRect().toRect();
}

void AsDrawView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_videoView->setGeometry(rect());
}
