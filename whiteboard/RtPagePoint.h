#pragma once

#include "frameworks/libPramoxOSX/include/RtAnno.h"

#include <QPointF>
#include <QRectF>

// Page points and view points of a drawing view. View coordinates have their origin at the view's
// bottom left with y upwards; page coordinates at the page's top left with y downwards, in view
// units divided by the view's scale. Only the frame's height is used.
class RtPagePoint
{
public:
    static tagPOINT
    getPagePointFromCurrent(QPointF point, float scale, const QRectF &drawingViewFrme);
    static POINT_F
    getPagePointFromCurrentF(QPointF point, float scale, const QRectF &drawingViewFrme);
    static QPointF
    getCurrentPointFromPagePoint(tagPOINT point, float scale, const QRectF &drawingViewFrme);
    static QPointF
    getCurrentPointFromPagePointf(POINT_F point, float scale, const QRectF &drawingViewFrme);

    // Coordinates that are finite and within ±1,000,000 page units; others are kept but not drawn.
    static constexpr double DrawableLimit = 1000000.0;
    static bool isDrawable(double x, double y);
    static bool isDrawable(const QPointF &point) { return isDrawable(point.x(), point.y()); }
    static bool isDrawable(const QRectF &rect);
};
