#pragma once

#include <QColor>
#include <QImage>
#include <QSize>

// Three-part stretchable images made from a picture with fixed caps, and colour swatches.
namespace Stretchable {

// Left cap, a middle stretched from what lies between the caps, right cap:
// (left + middle + right) wide, as high as the picture. A piece of width 0 stays empty.
QImage stretchableImageWithLeftCapWidth(const QImage &image,
                                        float leftCapWidth,
                                        float middleWidth,
                                        float rightCapWidth);
// The same vertically: top cap, stretched middle, bottom cap.
QImage stretchableImageWithTop(const QImage &image, float top, float middle, float bottom);
// An image of the size filled with the colour; a null image when a side is 0.
QImage swatchWithColor(const QColor &color, const QSize &size);

} // namespace Stretchable
