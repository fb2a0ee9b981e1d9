#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

// How the flat slider draws itself: a thin rounded bar, the part left of the value in the
// progress colour, and a round knob shown only while the user drags. A cell made with the plain
// constructor has no colours and zero sizes until its owner sets them; layoutDefaults() gives
// the look of a slider placed in a dialog.
class CustomSliderCell
{
public:
    CustomSliderCell() = default;
    static CustomSliderCell layoutDefaults();

    QColor sliderProgressColor() const { return m_sliderProgressColor; }
    void setSliderProgressColor(const QColor &color) { m_sliderProgressColor = color; }
    QColor sliderBackgroundColor() const { return m_sliderBackgroundColor; }
    void setSliderBackgroundColor(const QColor &color) { m_sliderBackgroundColor = color; }
    QColor sliderKnobColor() const { return m_sliderKnobColor; }
    void setSliderKnobColor(const QColor &color) { m_sliderKnobColor = color; }
    qreal sliderHeight() const { return m_sliderHeight; }
    void setSliderHeight(qreal height) { m_sliderHeight = height; }
    qreal sliderBarRadius() const { return m_sliderBarRadius; }
    void setSliderBarRadius(qreal radius) { m_sliderBarRadius = radius; }
    qreal sliderKnobWidth() const { return m_sliderKnobWidth; }
    void setSliderKnobWidth(qreal width) { m_sliderKnobWidth = width; }
    qreal sliderKnobHeight() const { return m_sliderKnobHeight; }
    void setSliderKnobHeight(qreal height) { m_sliderKnobHeight = height; }

    double minValue() const { return m_minValue; }
    void setMinValue(double value) { m_minValue = value; }
    double maxValue() const { return m_maxValue; }
    void setMaxValue(double value) { m_maxValue = value; }
    double doubleValue() const { return m_doubleValue; }
    void setDoubleValue(double value) { m_doubleValue = value; }

    // The progress part of the bar as last drawn; the knob is placed from it.
    QRectF leftBarRect() const { return m_leftBarRect; }
    void setLeftBarRect(const QRectF &rect) { m_leftBarRect = rect; }

    // The filled fraction of the bar: 0 for an empty range.
    double fraction() const;
    // Draws the bar in rect (whose height is replaced by sliderHeight) for a control of the given
    // width, and remembers the progress part.
    void drawBarInside(QPainter *painter, const QRectF &rect, bool flipped, qreal controlWidth);
    // Draws the knob while the control is highlighted (being dragged).
    void drawKnob(QPainter *painter, bool highlighted) const;
    // Where the knob goes, from the last drawn progress part.
    QRectF knobRect() const;

private:
    QColor m_sliderProgressColor;
    QColor m_sliderBackgroundColor;
    QColor m_sliderKnobColor;
    qreal m_sliderHeight = 0;
    qreal m_sliderBarRadius = 0;
    qreal m_sliderKnobWidth = 0;
    qreal m_sliderKnobHeight = 0;
    double m_minValue = 0;
    double m_maxValue = 1;
    double m_doubleValue = 0;
    QRectF m_leftBarRect;
};
