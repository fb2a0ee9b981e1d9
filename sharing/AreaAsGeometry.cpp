/*
 * Computes sizes and positions of the sharing frame purely from the arguments. Presets and border
 * arithmetic give the frame its shape; for a drag, touchWindowPosition() picks the corner and its
 * fixed point once, and setRectangleRect() uses them for each step. Because y grows upwards, a
 * rectangle's y is its bottom edge, the reverse of what QRectF's own top() and bottom() mean.
 */
#include "sharing/AreaAsGeometry.h"

#include <algorithm>
#include <cmath>

namespace AreaAsGeometry {

namespace {

// ExtraWidth is Side twice, and ExtraHeight is Side below plus 25 above, so the three have to
// change together.
constexpr qreal ExtraWidth = 14;
constexpr qreal ExtraHeight = 32;
constexpr qreal Side = 7;

} // namespace

const char *kindKey(int64_t kind)
{
    switch (kind) {
    case Smooth:
        return "as.area.smooth";
    case High:
        return "as.area.high";
    default:
        return "as.area.custom";
    }
}

QSizeF presetFrameSize(int64_t kind, int64_t aspect, QSizeF current)
{
    QSizeF area;
    if (kind == Smooth && aspect == Aspect4x3)
        area = QSizeF(768, 576);
    else if (kind == Smooth && aspect == Aspect16x9)
        area = QSizeF(1024, 576);
    else if (kind == High && aspect == Aspect4x3)
        area = QSizeF(800, 600);
    else if (kind == High && aspect == Aspect16x9)
        area = QSizeF(800, 450);
    else if (kind == Smooth || kind == High)
        area = current;
    else
        return current;
    // The presets are sizes of the shared area, so the border is added: smooth at 4:3 gives a
    // frame of 782 by 608.
    return QSizeF(area.width() + ExtraWidth, area.height() + ExtraHeight);
}

QRectF innerRect(const QRectF &frame)
{
    return QRectF(frame.x() + Side,
                  frame.y() + Side,
                  frame.width() - ExtraWidth,
                  frame.height() - ExtraHeight);
}

QRectF frameForInner(const QRectF &inner)
{
    return QRectF(inner.x() - Side,
                  inner.y() - Side,
                  inner.width() + ExtraWidth,
                  inner.height() + ExtraHeight);
}

QRectF aspectCorrected(const QRectF &frame, int64_t kind, int64_t aspect, QSizeF screen)
{
    if (!(frame.width() < screen.width() && frame.height() < screen.height()))
        return frame;
    QRectF r = frame;
    if (kind == Custom)
        r.setWidth(aspect == Aspect4x3 ? r.height() * 4 / 3 : r.height() * 16 / 9);
    else
        r.setHeight(aspect == Aspect4x3 ? r.width() * 3 / 4 : r.width() * 9 / 16);
    return r;
}

bool IsScaleWindow(const QRectF &selectRect, qreal x)
{
    const QRectF &r = selectRect;
    return (r.x() < x && x < r.x() + Band) || x > r.x() + r.width() - Band;
}

Touch touchWindowPosition(const QRectF &selectRect, const QRectF &frame, QPointF p)
{
    const QRectF &r = selectRect;
    const QRectF &f = frame;
    // The top band lies at high y. The fixed point returned is the corner diagonally opposite the
    // pressed one: a press at the top left holds the bottom right.
    const bool left = p.x() < r.x() + Band;
    const bool right = p.x() > r.x() + r.width() - Band;
    const bool top = p.y() > r.y() + r.height() - Band;
    const bool bottom = p.y() < r.y() + Band;
    if (left && top)
        return {TopLeft, QPointF(f.x() + f.width(), f.y())};
    if (left && bottom)
        return {BottomLeft, QPointF(f.x() + f.width(), f.y() + f.height())};
    if (right && top)
        return {TopRight, QPointF(f.x(), f.y())};
    if (right && bottom)
        return {BottomRight, QPointF(f.x(), f.y() + f.height())};
    return {};
}

QRectF setRectangleRect(const QRectF &selectRect,
                        const Touch &touch,
                        int64_t selectTag,
                        QPointF start,
                        QPointF end,
                        QSizeF screen)
{
    const QRectF &r = selectRect;
    const int32_t c = touch.corner;
    if (c < TopLeft || c > TopRight)
        return r;
    if ((c == BottomLeft || c == BottomRight) && end.y() >= screen.height() - r.height())
        return r;
    if (c == BottomRight && end.x() >= screen.width())
        return r;
    if (c == TopLeft && (end.x() >= screen.width() - r.width() || end.y() >= screen.height()))
        return r;

    // The frame grows when the pointer moves away from the fixed corner: downwards for a bottom
    // corner, upwards for a top one.
    const qreal d = std::abs(end.y() - start.y());
    qreal grown;
    if (c == BottomLeft || c == BottomRight)
        grown = end.y() <= start.y() ? r.height() + d : r.height() - d;
    else
        grown = end.y() > start.y() ? r.height() + d : r.height() - d;
    // Truncated before the limits are tested. A top corner of a 608 high frame dragged up by 10.6
    // gives 618, and at 4:3 a width of 824.
    const qreal h = std::trunc(grown);
    if (h < MinimumHeight || h > MaximumHeight)
        return r;

    qreal w = r.width();
    if (selectTag == Aspect16x9)
        w = std::trunc(h * 16 / 9);
    else if (selectTag == Aspect4x3)
        w = std::trunc(h * 4 / 3);

    const QPointF &f = touch.fixPoint;
    qreal x = f.x();
    qreal y = f.y();
    if (c == TopLeft || c == BottomLeft)
        x = f.x() - w;
    if (c == BottomLeft || c == BottomRight)
        y = f.y() - h;
    // Staying on the screen wins over holding the fixed corner. The lower bound is applied last,
    // so a frame wider than the screen starts at 0.
    x = std::max<qreal>(std::min(x, screen.width() - w), 0);
    return QRectF(x, y, w, h);
}

} // namespace AreaAsGeometry
