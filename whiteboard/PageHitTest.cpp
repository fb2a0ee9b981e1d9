/*
 * Finds the annotation under a point by walking a page's records from last to first and testing
 * each by its type. The float and integer forms share the walk and the geometry templates, but
 * each has its own switch, where a type it does not list is a miss. Lines and rectangle outlines
 * go through the near-segment test, strokes through boxes around their segments, and texts through
 * their whole rectangle. The result points to the page's own record.
 */
#include "whiteboard/PageHitTest.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace PageHitTest {

namespace {

// A float distance truncated to a whole number; values no integer holds count as never near.
bool truncatedDistance(float distance, int64_t &out)
{
    // Converting NaN, infinity or a value beyond int64_t is undefined. The 1e15 limit also leaves
    // room to add two results.
    if (!std::isfinite(distance) || distance > 1e15f)
        return false;
    out = static_cast<int64_t>(distance);
    return true;
}

float distanceF(POINT_F a, POINT_F b)
{
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Integer distances: the differences are taken in 64 bits and squared in double, since the square
// of a span across the whole 32-bit range does not fit a 64-bit integer.
float distance(tagPOINT a, tagPOINT b)
{
    const double dx = double(int64_t(a.x) - b.x), dy = double(int64_t(a.y) - b.y);
    return std::sqrt(float(dx * dx + dy * dy));
}

// The accepted area is a thin ellipse around the segment. For one from (0, 0) to (100, 0), the
// point (50, 10) gives 50 + 50 = 100 and is near; (50, 20) gives 53 + 53 = 106 and is not, as the
// sum must be below 105.
bool near(float toA, float toB, float length)
{
    int64_t a = 0, b = 0, l = 0;
    if (!truncatedDistance(toA, a) || !truncatedDistance(toB, b) || !truncatedDistance(length, l))
        return false;
    const int64_t s = a + b;
    return l - 5 < s && s < l + 5;
}

template<typename Point, typename Rect>
bool inside(Point p, const Rect &r)
{
    // The edges count as inside. The rectangle must have left <= right and top <= bottom, or no
    // point matches.
    return r.left <= p.x && p.x <= r.right && r.top <= p.y && p.y <= r.bottom;
}

// Tests the outline only: a point well inside a large rectangle misses, so records beneath it can
// still be found.
template<typename Point, typename Rect, typename Near>
bool nearEdges(Point p, const Rect &r, Near nearTo)
{
    const Point lt{r.left, r.top}, rt{r.right, r.top}, lb{r.left, r.bottom}, rb{r.right, r.bottom};
    return nearTo(p, lt, rt) || nearTo(p, lt, lb) || nearTo(p, lb, rb) || nearTo(p, rt, rb);
}

// Some two consecutive points span a box that, grown by d on every side, holds p.
template<typename Point, typename Coordinate>
bool onStroke(Point p, const std::vector<Point> &points, Coordinate d)
{
    // A stroke of fewer than two points has no segment and is not found.
    if (points.size() < 2)
        return false;
    for (size_t i = 1; i < points.size(); ++i) {
        const Point a = points[i - 1], b = points[i];
        using Wide = std::conditional_t<std::is_integral_v<Coordinate>, int64_t, double>;
        // Integer coordinates are widened to 64 bits first, so growing a box at the edge of the
        // 32-bit range does not overflow.
        const Wide left = Wide(std::min(a.x, b.x)) - d, right = Wide(std::max(a.x, b.x)) + d;
        const Wide top = Wide(std::min(a.y, b.y)) - d, bottom = Wide(std::max(a.y, b.y)) + d;
        if (left <= p.x && p.x <= right && top <= p.y && p.y <= bottom)
            return true;
    }
    return false;
}

bool hitF(const RtAnnoBase *anno, POINT_F p)
{
    switch (anno->GetType()) {
    case AnnoType::PointerF: {
        const auto &m = static_cast<const RtAnnoPointerF *>(anno)->m_point;
        return m.x <= p.x && p.x <= m.x + 32 && m.y <= p.y && p.y <= m.y + 32;
    }
    case AnnoType::FreepenF: {
        const auto *pen = static_cast<const RtAnnoFreepenF *>(anno);
        // Half the width, rounded up, plus 2: widths 3 and 4 both give 4. The integer form rounds
        // down, so width 3 gives 3 there.
        return onStroke(p, pen->m_points, float(((pen->m_width + 1) >> 1) + 2));
    }
    case AnnoType::TextF:
        return inside(p, static_cast<const RtAnnoTextF *>(anno)->m_rect);
    case AnnoType::RectF:
        return nearEdges(p, static_cast<const RtAnnoRectF *>(anno)->m_rect, nearSegmentF);
    case AnnoType::LineF: {
        const auto &r = static_cast<const RtAnnoLineF *>(anno)->m_rect;
        // The corners are the line's two ends. Sorting them would turn a rising line into a
        // falling one.
        return nearSegmentF(p, POINT_F{r.left, r.top}, POINT_F{r.right, r.bottom});
    }
    case AnnoType::PicF:
        return inside(p, static_cast<const RtAnnoPicF *>(anno)->m_rect);
    default:
        return false;
    }
}

bool hitCircle(const tagRECT &r, tagPOINT p)
{
    const int64_t l = r.left, t = r.top, rr = r.right, b = r.bottom;
    const int64_t cx = (l + rr) / 2, cy = (t + b) / 2;
    const int64_t width = std::abs(rr - l), height = std::abs(b - t);
    const int64_t a = width >> 1, bb = height >> 1;
    // Squared in double: a point and a centre at opposite ends of the range overflow 64 bits.
    const double dx = double(p.x - cx), dy = double(p.y - cy);
    const float e = float(dy * dy) / float(bb * bb) + float(dx * dx) / float(a * a);
    if (0.5f < e && e < 1.5f)
        return true;
    // In so flat an ellipse a half axis is 0 or 1, and e may be infinite or NaN, which fails the
    // band test. The whole rectangle counts instead, with its corners in either order.
    if (width < 4 || height <= 3)
        return std::min(l, rr) <= p.x && p.x <= std::max(l, rr) && std::min(t, b) <= p.y
               && p.y <= std::max(t, b);
    return false;
}

bool hit(const RtAnnoBase *anno, tagPOINT p)
{
    switch (anno->GetType()) {
    case AnnoType::Text:
        return inside(p, static_cast<const RtAnnoText *>(anno)->m_rect);
    case AnnoType::Circle:
        return hitCircle(static_cast<const RtAnnoCircle *>(anno)->m_rect, p);
    case AnnoType::Rect:
        return nearEdges(p, static_cast<const RtAnnoRect *>(anno)->m_rect, nearSegment);
    case AnnoType::Line:
    case AnnoType::LineEx: {
        const auto &r = static_cast<const RtAnnoLineEx *>(anno)->m_rect;
        return nearSegment(p, tagPOINT{r.left, r.top}, tagPOINT{r.right, r.bottom});
    }
    case AnnoType::PointerEx: {
        const auto &m = static_cast<const RtAnnoPointerEx *>(anno)->m_point;
        // Widened so that adding 32 cannot overflow near the largest coordinate.
        return int64_t(m.x) <= p.x && p.x <= int64_t(m.x) + 32 && int64_t(m.y) <= p.y
               && p.y <= int64_t(m.y) + 32;
    }
    case AnnoType::FreepenEx: {
        const auto *pen = static_cast<const RtAnnoFreepenEx *>(anno);
        return onStroke(p, pen->m_points, int64_t((pen->m_width >> 1) + 2));
    }
    default:
        return false;
    }
}

template<typename Point, typename Hit>
RtAnnoBase *lastHit(const RtPage *page, Point p, Hit hitTest)
{
    if (!page)
        return nullptr;
    for (auto it = page->m_annos.rbegin(); it != page->m_annos.rend(); ++it) {
        // Null entries in the page's list are skipped.
        if (*it && hitTest(*it, p))
            return *it;
    }
    return nullptr;
}

} // namespace

bool nearSegmentF(POINT_F p, POINT_F a, POINT_F b)
{
    return near(distanceF(p, a), distanceF(p, b), distanceF(a, b));
}

bool nearSegment(tagPOINT p, tagPOINT a, tagPOINT b)
{
    return near(distance(p, a), distance(p, b), distance(a, b));
}

RtAnnoBase *annoAtPointF(const RtPage *page, POINT_F point)
{
    return lastHit(page, point, hitF);
}

RtAnnoBase *annoAtPoint(const RtPage *page, tagPOINT point)
{
    return lastHit(page, point, hit);
}

} // namespace PageHitTest
