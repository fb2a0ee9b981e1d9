#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>

// The program gives much of its geometry with the origin at the bottom left and y growing
// upwards. Every such frame goes through these helpers on its way to Qt's top-left origin; the
// numbers themselves stay as given.
namespace Geometry {

// A frame measured from the bottom edge of a container of the given height, in Qt's coordinates.
QRectF fromBottomLeft(const QRectF &frame, qreal containerHeight);
// The same, rounded to whole pixels for widget geometry.
QRect fromBottomLeftRect(const QRectF &frame, qreal containerHeight);
// A point measured from the bottom edge, in Qt's coordinates.
QPointF pointFromBottomLeft(const QPointF &point, qreal containerHeight);
// The way back: a Qt frame measured from the bottom edge of its container.
QRectF toBottomLeft(const QRectF &frame, qreal containerHeight);

} // namespace Geometry
