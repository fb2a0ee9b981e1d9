/*
 * Plain arithmetic with no state: one function sizes or drops a frame, the other two turn the
 * settings into quad corners.
 */
#include "video/FrameRules.h"

namespace FrameRules {

int64_t frameBytes(int64_t width, int64_t height, const void *data, int64_t length)
{
    if (!data || width <= 0 || height <= 0 || width % 2 != 0)
        return 0;
    // Both factors are checked against the limit first, so the product cannot overflow.
    if (width > MaxFrameBytes || height > MaxFrameBytes)
        return 0;
    // With each factor at most 2^25, the product is at most 2^51.
    const int64_t bytes = width * height * 2;
    if (bytes > MaxFrameBytes || length < bytes)
        return 0;
    return bytes;
}

Orientation orientation(bool joined, bool mirror, bool flip)
{
    if (joined)
        return {};
    return {mirror, flip};
}

Corners corners(Orientation orientation)
{
    // Mirrored, texel (0, 0) goes to x = 1, the right edge.
    const qreal left = orientation.mirrored ? 1 : -1;
    const qreal top = orientation.flipped ? -1 : 1;
    return {QPointF(left, top), QPointF(left, -top), QPointF(-left, -top), QPointF(-left, top)};
}

} // namespace FrameRules
