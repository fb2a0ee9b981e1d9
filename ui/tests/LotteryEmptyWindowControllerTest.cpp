#include "ui/LotteryEmptyWindowController.h"

#include <gtest/gtest.h>

// The warning dialog appears as its window loads, with its message; its one button closes it.
TEST(LotteryEmptyWindowControllerTest, ShowsItsMessageWhenLoadedAndClosesOnConfirm)
{
    LotteryEmptyWindowController warning("LotteryEmptyWindowController",
                                         "替换失败，至少需保留一个老师席位");
    EXPECT_FALSE(warning.isVisible());
    warning.loadWindowIfNeeded();
    EXPECT_TRUE(warning.isVisible());
    EXPECT_EQ(warning.messageLabel()->text(), "替换失败，至少需保留一个老师席位");
    warning.sureButton()->click();
    EXPECT_FALSE(warning.isVisible());
}
