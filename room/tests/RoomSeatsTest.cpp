/*
 * Exercises how the room gives out its nine stage seats, which are kept as two comma-separated id
 * lists, one for the teaching side and one for students. A request updates the pending student
 * list (oneKeyAskIdStr) at once, while the seated lists (askerIdStr, rostrumIdStr) follow when the
 * room data comes back. Tests that enter the class therefore wait for the seated lists. Those that
 * only set a local user feed the lists in by hand and check the outcome directly. Requests that do
 * not fit must leave the pending list alone and lead to a dialog or to nothing, depending on who
 * asks and how.
 */
#include "participants/AllSeatsRemindWindowController.h"
#include "room/tests/RoomTestWorld.h"
#include "stage/ChangeAskerUserWindow.h"

#include <QVariantMap>

namespace {

class RoomSeatsTest : public RoomTest
{
protected:
    // Role 0, the default, counts as a student, so user(7) asks for a student seat.
    static UserInfo user(int64_t id, int32_t role = 0)
    {
        UserInfo record;
        record.m_userId = id;
        record.m_name = "user" + std::to_string(id);
        record.m_role = role;
        return record;
    }

    // Lets the two lists arrive as the library would echo them.
    void echo(const std::string &teachers, const std::string &students)
    {
        // Both keys are delivered synchronously, so a test can check the room right after this
        // call.
        room->OnRoomDataKey("teacher_video_seat", teachers);
        room->OnRoomDataKey("attende_video_seat", students);
    }

    static QVariantMap row(int64_t id) { return {{"userId", QVariant::fromValue<qint64>(id)}}; }
};

} // namespace

// The first id must stand without a separator: an empty list plus 7 gives "7", not ",7".
TEST_F(RoomSeatsTest, WithBothListsEmptyTheFirstRequestsWriteTheIdAlone)
{
    enter(1, "王老师", "teacher");
    RoomPeer &student = openPeer(7, "小明", "student");
    echo("", "");

    room->userGoRostrumOrAskView(room->myUser());
    ASSERT_TRUE(waitFor([this] { return room->rostrumIdStr() == "1"; }));

    const UserInfo seven = user(7);
    room->userGoRostrumOrAskView(&seven);
    EXPECT_EQ(room->oneKeyAskIdStr(), "7");
    ASSERT_TRUE(waitFor([this] { return room->askerIdStr() == "7"; }));
    EXPECT_TRUE(student.events.has("OnRoomDataKey attende_video_seat=7"));
    EXPECT_TRUE(room->userWhoOnAsker(&seven));
}

// Ids are compared as whole entries: 12 is not seated by "112,5", although its digits occur there.
// A null user is on no seat.
TEST_F(RoomSeatsTest, MembershipIsByExactEntry)
{
    echo("3", "112,5");
    const UserInfo twelve = user(12);
    const UserInfo five = user(5);
    const UserInfo three = user(3, UserRole::Teacher);
    EXPECT_FALSE(room->userWhoOnAsker(&twelve));
    EXPECT_TRUE(room->userWhoOnAsker(&five));
    EXPECT_TRUE(room->userWhoOnRostrum(&three));
    EXPECT_FALSE(room->userWhoOnRostrum(&five));
    EXPECT_FALSE(room->userWhoOnAsker(nullptr));
}

// The second request has to extend the pending list, since the seated list is still empty then;
// building on the latter would write "22" and lose 21.
TEST_F(RoomSeatsTest, RequestsMadeBeforeTheEchoBuildOnEachOther)
{
    enter(1, "王老师", "teacher");
    echo("", "");
    const UserInfo a = user(21);
    const UserInfo b = user(22);
    room->userGoRostrumOrAskView(&a);
    room->userGoRostrumOrAskView(&b);
    // Asked twice before the echo, a student is still written once.
    room->userGoRostrumOrAskView(&a);
    EXPECT_EQ(room->oneKeyAskIdStr(), "21,22");
    ASSERT_TRUE(waitFor([this] { return room->askerIdStr() == "21,22"; }));
}

// One of the nine seats stays reserved for the teaching side, so eight students are the limit even
// with no teacher seated. The ninth student is offered as a replacement for one of those eight.
TEST_F(RoomSeatsTest, WithoutATeacherSeatedEightStudentsFillTheStage)
{
    UserInfo teacher = user(1, UserRole::Teacher);
    room->setMyUser(&teacher);
    echo("", "11,12,13,14,15,16,17,18");
    const UserInfo ninth = user(19);

    room->userGoRostrumOrAskView(&ninth);

    EXPECT_EQ(room->oneKeyAskIdStr(), "11,12,13,14,15,16,17,18");
    ASSERT_TRUE(room->changeUserWindow());
    EXPECT_TRUE(room->changeUserWindow()->isVisible());
    ASSERT_TRUE(room->changeUserWindow()->changeUser());
    EXPECT_EQ(room->changeUserWindow()->changeUser()->m_userId, 19);
    EXPECT_EQ(room->changeUserWindow()->userListArray().size(), 8);
    // A teacher still finds the ninth seat.
    const UserInfo second = user(2, UserRole::Assistant);
    room->changeUserWindow()->hide();
    room->userGoRostrumOrAskView(&second);
    EXPECT_FALSE(room->changeUserWindow()->isVisible());
    // The user is a local of this test, so the room is given null before it goes out of scope.
    room->setMyUser(nullptr);
}

// Neither way of asking opens the replacement dialog on a student's client, and the pending list
// stays as echoed.
TEST_F(RoomSeatsTest, OnAStudentsClientAFullStageLeadsToNothing)
{
    UserInfo me = user(30);
    room->setMyUser(&me);
    echo("", "11,12,13,14,15,16,17,18");
    room->userGoRostrumOrAskView(&me);
    room->stuInUserListGoOnAkser(&me);
    EXPECT_FALSE(room->changeUserWindow());
    EXPECT_EQ(room->oneKeyAskIdStr(), "11,12,13,14,15,16,17,18");
    room->setMyUser(nullptr);
}

// With 1 + 8 = 9 seats taken, an assistant is refused too, and the dialog then carries the latest
// user who asked.
TEST_F(RoomSeatsTest, OneTeacherAndEightStudentsFillTheStageForEverybody)
{
    UserInfo teacher = user(1, UserRole::Teacher);
    room->setMyUser(&teacher);
    echo("1", "11,12,13,14,15,16,17,18");
    const UserInfo student = user(19);
    const UserInfo assistant = user(2, UserRole::Assistant);

    room->userGoRostrumOrAskView(&student);
    ASSERT_TRUE(room->changeUserWindow());
    EXPECT_EQ(room->changeUserWindow()->changeUser()->m_userId, 19);
    room->userGoRostrumOrAskView(&assistant);
    EXPECT_EQ(room->changeUserWindow()->changeUser()->m_userId, 2);
    // The student branch of the seat list never offers the dialog.
    room->changeUserWindow()->hide();
    room->stuInUserListGoOnAkser(&student);
    EXPECT_FALSE(room->changeUserWindow()->isVisible());
    room->setMyUser(nullptr);
}

TEST_F(RoomSeatsTest, ABulkRequestThatFitsSeatsEveryoneInOrder)
{
    enter(1, "王老师", "teacher");
    openPeer(31, "甲", "student");
    openPeer(32, "乙", "student");
    openPeer(33, "丙", "student");
    echo("", "");

    // Ids may come as numbers or as strings; 33 is passed as text and is still seated, in the
    // order given.
    room->userListWantGoRostrumOrAskView(
        {row(31), row(32), QVariantMap{{"userId", "33"}}, row(99)});

    // An id the class does not know is skipped.
    EXPECT_EQ(room->oneKeyAskIdStr(), "31,32,33");
    ASSERT_TRUE(waitFor([this] { return room->askerIdStr() == "31,32,33"; }));
}

// A bulk request is all or nothing. Six of nine seats are taken, so 3 are free for 4 students: one
// must leave first, and nobody is added meanwhile.
TEST_F(RoomSeatsTest, ABulkRequestThatDoesNotFitShowsTheFreeSeats)
{
    UserInfo teacher = user(1, UserRole::Teacher);
    room->setMyUser(&teacher);
    echo("1", "11,12,13,14,15");

    room->userListWantGoRostrumOrAskView({row(21), row(22), row(23), row(24)});

    ASSERT_TRUE(room->allSeatsWindow());
    EXPECT_EQ(room->allSeatsWindow()->needSeats(), 4);
    EXPECT_EQ(room->allSeatsWindow()->leftSeats(), 3);
    EXPECT_EQ(room->allSeatsWindow()->remindLabel()->text(),
              "当前互动席还剩3个空位，请先下席1位互动席用户，再点击一键上席");
    EXPECT_EQ(room->oneKeyAskIdStr(), "11,12,13,14,15");

    // A new warning replaces the one still open.
    AllSeatsRemindWindowController *first = room->allSeatsWindow();
    room->userListWantGoRostrumOrAskView({row(21), row(22), row(23), row(24), row(25)});
    EXPECT_NE(room->allSeatsWindow(), first);
    EXPECT_EQ(room->allSeatsWindow()->needSeats(), 5);
    room->setMyUser(nullptr);
}

// Splitting an empty string at commas yields one empty entry, so counting raw entries would find 7
// free seats instead of 9.
TEST_F(RoomSeatsTest, TheReminderCountsOnlyTheUsersActuallySeated)
{
    UserInfo teacher = user(1, UserRole::Teacher);
    room->setMyUser(&teacher);
    // Empty lists hold nobody: all nine seats are free.
    echo("", "");
    room->userListWantGoRostrumOrAskView(
        {row(21), row(22), row(23), row(24), row(25), row(26), row(27), row(28), row(29), row(30)});
    ASSERT_TRUE(room->allSeatsWindow());
    EXPECT_EQ(room->allSeatsWindow()->leftSeats(), 9);
    EXPECT_EQ(room->allSeatsWindow()->needSeats(), 10);
    room->setMyUser(nullptr);
}

// A bulk request for one user leads to the replacement dialog rather than the free-seat reminder,
// even on a student's client, where a direct request shows nothing.
TEST_F(RoomSeatsTest, ASingleUserWhoDoesNotFitGetsTheReplacementDialogWhateverMyRole)
{
    enter(7, "小明", "student");
    openPeer(8, "小红", "student");
    echo("1", "11,12,13,14,15,16,17,18");

    room->userListWantGoRostrumOrAskView({row(8)});

    ASSERT_TRUE(room->changeUserWindow());
    EXPECT_EQ(room->changeUserWindow()->changeUser()->m_userId, 8);
}

TEST_F(RoomSeatsTest, LeavingASeatWritesTheOthers)
{
    enter(1, "王老师", "teacher");
    // The argument names those who stay seated, not those who leave. The empty entry is dropped,
    // giving "7,9", and an empty list clears the seats.
    room->userOffAskView({"", "7", "9"});
    ASSERT_TRUE(waitFor([this] { return room->askerIdStr() == "7,9"; }));
    room->userOffAskView({});
    ASSERT_TRUE(waitFor([this] { return room->askerIdStr() == ""; }));
}

// Ticks are made by calling refreshStageData. The same echo leaves the timer running after one
// tick and ends it after two, so both the count and the echo matter.
TEST_F(RoomSeatsTest, TheTeacherSeatEchoStopsTheAutomaticSeatAfterItsSecondTick)
{
    ASSERT_NO_FATAL_FAILURE(enterWithAutomaticSeat(1, "王老师", "teacher"));
    echo("1", "");
    room->refreshStageData();
    ASSERT_TRUE(room->stageTimer()); // already seated: the timer goes on
    room->OnRoomDataKey("teacher_video_seat", "1");
    EXPECT_TRUE(room->stageTimer());
    room->refreshStageData();
    room->OnRoomDataKey("teacher_video_seat", "1");
    EXPECT_FALSE(room->stageTimer());
}
