/*
 * Paints the text itself instead of leaving it to QLabel, eliding it anew from the current font
 * and contents width, so text() keeps the full string.
 */
#include "ui/ElidedLabel.h"

#include <QFontMetrics>
#include <QPainter>

ElidedLabel::ElidedLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

QString ElidedLabel::displayedText() const
{
    return QFontMetrics(font()).elidedText(text(), Qt::ElideRight, contentsRect().width());
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (autoFillBackground())
        painter.fillRect(rect(), palette().color(backgroundRole()));
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    // TextSingleLine makes a line break in the text print as a space.
    painter.drawText(contentsRect(), int(alignment() | Qt::TextSingleLine), displayedText());
}
