/*
 * Pure arithmetic for a floating window's press zones, level bar, count badge and dragging.
 * inMoveArea() and resizeEdges() divide a surface by the same EdgeBand, so the two must change
 * together.
 */
#include "DeviceDetection/FloatWindowRules.h"

#include <QRectF>

namespace FloatWindowRules {

bool inMoveArea(const QPointF &point, const QSizeF &surface)
{
    const QRectF inner(
        EdgeBand, EdgeBand, surface.width() - 2 * EdgeBand, surface.height() - 2 * EdgeBand);
    // A surface 10 points or less in either direction has no inner area, so no press there moves
    // the window.
    return inner.isValid() && inner.contains(point);
}

Qt::Edges resizeEdges(const QPointF &point, const QSizeF &surface)
{
    Qt::Edges edges;
    if (point.x() < EdgeBand)
        edges |= Qt::LeftEdge;
    else if (point.x() > surface.width() - EdgeBand)
        edges |= Qt::RightEdge;
    if (point.y() < EdgeBand)
        edges |= Qt::TopEdge;
    else if (point.y() > surface.height() - EdgeBand)
        edges |= Qt::BottomEdge;
    return edges;
}

double levelBarWidth(double windowWidth, uint16_t level)
{
    return windowWidth / 100 * level;
}

QString levelBarColour(double surfaceWidth, double barWidth)
{
    if (surfaceWidth / 3 > barWidth)
        return QStringLiteral("18BC6F");
    if (surfaceWidth * 0.5 > barWidth)
        return QStringLiteral("74F352");
    return QStringLiteral("FFBD24");
}

BadgeWidths badgeWidths(double measuredTextWidth)
{
    const double text = measuredTextWidth + 6;
    // A measured width of 15 gives 21 and keeps the minimum of 20 and 40; 16 gives 22 and 42.
    if (text > 21)
        return {text, text + 20};
    return {20, 40};
}

QPointF dragStep(const QPointF &origin, const QPointF &lastLocation, const QPointF &location)
{
    return origin + (location - lastLocation);
}

} // namespace FloatWindowRules
