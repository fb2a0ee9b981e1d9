#include "bridge/RoomManager.h"
#include "participants/HandRaiseViewController.h"
#include "room/tests/RoomTestWorld.h"
#include "stage/StageController.h"

namespace {

class RoomTwoClientTest : public RoomTest
{};

} // namespace

// A teacher in this program and a student on another client of the same class, from start-up to
// seats and hands.
TEST_F(RoomTwoClientTest, ATeacherAndAStudentShareSettingsSeatsAndHands)
{
    RoomPeer &student = openPeer(7, "小明", "student");

    // Start-up: pump, device check, initialisation and join.
    enter(1, "王老师", "teacher");
    EXPECT_EQ(room->myUserId(), 1);
    ASSERT_TRUE(waitFor([this] { return child->tabbarView()->userListArray().size() == 2; }));

    // The first teacher publishes the class settings; the student's client hears all fifteen.
    ASSERT_TRUE(waitFor([&] { return student.heard("OnRoomData class.config.").size() == 13; }));
    EXPECT_TRUE(student.events.has("OnRoomData video.resolution.index=1"));
    EXPECT_TRUE(student.events.has("OnRoomData video.fps.index=1"));
    // The teacher's own client mirrors the echo.
    EXPECT_TRUE(room->autoRecoder());
    EXPECT_EQ(room->endClassTime(), 5u);

    // Seats: the teacher seats itself and the student; both clients get the lists.
    room->OnRoomDataKey("teacher_video_seat", "");
    room->OnRoomDataKey("attende_video_seat", "");
    room->userGoRostrumOrAskView(room->myUser());
    room->userGoRostrumOrAskView(RoomManager::shareRoomManager()->getUserFromId(7));
    ASSERT_TRUE(waitFor([&] {
        return room->rostrumIdStr() == "1" && room->askerIdStr() == "7"
               && student.events.has("OnRoomDataKey attende_video_seat=7");
    }));
    EXPECT_TRUE(student.events.has("OnRoomDataKey teacher_video_seat=1"));
    EXPECT_EQ(room->stageController()->askerUserDic().value("attende_video_seat"), "7");

    // The student leaves its seat from its own client.
    student.client->RoomSetDataKey("attende_video_seat", "");
    ASSERT_TRUE(waitFor([this] { return room->askerIdStr() == ""; }));

    // Hands: the student's raised hand shows at the teacher's and goes down again.
    student.client->RoomHandup("");
    ASSERT_TRUE(waitFor([this] { return room->handupNum() == 1; }));
    settle();
    EXPECT_EQ(child->handRaiseLabel()->text(), "1");
    room->pointerEnteredHandArea();
    ASSERT_TRUE(room->handupViewCol());
    EXPECT_TRUE(room->handupViewCol()->isVisibleTo(child));
    EXPECT_EQ(room->handupViewCol()->tableView()->count(), 1);

    // Seating all raised hands from the pane puts the student back on a seat.
    room->handupViewCol()->model()->allGoRostrum();
    ASSERT_TRUE(waitFor([this] { return room->askerIdStr() == "7"; }));

    student.client->RoomHanddown(false);
    ASSERT_TRUE(waitFor([this] { return room->handupNum() == 0; }));
    settle();
    EXPECT_EQ(child->handRaiseLabel()->text(), "0");
}
