/*
 * Converts between view points and page points by mirroring y on the frame's height and dividing
 * or multiplying by the scale. The integer conversion to the page truncates, so it loses fractions
 * that the float one keeps. The scale must not be zero, as both conversions to the page divide by
 * it.
 */
#include "whiteboard/RtPagePoint.h"

#include <cmath>
#include <limits>

namespace {

// Truncation toward zero into an int32, saturating where the value does not fit (a view point
// from far outside the view) instead of leaving the result undefined.
int32_t truncated(double value)
{
    // Clamping leaves NaN as it is, and casting NaN to an integer is undefined.
    if (std::isnan(value))
        return 0;
    constexpr double low = double(std::numeric_limits<int32_t>::min());
    constexpr double high = double(std::numeric_limits<int32_t>::max());
    return static_cast<int32_t>(std::trunc(std::clamp(value, low, high)));
}

} // namespace

tagPOINT
RtPagePoint::getPagePointFromCurrent(QPointF point, float scale, const QRectF &drawingViewFrme)
{
    tagPOINT page;
    page.x = truncated(point.x() / double(scale));
    // y is truncated before the subtraction and again after the division, so height 300, y 99.7
    // and scale 2 give 300 − 99 = 201, then 100.5, then 100.
    const int32_t t = truncated(drawingViewFrme.height() - double(truncated(point.y())));
    page.y = truncated(double(float(t) / scale));
    return page;
}

POINT_F
RtPagePoint::getPagePointFromCurrentF(QPointF point, float scale, const QRectF &drawingViewFrme)
{
    return POINT_F{float(point.x() / double(scale)),
                   float((drawingViewFrme.height() - point.y()) / double(scale))};
}

QPointF RtPagePoint::getCurrentPointFromPagePoint(tagPOINT point,
                                                  float scale,
                                                  const QRectF &drawingViewFrme)
{
    return QPointF(double(float(point.x) * scale),
                   drawingViewFrme.height() - double(float(point.y) * scale));
}

QPointF RtPagePoint::getCurrentPointFromPagePointf(POINT_F point,
                                                   float scale,
                                                   const QRectF &drawingViewFrme)
{
    return QPointF(double(point.x * scale), drawingViewFrme.height() - double(point.y * scale));
}

bool RtPagePoint::isDrawable(double x, double y)
{
    return std::isfinite(x) && std::isfinite(y) && std::abs(x) <= DrawableLimit
           && std::abs(y) <= DrawableLimit;
}

bool RtPagePoint::isDrawable(const QRectF &rect)
{
    // Width and height are held to the limit by themselves, so the far edge may reach twice the
    // limit.
    return isDrawable(rect.x(), rect.y()) && isDrawable(rect.width(), rect.height());
}
