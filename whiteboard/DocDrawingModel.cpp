/*
 * Derives an annotation's box, the wider box used for picking it and the four corner squares from
 * its start and end points, computed afresh at each call so they follow any change of those
 * points.
 */
#include "whiteboard/DocDrawingModel.h"

namespace {

QRectF around(QPointF corner)
{
    return QRectF(corner - QPointF(5, 5), QSizeF(10, 10));
}

} // namespace

QRectF DocDrawingModel::getLayerRect() const
{
    const QPointF size = endPoint - startPoint;
    return QRectF(startPoint.x(), startPoint.y(), size.x(), size.y());
}

// Start (10, 10) and end (30, 20) give (5, 5, 30, 20), five units more on each side, as far out as
// the corner squares reach.
QRectF DocDrawingModel::getSelectRect() const
{
    const QPointF size = endPoint - startPoint + QPointF(10, 10);
    return QRectF(startPoint.x() - 5, startPoint.y() - 5, size.x(), size.y());
}

QRectF DocDrawingModel::getLayerTopLeftRect() const
{
    const QRectF r = getLayerRect();
    return around({r.x(), r.y() + r.height()});
}

QRectF DocDrawingModel::getLayerTopRightRect() const
{
    const QRectF r = getLayerRect();
    return around({r.x() + r.width(), r.y() + r.height()});
}

QRectF DocDrawingModel::getLayerBottomLeftRect() const
{
    const QRectF r = getLayerRect();
    return around({r.x(), r.y()});
}

QRectF DocDrawingModel::getLayerBottomRightRect() const
{
    const QRectF r = getLayerRect();
    return around({r.x() + r.width(), r.y()});
}
