/*
 * Computes and paints the parts of a flat slider from its range, value and sizes. drawBarInside()
 * turns the value into the progress rectangle and keeps it; knobRect() and drawKnob() read that
 * rectangle, so the bar has to be drawn again after a change before the knob moves.
 */
#include "ui/CustomSliderCell.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

void fillRounded(QPainter *painter, const QRectF &rect, qreal rx, qreal ry, const QColor &color)
{
    // An unset colour draws nothing; a rectangle without width is nothing to draw.
    if (!color.isValid() || rect.width() <= 0 || rect.height() <= 0)
        return;
    QPainterPath path;
    path.addRoundedRect(rect, rx, ry);
    painter->fillPath(path, color);
}

} // namespace

CustomSliderCell CustomSliderCell::layoutDefaults()
{
    CustomSliderCell cell;
    cell.m_sliderProgressColor = QColor::fromRgbF(0.2f, 0.6f, 1.0f, 1.0f);
    cell.m_sliderBackgroundColor = QColor::fromRgbF(150 / 255.0f, 150 / 255.0f, 150 / 255.0f, 1.0f);
    cell.m_sliderKnobColor = QColor::fromRgbF(0.2f, 0.6f, 1.0f, 1.0f);
    cell.m_sliderHeight = 3;
    // More than half the bar's height of 3; addRoundedRect() limits the radius to half the side,
    // so the ends become half circles of 1.5.
    cell.m_sliderBarRadius = 5;
    cell.m_sliderKnobWidth = 8;
    cell.m_sliderKnobHeight = 8;
    return cell;
}

double CustomSliderCell::fraction() const
{
    const double range = m_maxValue - m_minValue;
    // An empty or reversed range would divide by zero; such a bar shows no progress.
    if (!(range > 0))
        return 0;
    const double f = (m_doubleValue - m_minValue) / range;
    // A value that is NaN or infinite gives 0. The result is not clamped: in a range of 0 to 100,
    // a value of 150 gives 1.5.
    return std::isfinite(f) ? f : 0;
}

void CustomSliderCell::drawBarInside(QPainter *painter,
                                     const QRectF &rect,
                                     bool flipped,
                                     qreal controlWidth)
{
    Q_UNUSED(flipped); // the bar is symmetric about its middle line
    QRectF bar = rect;
    bar.setHeight(m_sliderHeight);
    // The knob's width is taken off so that the knob still fits at the maximum: width 108, knob 8
    // and fraction 0.25 give 25, and fraction 1 gives 100, with the knob filling 100 to 108.
    const double p = fraction() * (controlWidth - m_sliderKnobWidth);
    // Stored before the painter is checked, so a call without a painter still updates the knob's
    // place.
    m_leftBarRect = QRectF(rect.x(), rect.y(), p - 2 * rect.x(), m_sliderHeight);
    if (!painter)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    fillRounded(painter, bar, m_sliderBarRadius, m_sliderBarRadius, m_sliderBackgroundColor);
    fillRounded(
        painter, m_leftBarRect, m_sliderBarRadius, m_sliderBarRadius, m_sliderProgressColor);
    painter->restore();
}

QRectF CustomSliderCell::knobRect() const
{
    // The width equals the progress part's right edge when the bar starts at x = 0, as
    // CustomSlider::barRect() makes it.
    return QRectF(m_leftBarRect.width(),
                  m_leftBarRect.y() + m_leftBarRect.height() / 2 - m_sliderKnobHeight / 2,
                  m_sliderKnobWidth,
                  m_sliderKnobHeight);
}

void CustomSliderCell::drawKnob(QPainter *painter, bool highlighted) const
{
    if (!highlighted || !painter)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    fillRounded(
        painter, knobRect(), m_sliderKnobWidth / 2, m_sliderKnobHeight / 2, m_sliderKnobColor);
    painter->restore();
}
