#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <cstdint>

// The rules of the area frame, without widgets. Every rectangle and point is in screen
// coordinates with the origin at the bottom left of the main screen; the frame is the outer
// window, 14 wider and 32 higher than the shared area inside it (7 in from the left, right and
// bottom edges, 25 below the top edge).
namespace AreaAsGeometry {

// The frame's kinds: two fixed sizes, or a size the user drags.
enum Kind : int64_t {
    Smooth = 0, // "as.area.smooth"
    High = 1,   // "as.area.high"
    Custom = 2, // "as.area.custom"
};
// Aspects: 1 is 4:3, 2 is 16:9.
constexpr int64_t Aspect4x3 = 1;
constexpr int64_t Aspect16x9 = 2;

constexpr qreal MinimumHeight = 270;
constexpr qreal MaximumHeight = 1080;
// Width of the side bands and size of the corner squares that resize the frame.
constexpr qreal Band = 60;

// The localised-text key of a kind.
const char *kindKey(int64_t kind);

// The frame's size for a kind and aspect; current is the frame's present size.
QSizeF presetFrameSize(int64_t kind, int64_t aspect, QSizeF current);
// The shared area inside a frame, and the frame around an area.
QRectF innerRect(const QRectF &frame);
QRectF frameForInner(const QRectF &inner);
// After an aspect choice: a frame smaller than the screen takes the aspect, by its height in the
// custom kind and by its width in the fixed kinds; origin kept.
QRectF aspectCorrected(const QRectF &frame, int64_t kind, int64_t aspect, QSizeF screen);

// A press at x lies in a side band of the frame.
bool IsScaleWindow(const QRectF &selectRect, qreal x);

// The corner a press lies in, and the corner of the frame that stays put while resizing.
enum Corner : int32_t {
    TopLeft = 0,
    BottomLeft = 1,
    BottomRight = 2,
    TopRight = 3,
    None = -1
};
struct Touch
{
    int32_t corner = None;
    QPointF fixPoint;
};
Touch touchWindowPosition(const QRectF &selectRect, const QRectF &frame, QPointF point);

// One resize step from start to end. The height follows the vertical move and the width the
// aspect (selectTag: 1 4:3, 2 16:9, other keeps the width); a step that leaves the height outside
// 270 to 1080, or that the edge tests refuse, answers selectRect unchanged. The frame is kept
// within the screen's width.
QRectF setRectangleRect(const QRectF &selectRect,
                        const Touch &touch,
                        int64_t selectTag,
                        QPointF start,
                        QPointF end,
                        QSizeF screen);

} // namespace AreaAsGeometry
