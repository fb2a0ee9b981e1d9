#pragma once

#include <QRectF>
#include <QSizeF>
#include <QSlider>

class QPainter;

// The media-file panel's time line: a horizontal slider drawn with its own pictures. The bar is
// "i.process.left.bg" up to the value and "i.process.right" beyond it, 9 points high; the knob is
// "lodSlider", its centre on the value's place along the track (the bounds less half a knob at
// each end). A time line whose maximum does not exceed its minimum has no place for a value and
// draws nothing.
class VedioSliderCell : public QSlider
{
    Q_OBJECT
public:
    static constexpr double BarHeight = 9;

    explicit VedioSliderCell(QWidget *parent = nullptr);

    // The knob's size: the picture's.
    static QSizeF knobSize();
    // The knob's rectangle within bounds for value in [minimum, maximum] (clamped); empty when
    // maximum does not exceed minimum.
    static QRectF
    knobRectFlipped(const QRectF &bounds, double value, double minimum, double maximum);
    // The bar over r: the played part's width is value × r.width / maximum.
    static void drawBarInside(QPainter &painter, const QRectF &r, int value, int maximum);
    static void drawKnob(QPainter &painter, const QRectF &knobRect);
    // The value whose knob centre lies at x within bounds (the inverse of knobRectFlipped),
    // clamped to [minimum, maximum].
    static int valueAt(const QRectF &bounds, double x, int minimum, int maximum);

signals:
    // The user chose a place: a press on the line away from the knob (the value jumps there) or
    // the knob let go after a drag.
    void positionChosen();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};
