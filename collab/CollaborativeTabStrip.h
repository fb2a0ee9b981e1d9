#pragma once

#include <QtGlobal>

#include <vector>

// The arithmetic by which the page tabs of the collaborative title bar share the strip's width.
// Widths are of whole tabs; a tab is its title's label plus 17 for its close button. Text widths
// are measured titles (the drawn width plus 6, see CollaborativeTitleView::getTextWidth).
namespace CollaborativeTabStrip {

inline constexpr double MaxLabel = 158;
inline constexpr double MinLabel = 36;
inline constexpr double CloseRoom = 17;
inline constexpr double AddButtonRoom = 41;
inline constexpr double TabHeight = 26;

// The strip's width less the room of the add button.
inline double usableWidth(double stripWidth)
{
    return stripWidth - AddButtonRoom;
}

// A label for a title of this measured width: 158 when the tab would pass 158, 36 when it would
// stay under 36, else the width itself.
double labelWidth(double measured);
// The equal share of the usable width among count tabs, within 36 and 158.
double share(double usable, qsizetype count);

struct Tab
{
    double x = 0;
    double width = 0;
};

// The tabs after one is added with a title of this text width: the new tab goes after the last
// with the label of the text width plus 10; when its label's end passes the usable width, all
// tabs get the equal share among the strip's subviews (every subview counts).
std::vector<Tab>
afterAdding(std::vector<Tab> tabs, double titleTextWidth, double usable, qsizetype stripSubviews);
// The tabs laid out again from 0 for titles of these text widths, one of them just retitled to a
// title of retitledTextWidth: while the tabs fit (lastRightEdge plus that width plus 17 within
// the usable width) each gets its own label, otherwise at most the equal share among the tabs.
std::vector<Tab> afterRetitling(const std::vector<double> &titleTextWidths,
                                double retitledTextWidth,
                                double lastRightEdge,
                                double usable);
// The tabs left after a close, laid out from 0: none is wider than the equal share among them,
// nor than the tab to its left.
std::vector<Tab> afterClosing(const std::vector<double> &titleTextWidths, double usable);
// Where the add button goes, in the bar's coordinates: after the last tab, or at the strip's end
// less its room once the tabs pass the usable width.
double addButtonX(double stripX, double stripWidth, double lastRightEdge);

} // namespace CollaborativeTabStrip
