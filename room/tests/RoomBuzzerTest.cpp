#include "bridge/RoomManager.h"
#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"
#include "room/ChildRoomViewController.h"
#include "room/tests/RoomTestWorld.h"
#include "tools/ResponderView.h"
#include "tools/StuResponderView.h"
#include "tools/ToolBoxDataManager.h"

#include <map>
#include <string>

namespace {

using BuzzerCommand = std::map<std::string, std::string>;

BuzzerCommand buzzer(int64_t owner, const std::string &operation, const BuzzerCommand &more = {})
{
    BuzzerCommand cmd = more;
    cmd["type"] = "Responder";
    cmd["ROwnerId"] = std::to_string(owner);
    cmd["ROperation"] = operation;
    return cmd;
}

class RoomBuzzerTest : public RoomTest
{
protected:
    bool classHas(qsizetype users)
    {
        return waitFor(
            [users] { return ToolBoxDataManager::sharedInstance()->userList().size() == users; });
    }
};

} // namespace

// A teacher's turn with two students: a repeated answer and a forged one in the other student's
// name do not end it early; the second student's answer does; the first answer wins, the class
// hears its id and name, and the winner, who has a microphone, is seated.
TEST_F(RoomBuzzerTest, ATurnTakesOneAnswerPerStudentAndSeatsTheWinner)
{
    enter(1, "王老师", "teacher");
    RoomPeer &ming = openPeer(12, "小明", "student");
    RoomPeer &hong = openPeer(13, "小红", "student");
    ASSERT_TRUE(classHas(3));
    room->setResponder(true);
    room->showResponderView();
    ResponderView *panel = child->responderView();
    ASSERT_FALSE(panel->isHidden());
    panel->responderBtn()->click();
    EXPECT_EQ(panel->readyLabel()->text(), "3");
    EXPECT_EQ(panel->waitCountLabel()->text(), "0/2");
    ASSERT_TRUE(
        waitFor([&] { return !hong.heard("OnRoomBroadcastCmd ROperation=publish").empty(); }));
    ASSERT_TRUE(waitFor([&] { return panel->isAnswering(); }));

    const BuzzerCommand mine = buzzer(1, "responder", {{"RId", "12"}});
    ASSERT_TRUE(ming.client->RoomBroadcastCmd(mine, true));
    ASSERT_TRUE(ming.client->RoomBroadcastCmd(mine, true));
    ASSERT_TRUE(waitFor([&] { return panel->listArray().size() == 1; }));
    // The service would refuse it; a command arriving in another student's name is dropped here.
    room->OnRoomBroadcastCmdFrom(12, buzzer(1, "responder", {{"RId", "13"}}));
    settle();
    EXPECT_EQ(panel->listArray(), QStringList{"12"});
    EXPECT_TRUE(panel->isAnswering());
    EXPECT_EQ(panel->waitCountLabel()->text(), "1/2");

    ASSERT_TRUE(hong.client->RoomBroadcastCmd(buzzer(1, "responder", {{"RId", "13"}}), true));
    ASSERT_TRUE(waitFor([&] { return !panel->isAnswering(); }));
    EXPECT_EQ(panel->listArray(), (QStringList{"12", "13"}));
    EXPECT_EQ(panel->nameLbel()->text(), "小明");
    EXPECT_FALSE(panel->reResponderBtn()->isHidden());
    ASSERT_TRUE(waitFor([&] {
        return !hong.heard("OnRoomBroadcastCmd ROperation=success ROwnerId=1 RSuccessId=12 "
                           "RSuccessName=小明 type=Responder")
                    .empty();
    }));
    EXPECT_TRUE(waitFor([this] { return room->askerIdStr().contains("12"); }));
    EXPECT_EQ(room->responderStatus(), "end");

    // The list of the turn's answers, in arrival order.
    ASSERT_FALSE(panel->listBtn()->isHidden());
    panel->listBtn()->click();
    ResponderListWindow *list = panel->responderListWindow();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->tableview()->rowCount(), 2);
    EXPECT_EQ(list->tableview()->item(0, 1)->text(), "小明");
    EXPECT_EQ(list->workbookRows().value(2).first, "小红");
}

// The student presses once; the result names the winner the teacher's client announced, with
// the remark only for the winner; a publish from a student is dropped; after a lost connection
// the panel's timers are stopped and the next turn runs.
TEST_F(RoomBuzzerTest, AStudentAnswersAndSeesTheAnnouncedWinner)
{
    enter(12, "小明", "student");
    RoomPeer &teacher = openPeer(1, "王老师", "teacher");
    RoomPeer &hong = openPeer(13, "小红", "student");
    ASSERT_TRUE(classHas(3));
    StuResponderView *panel = child->stuResponderView();

    room->OnRoomBroadcastCmdFrom(13, buzzer(13, "publish"));
    EXPECT_TRUE(panel->isHidden());

    ASSERT_TRUE(teacher.client->RoomBroadcastCmd(buzzer(1, "publish"), true));
    ASSERT_TRUE(waitFor([&] { return !panel->isHidden(); }));
    EXPECT_TRUE(panel->readyTimer()->isActive());
    ASSERT_TRUE(waitFor([&] { return !panel->countDownBtn()->isHidden(); }));
    // The card stayed inside the panel while it jumped.
    EXPECT_TRUE(QRect(QPoint(), panel->size()).contains(panel->backView()->pos()));
    // Another student's answer reaches this client first.
    ASSERT_TRUE(hong.client->RoomBroadcastCmd(buzzer(1, "responder", {{"RId", "13"}}), true));
    ASSERT_TRUE(waitFor([&] { return panel->nameArray().size() == 1; }));
    panel->countDownBtn()->click();
    EXPECT_TRUE(panel->countDownBtn()->isHidden());
    ASSERT_TRUE(waitFor([&] {
        return !teacher.heard("OnRoomBroadcastCmd RId=12 ROperation=responder ROwnerId=1").empty();
    }));

    ASSERT_TRUE(teacher.client->RoomBroadcastCmd(
        buzzer(1, "success", {{"RSuccessId", "12"}, {"RSuccessName", "小明"}}), true));
    ASSERT_TRUE(waitFor([&] { return !panel->resultLabel()->isHidden(); }));
    EXPECT_EQ(panel->resultLabel()->text(), "小明");
    EXPECT_FALSE(panel->stuRemindLabel()->isHidden());

    ASSERT_TRUE(teacher.client->RoomBroadcastCmd(buzzer(1, "publish"), true));
    ASSERT_TRUE(waitFor([&] { return panel->readyTimer()->isActive(); }));
    ASSERT_TRUE(pramox::cutOff(RoutineInstance(0)));
    ASSERT_TRUE(waitFor([this] { return child->offlineView() != nullptr; }));
    EXPECT_TRUE(panel->isHidden());
    EXPECT_FALSE(panel->readyTimer()->isActive());
    EXPECT_FALSE(panel->answeringTimer()->isActive());
    ASSERT_TRUE(pramox::letBack(RoutineInstance(0)));
    ASSERT_TRUE(waitFor([this] { return !child->offlineView(); }));
    ASSERT_TRUE(teacher.client->RoomBroadcastCmd(buzzer(1, "publish"), true));
    ASSERT_TRUE(waitFor([&] { return !panel->isHidden() && panel->readyTimer()->isActive(); }));
    ASSERT_TRUE(teacher.client->RoomBroadcastCmd(
        buzzer(1, "success", {{"RSuccessId", "13"}, {"RSuccessName", "小红"}}), true));
    ASSERT_TRUE(waitFor([&] { return !panel->resultLabel()->isHidden(); }));
    EXPECT_EQ(panel->resultLabel()->text(), "小红");
    EXPECT_TRUE(panel->stuRemindLabel()->isHidden());
}

// The card jump stays inside the panel: a 400-wide panel with a 150-wide card.
TEST_F(RoomBuzzerTest, TheCardJumpStaysInsideThePanel)
{
    struct
    {
        quint32 random;
        int x;
    } cases[] = {{0, 0}, {250, 250}, {251, 101}, {399, 249}, {800, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(StuResponderView::jumpCoordinate(c.random, 400, 150), c.x) << c.random;
    EXPECT_EQ(StuResponderView::jumpCoordinate(5, 100, 150), 0);
    EXPECT_EQ(StuResponderView::jumpCoordinate(5, 0, 150), 0);
}
