/*
 * Turns mouse input into a value and leaves its storage and drawing to the cell. Presses and drags
 * go through setValueFromPosition() to setDoubleValue(), which clamps, repaints and emits the
 * signal. Painting hands the cell the bar first and the knob second.
 */
#include "ui/CustomSlider.h"

#include <QMouseEvent>
#include <QPainter>

CustomSlider::CustomSlider(QWidget *parent)
    : CustomSlider(CustomSliderCell::layoutDefaults(), parent)
{}

CustomSlider::CustomSlider(const CustomSliderCell &cell, QWidget *parent)
    : QWidget(parent)
    , m_cell(cell)
{
    setObjectName("CustomSlider");
    setMouseTracking(true);
}

void CustomSlider::setMinValue(double value)
{
    m_cell.setMinValue(value);
    update();
}

void CustomSlider::setMaxValue(double value)
{
    m_cell.setMaxValue(value);
    update();
}

void CustomSlider::setDoubleValue(double value)
{
    // With an empty or reversed range there is nothing to clamp to, and the value is taken as it
    // is.
    if (m_cell.maxValue() > m_cell.minValue())
        value = qBound(m_cell.minValue(), value, m_cell.maxValue());
    if (value == m_cell.doubleValue())
        return;
    m_cell.setDoubleValue(value);
    update();
    emit valueChanged(value);
}

QRectF CustomSlider::barRect() const
{
    const qreal thickness = m_cell.sliderHeight();
    return QRectF(0, (height() - thickness) / 2, width(), thickness);
}

QSize CustomSlider::sizeHint() const
{
    return QSize(100, qMax(12, int(qMax(m_cell.sliderKnobHeight(), m_cell.sliderHeight())) + 4));
}

void CustomSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_cell.drawBarInside(&painter, barRect(), true, width());
    // Must follow drawBarInside(), which stores the progress part that the knob is placed from.
    m_cell.drawKnob(&painter, m_highlighted);
}

void CustomSlider::setValueFromPosition(qreal x)
{
    const qreal track = width() - m_cell.sliderKnobWidth();
    if (track <= 0 || !(m_cell.maxValue() > m_cell.minValue()))
        return;
    // The pointer marks the knob's centre: at width 108 with a knob of 8 the track is 100, so x =
    // 54 gives (54 - 4) / 100 = 0.5.
    const double f = qBound(0.0, (x - m_cell.sliderKnobWidth() / 2) / track, 1.0);
    setDoubleValue(m_cell.minValue() + f * (m_cell.maxValue() - m_cell.minValue()));
}

void CustomSlider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A click on the slider makes its panel the key window.
    window()->activateWindow();
    m_highlighted = true;
    setValueFromPosition(event->position().x());
    // Needed for the knob to appear when the press leaves the value unchanged, as setDoubleValue()
    // then returns without repainting.
    update();
}

void CustomSlider::mouseMoveEvent(QMouseEvent *event)
{
    // Mouse tracking also delivers moves with no button held; those must not change the value.
    if (m_highlighted)
        setValueFromPosition(event->position().x());
    else
        QWidget::mouseMoveEvent(event);
}

void CustomSlider::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_highlighted) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_highlighted = false;
    update();
}
