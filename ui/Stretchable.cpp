/*
 * Cuts a picture into two caps and a middle, draws each part into an image of its own at its
 * target size, and joins the three in a new transparent image. The caps are cut and drawn at the
 * same size, so only the middle is scaled along the stretch axis. Sizes are rounded to whole
 * pixels first, so the parts meet without gaps or overlap. A null picture or an empty result comes
 * back as a null image.
 */
#include "ui/Stretchable.h"

#include "ui/Geometry.h"

#include <QPainter>

#include <cmath>

namespace Stretchable {
namespace {

// Rounds to the nearest whole pixel, halves upward: 6.5 gives 7. Negative, infinite and NaN values
// give 0.
int pixels(double value)
{
    return std::isfinite(value) ? qMax(0, int(std::lround(value))) : 0;
}

QImage blank(int width, int height)
{
    if (width <= 0 || height <= 0)
        return QImage();
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, so it is cleared before anything is drawn.
    image.fill(Qt::transparent);
    return image;
}

// A piece of the given size with the source rectangle of the picture drawn over all of it.
QImage piece(const QImage &image, const QRectF &source, int width, int height)
{
    QImage result = blank(width, height);
    // When the caps use up the whole picture no source is left for the middle, which then stays
    // transparent at its full target size.
    if (result.isNull() || source.width() <= 0 || source.height() <= 0)
        return result;
    QPainter painter(&result);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, width, height), image, source);
    return result;
}

void drawPiece(QPainter &painter, const QPointF &at, const QImage &image)
{
    if (!image.isNull())
        painter.drawImage(at, image);
}

} // namespace

QImage stretchableImageWithLeftCapWidth(const QImage &image,
                                        float leftCapWidth,
                                        float middleWidth,
                                        float rightCapWidth)
{
    if (image.isNull())
        return QImage();
    const double w = double(float(image.width()));
    const int h = pixels(double(float(image.height())));
    const int l = pixels(leftCapWidth);
    const int m = pixels(middleWidth);
    const int r = pixels(rightCapWidth);

    const QImage left = piece(image, QRectF(0, 0, l, h), l, h);
    // A picture 20 wide with caps of 6 and a middle of 50 has its columns 6 to 13 stretched to 50,
    // for a result 62 wide.
    const QImage middle = piece(image, QRectF(l, 0, w - r - l, h), m, h);
    const QImage right = piece(image, QRectF(w - r, 0, r, h), r, h);

    QImage result = blank(l + m + r, h);
    if (result.isNull())
        return result;
    QPainter painter(&result);
    drawPiece(painter, QPointF(0, 0), left);
    drawPiece(painter, QPointF(l, 0), middle);
    drawPiece(painter, QPointF(l + m, 0), right);
    return result;
}

QImage stretchableImageWithTop(const QImage &image, float top, float middle, float bottom)
{
    if (image.isNull())
        return QImage();
    const int w = pixels(double(float(image.width())));
    const double h = image.height();
    const int t = pixels(top);
    const int m = pixels(middle);
    const int b = pixels(bottom);

    // The source rectangles are measured from the picture's bottom edge.
    const QImage topPiece = piece(image, Geometry::fromBottomLeft(QRectF(0, h - t, w, t), h), w, t);
    // With h 40, t 10 and b 6 this takes the 24 rows that start 6 above the bottom edge.
    const QImage middlePiece
        = piece(image, Geometry::fromBottomLeft(QRectF(0, b, w, h - t - b), h), w, m);
    const QImage bottomPiece = piece(image, Geometry::fromBottomLeft(QRectF(0, 0, w, b), h), w, b);

    // Bottom piece as the start cap at the bottom, the top piece as the end cap at the top.
    QImage result = blank(w, t + m + b);
    if (result.isNull())
        return result;
    QPainter painter(&result);
    drawPiece(painter, QPointF(0, 0), topPiece);
    drawPiece(painter, QPointF(0, t), middlePiece);
    drawPiece(painter, QPointF(0, t + m), bottomPiece);
    return result;
}

QImage swatchWithColor(const QColor &color, const QSize &size)
{
    if (size.width() == 0 || size.height() == 0)
        return QImage();
    QImage swatch = blank(size.width(), size.height());
    if (!swatch.isNull())
        swatch.fill(color);
    return swatch;
}

} // namespace Stretchable
