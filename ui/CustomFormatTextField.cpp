#include "ui/CustomFormatTextField.h"

#include <QPainter>
#include <QPainterPath>

CustomFormatTextField::CustomFormatTextField(QWidget *parent)
    : QLineEdit(parent)
{
    setObjectName("CustomFormatTextField");
    // The field draws its own frame; the line edit draws only the text and the caret.
    setFrame(false);
    setTextMargins(4, 0, 4, 0);
    setAttribute(Qt::WA_MacShowFocusRect, false);
}

QColor CustomFormatTextField::frameColor()
{
    return QColor::fromRgbF(232 / 255.0f, 232 / 255.0f, 232 / 255.0f, 1.0f);
}

void CustomFormatTextField::paintEvent(QPaintEvent *event)
{
    // The line edit draws the text and the caret; the frame goes over its edge.
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    // A two-point line over the bounds: half of it falls inside the field.
    QPainterPath path;
    path.addRect(QRectF(0, 0, width(), height()));
    painter.strokePath(path, QPen(frameColor(), 2));
    if (hasFocus()) {
        // The focus ring only: the highlight colour around the inside of the frame.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 2, 2);
    }
}
