#include "documents/VedioSliderCell.h"

#include "platform/ImageCatalogue.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

VedioSliderCell::VedioSliderCell(QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
{
    setObjectName("playtimeline");
}

QSizeF VedioSliderCell::knobSize()
{
    return QSizeF(ImageCatalogue::imageNamed(QStringLiteral("lodSlider")).deviceIndependentSize());
}

QRectF
VedioSliderCell::knobRectFlipped(const QRectF &bounds, double value, double minimum, double maximum)
{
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
