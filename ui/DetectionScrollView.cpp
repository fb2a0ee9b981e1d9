/*
 * Paints a scroll area's border from a stored copy of its colour, which updateLayer() refreshes on
 * each show event or when called directly.
 */
#include "ui/DetectionScrollView.h"

#include <QEvent>
#include <QPainter>

DetectionScrollView::DetectionScrollView(QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName("DetectionScrollView");
    setFrameShape(QFrame::NoFrame);
    // The border is drawn in the one-point ring around the viewport.
    setViewportMargins(1, 1, 1, 1);
}

void DetectionScrollView::updateLayer()
{
    // The width starts at 0, so no border is drawn before the first update.
    m_layerBorderWidth = 1;
    m_layerBorderColor = m_borderColor;
    update();
}

void DetectionScrollView::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    updateLayer();
}

bool DetectionScrollView::event(QEvent *event)
{
    // Other events keep the base handling; paint is answered here, so the base class draws no
    // frame of its own.
    if (event->type() != QEvent::Paint)
        return QScrollArea::event(event);
    QPainter painter(this);
    if (m_layerBorderWidth > 0 && m_layerBorderColor.isValid()) {
        painter.setPen(QPen(m_layerBorderColor, m_layerBorderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    return true;
}
