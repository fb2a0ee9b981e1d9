#pragma once

#include <QPointF>

#include <array>
#include <cstdint>

// The rules every frame view shares, apart from any widget: which frames are taken, and where the
// picture's corners go.
//
// A frame is packed YCbCr 4:2:2, 8 bits a sample, 2 bytes a pixel, rows top first with no gap;
// each pair of pixels is Y0 Cb Y1 Cr.
namespace FrameRules {

// The largest frame taken: 4096 × 4096 pixels.
constexpr int64_t MaxFrameBytes = int64_t(4096) * 4096 * 2;

// The bytes of a w × h frame that are drawn (w × h × 2), or 0 when the frame is dropped: no
// bytes, a width or height of 0 or less, an odd width, more than MaxFrameBytes, or a length
// shorter than w × h × 2. Bytes beyond w × h × 2 are ignored. Computed in 64 bits.
int64_t frameBytes(int64_t width, int64_t height, const void *data, int64_t length);

// The four corners of the drawn quad in normalised device coordinates (x right, y up), in the
// order of the texels they take: (0, 0), (0, h), (w, h), (w, 0), where texel row 0 is the
// frame's top row.
using Corners = std::array<QPointF, 4>;

// Before the join (the camera preview) the picture is mirrored left to right when mirroring is on
// and turned upside down when flipping is on; once the room is joined it is drawn upright and
// unmirrored whatever the settings (my sent video carries its own mirroring).
struct Orientation
{
    bool mirrored = false;
    bool flipped = false;
};
Orientation orientation(bool joined, bool mirror, bool flip);
Corners corners(Orientation orientation);

} // namespace FrameRules
