#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "tools/ClassBell.h"
#include "tools/ReCountDownWindow.h"

#include <gtest/gtest.h>

// The display counts down once a second; at zero it rings once and ends the paper's time.
TEST(ToolWindowsTest, TheDisplayRingsAndEndsThePaperAtZero)
{
    int rings = 0;
    int ended = 0;
    ClassBell::setPlayer([&](const QByteArray &) { ++rings; });
    QObject context;
    NotificationCenter::defaultCenter().addObserver(
        &context, NotificationNames::VoteEndNoti, [&](const QVariantMap &) { ++ended; });

    ReCountDownWindow display;
    display.setCountTimeView(0);
    EXPECT_FALSE(display.running());
    display.setCountTimeView(2);
    EXPECT_EQ(display.shownText(), "00:02");
    display.tick();
    EXPECT_EQ(rings, 0);
    display.tick();
    display.tick();
    ClassBell::setPlayer(nullptr);
    EXPECT_EQ(display.shownText(), "00:00");
    EXPECT_EQ(rings, 1);
    EXPECT_EQ(ended, 1);
}

// The commands' statuses: pause holds the time, reset shows nothing, close hides.
TEST(ToolWindowsTest, TheDisplayFollowsTheStatuses)
{
    ReCountDownWindow display;
    display.show();
    display.settimerStatus(1, 65);
    EXPECT_TRUE(display.running());
    EXPECT_EQ(display.shownText(), "01:05");
    display.settimerStatus(2, 30);
    EXPECT_FALSE(display.running());
    EXPECT_EQ(display.shownText(), "00:30");
    display.settimerStatus(3, 30);
    EXPECT_TRUE(display.shownText().isEmpty());
    display.settimerStatus(7, 10);
    EXPECT_TRUE(display.shownText().isEmpty());
    display.settimerStatus(0, 0);
    EXPECT_TRUE(display.isHidden());
}
