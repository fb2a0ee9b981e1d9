#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <Qt>

#include <cstdint>

// The floating video window's rules, apart from its widgets.
namespace FloatWindowRules {

// The edge band, in points, where a press resizes the window instead of moving it.
inline constexpr double EdgeBand = 5;

// Whether a press at that point of a surface of that size moves the window (inside the band).
bool inMoveArea(const QPointF &point, const QSizeF &surface);
// The window edges a press in the band resizes (top-left origin, as Qt gives the press): none
// inside the move area, two at a corner.
Qt::Edges resizeEdges(const QPointF &point, const QSizeF &surface);

// The level bar's width for a level of 0 … 100 over a window that wide.
double levelBarWidth(double windowWidth, uint16_t level);
// The bar's end colour: green under a third of the surface, light green under half, else amber.
QString levelBarColour(double surfaceWidth, double barWidth);

// The count badge: the count text's width and the badge's, from the text's measured width.
struct BadgeWidths
{
    double text = 0;
    double badge = 0;
};
BadgeWidths badgeWidths(double measuredTextWidth);

// One drag step: the window origin moves by the pointer's travel since the last step.
QPointF dragStep(const QPointF &origin, const QPointF &lastLocation, const QPointF &location);

} // namespace FloatWindowRules
