#pragma once

#include "frameworks/libPramoxOSX/src/VideoFrame.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

// A shared desktop as a sharer's client hands it over (3 bytes a pixel, blue green red, bottom
// row first): a white page with rows of small black text, and the region those rows cover, to
// compare what a viewer shows with what was shared.
namespace desktop {

struct Region
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// Text rows 12 pixels tall, the size of a document's small print on a 1080p screen; the last row
// holds status, which a test changes from picture to picture.
constexpr int32_t TextHeight = 12;
constexpr int32_t FirstRow = 40;
constexpr int32_t RowPitch = 18;
constexpr int Rows = 12;

inline Region textRegion()
{
    return {40, FirstRow, 900, Rows * RowPitch};
}

inline std::string screen(int32_t width, int32_t height, const std::string &status)
{
    std::string bgr(static_cast<std::size_t>(width) * height * 3, '\xF0');
    for (int row = 0; row < Rows; ++row) {
        const std::string text = row + 1 == Rows
                                     ? status
                                     : "LINE " + std::to_string(row + 1)
                                           + " THE QUICK BROWN FOX JUMPS OVER 13 LAZY DOGS";
        const pramox::TextMask mask = pramox::renderBlockText(text, TextHeight);
        const int32_t top = FirstRow + row * RowPitch;
        for (int32_t y = 0; y < mask.height && top + y < height; ++y) {
            // Bottom row first.
            char *line = bgr.data() + static_cast<std::size_t>(height - 1 - (top + y)) * width * 3;
            for (int32_t x = 0; x < mask.width && 40 + x < width; ++x) {
                if (mask.coverage[static_cast<std::size_t>(y) * mask.width + x] > 127)
                    std::fill_n(line + (40 + x) * 3, 3, '\x10');
            }
        }
    }
    return bgr;
}

// How a viewer's packed picture compares with the shared one in a region: the mean difference
// of their luma, and the share of the shared text's dark pixels that are still dark.
struct Likeness
{
    double meanDifference = 255;
    double darkKept = 0;
};

inline Likeness
compare(const uint8_t *shared, const uint8_t *shown, int32_t width, const Region &region)
{
    double sum = 0;
    int dark = 0;
    int kept = 0;
    for (int32_t y = region.top; y < region.top + region.height; ++y) {
        for (int32_t x = region.left; x < region.left + region.width; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 2;
            sum += std::abs(int(shared[at]) - int(shown[at]));
            if (shared[at] < 64) {
                ++dark;
                kept += shown[at] < 128 ? 1 : 0;
            }
        }
    }
    Likeness likeness;
    likeness.meanDifference = sum / (double(region.width) * region.height);
    likeness.darkKept = dark > 0 ? double(kept) / dark : 0;
    return likeness;
}

} // namespace desktop
