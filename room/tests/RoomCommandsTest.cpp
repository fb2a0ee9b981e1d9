#include "bridge/RoomManager.h"
#include "documents/DocView.h"
#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"
#include "platform/Localized.h"
#include "room/tests/RoomTestWorld.h"
#include "tools/CountDownWindow.h"
#include "tools/ReCountDownWindow.h"
#include "tools/ToolBoxDataManager.h"

#include <atomic>
#include <map>
#include <string>

namespace {

using Command = std::map<std::string, std::string>;

Command countDown(const std::string &status, const std::string &time, const std::string &id = "1")
{
    return {{"type", "CountDown"}, {"CId", id}, {"Cstatus", status}, {"Ctime", time}};
}

Command responder(int64_t owner, const std::string &operation, const Command &more = {})
{
    Command cmd{
        {"type", "Responder"}, {"ROwnerId", std::to_string(owner)}, {"ROperation", operation}};
    cmd.insert(more.begin(), more.end());
    return cmd;
}

class RoomCommandsTest : public RoomTest
{
protected:
    void SetUp() override
    {
        RoomTest::SetUp();
        RoomViewController::setNowClock([this] { return now; });
    }
    void TearDown() override
    {
        RoomViewController::setNowClock(nullptr);
        RoomTest::TearDown();
    }

    QString shownName(const QString &name) const
    {
        return QStringLiteral("%1(%2)").arg(name, Localized::string("duvrelum.user.drop"));
    }

    int64_t now = 1'700'000'000'000;
};

} // namespace

// A teacher peer starts a count-down: the student's display opens 10 inside the document area's
// top-left corner, and a status 0 ends the count.
TEST_F(RoomCommandsTest, AStudentShowsTheTeachersCountDown)
{
    enter(12, "小明", "student");
    RoomPeer &teacher = openPeer(1, "王老师", "teacher");
    teacher.client->RoomBroadcastCmd(countDown("1", "90"), false);
    ASSERT_TRUE(waitFor([this] { return room->reCountDownWindow(); }));
    ReCountDownWindow *display = room->reCountDownWindow();
    EXPECT_TRUE(room->isCounting());
    EXPECT_TRUE(display->isVisible());
    EXPECT_EQ(display->shownText(), "01:30");
    // Its top-left corner 10 inside the document area's, not at the room window's left edge.
    const QPoint documentArea = room->docView()->mapToGlobal(QPoint(0, 0));
    EXPECT_GT(documentArea.x(), window->geometry().x());
    EXPECT_EQ(display->pos(), documentArea + QPoint(10, 10));

    teacher.client->RoomBroadcastCmd(countDown("0", "0"), false);
    ASSERT_TRUE(waitFor([this] { return !room->isCounting(); }));
    EXPECT_FALSE(display->isVisible());
}

// The class keeps the last count-down command for those who join later: after a stop, a
// student who joins sees no count-down; one who was there keeps 00:00 until the close.
TEST_F(RoomCommandsTest, AStudentJoiningAfterAStopShowsNoCountDown)
{
    RoomPeer &teacher = openPeer(1, "王老师", "teacher");
    RoomPeer &present = openPeer(13, "小红", "student");
    ASSERT_TRUE(teacher.client->RoomBroadcastCmd(countDown("1", "90"), true));
    ASSERT_TRUE(teacher.client->RoomBroadcastCmd(countDown("2", "0"), true));
    enter(12, "小明", "student");
    settle();
    EXPECT_FALSE(room->reCountDownWindow() && room->reCountDownWindow()->isVisible());
    EXPECT_FALSE(room->isCounting());
    EXPECT_EQ(present.heard("OnRoomBroadcastCmd").size(), 2u);

    // Present at the next run and its stop, the student keeps 00:00 shown.
    ASSERT_TRUE(teacher.client->RoomBroadcastCmd(countDown("1", "90"), true));
    ASSERT_TRUE(waitFor([this] { return room->reCountDownWindow(); }));
    ASSERT_TRUE(teacher.client->RoomBroadcastCmd(countDown("2", "0"), true));
    ASSERT_TRUE(waitFor([this] { return room->reCountDownWindow()->shownText() == "00:00"; }));
    EXPECT_TRUE(room->reCountDownWindow()->isVisible());
}

// The teacher's own window starts only when its command comes back from the class.
TEST_F(RoomCommandsTest, TheTeachersCountDownMovesOnTheEcho)
{
    enter(1, "王老师", "teacher");
    RoomPeer &student = openPeer(12, "小明", "student");
    room->showCountDownWindow();
    CountDownWindow *countDownWindow = room->countDownWindow();
    ASSERT_TRUE(countDownWindow);
    countDownWindow->digitButton(102)->click(); // 01:00 → 02:00
    countDownWindow->startButton()->click();
    EXPECT_FALSE(countDownWindow->isStart());
    ASSERT_TRUE(waitFor([&] { return countDownWindow->isStart(); }));
    EXPECT_TRUE(room->isCounting());
    EXPECT_EQ(countDownWindow->timeCount(), 120);
    EXPECT_TRUE(waitFor([&] { return !student.heard("OnRoomBroadcastCmd").empty(); }));

    countDownWindow->closeButton()->click();
    ASSERT_TRUE(waitFor([&] { return !countDownWindow->isVisible(); }));
    EXPECT_FALSE(room->isCounting());
}

// A student peer's forged count-down and an answer in someone else's name change nothing.
TEST_F(RoomCommandsTest, ForgedCommandsFromStudentsChangeNothing)
{
    enter(1, "王老师", "teacher");
    RoomPeer &student = openPeer(12, "小明", "student");
    openPeer(13, "小红", "student");
    room->OnRoomBroadcastCmd(responder(2, "publish"));
    student.client->RoomBroadcastCmd(countDown("1", "30", "12"), false);
    student.client->RoomBroadcastCmd(responder(2, "responder", {{"RId", "13"}}), false);
    settle();
    EXPECT_FALSE(room->countDownWindow());
    EXPECT_FALSE(room->isCounting());
    EXPECT_TRUE(child->responderView()->listArray().isEmpty());
}

// Answers count only from the end of the 3 s ready count to the end of the answering time: the
// service refuses an answer during the ready count or after the answering time, and one that
// reaches the teacher's client during the ready count all the same is not taken. Answers taken
// are timed from the end of the ready count.
TEST_F(RoomCommandsTest, AnswersAreTimedFromTheEndOfTheReadyCount)
{
    std::atomic<int64_t> serviceNow{now};
    pramox::setServiceClock([&serviceNow] { return serviceNow.load(); });
    const auto at = [&](int64_t ms) {
        now = ms;
        serviceNow = ms;
    };
    enter(1, "王老师", "teacher");
    RoomPeer &assistant = openPeer(2, "助教", "assistant");
    RoomPeer &first = openPeer(12, "小明", "student");
    RoomPeer &second = openPeer(13, "小红", "student");
    RoomPeer &third = openPeer(14, "小刚", "student");
    ASSERT_TRUE(
        waitFor([] { return ToolBoxDataManager::sharedInstance()->userList().size() == 5; }));
    const int64_t published = now;
    assistant.client->RoomBroadcastCmd(responder(2, "publish"), false);
    ASSERT_TRUE(waitFor([this] { return room->responderTimes() == 1; }));
    EXPECT_EQ(room->responderStatus(), "publish");
    // Another teacher published: this teacher's panel mirrors it.
    ResponderView *panel = child->responderView();
    EXPECT_FALSE(panel->isHidden());

    at(published + 2500);
    EXPECT_FALSE(first.client->RoomBroadcastCmd(responder(2, "responder", {{"RId", "12"}}), false));
    room->OnRoomBroadcastCmdFrom(12, responder(2, "responder", {{"RId", "12"}}));
    EXPECT_TRUE(panel->listArray().isEmpty());
    EXPECT_TRUE(child->stuResponderView()->nameArray().isEmpty());

    ASSERT_TRUE(waitFor([panel] { return panel->isAnswering(); }));
    at(published + 4250);
    ASSERT_TRUE(second.client->RoomBroadcastCmd(responder(2, "responder", {{"RId", "13"}}), false));
    ASSERT_TRUE(waitFor([panel] { return panel->listArray().size() == 1; }));
    at(published + 5000);
    ASSERT_TRUE(first.client->RoomBroadcastCmd(responder(2, "responder", {{"RId", "12"}}), false));
    ASSERT_TRUE(waitFor([panel] { return panel->listArray().size() == 2; }));
    at(published + 12001);
    EXPECT_FALSE(third.client->RoomBroadcastCmd(responder(2, "responder", {{"RId", "14"}}), false));

    EXPECT_EQ(panel->listArray(), (QStringList{"13", "12"}));
    EXPECT_EQ(panel->timeArray(), (QStringList{"1.25", "2.00"}));
    EXPECT_EQ(panel->nameArray(), (QStringList{shownName("小红"), shownName("小明")}));
    EXPECT_EQ(child->stuResponderView()->nameArray(), panel->nameArray());
    pramox::setServiceClock(nullptr);
}

// On a student's client the answers of a turn count from the end of its ready count to the end
// of its answering time, by the clock from the publish's arrival; outside any turn none count.
TEST_F(RoomCommandsTest, AStudentsClientCountsAnswersOnlyWithinTheAnsweringTime)
{
    enter(12, "小明", "student");
    ResponderView *panel = child->responderView();
    room->OnRoomBroadcastCmd(responder(1, "responder", {{"RId", "13"}}));
    EXPECT_TRUE(panel->listArray().isEmpty()); // no turn yet

    const struct
    {
        int64_t after; // ms after the publish
        bool taken;
    } cases[] = {{2999, false}, {3000, true}, {12000, true}, {12001, false}};
    for (const auto &c : cases) {
        const int64_t published = now;
        room->OnRoomBroadcastCmd(responder(1, "publish"));
        now = published + c.after;
        room->OnRoomBroadcastCmd(responder(1, "responder", {{"RId", "13"}}));
        EXPECT_EQ(panel->listArray().size(), c.taken ? 1 : 0) << c.after;
        EXPECT_EQ(child->stuResponderView()->nameArray().size(), c.taken ? 1 : 0) << c.after;
        now = published + 60000;
    }
}

// Once a success names no owner, answering is over until the next publish.
TEST_F(RoomCommandsTest, ASuccessWithoutOwnerEndsTheAnswering)
{
    enter(12, "小明", "student");
    room->OnRoomBroadcastCmd(responder(1, "publish"));
    EXPECT_FALSE(child->stuResponderView()->isHidden());
    room->OnRoomBroadcastCmd(responder(0, "success", {{"RSuccessId", "0"}}));
    EXPECT_EQ(room->responderStatus(), "end");
    EXPECT_EQ(room->responderCount(), 1);
    room->OnRoomBroadcastCmd(responder(1, "responder", {{"RId", "13"}}));
    EXPECT_TRUE(child->responderView()->listArray().isEmpty());

    room->OnRoomBroadcastCmd(responder(1, "publish"));
    now += 3000; // the ready count is over
    room->OnRoomBroadcastCmd(responder(1, "responder", {{"RId", "13"}}));
    EXPECT_EQ(child->responderView()->listArray(), QStringList{"13"});
    EXPECT_EQ(room->responderCount(), 0);
    EXPECT_EQ(room->responderTimes(), 2);

    room->OnRoomBroadcastCmd(responder(1, "close"));
    EXPECT_TRUE(child->stuResponderView()->isHidden());
}

// The publisher's own publish and close, coming back, leave its panels as they are.
TEST_F(RoomCommandsTest, ThePublishersOwnCommandsLeaveItsPanelsAlone)
{
    enter(1, "王老师", "teacher");
    ResponderView *panel = child->responderView();
    room->showResponderView();
    ASSERT_FALSE(panel->isHidden());
    room->OnRoomBroadcastCmd(responder(1, "publish"));
    EXPECT_FALSE(panel->isHidden());
    EXPECT_EQ(room->responderTimes(), 1);
    room->OnRoomBroadcastCmd(responder(1, "close"));
    EXPECT_FALSE(panel->isHidden());
    room->OnRoomBroadcastCmd(responder(2, "close"));
    EXPECT_TRUE(panel->isHidden());
}

// An answer from a user the library no longer knows keeps the three lists in step.
TEST_F(RoomCommandsTest, AnAnswerFromAnUnknownUserIsNamedByItsId)
{
    enter(1, "王老师", "teacher");
    // A student counted when the turn began who has left when the answer arrives.
    RoomPeer &gone = openPeer(999, "小刚", "student");
    ASSERT_TRUE(
        waitFor([] { return ToolBoxDataManager::sharedInstance()->userList().size() == 2; }));
    room->OnRoomBroadcastCmd(responder(2, "publish"));
    gone.client->Leave(false);
    ASSERT_TRUE(waitFor([] { return !RoomManager::shareRoomManager()->getUserFromId(999); }));
    ResponderView *panel = child->responderView();
    ASSERT_TRUE(waitFor([panel] { return panel->isAnswering(); }));
    room->OnRoomBroadcastCmd(responder(2, "responder", {{"RId", "999"}}));
    EXPECT_EQ(panel->nameArray(), QStringList{shownName("999")});
    EXPECT_EQ(panel->timeArray().size(), panel->listArray().size());
}

// Maps with missing keys, texts without digits, huge numbers and unknown types.
TEST_F(RoomCommandsTest, BadCommandsDoNoHarm)
{
    enter(12, "小明", "student");
    room->OnRoomBroadcastCmd({});
    room->OnRoomBroadcastCmd({{"type", "Lottery"}, {"Cstatus", "1"}});
    EXPECT_FALSE(room->reCountDownWindow());

    const struct
    {
        Command cmd;
        bool counting;
        const char *shown;
    } cases[] = {
        {{{"type", "CountDown"}}, false, nullptr},
        {countDown("abc", "10"), false, nullptr},
        {countDown(" 1", "x"), false, nullptr}, // no time: nothing starts at 00:00
        {countDown("1", "99999999999999999999999"), true, "99:59"},
        {countDown("-1", "-5"), true, "99:59"},
    };
    for (const auto &c : cases) {
        room->OnRoomBroadcastCmd(c.cmd);
        EXPECT_EQ(room->isCounting(), c.counting);
        if (c.shown) {
            ASSERT_TRUE(room->reCountDownWindow());
            EXPECT_EQ(room->reCountDownWindow()->shownText(), c.shown);
        }
    }

    // A buzzer command without an owner or an operation closes the panel, like "close".
    room->OnRoomBroadcastCmd({{"type", "Responder"}});
    EXPECT_TRUE(child->stuResponderView()->isHidden());
    // An answer without a student id names nobody and is not taken.
    room->OnRoomBroadcastCmd(responder(1, "responder"));
    EXPECT_TRUE(child->responderView()->listArray().isEmpty());
}
