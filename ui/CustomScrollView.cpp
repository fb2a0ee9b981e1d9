/*
 * Strokes a thin frame around a scroll area by answering the widget's own paint event, with a ring
 * of margin keeping the viewport off that frame.
 */
#include "ui/CustomScrollView.h"

#include <QEvent>
#include <QPainter>

CustomScrollView::CustomScrollView(QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName("CustomScrollView");
    setFrameShape(QFrame::NoFrame);
    // Without this margin the viewport would cover the stroke.
    setViewportMargins(1, 1, 1, 1);
}

void CustomScrollView::setColor(const QColor &color)
{
    m_color = color;
    update();
}

bool CustomScrollView::event(QEvent *event)
{
    if (event->type() != QEvent::Paint)
        return QScrollArea::event(event);
    // Only the frame: nothing is filled and the base frame is not drawn.
    QPainter painter(this);
    if (m_color.isValid()) {
        painter.setPen(QPen(m_color, 1));
        painter.setBrush(Qt::NoBrush);
        // The half-point inset keeps the one-wide pen inside the widget.
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    return true;
}
