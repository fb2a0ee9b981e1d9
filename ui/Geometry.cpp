/*
 * Mirrors frames and points vertically within a container by subtracting from its height; the
 * rectangle helpers share the one flip in fromBottomLeft().
 */
#include "ui/Geometry.h"

#include <cmath>

namespace Geometry {

QRectF fromBottomLeft(const QRectF &frame, qreal containerHeight)
{
    // In a container 100 high, a frame at y 10 with height 20 gets its top at 100 - 10 - 20 = 70.
    return QRectF(
        frame.x(), containerHeight - frame.y() - frame.height(), frame.width(), frame.height());
}

QRect fromBottomLeftRect(const QRectF &frame, qreal containerHeight)
{
    const QRectF flipped = fromBottomLeft(frame, containerHeight);
    return QRect(qRound(flipped.x()),
                 qRound(flipped.y()),
                 qRound(flipped.width()),
                 qRound(flipped.height()));
}

QPointF pointFromBottomLeft(const QPointF &point, qreal containerHeight)
{
    return QPointF(point.x(), containerHeight - point.y());
}

QRectF toBottomLeft(const QRectF &frame, qreal containerHeight)
{
    // The flip is its own inverse.
    return fromBottomLeft(frame, containerHeight);
}

} // namespace Geometry
