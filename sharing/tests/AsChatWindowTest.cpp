/*
 * Checks that the chat window takes a panel over from another widget, shows it at its own top left
 * corner, and hides it again when the window is closed.
 */
#include "sharing/AsChatWindow.h"

#include <QTest>

#include <gtest/gtest.h>

TEST(AsChatWindowTest, HostsThePanelAndHidesItWhenClosed)
{
    QWidget room;
    auto *panel = new QWidget(&room);
    panel->resize(320, 535);
    AsChatWindow window;
    window.setChatPanel(panel);
    window.show();
    EXPECT_EQ(panel->parentWidget(), &window);
    EXPECT_EQ(panel->pos(), QPoint(0, 0));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);

    window.close();
    EXPECT_TRUE(panel->isHidden());
    EXPECT_FALSE(window.isVisible());
}
