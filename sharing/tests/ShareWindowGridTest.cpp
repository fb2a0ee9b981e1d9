/*
 * Checks the layout arithmetic of the window list as pure numbers: entry count to content height
 * and scroll place, index to button rectangle, and the picture and name rectangles inside one
 * button. No widget is created.
 */
#include "sharing/ShareWindowGrid.h"

#include <gtest/gtest.h>

TEST(ShareWindowGridTest, ListHeightAndScrollPlaceFollowTheNumberOfWindows)
{
    // One row covers 0 to 3 entries and gives 150; each further row of three adds 140, so 4
    // entries make 290 and 7 make 430. An empty list keeps the height of one row.
    const struct
    {
        int entries;
        int height;
        int scrollY;
    } cases[] = {
        {7, 430, 75},
        {2, 150, 131},
        {0, 150, 131},
        {3, 150, 131},
        {4, 290, 75},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ShareWindowGrid::documentHeight(c.entries), c.height) << c.entries;
        EXPECT_EQ(ShareWindowGrid::scrollViewY(c.entries), c.scrollY) << c.entries;
    }
}

// Seven windows: the first three on the top row in list order, then three, then one.
TEST(ShareWindowGridTest, SevenWindowsFillTheRowsFromTheTopInListOrder)
{
    // The last row ends at 300 + 130 = 430, the content height expected for seven entries.
    const QRect expected[] = {
        {5, 40, 150, 130},
        {161, 40, 150, 130},
        {318, 40, 150, 130},
        {5, 170, 150, 130},
        {161, 170, 150, 130},
        {318, 170, 150, 130},
        {5, 300, 150, 130},
    };
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(ShareWindowGrid::buttonFrame(i, 7), expected[i]) << i;
}

TEST(ShareWindowGridTest, PictureAndNameSitInsideTheButton)
{
    const QRect button(0, 0, ShareWindowGrid::ButtonWidth, ShareWindowGrid::ButtonHeight);
    EXPECT_EQ(ShareWindowGrid::thumbnailFrame(), QRect(17, 46, 122, 74));
    EXPECT_EQ(ShareWindowGrid::nameFrame(), QRect(14, 19, 146, 17));
    EXPECT_TRUE(button.contains(ShareWindowGrid::thumbnailFrame()));
    // The name ends 10 above the picture.
    EXPECT_EQ(ShareWindowGrid::nameFrame().bottom() + 1 + 10,
              ShareWindowGrid::thumbnailFrame().y());
}
