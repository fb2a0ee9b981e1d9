#include "bridge/RoomManager.h"
#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"
#include "platform/Localized.h"
#include "room/ChildRoomViewController.h"
#include "room/tests/RoomTestWorld.h"
#include "tools/RollCallStuWindowController.h"
#include "tools/ToolBoxDataManager.h"
#include "ui/Toast.h"

namespace {

class RoomRollCallTest : public RoomTest
{
protected:
    void SetUp() override
    {
        RoomTest::SetUp();
        ToolBoxDataManager::sharedInstance()->setStuRollCalling(false);
    }
    bool calling() const { return ToolBoxDataManager::sharedInstance()->stuRollCalling(); }
};

} // namespace

// The sign-in window counts down to 00:01; signing in answers once, says so and ends the
// student's roll call; a sign-in the service refuses says that it failed.
TEST_F(RoomRollCallTest, AStudentSignsInBeforeTheEnd)
{
    enter(12, "小明", "student");
    RoomPeer &teacher = openPeer(1, "王老师", "teacher");
    ASSERT_EQ(teacher.client->RoomRollcall(10), 0);
    ASSERT_TRUE(waitFor([this] { return room->stuRollWindow(); }));
    RollCallStuWindowController *window = room->stuRollWindow();
    EXPECT_TRUE(calling());
    EXPECT_EQ(window->progressLabel()->text(), "00:10");
    for (int tick = 0; tick < 9; ++tick)
        window->tick();
    EXPECT_EQ(window->progressLabel()->text(), "00:01");
    EXPECT_TRUE(window->counting());
    EXPECT_FALSE(window->failWindow());

    window->signInButton()->click();
    EXPECT_FALSE(calling());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(Toast::shared()->text(), "签到成功");
    ASSERT_TRUE(waitFor([&] { return teacher.events.has("OnRoomRollcallAck 12"); }));

    // The same student again: the service refuses a second sign-in.
    room->OnRoomRollcall(10);
    ASSERT_TRUE(room->stuRollWindow());
    room->stuRollWindow()->signInButton()->click();
    EXPECT_EQ(Toast::shared()->text(), Localized::string("签到失败"));
    EXPECT_FALSE(calling());
    settle();
    EXPECT_EQ(teacher.heard("OnRoomRollcallAck").size(), 1u);
}

// Without a sign-in the last tick closes the window and shows the missed dialog; a duration of
// 1 or less misses at the first tick; a teacher-side client gets no sign-in window.
TEST_F(RoomRollCallTest, AMissedRollCallShowsTheDialogAndTeachersGetNoWindow)
{
    enter(12, "小明", "student");
    struct
    {
        int32_t duration;
        int ticks;
    } cases[] = {{10, 10}, {1, 1}, {0, 1}, {-5, 1}};
    for (const auto &c : cases) {
        room->OnRoomRollcall(c.duration);
        RollCallStuWindowController *window = room->stuRollWindow();
        ASSERT_TRUE(window);
        for (int tick = 0; tick < c.ticks - 1; ++tick)
            window->tick();
        EXPECT_FALSE(window->failWindow()) << c.duration;
        window->tick();
        ASSERT_TRUE(window->failWindow()) << c.duration;
        EXPECT_TRUE(window->failWindow()->isVisible());
        EXPECT_TRUE(window->failWindow()->findChild<QLabel *>("remindLabel")->text()
                    == Localized::string("您错过了当次点名。下次请注意噢~"));
        EXPECT_FALSE(calling());
        EXPECT_FALSE(window->isVisible());
    }
}

TEST_F(RoomRollCallTest, ATeacherSideClientGetsNoSignInWindow)
{
    enter(1, "王老师", "teacher");
    room->OnRoomRollcall(10);
    EXPECT_FALSE(room->stuRollWindow());
    EXPECT_FALSE(calling());
}

// A lost connection ends the running sign-in: the flag is cleared and the next roll call opens
// a window again.
TEST_F(RoomRollCallTest, ALostConnectionEndsTheSignIn)
{
    enter(12, "小明", "student");
    RoomPeer &teacher = openPeer(1, "王老师", "teacher");
    ASSERT_EQ(teacher.client->RoomRollcall(30), 0);
    ASSERT_TRUE(waitFor([this] { return room->stuRollWindow(); }));
    ASSERT_TRUE(pramox::cutOff(RoutineInstance(0)));
    ASSERT_TRUE(waitFor([this] { return child->offlineView() != nullptr; }));
    EXPECT_FALSE(room->stuRollWindow());
    ASSERT_TRUE(waitFor([this] { return !calling(); }));
    ASSERT_TRUE(pramox::letBack(RoutineInstance(0)));
    ASSERT_TRUE(waitFor([this] { return !child->offlineView(); }));
    room->OnRoomRollcall(20);
    ASSERT_TRUE(room->stuRollWindow());
    EXPECT_EQ(room->stuRollWindow()->progressLabel()->text(), "00:20");
}
