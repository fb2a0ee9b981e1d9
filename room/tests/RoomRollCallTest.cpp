#include "bridge/RoomManager.h"
#include "chat/ChatMainView.h"
#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"
#include "platform/Localized.h"
#include "room/ChildRoomViewController.h"
#include "room/tests/RoomTestWorld.h"
#include "tools/RollCallStuWindowController.h"
#include "tools/RollCallTimeWindowController.h"
#include "tools/RollCallWindowController.h"
#include "tools/ToolBoxDataManager.h"
#include "ui/Toast.h"

#include <atomic>

namespace {

class RoomRollCallTest : public RoomTest
{
protected:
    void SetUp() override
    {
        RoomTest::SetUp();
        ToolBoxDataManager::sharedInstance()->setStuRollCalling(false);
        ToolBoxDataManager::sharedInstance()->setRollCallStart(false);
    }
    void TearDown() override
    {
        pramox::setServiceClock(nullptr);
        RoomTest::TearDown();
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

    // The same student again (as after an answer that came too late): the service answers the
    // repeat as the first, and the teacher hears of the sign-in once.
    Toast::shared()->showText(QStringLiteral("-"));
    room->OnRoomRollcall(10);
    ASSERT_TRUE(room->stuRollWindow());
    room->stuRollWindow()->signInButton()->click();
    EXPECT_EQ(Toast::shared()->text(), "签到成功");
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

// The teacher's whole round with the class service: a roll call of 10 s; B signs in twice, C
// after the teacher's result but while the service still runs it, A once it is over (refused).
// The result lists A and C with 1/3 and 33%; C's late sign-in raises the figures, not the rows;
// a row's chat button opens the private chat with that student. Starts the service refuses
// show their toasts: one running (started by an assistant), one within a minute of the last.
TEST_F(RoomRollCallTest, TheTeachersRoundWithTheClass)
{
    std::atomic<int64_t> now = 1'765'000'000'000;
    pramox::setServiceClock([&now] { return now.load(); });
    enter(1, "王老师", "teacher");
    RoomPeer &a = openPeer(12, "A", "student");
    RoomPeer &b = openPeer(13, "B", "student");
    RoomPeer &c = openPeer(14, "C", "student");
    RoomPeer &assistant = openPeer(2, "助教", "assistant");
    ASSERT_TRUE(
        waitFor([] { return ToolBoxDataManager::sharedInstance()->userList().size() == 5; }));

    room->showRollCallWindowController();
    ASSERT_TRUE(room->rollCallWindow());
    room->rollCallWindow()->tenSButton()->click();
    room->rollCallWindow()->startButton()->click();
    RollCallTimeWindowController *running = room->rollCallTimeWindow();
    ASSERT_TRUE(running);
    EXPECT_FALSE(room->rollCallWindow()->isVisible());
    EXPECT_TRUE(ToolBoxDataManager::sharedInstance()->rollCallStart());
    EXPECT_EQ(running->timerLabel()->text(), "00:10");
    for (RoomPeer *student : {&a, &b, &c})
        ASSERT_TRUE(waitFor([&] { return student->events.has("OnRoomRollcall 10"); }));
    EXPECT_TRUE(assistant.heard("OnRoomRollcall").empty());

    b.client->RoomRollcallAck();
    b.client->RoomRollcallAck();
    ASSERT_TRUE(waitFor([&] { return running->signInNumLabel()->text() == "1/3"; }));
    settle();
    EXPECT_EQ(running->signInNumLabel()->text(), "1/3");
    EXPECT_EQ(running->inClassRateLabel()->text(), "33%");

    for (int tick = 0; tick < 10; ++tick)
        running->timerUpdateProgress();
    ASSERT_TRUE(running->resultView()->isVisible());
    EXPECT_EQ(running->notSignArray(), QStringList({"A", "C"}));
    EXPECT_EQ(running->inClassRateLabel()->text(), "33%");

    now += 5'000;
    c.client->RoomRollcallAck();
    ASSERT_TRUE(waitFor([&] { return running->signInNumLabel()->text() == "2/3"; }));
    EXPECT_EQ(running->inClassRateLabel()->text(), "66%");
    // Past the moment the service still takes a press made in the last second of the round.
    now += 9'000;
    EXPECT_FALSE(a.client->RoomRollcallAck());
    settle();
    EXPECT_EQ(running->signInNumLabel()->text(), "2/3");
    EXPECT_EQ(running->notSignArray(), QStringList({"A", "C"}));

    running->chatButton(1)->click();
    const ChatMainView::PictureAudience audience = child->chatView()->currentAudience();
    EXPECT_TRUE(audience.isPrivate);
    EXPECT_EQ(audience.partnerId, 14);
    EXPECT_FALSE(child->chatView()->isHidden());

    running->windowCloseButton()->click();
    EXPECT_FALSE(ToolBoxDataManager::sharedInstance()->rollCallStart());

    // An assistant's roll call runs: the teacher's start is refused as running.
    now += 61'000;
    ASSERT_EQ(assistant.client->RoomRollcall(30), 0);
    room->showRollCallWindowController();
    RollCallWindowController *start = room->rollCallWindow();
    start->tenSButton()->click();
    start->startButton()->click();
    EXPECT_EQ(Toast::shared()->text(), Localized::string("点名操作正在进行，请结束后再发起!"));
    EXPECT_TRUE(start->isVisible());
    EXPECT_EQ(room->rollCallTimeWindow(), running);
    // Over, but less than a minute ago.
    now += 31'000;
    start->startButton()->click();
    EXPECT_EQ(Toast::shared()->text(), Localized::string("两次点名间隔不少于1分钟"));
    EXPECT_TRUE(start->isVisible());
    now += 30'000;
    start->startButton()->click();
    EXPECT_FALSE(start->isVisible());
    ASSERT_TRUE(room->rollCallTimeWindow());
    EXPECT_NE(room->rollCallTimeWindow(), running);
    EXPECT_TRUE(ToolBoxDataManager::sharedInstance()->rollCallStart());
}
