/*
 * Computes positions in the room window purely from the sizes and records passed in, keeping no
 * state. The two bar frames come first, since the chat panel, prompt strip and tool box are placed
 * relative to them. A layout record should pass isMediaLayout and isPlaceable before lodPlacement,
 * which checks neither.
 */
#include "room/RoomLayout.h"

#include <cmath>

namespace RoomLayout {

namespace {

// The service places views a little outside the area at most; anything beyond this is no layout.
constexpr double FractionMin = -1.0;
constexpr double FractionMax = 2.0;
constexpr double MinimisedWidth = 209;
constexpr double MinimisedHeight = 74;

// Both ends of the range count as usable; NaN and infinities fail.
bool usableFraction(float value)
{
    return std::isfinite(value) && value >= FractionMin && value <= FractionMax;
}

} // namespace

// A view of 1120 × 700 has tiles 160 wide and 90 high, leaving 700 - 90 - 25 = 585. The 1280 case
// ignores the view's size.
double documentHeight(double viewWidth, double viewHeight, double documentWidth)
{
    if (documentWidth == 1280)
        return 560;
    return viewHeight - (viewWidth / 7) * 9 / 16 - PageStripHeight;
}

QRectF sideBarFrame(QSizeF bar, QSizeF view, bool collapsed)
{
    const double x = collapsed ? view.width() : view.width() - bar.width() - BarMargin;
    return QRectF(x, (view.height() - bar.height()) / 2, bar.width(), bar.height());
}

// Uses the side bar's height for y, so both bars share a bottom edge: 690 high with a side bar of
// 240 gives 225.
QRectF minBarFrame(QSizeF minBar, double sideBarHeight, QSizeF view, bool collapsed)
{
    const double x = collapsed ? view.width() - minBar.width() - BarMargin : view.width();
    return QRectF(x, (view.height() - sideBarHeight) / 2, minBar.width(), minBar.height());
}

double slideEndX(double viewWidth, double barWidth)
{
    return viewWidth - barWidth - SlideMargin;
}

double slideStartX(double viewWidth, double barWidth)
{
    return viewWidth - barWidth / 2;
}

QRectF chatFrame(QSizeF chat, const QRectF &sideBar)
{
    return QRectF(sideBar.x() - BarMargin - ChatWidth,
                  sideBar.y() - (chat.height() - sideBar.height()) / 2,
                  chat.width(),
                  chat.height());
}

double stripY(double stripHeight, const QRectF &sideBar, const QRectF &minBar, bool collapsed)
{
    if (!collapsed)
        return sideBar.y() + 60 - stripHeight / 2;
    return minBar.y() - (stripHeight - minBar.height()) / 2;
}

double stripX(double stripWidth, const QRectF &sideBar, const QRectF &minBar, bool collapsed)
{
    return (collapsed ? minBar.x() : sideBar.x()) - BarMargin - stripWidth;
}

// Heights grow by 16 per line: text of 31 gives 36, 32 gives 52, and 48 or more gives 68, however
// tall.
double stripHeight(double textHeight)
{
    if (textHeight < 32)
        return 36;
    if (textHeight < 48)
        return 52;
    return 68;
}

double toolBoxY(double toolBoxHeight, const QRectF &sideBar)
{
    return sideBar.y() + sideBar.height() - toolBoxHeight - 50;
}

bool isPlaceable(const LayoutInfo &layout)
{
    return usableFraction(layout.m_fl) && usableFraction(layout.m_ft) && usableFraction(layout.m_fw)
           && usableFraction(layout.m_fh);
}

bool isMediaLayout(const LayoutInfo &layout)
{
    return layout.m_module == 1 || layout.m_module == 3;
}

std::optional<LodPlacement> lodPlacement(const LayoutInfo &layout,
                                         double documentWidth,
                                         double documentHeight,
                                         double pageStripHeight)
{
    const double DW = documentWidth;
    const double DH = documentHeight;
    switch (layout.m_state) {
    case 0:
        // The record measures its top downwards, so y is flipped: with DH 560, m_ft 0.25 and m_fh
        // 0.5, the bottom lies at 560 - 140 - 280 = 140.
        return LodPlacement{QRectF(DW * layout.m_fl,
                                   DH - DH * layout.m_ft - DH * layout.m_fh,
                                   DW * layout.m_fw,
                                   DH * layout.m_fh),
                            false,
                            false};
    case 1: {
        double x = DW * layout.m_fl;
        // Pulls a box that would overrun the right edge back to 10 short of it: at DW 1280, x 1152
        // becomes 1061.
        if (DW < x + MinimisedWidth)
            x = DW - MinimisedWidth - 10;
        return LodPlacement{
            QRectF(x, DH - DH * layout.m_ft - MinimisedHeight, MinimisedWidth, MinimisedHeight),
            true,
            false};
    }
    case 3:
        // Ignores the record's fractions and covers the page strip too.
        return LodPlacement{QRectF(0, 0, DW, DH + pageStripHeight), false, true};
    default:
        return std::nullopt;
    }
}

} // namespace RoomLayout
