#include "bridge/RoomManager.h"
#include "frameworks/libPramoxOSX/include/PramoxOSX.h"
#include "platform/Localized.h"
#include "room/RecordViewController.h"
#include "room/tests/RoomTestWorld.h"
#include "tools/LotteryStuWindowController.h"
#include "tools/ReCountDownWindow.h"
#include "tools/RollCallStuWindowController.h"
#include "tools/SelectStuResultWindowController.h"
#include "tools/ToolBoxDataManager.h"
#include "ui/CustomPopOver.h"
#include "ui/ProgressHUD.h"

#include <QTimer>

namespace {

class RoomConnectionTest : public RoomTest
{
protected:
    void SetUp() override
    {
        RoomTest::SetUp();
        room->setLeaveNoticeHandler([this](const QString &text) { notices.append(text); });
        ToolBoxDataManager::sharedInstance()->setStuRollCalling(false);
    }
    void TearDown() override
    {
        pramox::letBack(RoutineInstance(0));
        RoomTest::TearDown();
    }

    int overlaysShown() const
    {
        int shown = 0;
        for (ProgressHUD *hud : child->findChildren<ProgressHUD *>())
            shown += hud->isHidden() ? 0 : 1;
        return shown;
    }

    QStringList notices;
};

} // namespace

TEST_F(RoomConnectionTest, ATeacherEjectsAStudent)
{
    enter(12, "小明", "student");
    RoomPeer &teacher = openPeer(1, "王老师", "teacher");
    teacher.client->RoomEjectUser(12, false);
    ASSERT_TRUE(waitFor([this] { return !notices.isEmpty(); }));
    EXPECT_EQ(notices, QStringList{"您被老师请出了课堂"});
    EXPECT_EQ(terminated, 0);
}

TEST_F(RoomConnectionTest, TheEndOfTheClassReachesTheStudents)
{
    enter(12, "小明", "student");
    RoomPeer &teacher = openPeer(1, "王老师", "teacher");
    teacher.client->Leave(true);
    ASSERT_TRUE(waitFor([this] { return !notices.isEmpty(); }));
    EXPECT_EQ(notices, QStringList{"课堂已结束，请关闭客户端"});
}

TEST_F(RoomConnectionTest, ASecondLoginPutsTheFirstOut)
{
    enter(12, "小明", "student");
    openPeer(12, "小明", "student");
    ASSERT_TRUE(waitFor([this] { return !notices.isEmpty(); }));
    EXPECT_EQ(notices, QStringList{"您的账号在另一地点登录，您被迫下线！"});
}

TEST_F(RoomConnectionTest, LeavingWithoutANoticeRunsTheTerminateBlockWhenSet)
{
    enter(12, "小明", "student");
    RoutineInstance(0)->Leave(false);
    ASSERT_TRUE(waitFor([this] { return terminated == 1; }));
    EXPECT_TRUE(notices.isEmpty());

    // Without the block, and for the reasons without a notice, nothing happens.
    room->setCloseWindowTerminateCallBack(nullptr);
    for (int32_t reason : {0, 2, 4, 6, -1})
        room->OnRoomLeave(reason);
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_EQ(terminated, 1);
}

// The connection drops and comes back: the overlay, the student's tool windows closed but the
// pick result, the participant list emptied; the rejoin hides the overlay and refills the list.
TEST_F(RoomConnectionTest, AStudentLosesTheConnectionAndComesBack)
{
    enter(12, "小明", "student");
    RoomPeer &teacher = openPeer(1, "王老师", "teacher");
    teacher.client->RoomRollcall(60);
    teacher.client->RandomSelectBegin("1");
    teacher.client->RandomSelectEnd("");
    teacher.client->LotteryBegin("1");
    teacher.client->RoomBroadcastCmd(
        {{"type", "CountDown"}, {"CId", "1"}, {"Cstatus", "1"}, {"Ctime", "30"}}, false);
    ASSERT_TRUE(waitFor([this] {
        return room->stuRollWindow() && room->selectStuResultWindow() && room->lotteryStuWindow()
               && room->reCountDownWindow();
    }));
    ASSERT_FALSE(child->tabbarView()->userListArray().empty());

    ASSERT_TRUE(pramox::cutOff(RoutineInstance(0)));
    ASSERT_TRUE(waitFor([this] { return child->offlineView() != nullptr; }));
    EXPECT_TRUE(room->isReconnect());
    EXPECT_EQ(child->offlineView()->textLabel()->text(), Localized::string("正在尝试重新连接课堂"));
    EXPECT_FALSE(room->stuRollWindow());
    EXPECT_FALSE(room->lotteryStuWindow());
    EXPECT_FALSE(room->reCountDownWindow());
    EXPECT_TRUE(room->selectStuResultWindow());
    EXPECT_TRUE(child->tabbarView()->userListArray().empty());

    ASSERT_TRUE(pramox::letBack(RoutineInstance(0)));
    ASSERT_TRUE(waitFor([this] { return !child->offlineView(); }));
    EXPECT_TRUE(waitFor([this] { return !child->tabbarView()->userListArray().empty(); }));
    EXPECT_EQ(overlaysShown(), 0);
}

TEST_F(RoomConnectionTest, ATeacherLosingTheConnectionForgetsTheRaisedHands)
{
    enter(1, "王老师", "teacher");
    RoomPeer &student = openPeer(12, "小明", "student");
    student.client->RoomHandup("");
    ASSERT_TRUE(waitFor([this] { return room->handupNum() == 1; }));

    room->OnRoomReconnecting();
    EXPECT_EQ(room->handupNum(), 0);
}

// Two losses before the rejoin: the second overlay replaces the first, so the rejoin leaves no
// overlay over the room.
TEST_F(RoomConnectionTest, ASecondLossReplacesTheOverlay)
{
    enter(1, "王老师", "teacher");
    room->OnRoomReconnecting();
    room->OnRoomReconnecting();
    settle();
    EXPECT_EQ(overlaysShown(), 1);

    ASSERT_TRUE(pramox::cutOff(RoutineInstance(0)));
    ASSERT_TRUE(waitFor([this] { return room->isReconnect(); }));
    settle();
    ASSERT_TRUE(pramox::letBack(RoutineInstance(0)));
    ASSERT_TRUE(waitFor([this] { return !child->offlineView(); }));
    settle();
    EXPECT_EQ(overlaysShown(), 0);
}

TEST_F(RoomConnectionTest, APublishStateIsKept)
{
    STATE state = 3;
    room->OnRoomPublish(state);
    EXPECT_EQ(room->roomState(), 3);
}

TEST_F(RoomConnectionTest, StudentsIgnoreRecordingStates)
{
    enter(12, "小明", "student");
    for (STATE state : {STATE(1), STATE(3), STATE(0), STATE(9)}) {
        room->OnRoomRecord(state);
        EXPECT_EQ(room->recordType(), 0);
        EXPECT_FALSE(titleView->hasRecord());
    }
}

// With the recording paused, the reminder asks to record on the 301st tick after a show event,
// then waits for the next show event.
TEST_F(RoomConnectionTest, TheReminderSpeaksOnThe301stTick)
{
    enter(1, "王老师", "teacher");
    STATE paused = 3;
    room->OnRoomRecord(paused);
    STATE stopped = 0;
    room->OnRoomRecord(stopped);
    ASSERT_EQ(room->recordType(), 2);

    room->OnSetRecordRemindInfo(true, true, RoomManager::shareRoomManager()->RoomGetSvrTime());
    ASSERT_TRUE(room->timerRecord());
    room->setCount(0);
    for (int tick = 1; tick <= 300; ++tick)
        room->showRecordView();
    EXPECT_FALSE(titleView->recordPopover());
    room->showRecordView();
    ASSERT_TRUE(titleView->recordPopover());
    auto *reminder
        = qobject_cast<RecordViewController *>(titleView->recordPopover()->contentViewController());
    ASSERT_TRUE(reminder);
    EXPECT_EQ(reminder->type(), 1);
    EXPECT_EQ(room->count(), 0);
    EXPECT_FALSE(room->timerRecord()->isActive());
}

// The difference of the times is taken in 32 bits without sign: a last time later than the
// server's gives a long interval, which keeps the teacher's reminder quiet.
TEST_F(RoomConnectionTest, ALastTimeAfterTheServerTimeGivesALongInterval)
{
    enter(1, "王老师", "teacher");
    const uint32_t now = RoomManager::shareRoomManager()->RoomGetSvrTime();
    // Whatever reminder the join brought is dropped first.
    room->setRecordType(1);
    room->OnSetRecordRemindInfo(true, false, now);
    ASSERT_FALSE(room->timerRecord());
    room->setRecordType(0);

    room->OnSetRecordRemindInfo(true, true, now + 5000);
    EXPECT_GT(room->timeInterval(), 4000000u);
    EXPECT_FALSE(room->timerRecord());

    // Show NO while never recorded pauses; show NO once recorded drops the timer.
    room->OnSetRecordRemindInfo(true, true, now);
    ASSERT_TRUE(room->timerRecord());
    room->OnSetRecordRemindInfo(true, false, now);
    ASSERT_TRUE(room->timerRecord());
    EXPECT_FALSE(room->timerRecord()->isActive());
    room->setRecordType(1);
    room->OnSetRecordRemindInfo(true, false, now);
    EXPECT_FALSE(room->timerRecord());
}

// Back after a lost line to a service started again: the class the service has now is not
// started, so the title bar offers 上课 again, and the user is told in words why.
TEST_F(RoomConnectionTest, BackToAServiceStartedAgainTheClassIsNotStartedAndTheUserIsTold)
{
    enter(1, "王老师", "teacher");
    ASSERT_TRUE(RoutineInstance(0)->RoomSetData("quorvel_status", 1));
    ASSERT_TRUE(waitFor([this] { return room->isStart() == 1; }));
    EXPECT_EQ(titleView->classBtn()->property("started").toBool(), true);

    ASSERT_TRUE(pramox::cutOff(RoutineInstance(0)));
    ASSERT_TRUE(waitFor([this] { return room->isReconnect(); }));
    pramox::restartService();
    ASSERT_TRUE(pramox::letBack(RoutineInstance(0)));
    ASSERT_TRUE(waitFor([this] { return !child->offlineView(); }));
    EXPECT_TRUE(waitFor([this] { return room->isStart() == 0; }));
    EXPECT_EQ(titleView->classBtn()->property("started").toBool(), false);
    // The reconnection is over: leaving the room asks whether to end the class again.
    EXPECT_FALSE(room->isReconnect());
    EXPECT_TRUE(waitFor([this] {
        return room->messageArray().contains(Localized::string("class.restarted.notice"));
    }));
}
