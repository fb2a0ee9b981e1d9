#include "sharing/ShareWindowGrid.h"

namespace ShareWindowGrid {

namespace {

constexpr int RowPitch = 140;
constexpr int FirstRowHeight = 150;

} // namespace

int rows(int entries)
{
    const int full = (entries + Columns - 1) / Columns;
    return full < 1 ? 1 : full;
}

int documentHeight(int entries)
{
    return (rows(entries) - 1) * RowPitch + FirstRowHeight;
}

int scrollViewY(int entries)
{
    return entries < 4 ? 131 : 75;
}

QRect buttonFrame(int index, int entries)
{
    const int x = (DocumentWidth * (index % Columns)) / Columns + 5;
    // Row 0 is the top row; rows are counted up from the bottom of the document view in steps
    // of the button's height.
    const int rowFromBottom = rows(entries) - 1 - index / Columns;
    const int bottom = rowFromBottom * ButtonHeight;
    return QRect(x, documentHeight(entries) - bottom - ButtonHeight, ButtonWidth, ButtonHeight);
}

QRect thumbnailFrame()
{
    // (17, 10, 122, 74) from the button's bottom edge.
    return QRect(17, ButtonHeight - 10 - 74, 122, 74);
}

QRect nameFrame()
{
    // 10 above the picture, 146 × 17.
    const int bottom = 10 + 74 + 10;
    return QRect(14, ButtonHeight - bottom - 17, 146, 17);
}

} // namespace ShareWindowGrid
