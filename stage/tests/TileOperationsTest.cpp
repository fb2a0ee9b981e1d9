/*
 * Runs TileOperations for a teacher client and a student client of one class and checks two
 * results: the calls recorded on the shared host, and what each client hears once pump() has run.
 * A test first seats users, teacher seats in the first list and interactive seats in the second,
 * then names the tiles or users the host has, and only then acts. Changes that travel through the
 * class are checked after pump(), while the host's calls can often be checked straight after the
 * operation.
 */
#include "stage/TileOperations.h"
#include "stage/tests/StageClass.h"

#include <utility>

namespace {

// The id is copied only when there is a user, so a failed lookup can be passed in without a null
// dereference.
std::shared_ptr<RoomUserInfo> listed(const UserInfo *user)
{
    std::shared_ptr<RoomUserInfo> entry = RoomUserInfo::userInfoWithData(user);
    if (user)
        entry->setUserId(user->m_userId);
    return entry;
}

class TileOperationsTest : public StageClassTest
{
protected:
    TileOperations teacherOps{nullptr, &teacherState};
    TileOperations studentOps{nullptr, &studentState};
    std::vector<std::pair<int64_t, int64_t>> confirmations;

    void SetUp() override
    {
        // The base set-up comes first because the lines below read the facades. The host and the
        // confirmation are set after the assignments, so that they land on the objects the tests
        // use.
        StageClassTest::SetUp();
        teacherOps = TileOperations(teacher.facade.get(), &teacherState);
        studentOps = TileOperations(student.facade.get(), &studentState);
        teacherOps.setHost(&host);
        studentOps.setHost(&host);
        teacherOps.setConfirmation([this](int64_t type, int64_t id) {
            confirmations.push_back({type, id});
        });
    }
};

} // namespace

TEST_F(TileOperationsTest, TakingAStudentOffWritesTheListWithoutItForEveryClient)
{
    // User 7 is listed twice and one removal takes out both entries: "9,7,7" becomes "9", heard as
    // a single write.
    seat("1", "9,7,7");
    host.askTiles = {7};

    EXPECT_FALSE(teacherOps.setUserOffAskView(8)) << "no tile: nothing is written";
    EXPECT_TRUE(teacherOps.setUserOffAskView(7));
    EXPECT_EQ(host.calls, std::vector<std::string>{"getoffAsker 7"});
    pump();
    EXPECT_EQ(student.heardSeats("attende_video_seat"), std::vector<std::string>{"9"});
    EXPECT_EQ(teacher.heardSeats("attende_video_seat"), std::vector<std::string>{"9"});
}

TEST_F(TileOperationsTest, TakingATeacherOffRewritesTheTeacherSeatsEvenWithoutATile)
{
    seat("1,12", "");
    // This comes after seat(), so that the list this client keeps differs from the one the room
    // was given.
    teacherState.setSeats("1,,12", ""); // junk as this client last kept it
    teacherOps.setUserOffRostrum(12);
    EXPECT_TRUE(host.calls.empty());
    pump();
    EXPECT_EQ(student.heardSeats("teacher_video_seat"), std::vector<std::string>{"1,12"});
}

// The service takes a student's seat-list write only as adding or removing its own id on the
// interactive seats. A refused write leaves every stage as it was, this client's included.
TEST_F(TileOperationsTest, AStudentsRefusedSeatWriteChangesNothingOnAnyClient)
{
    seat("1,7", "");
    host.rostrumTiles = {7};
    studentOps.setUserOffRostrum(StudentId);
    EXPECT_TRUE(host.calls.empty()) << "the own tile stays, microphone and camera untouched";
    pump();
    EXPECT_TRUE(teacher.heardSeats("teacher_video_seat").empty());
    EXPECT_TRUE(student.heardSeats("teacher_video_seat").empty());

    // Leaving an interactive seat is the student's own to do.
    seat("1", "7");
    host.askTiles = {7};
    // The student was alone on the interactive seats, so the others hear one write of an empty
    // list, which differs from hearing no write.
    EXPECT_TRUE(studentOps.setUserOffAskView(StudentId));
    EXPECT_EQ(host.calls, (std::vector<std::string>{"getoffAsker 7", "stopStageTimer"}));
    pump();
    EXPECT_EQ(teacher.heardSeats("attende_video_seat"), std::vector<std::string>{""});
}

TEST_F(TileOperationsTest, ThePresenterRightIsTakenAtOnceOnlyWhenNobodyHoldsIt)
{
    teacherOps.setUserPresentor(StudentId);
    // Type 5 is asked when the right would go to a student, type 6 further down when the teacher
    // would take it from its holder.
    EXPECT_EQ(confirmations, (std::vector<std::pair<int64_t, int64_t>>{{5, StudentId}}));
    EXPECT_EQ(teacher.facade->RoomGetPresentor(), 0) << "granting waits for the confirmation";

    teacherOps.setUserPresentor(TeacherId);
    pump();
    EXPECT_EQ(teacher.facade->RoomGetPresentor(), TeacherId);
    EXPECT_EQ(host.calls, std::vector<std::string>{"resetPresentorEnd"});
    teacherOps.setUserPresentor(TeacherId);
    EXPECT_EQ(confirmations.size(), 1u) << "the presenter taking it again: nothing";

    // Going through the facade makes the student presenter without a confirmation, which sets up
    // the case of a right already held.
    ASSERT_TRUE(teacher.facade->RoomSetPresentor(StudentId));
    pump();
    teacherOps.setUserPresentor(TeacherId);
    EXPECT_EQ(confirmations.back(), std::make_pair(int64_t(6), TeacherId));

    // Taking the presenter off a seat withdraws the right.
    seat("1", "7");
    host.calls.clear();
    host.askTiles = {7};
    EXPECT_TRUE(teacherOps.setUserOffAskView(StudentId));
    pump();
    EXPECT_EQ(teacher.facade->RoomGetPresentor(), 0);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"getoffAsker 7", "resetPresentorEnd"}));
}

TEST_F(TileOperationsTest, MedalsGoToStudentsOnInteractiveSeatsOnly)
{
    join(other, 8, "小红", "student");
    seat("1,8", "7");
    ASSERT_TRUE(teacher.facade->SetPraiseInfo("medal", 10000));
    pump();
    // Earlier events are dropped so that the count below covers only this call's notices.
    student.events.clear();
    // Of the four, only 7 qualifies: 1 is a teacher, 8 is a student on a teacher seat, and 9 has
    // no seat.
    for (int64_t id : {TeacherId, int64_t(8), StudentId, int64_t(9)})
        host.users.append(listed(teacher.facade->getUserFromId(id)));

    teacherOps.senMedalToAllStuden();
    pump();
    const auto notices = student.events.matching("OnSendPraiseNotify medal");
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("1->7 action=1"), std::string::npos) << notices[0];
}

TEST_F(TileOperationsTest, AllOffTheInteractiveSeatsClearsTheWholeList)
{
    // User 42 is seated but not among the host's users: it gets no call of its own, yet leaves
    // with the rest because the list is written empty.
    seat("1", "7,42");
    host.users.append(listed(teacher.facade->getUserFromId(StudentId)));
    host.users.append(listed(teacher.facade->getUserFromId(TeacherId)));
    teacherOps.takeAllStudentOffAskView();
    EXPECT_EQ(host.calls, std::vector<std::string>{"getoffAsker 7"});
    pump();
    EXPECT_EQ(student.heardSeats("attende_video_seat"), std::vector<std::string>{""});
}
