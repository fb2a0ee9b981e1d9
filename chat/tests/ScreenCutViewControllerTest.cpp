/*
 * Checks the pop-up that offers two ways of cutting the screen: with the windows shown or with
 * them hidden. The tests drive its two buttons by real clicks or by calling the handler, then read
 * which logo is hidden and which numbers reached the callback. Each test builds its own content,
 * so no choice carries over.
 */
#include "chat/ScreenCutViewController.h"
#include "ui/CustomButton.h"

#include <QLabel>
#include <QTest>

#include <vector>

#include <gtest/gtest.h>

TEST(ScreenCutViewControllerTest, StartsMarkingTheCutWithWindowsShownAndBordersOff)
{
    ScreenCutViewController content;
    // isHidden() tells a logo's own state; isVisible() would be false for both, since the content
    // itself is never shown here.
    EXPECT_FALSE(content.showLogo()->isHidden());
    EXPECT_TRUE(content.hideLogo()->isHidden());
    EXPECT_EQ(content.cutShowButton()->layer().borderWidth, 0);
    EXPECT_EQ(content.cutHideButton()->layer().borderWidth, 0);
}

// Each click moves the mark to its button and tells the chat panel which cut was asked for.
TEST(ScreenCutViewControllerTest, ClicksMoveTheMarkAndReportTheirChoice)
{
    ScreenCutViewController content;
    std::vector<int> chosen;
    content.setSelectCallBack([&](int choice) { chosen.push_back(choice); });

    QTest::mouseClick(content.cutHideButton(), Qt::LeftButton);
    EXPECT_TRUE(content.showLogo()->isHidden());
    EXPECT_FALSE(content.hideLogo()->isHidden());

    QTest::mouseClick(content.cutShowButton(), Qt::LeftButton);
    EXPECT_FALSE(content.showLogo()->isHidden());
    EXPECT_TRUE(content.hideLogo()->isHidden());

    // The order matters: the hide button was clicked first and reports 1, then the show button
    // reports 0.
    EXPECT_EQ(chosen, (std::vector<int>{1, 0}));
}

TEST(ScreenCutViewControllerTest, WithoutACallBackAClickOnlyMovesTheMark)
{
    ScreenCutViewController content;
    content.cutHideButtonClick();
    EXPECT_TRUE(content.showLogo()->isHidden());
    EXPECT_FALSE(content.hideLogo()->isHidden());
}

// Both choices show whole: each title with its insets fits its button, inside the pop-up.
TEST(ScreenCutViewControllerTest, BothChoicesShowTheirWholeTitle)
{
    ScreenCutViewController content;
    for (CustomButton *button : {content.cutShowButton(), content.cutHideButton()}) {
        const int title = button->fontMetrics().horizontalAdvance(button->text());
        // The 8 pixels stand for the insets, so a title measuring 60 needs a button at least 68
        // wide.
        EXPECT_LE(title + 8, button->width()) << button->text().toStdString();
        EXPECT_TRUE(content.rect().contains(button->geometry()));
    }
}
