#pragma once

#include <QRectF>
#include <QSizeF>

// The aspect-fit rectangle of a picture inside an area.
class SizeScale
{
public:
    SizeScale() = delete;

    // The fitted picture's rectangle, centred, in whole points, with y measured from the bottom
    // edge of the area (place it with Geometry::fromBottomLeft). The scale is taken in single
    // precision and the sizes are cut towards zero: 1920 × 1080 in 800 × 600 gives
    // (0, 75, 799, 449). A picture without area gives an empty rectangle.
    static QRectF getImageScaleFromRect(const QSizeF &rect, const QSizeF &imageSize);
};
