/*
 * Draws the label's text itself, in a rectangle shifted down so that one line of the font sits
 * centred in the contents area.
 */
#include "ui/VerticaCenterFieldCell.h"

#include <QFontMetricsF>
#include <QPainter>

VerticaCenterFieldCell::VerticaCenterFieldCell(QWidget *parent)
    : QLabel(parent)
{
    setObjectName("VerticaCenterFieldCell");
    setTextFormat(Qt::PlainText);
}

QRectF VerticaCenterFieldCell::titleRectForBounds(const QRectF &bounds, qreal textHeight)
{
    QRectF title = bounds;
    // Bounds at y 0 with height 30 and a text height of 20 give a top of 5; text taller than the
    // bounds starts above them.
    title.moveTop(bounds.y() + (bounds.height() - textHeight) / 2);
    return title;
}

QRectF VerticaCenterFieldCell::titleRectForBounds(const QRectF &bounds) const
{
    return titleRectForBounds(bounds, textHeight());
}

qreal VerticaCenterFieldCell::textHeight() const
{
    return QFontMetricsF(font()).height();
}

void VerticaCenterFieldCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    // The label's vertical alignment is dropped, because the moved rectangle centres the text only
    // when drawn from its top.
    const Qt::Alignment horizontal = alignment() & Qt::AlignHorizontal_Mask;
    painter.drawText(
        titleRectForBounds(QRectF(contentsRect())),
        int((horizontal ? horizontal : Qt::AlignLeft) | Qt::AlignTop | Qt::TextSingleLine),
        text());
}
