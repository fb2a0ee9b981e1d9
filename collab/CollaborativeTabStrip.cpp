/*
 * Works out tab positions and widths from measured title widths and the strip's usable width,
 * without touching a widget. Adding, retitling and closing each have their own rule for shrinking
 * tabs, and all of them return the whole row from x 0 with no gaps.
 */
#include "collab/CollaborativeTabStrip.h"

#include <algorithm>

namespace CollaborativeTabStrip {

// The limits are tested with CloseRoom included, but a width between them comes back without it;
// the callers add CloseRoom to get the tab's width.
double labelWidth(double measured)
{
    if (measured + CloseRoom > MaxLabel)
        return MaxLabel;
    if (measured + CloseRoom < MinLabel)
        return MinLabel;
    return measured;
}

// The lower limit wins over fitting, so with many tabs the row can run past usable.
double share(double usable, qsizetype count)
{
    if (count <= 0)
        return MaxLabel;
    return std::clamp(usable / double(count), MinLabel, MaxLabel);
}

std::vector<Tab>
afterAdding(std::vector<Tab> tabs, double titleTextWidth, double usable, qsizetype stripSubviews)
{
    const double x = tabs.empty() ? 0 : tabs.back().x + tabs.back().width;
    const double label = labelWidth(titleTextWidth + 10);
    tabs.push_back({x, label + CloseRoom});
    if (x + label > usable) {
        const double equal = share(usable, std::max<qsizetype>(stripSubviews, 1));
        for (std::size_t n = 0; n < tabs.size(); ++n)
            tabs[n] = {double(n) * equal, equal};
    }
    return tabs;
}

std::vector<Tab> afterRetitling(const std::vector<double> &titleTextWidths,
                                double retitledTextWidth,
                                double lastRightEdge,
                                double usable)
{
    const bool fit = lastRightEdge + retitledTextWidth + CloseRoom <= usable;
    const double equal = share(usable, qsizetype(titleTextWidths.size()));
    std::vector<Tab> tabs;
    double x = 0;
    for (const double measured : titleTextWidths) {
        const double width
            = fit ? labelWidth(measured) + CloseRoom : std::min(measured + CloseRoom, equal);
        tabs.push_back({x, width});
        x += width;
    }
    return tabs;
}

std::vector<Tab> afterClosing(const std::vector<double> &titleTextWidths, double usable)
{
    double cap = share(usable, qsizetype(titleTextWidths.size()));
    std::vector<Tab> tabs;
    double x = 0;
    for (const double measured : titleTextWidths) {
        const double width = std::min(measured + CloseRoom, cap);
        tabs.push_back({x, width});
        x += width;
        // The cap only falls: with a share of 100 and needs of 120, 60 and 90, the widths are 100,
        // 60 and 60.
        cap = width;
    }
    return tabs;
}

double addButtonX(double stripX, double stripWidth, double lastRightEdge)
{
    // Once the tabs pass the usable width, the button stays AddButtonRoom from the strip's right
    // end instead of following them.
    if (lastRightEdge > usableWidth(stripWidth))
        return stripX + stripWidth - AddButtonRoom;
    return lastRightEdge + stripX;
}

} // namespace CollaborativeTabStrip
