/*
 * Paints a button as a picture scaled to fit, with its text centred on top, and no frame or
 * pressed look.
 */
#include "ui/PictureButton.h"

#include "ui/ButtonNames.h"

#include <QFontMetrics>
#include <QPainter>

PictureButton::PictureButton(QWidget *parent)
    : QAbstractButton(parent)
{
    // Clicking it leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    ButtonNames::follow(this);
}

void PictureButton::setImage(const QPixmap &image)
{
    m_image = image;
    update();
}

void PictureButton::setAlternateImage(const QPixmap &image)
{
    m_alternateImage = image;
}

QSize PictureButton::sizeHint() const
{
    // Logical size: a 64-pixel picture with device pixel ratio 2 asks for 32.
    QSize size = m_image.isNull() ? QSize(16, 16) : m_image.deviceIndependentSize().toSize();
    if (!text().isEmpty()) {
        const QFontMetrics metrics(font());
        size = size.expandedTo(QSize(metrics.horizontalAdvance(text()) + 8, metrics.height() + 4));
    }
    return size;
}

void PictureButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF bounds(rect());
    if (!m_image.isNull()) {
        QSizeF size = m_image.deviceIndependentSize();
        // Fits either way, enlarging small pictures too: 40×20 in a 30×30 button becomes 30×15,
        // centred.
        size.scale(bounds.size(), Qt::KeepAspectRatio);
        QRectF target(QPointF(), size);
        target.moveCenter(bounds.center());
        if (!isEnabled())
            painter.setOpacity(0.5);
        painter.drawPixmap(target, m_image, QRectF(m_image.rect()));
        // Only the picture fades when disabled; the text keeps full opacity.
        painter.setOpacity(1);
    }
    if (!text().isEmpty()) {
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::Active, QPalette::ButtonText));
        painter.drawText(bounds, Qt::AlignCenter | Qt::TextSingleLine, text());
    }
}
