/*
 * Tests what participants see of each other: raised hands, the presenter, rights and devices,
 * names, and leaving or being ejected. Each test lets one client act, calls pump(), and then
 * compares the events and user records of several clients, since all of them must agree. Refusals
 * are checked twice over, by the false return value and by the absence of events.
 */
#include "frameworks/libPramoxOSX/tests/ClassroomFixture.h"

#include <functional>

using PresenceTest = ClassroomTest;

// The status 32771 is 32768 for the raised hand plus 3 for having a microphone and a camera, and
// lowering the hand leaves 3. Repeating either call returns true but produces no second event. The
// one who raises the hand gets the same events as the others.
TEST_F(PresenceTest, HandsGoUpAndDownForEveryoneToSee)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    ASSERT_TRUE(bo->RoomHandup("please"));
    ASSERT_TRUE(bo->RoomHandup("again")); // already up: nothing new
    pump();
    const std::vector<std::string> up
        = {"OnRoomHandup 3001 please", "OnRoomUserUpdate 3001 Bo role=0 status=32771 flag=1"};
    EXPECT_EQ(ann.events.take(), up);
    EXPECT_EQ(bo.events.take(), up);
    EXPECT_TRUE(bo->getMyUserInfo()->m_status & UserStatus::HandRaised);

    ASSERT_TRUE(bo->RoomHanddown(false));
    ASSERT_TRUE(bo->RoomHanddown(false));
    pump();
    EXPECT_EQ(ann.events.take(),
              (std::vector<std::string>{"OnRoomHanddown 3001",
                                        "OnRoomUserUpdate 3001 Bo role=0 status=3 flag=1"}));
    EXPECT_FALSE(ann->getUserFromId(3001)->m_status & UserStatus::HandRaised);
}

// A student's call with true still succeeds but touches only its own hand. Cy's hand is therefore
// the only one left for Ann to lower, and the single event for 3002 proves that Bo's call did not
// lower it.
TEST_F(PresenceTest, TeacherLowersEveryHandAtOnce)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    Participant &cy = enter(3002, "Cy", "student");
    bo->RoomHandup("");
    cy->RoomHandup("");
    EXPECT_TRUE(bo->RoomHanddown(true)); // a student lowers only its own hand
    pump();
    // Drops the events of the hands going up and of Bo's own lowering, which would otherwise be
    // counted below.
    ann.events.clear();
    ASSERT_TRUE(ann->RoomHanddown(true));
    pump();
    EXPECT_EQ(ann.events.matching("OnRoomHanddown"),
              std::vector<std::string>{"OnRoomHanddown 3002"});
}

// When the presenter leaves, the others first hear of the leaving and then of presenter 0, which
// means that nobody presents.
TEST_F(PresenceTest, PresenterMovesAndFallsBackWhenThePresenterLeaves)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    ASSERT_TRUE(ann->RoomSetPresentor(3001));
    pump();
    EXPECT_EQ(bo.events.take(), std::vector<std::string>{"OnRoomPresentorChanged 3001"});
    EXPECT_EQ(ann->RoomGetPresentor(), 3001);
    EXPECT_EQ(bo->RoomGetPresentor(), 3001);
    ASSERT_TRUE(bo->Leave(false));
    pump();
    EXPECT_EQ(ann.events.take(),
              (std::vector<std::string>{"OnRoomPresentorChanged 3001",
                                        "OnRoomUserLeave 3001",
                                        "OnRoomPresentorChanged 0"}));
    EXPECT_EQ(ann->RoomGetPresentor(), 0);
}

TEST_F(PresenceTest, RightsMicrophonesAndCamerasChangeTheRecordForEveryone)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    ASSERT_TRUE(ann->RoomSetAnnoPri(3001));
    ASSERT_TRUE(ann->RoomOpenUserAudio(3001));
    ASSERT_TRUE(bo->RoomOpenUserVideo(3001)); // the own camera
    pump();
    // Entering already gave Bo the first two bits, and the three calls above add one each. Ann's
    // record of him and his own must both match.
    const uint32_t expected = UserStatus::HasMicrophone | UserStatus::HasCamera
                              | UserStatus::AnnotationRight | UserStatus::MicrophoneOpen
                              | UserStatus::CameraOpen;
    EXPECT_EQ(ann->getUserFromId(3001)->m_status, expected);
    EXPECT_EQ(bo->getMyUserInfo()->m_status, expected);
    ASSERT_TRUE(ann->RoomCancelAnnoPri(3001));
    // A student may close its own microphone even though the teacher opened it. The camera was not
    // touched, so its bit stays.
    ASSERT_TRUE(bo->RoomCloseUserAudio(3001));
    pump();
    EXPECT_EQ(bo->getMyUserInfo()->m_status,
              UserStatus::HasMicrophone | UserStatus::HasCamera | UserStatus::CameraOpen);
}

// Runs a table of calls that a student may not make, then shows that they left no trace in events,
// user records or the data the class keeps.
TEST_F(PresenceTest, StudentsAreRefusedTheTeachersOperations)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    Participant &cy = enter(3002, "Cy", "student");
    // A full stage in a class that gives the annotation right with a seat.
    const std::string students = "3101,3102,3103,3104,3105,3106,3107,3108";
    // The eight listed students and the teacher fill nine seats, so adding 3001 would make the
    // tenth. None of the eight needs to be in the class to be listed.
    ASSERT_TRUE(ann->RoomSetData("class.config.anno.with.seat", 1));
    ASSERT_TRUE(ann->RoomSetDataKey("teacher_video_seat", "2001"));
    ASSERT_TRUE(ann->RoomSetDataKey("attende_video_seat", students));
    pump();
    // The set-up itself causes events, which have to go before silence can be checked.
    for (Participant *p : {&ann, &bo, &cy})
        p->events.clear();
    STATE recording = RecordState::Recording;
    const struct
    {
        const char *what;
        // Holds the call without making it, so that the whole table is built first and each
        // failure can be reported under its name.
        std::function<bool()> call;
    } refusals[] = {
        {"eject", [&] { return bo->RoomEjectUser(3002, false); }},
        {"lock", [&] { return bo->RoomLock(true); }},
        {"record", [&] { return bo->RoomRecord(recording); }},
        {"remind", [&] { return bo->SetRecordRemindInfo(false, 0); }},
        {"lesson timer", [&] { return bo->RoomStartLessonTimer(); }},
        {"presenter", [&] { return bo->RoomSetPresentor(3001); }},
        {"annotation", [&] { return bo->RoomSetAnnoPri(3001); }},
        {"other's microphone", [&] { return bo->RoomOpenUserAudio(3002); }},
        {"other's camera", [&] { return bo->RoomCloseUserVideo(2001); }},
        {"invite", [&] { return bo->RoomInvateUserAudio(3002, false); }},
        {"grant host", [&] { return bo->RoomGrantHost(3001); }},
        {"rename other", [&] { return bo->RoomRename(3002, "X", ""); }},
        {"rename self", [&] { return bo->RoomRename(3001, "Bob", ""); }},
        {"rename self as the teacher", [&] { return bo->RoomRename(3001, "Ann", ""); }},
        {"rename the teacher", [&] { return bo->RoomRename(2001, "Bo", ""); }},
        {"class bell", [&] { return bo->RoomClassAlarm(); }},
        {"announcement", [&] { return bo->RoomNotifyBroadcastMsg("hi", false); }},
        {"teacher seat", [&] { return bo->RoomSetDataKey("teacher_video_seat", "2001,3001"); }},
        {"tenth seat",
         [&] { return bo->RoomSetDataKey("attende_video_seat", students + ",3001"); }},
        {"end-of-class count-down",
         [&] { return bo->RoomSetDataKey("class_end_countdown", R"({"duration":60})"); }},
        {"entrance bit",
         [&] {
             // The setter's own result is not looked at here. Reading the bit back gives false if
             // it was not set, which fits the table's rule that false means refused.
             bo->RoomNewEntranceBitSet(0);
             return bo->RoomNewEntranceBitGet(0);
         }},
    };
    for (const auto &r : refusals)
        EXPECT_FALSE(r.call()) << r.what;
    // Without this, events still on their way would be missed and the recorders would look empty
    // whatever had happened.
    pump();
    // Nobody heard of any of it.
    for (Participant *p : {&ann, &bo, &cy})
        EXPECT_TRUE(p->events.lines().empty()) << p->id;
    for (const int64_t id : {3001, 3002})
        EXPECT_EQ(ann->getUserFromId(id)->m_status,
                  UserStatus::HasMicrophone | UserStatus::HasCamera)
            << id;
    // What the class keeps is as it was.
    Participant &di = arrive(3003, "Di", "student");
    // Di came in through arrive(), which leaves the events of joining in the recorder. They show
    // what the class itself stores, rather than what an earlier client remembers.
    EXPECT_TRUE(di.events.has("OnRoomDataKey teacher_video_seat=2001"));
    EXPECT_TRUE(di.events.has("OnRoomDataKey attende_video_seat=" + students));
    EXPECT_TRUE(di.events.matching("OnRoomDataKey class_end_countdown").empty());
}

TEST_F(PresenceTest, UnknownUsersAndBadNamesAreRefused)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    EXPECT_FALSE(ann->RoomSetPresentor(9999));
    EXPECT_FALSE(ann->RoomEjectUser(9999, false));
    EXPECT_FALSE(ann->RoomEjectUser(2001, false)); // not oneself
    EXPECT_FALSE(ann->RoomOpenUserAudio(9999));
    EXPECT_FALSE(ann->RoomSetAnnoPri(9999));
    // The byte 0xFF cannot occur in UTF-8, so this name is not valid text.
    EXPECT_FALSE(ann->RoomRename(3001, std::string("\xFF"), ""));
    EXPECT_FALSE(ann->RoomRename(3001, "", ""));
    EXPECT_FALSE(bo->RoomHandup(std::string(2000, 'x')));
    EXPECT_TRUE(ann->RoomRename(3001, "Bob", ""));
    pump();
    EXPECT_EQ(bo->getUserFromId(3001)->m_name, "Bob");
    // The one accepted rename is the only call that shows. Its update carries flag=4, where a
    // raised or lowered hand gives flag=1.
    EXPECT_EQ(bo.events.take(),
              std::vector<std::string>{"OnRoomUserUpdate 3001 Bob role=0 status=3 flag=4"});
}

// The ejected client gets its own event, OnRoomLeave 1, and the others get the usual leaving
// event. Afterwards its own user record is null, so callers must check getMyUserInfo() before
// using it, and room calls such as raising a hand return false.
TEST_F(PresenceTest, EjectedUserIsToldAndTheOthersSeeItLeave)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    Participant &cy = enter(3002, "Cy", "student");
    ASSERT_TRUE(ann->RoomEjectUser(3001, false));
    pump();
    EXPECT_EQ(bo.events.take(), std::vector<std::string>{"OnRoomLeave 1"});
    EXPECT_EQ(cy.events.take(), std::vector<std::string>{"OnRoomUserLeave 3001"});
    EXPECT_EQ(bo->getMyUserInfo(), nullptr);
    EXPECT_FALSE(bo->RoomHandup(""));
}
