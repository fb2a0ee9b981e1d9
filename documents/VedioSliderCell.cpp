/*
 * Draws a horizontal slider from pictures and turns presses into values. Painting and hit testing
 * both take the knob's place from knobRectFlipped, and valueAt undoes that same mapping, so the
 * two must change together. A press on the knob goes to QSlider, whose sliderReleased is passed on
 * as positionChosen; a left press elsewhere sets the value here and emits positionChosen itself.
 */
#include "documents/VedioSliderCell.h"

#include "platform/ImageCatalogue.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

VedioSliderCell::VedioSliderCell(QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
{
    setObjectName("playtimeline");
    connect(this, &QSlider::sliderReleased, this, &VedioSliderCell::positionChosen);
}

int VedioSliderCell::valueAt(const QRectF &bounds, double x, int minimum, int maximum)
{
    if (maximum <= minimum)
        return minimum;
    const double inset = std::ceil(knobSize().width() / 2);
    const QRectF track = bounds.adjusted(inset, 0, -inset, 0);
    if (track.width() <= 0)
        return minimum;
    // The 1 taken off undoes the 1 that knobRectFlipped adds. With a knob 20 wide, bounds from 0
    // to 220 and values 0 to 100, the track runs from 10 to 210, and x = 111 gives 100 / 200, the
    // value 50.
    const double share = std::clamp((x - 1 - track.x()) / track.width(), 0.0, 1.0);
    // The subtraction runs in double because maximum - minimum can overflow an int when the range
    // is wide.
    return minimum + int(std::lround(share * (double(maximum) - minimum)));
}

void VedioSliderCell::mousePressEvent(QMouseEvent *event)
{
    const QRectF knob = knobRectFlipped(QRectF(rect()), value(), minimum(), maximum());
    if (event->button() != Qt::LeftButton || knob.contains(event->position())) {
        QSlider::mousePressEvent(event);
        return;
    }
    event->accept();
    if (maximum() <= minimum())
        return;
    // The value is set first, so that receivers of positionChosen read the new place.
    setValue(valueAt(QRectF(rect()), event->position().x(), minimum(), maximum()));
    emit positionChosen();
}

QSizeF VedioSliderCell::knobSize()
{
    return QSizeF(ImageCatalogue::imageNamed(QStringLiteral("lodSlider")).deviceIndependentSize());
}

QRectF
VedioSliderCell::knobRectFlipped(const QRectF &bounds, double value, double minimum, double maximum)
{
    // Written as a negation so that a NaN limit also gives the empty rectangle, which drawKnob
    // skips.
    if (!(maximum > minimum))
        return {};
    const QSizeF knob = knobSize();
    const double inset = std::ceil(knob.width() / 2);
    const QRectF track = bounds.adjusted(inset, 0, -inset, 0);
    const double v = std::clamp(value, minimum, maximum);
    const double centre = track.x() + (v - minimum) / (maximum - minimum) * track.width() + 1;
    return QRectF(centre - knob.width() / 2,
                  bounds.y() + (bounds.height() - knob.height()) / 2,
                  knob.width(),
                  knob.height());
}

void VedioSliderCell::drawBarInside(QPainter &painter, const QRectF &r, int value, int maximum)
{
    if (maximum <= 0 || r.width() <= 0)
        return;
    // The share counts from 0, not from the minimum, and the clamp keeps a negative value from
    // giving a negative width. A value of 30 of 120 on a bar 200 wide fills 50.
    const double played
        = std::clamp(double(value) * r.width() / double(maximum), 0.0, double(r.width()));
    const double y = r.y() + (r.height() - BarHeight) / 2;
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(1);
    if (played > 0)
        painter.drawPixmap(
            QRectF(r.x(), y, played, BarHeight),
            ImageCatalogue::imageNamed(QStringLiteral("i.process.left.bg"),
                                       QSize(int(std::ceil(played)), int(BarHeight))),
            QRectF());
    const double rest = r.width() - played;
    if (rest > 0)
        painter.drawPixmap(QRectF(r.x() + played, y, rest, BarHeight),
                           ImageCatalogue::imageNamed(QStringLiteral("i.process.right"),
                                                      QSize(int(std::ceil(rest)), int(BarHeight))),
                           QRectF());
    painter.restore();
}

void VedioSliderCell::drawKnob(QPainter &painter, const QRectF &knobRect)
{
    if (knobRect.isEmpty())
        return;
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(1);
    painter.drawPixmap(knobRect.topLeft(), ImageCatalogue::imageNamed(QStringLiteral("lodSlider")));
    painter.restore();
}

void VedioSliderCell::paintEvent(QPaintEvent * /*event*/)
{
    if (maximum() <= minimum())
        return;
    QPainter painter(this);
    drawBarInside(painter, QRectF(rect()), value(), maximum());
    drawKnob(painter, knobRectFlipped(QRectF(rect()), value(), minimum(), maximum()));
}
