#include "bridge/RoomManager.h"
#include "platform/Localized.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "room/tests/RoomTestWorld.h"
#include "tools/ClassBell.h"
#include "tools/CountDownWindow.h"
#include "tools/ReCountDownWindow.h"
#include "ui/Toast.h"

#include <string>
#include <vector>

namespace {

class RoomCountDownTest : public RoomTest
{
protected:
    void SetUp() override
    {
        RoomTest::SetUp();
        ClassBell::setPlayer([this](const QByteArray &) { ++rings; });
    }
    void TearDown() override
    {
        ClassBell::setPlayer(nullptr);
        RoomTest::TearDown();
    }

    static std::string heardCommand(const char *status, const char *time)
    {
        return std::string("OnRoomBroadcastCmd CId=1 Cstatus=") + status + " Ctime=" + time
               + " type=CountDown";
    }

    int rings = 0;
};

} // namespace

// Start, pause, resume, stop and close from the teacher's window: each press sends exactly the
// four keys, the teacher's window moves only on the echo, and the student's display follows.
TEST_F(RoomCountDownTest, TheTeacherRunsACountDownThatTheStudentsFollow)
{
    enter(1, "王老师", "teacher");
    RoomPeer &student = openPeer(12, "小明", "student");
    room->showCountDownWindow();
    CountDownWindow *teacher = room->countDownWindow();
    ASSERT_TRUE(teacher);
    teacher->digitButton(101)->click(); // 11:00
    const struct
    {
        QPushButton *button;
        const char *status;
        const char *time;
        bool running; // the teacher's window on the echo
        const char *shown;
    } steps[] = {
        {teacher->startButton(), "1", "660", true, "11:00"},
        {teacher->pauseButton(), "2", nullptr, false, nullptr}, // the time left
        {teacher->pauseButton(), "1", nullptr, true, nullptr},
        {teacher->stopButton(), "2", "0", false, "00:00"},
    };
    for (const auto &step : steps) {
        student.events.clear();
        const std::string left = std::to_string(teacher->timeCount());
        const bool before = teacher->isStart();
        step.button->click();
        // Nothing moves before the command comes back.
        EXPECT_EQ(teacher->isStart(), before);
        ASSERT_TRUE(waitFor([&] { return !student.heard("OnRoomBroadcastCmd").empty(); }));
        EXPECT_EQ(student.heard("OnRoomBroadcastCmd"),
                  std::vector<std::string>{
                      heardCommand(step.status, step.time ? step.time : left.c_str())});
        ASSERT_TRUE(waitFor([&] { return teacher->ticking() == step.running; })) << step.status;
        EXPECT_EQ(teacher->isStart(), step.running);
        if (step.shown) {
            EXPECT_EQ(teacher->shownText(), step.shown);
        }
    }
    EXPECT_TRUE(room->isCounting());
    student.events.clear();
    teacher->closeButton()->click();
    ASSERT_TRUE(waitFor([&] { return !teacher->isVisible(); }));
    EXPECT_FALSE(room->isCounting());
    EXPECT_EQ(student.heard("OnRoomBroadcastCmd"),
              std::vector<std::string>{heardCommand("0", "0")});
}

// A set time of 00:00 is not sent: nothing starts anywhere, and the teacher sees a notice.
TEST_F(RoomCountDownTest, ACountDownCannotStartAtZero)
{
    enter(1, "王老师", "teacher");
    RoomPeer &student = openPeer(12, "小明", "student");
    room->showCountDownWindow();
    CountDownWindow *teacher = room->countDownWindow();
    teacher->digitButton(202)->click(); // 00:00
    teacher->startButton()->click();
    settle();
    EXPECT_TRUE(student.heard("OnRoomBroadcastCmd").empty());
    EXPECT_FALSE(teacher->isStart());
    EXPECT_FALSE(room->isCounting());
    EXPECT_EQ(Toast::shared()->text(), Localized::string("toolbar.countdown.setTime"));
}

// Run out: each client rings once by itself; the student's display ends the paper's time, and the
// teacher's client no longer counts, so the tool box opens the next count-down.
TEST_F(RoomCountDownTest, ARunOutRingsAndEndsTheCount)
{
    int ended = 0;
    QObject context;
    NotificationCenter::defaultCenter().addObserver(
        &context, NotificationNames::VoteEndNoti, [&](const QVariantMap &) { ++ended; });
    enter(1, "王老师", "teacher");
    room->OnRoomBroadcastCmd(
        {{"type", "CountDown"}, {"CId", "1"}, {"Cstatus", "1"}, {"Ctime", "2"}});
    CountDownWindow *teacher = room->countDownWindow();
    ASSERT_TRUE(teacher);
    EXPECT_TRUE(room->isCounting());
    for (int tick = 0; tick < 3; ++tick)
        teacher->refreshCountTime();
    EXPECT_EQ(rings, 1);
    EXPECT_FALSE(room->isCounting());
    teacher->hide();
    room->showCountDownWindow();
    EXPECT_TRUE(teacher->isVisible());
    EXPECT_EQ(teacher->shownText(), "01:00");

    ReCountDownWindow display;
    display.settimerStatus(1, 1);
    display.tick();
    display.tick();
    EXPECT_EQ(rings, 2);
    EXPECT_EQ(ended, 1);
}

// The client takes a count-down only from a teacher-side sender, whatever reaches it: one in a
// student's or an unknown user's name changes nothing; an assistant's runs.
TEST_F(RoomCountDownTest, ACountDownFromAStudentSenderChangesNothing)
{
    enter(12, "小明", "student");
    openPeer(13, "小红", "student");
    openPeer(2, "助教", "assistant");
    ASSERT_TRUE(waitFor([] { return RoomManager::shareRoomManager()->getUserFromId(2); }));
    const std::map<std::string, std::string> run{
        {"type", "CountDown"}, {"CId", "13"}, {"Cstatus", "1"}, {"Ctime", "30"}};
    room->OnRoomBroadcastCmdFrom(13, run);
    room->OnRoomBroadcastCmdFrom(999, run);
    EXPECT_FALSE(room->reCountDownWindow());
    EXPECT_FALSE(room->isCounting());
    room->OnRoomBroadcastCmdFrom(2, run);
    ASSERT_TRUE(room->reCountDownWindow());
    EXPECT_TRUE(room->isCounting());
    EXPECT_EQ(room->reCountDownWindow()->shownText(), "00:30");
}
