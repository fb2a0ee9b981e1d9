#pragma once

#include <QPainterPath>

#include <optional>

// Conversions of a drawing path into the path form the drawing layers take: moves, lines and
// cubic curves copied element by element.

namespace cgpath {

// A copy of the path; nothing for a path without elements.
std::optional<QPainterPath> CGPath(const QPainterPath &path);

} // namespace cgpath

namespace BezierPathQuartzUtilities {

// The same, with its last subpath closed.
std::optional<QPainterPath> quartzPath(const QPainterPath &path);

} // namespace BezierPathQuartzUtilities
