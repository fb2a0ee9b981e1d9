#include "ui/BezierPathConversions.h"

namespace {

QPainterPath convert(const QPainterPath &path)
{
    QPainterPath result;
    result.setFillRule(path.fillRule());
    const int count = path.elementCount();
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            result.moveTo(e);
            break;
        case QPainterPath::LineToElement:
            result.lineTo(e);
            break;
        case QPainterPath::CurveToElement:
            // A cubic curve is three elements: the two control points and the end point.
            if (i + 2 < count) {
                result.cubicTo(e, path.elementAt(i + 1), path.elementAt(i + 2));
                i += 2;
            }
            break;
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    return result;
}

} // namespace

namespace cgpath {

std::optional<QPainterPath> CGPath(const QPainterPath &path)
{
    if (path.elementCount() == 0)
        return std::nullopt;
    return convert(path);
}

} // namespace cgpath

namespace BezierPathQuartzUtilities {

std::optional<QPainterPath> quartzPath(const QPainterPath &path)
{
    if (path.elementCount() == 0)
        return std::nullopt;
    QPainterPath result = convert(path);
    // Closing draws the line back to the subpath's start; an already closed subpath is unchanged.
    result.closeSubpath();
    return result;
}

} // namespace BezierPathQuartzUtilities
