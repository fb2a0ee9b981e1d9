#include "ui/SizeScale.h"

#include <cmath>

namespace {

// Cuts towards zero; what cannot be a size counts as 0.
double cut(double value)
{
    return std::isfinite(value) ? std::trunc(value) : 0.0;
}

} // namespace

QRectF SizeScale::getImageScaleFromRect(const QSizeF &rect, const QSizeF &imageSize)
{
    // A picture with no width or height has no scale: the ratios would divide by zero.
    if (!(imageSize.width() > 0) || !(imageSize.height() > 0))
        return QRectF(0, 0, 0, 0);
    const float heightRatio = float(rect.height() / imageSize.height());
    const float widthRatio = float(rect.width() / imageSize.width());
    const float s = qMin(heightRatio, widthRatio);
    const double w = cut(imageSize.width() * double(s));
    const double h = cut(double(s) * imageSize.height());
    const double x = rect.width() < w ? 0.0 : cut((rect.width() - w) / 2);
    const double y = rect.height() < h ? 0.0 : cut((rect.height() - h) / 2);
    return QRectF(x, y, w, h);
}
