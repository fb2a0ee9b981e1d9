#include "collab/CollaborativeTabStrip.h"

#include <gtest/gtest.h>

namespace {

using CollaborativeTabStrip::Tab;

std::vector<double> widths(const std::vector<Tab> &tabs)
{
    std::vector<double> result;
    for (const Tab &tab : tabs)
        result.push_back(tab.width);
    return result;
}

std::vector<double> xs(const std::vector<Tab> &tabs)
{
    std::vector<double> result;
    for (const Tab &tab : tabs)
        result.push_back(tab.x);
    return result;
}

TEST(CollaborativeTabStrip, LabelsAndSharesStayWithinTheirBounds)
{
    const struct
    {
        double measured;
        double label;
    } labels[] = {{10, 36}, {18.9, 36}, {19, 19}, {100, 100}, {141, 141}, {141.5, 158}, {400, 158}};
    for (const auto &c : labels)
        EXPECT_EQ(CollaborativeTabStrip::labelWidth(c.measured), c.label) << c.measured;

    const struct
    {
        double usable;
        qsizetype count;
        double share;
    } shares[] = {{1000, 2, 158}, {1000, 8, 125}, {300, 10, 36}, {0, 3, 36}, {500, 0, 158}};
    for (const auto &c : shares)
        EXPECT_EQ(CollaborativeTabStrip::share(c.usable, c.count), c.share) << c.count;
}

TEST(CollaborativeTabStrip, AddingPutsTheTabAfterTheLastOrSharesTheStripEqually)
{
    // On an empty strip: at 0, the label the title's width plus 10, the tab 17 wider.
    auto tabs = CollaborativeTabStrip::afterAdding({}, 40, 800, 1);
    EXPECT_EQ(xs(tabs), (std::vector<double>{0}));
    EXPECT_EQ(widths(tabs), (std::vector<double>{67}));
    // A title whose width plus 27 passes 158: a label of 158, a tab of 175.
    tabs = CollaborativeTabStrip::afterAdding(tabs, 132, 800, 2);
    EXPECT_EQ(xs(tabs), (std::vector<double>{0, 67}));
    EXPECT_EQ(widths(tabs), (std::vector<double>{67, 175}));
    // No room left for the new label: every subview of the strip gets the equal share.
    tabs = CollaborativeTabStrip::afterAdding({{0, 175}, {175, 175}}, 100, 399, 3);
    EXPECT_EQ(xs(tabs), (std::vector<double>{0, 133, 266}));
    EXPECT_EQ(widths(tabs), (std::vector<double>{133, 133, 133}));
    // A share below 36 is 36: the tabs run past the strip.
    tabs = CollaborativeTabStrip::afterAdding({{0, 36}, {36, 36}, {72, 36}}, 100, 100, 4);
    EXPECT_EQ(widths(tabs), (std::vector<double>{36, 36, 36, 36}));
    EXPECT_EQ(tabs.back().x, 108);
}

TEST(CollaborativeTabStrip, RetitlingLaysTheTabsOutFromTheStart)
{
    // While they fit, each tab its own label (no 10 added here).
    auto tabs = CollaborativeTabStrip::afterRetitling({50, 150, 10}, 150, 200, 800);
    EXPECT_EQ(xs(tabs), (std::vector<double>{0, 67, 242}));
    EXPECT_EQ(widths(tabs), (std::vector<double>{67, 175, 53}));
    // Otherwise at most the equal share among the tabs.
    tabs = CollaborativeTabStrip::afterRetitling({50, 150, 10}, 150, 300, 360);
    EXPECT_EQ(widths(tabs), (std::vector<double>{67, 120, 27}));
}

TEST(CollaborativeTabStrip, AfterAClosingNoTabIsWiderThanTheOneToItsLeft)
{
    const auto tabs = CollaborativeTabStrip::afterClosing({20, 200, 60, 300}, 400);
    EXPECT_EQ(xs(tabs), (std::vector<double>{0, 37, 74, 111}));
    EXPECT_EQ(widths(tabs), (std::vector<double>{37, 37, 37, 37}));
    const auto wide = CollaborativeTabStrip::afterClosing({200, 60, 300}, 1000);
    EXPECT_EQ(widths(wide), (std::vector<double>{158, 77, 77}));
}

TEST(CollaborativeTabStrip, TheAddButtonFollowsTheLastTabUntilTheStripIsFull)
{
    const struct
    {
        double lastRightEdge;
        double x;
    } cases[] = {{0, 100}, {300, 400}, {459, 559}, {460, 559}, {900, 559}};
    // A strip at x 100, 500 wide: 459 usable.
    for (const auto &c : cases)
        EXPECT_EQ(CollaborativeTabStrip::addButtonX(100, 500, c.lastRightEdge), c.x)
            << c.lastRightEdge;
}

} // namespace
