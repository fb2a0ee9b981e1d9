#include "ui/GradientView.h"

#include "ui/DataConver.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

GradientView::GradientView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("GradientView");
}

void GradientView::setEndColor(const QColor &color)
{
    m_endColor = color;
    update();
}

QLinearGradient GradientView::gradientForRect(const QRectF &rect, const QColor &endColor)
{
    // A 45-degree axis through the centre, long enough that the lower-left corner has the start
    // colour and the upper-right corner the end colour (y grows downwards on screen).
    const QPointF centre = rect.center();
    const qreal c = std::cos(M_PI / 4);
    const qreal half = (rect.width() * c + rect.height() * c) / 2;
    const QPointF direction(c, -c);
    QLinearGradient gradient(centre - direction * half, centre + direction * half);
    gradient.setColorAt(0, DataConver::getColor("20BD72"));
    gradient.setColorAt(1, endColor);
    return gradient;
}

void GradientView::paintEvent(QPaintEvent *event)
{
    if (!m_endColor.isValid())
        return;
    // The gradient spans the whole view, so a partial repaint shows the same colours.
    QPainter painter(this);
    painter.fillRect(event->rect(), gradientForRect(QRectF(rect()), m_endColor));
}
