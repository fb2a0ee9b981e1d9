#include "sharing/DesktopAsWindow.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

// The tool window's own tile menu: made once, hidden, 180 × 40 at the bottom, centred.
TEST(DesktopAsWindowTest, TheOwnMenuIsMadeOnceAndPlacedAtTheBottomCentre)
{
    DesktopAsWindow window;
    window.resize(600, 300);
    window.resetVideoOperaView(7);
    VideoOperationView *menu = window.ownOperationView();
    ASSERT_TRUE(menu);
    EXPECT_EQ(window.videoOperationView(), menu);
    EXPECT_FALSE(menu->isVisibleTo(&window));
    EXPECT_EQ(menu->geometry(), QRect(210, 260, 180, 40));
    EXPECT_EQ(menu->visiblePanel(), StageGeometry::MenuPanel::None);

    window.resize(400, 300);
    window.resetVideoOperaView(7);
    EXPECT_EQ(window.ownOperationView(), menu);
    EXPECT_EQ(menu->geometry(), QRect(110, 260, 180, 40));
    EXPECT_TRUE(window.handupViewCol()->isHidden());
}

TEST(DesktopAsWindowTest, StoppingTheShareTellsTheTabBarAndHidesTheWindow)
{
    DesktopAsWindow window;
    QSignalSpy stopped(&window, &DesktopAsWindow::shareStopped);
    window.show();
    window.stopAs();
    EXPECT_EQ(stopped.count(), 1);
    EXPECT_FALSE(window.isVisible());
}
