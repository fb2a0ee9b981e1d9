/*
 * Runs clients against the embedded class service to pin down the event lines and reason codes
 * that joining, leaving, ejecting and resetting produce. A client goes through Init, then Join,
 * and both answers wait until its HeartBeat hands them to the attached recorder. The tests
 * therefore beat or pump before they read events, and take() empties the list so that the next
 * check sees only newer lines.
 */
#include "frameworks/libPramoxOSX/include/PramoxOSX.h"
#include "frameworks/libPramoxOSX/tests/ClassroomFixture.h"

using pramox::makeLaunchCode;

using JoinTest = ClassroomTest;

TEST_F(JoinTest, InitAnswersOnlyInTheHeartBeatAndOnlyWellFormedCodesSucceed)
{
    Participant p;
    p.client = std::make_unique<pramox::RoutineClient>(pramox::ClassService::embedded());
    p.events.attach(*p.client);
    // The code lacks name and role, so Init returns false at once, yet the answer "OnInit 0" still
    // waits for the heartbeat.
    EXPECT_FALSE(p->Init("vantixorva?class=1&user=2"));
    EXPECT_TRUE(p.events.lines().empty());
    p.client->HeartBeat();
    EXPECT_EQ(p.events.take(), std::vector<std::string>{"OnInit 0"});
    // Join without a successful Init also answers twice: false now, and at the next heartbeat an
    // OnRoomJoin with code 1 and user 0.
    EXPECT_FALSE(p->Join());
    p.client->HeartBeat();
    EXPECT_EQ(p.events.take(), std::vector<std::string>{"OnRoomJoin 1 0 0"});

    // A failed Init does not spoil the client: the same one accepts a good code afterwards.
    EXPECT_TRUE(p->Init(makeLaunchCode(ClassId, 2001, "Ann", "teacher")));
    p.client->HeartBeat();
    EXPECT_EQ(p.events.take(),
              (std::vector<std::string>{"OnSettingQuery app.version", "OnInit 1"}));
}

TEST_F(JoinTest, JoinerGetsItsRecordThenSettingsThenEverybodyAndTheOthersGetTheJoiner)
{
    // These are set before Bo joins because the join answer carries them. They are expected in the
    // order set here, ahead of the settings about Bo himself.
    pramox::setSiteSetting("record.remind.interval", 5);
    pramox::setSiteSetting("pic.server.address", "http://pictures.local");
    Participant &ann = enter(2001, "Ann", "teacher");

    // Bo is put together by hand because his Init and Join events are checked separately, while
    // enter() returns a participant whose join events have already been taken.
    auto bo = std::make_unique<Participant>();
    bo->client = std::make_unique<pramox::RoutineClient>(pramox::ClassService::embedded());
    bo->events.attach(*bo->client);
    ASSERT_TRUE(bo->client->Init(makeLaunchCode(ClassId, 3001, "Bo", "student")));
    bo->client->HeartBeat();
    EXPECT_EQ(bo->events.take(),
              (std::vector<std::string>{"OnSettingQuery app.version", "OnInit 1"}));
    ASSERT_TRUE(bo->client->Join());
    bo->client->HeartBeat();
    const auto lines = bo->events.take();
    // The whole list is compared, so the order counts: the join result first, then settings, then
    // one record for each user including the joiner, and the entrance bits last.
    const std::vector<std::string> expected = {
        "OnRoomJoin 0 3001 0",
        "OnSettingSet record.remind.interval=5",
        "OnSettingSet pic.server.address=http://pictures.local",
        "OnSettingSet training.class.id=1001",
        "OnSettingSet training.user.my.id=3001",
        "OnSettingSet training.user.my.name=Bo",
        "OnRoomUserJoin 2001 Ann role=1 status=3",
        "OnRoomUserJoin 3001 Bo role=0 status=3",
        "OnRoomNewEntranceBitData 0",
    };
    EXPECT_EQ(lines, expected);
    // Ann's own heartbeat is needed, since Bo's delivers nothing to her. She gets just the
    // joiner's record, with no settings.
    ann.client->HeartBeat();
    EXPECT_EQ(ann.events.take(),
              std::vector<std::string>{"OnRoomUserJoin 3001 Bo role=0 status=3"});

    const UserInfo *me = bo->client->getMyUserInfo();
    ASSERT_TRUE(me);
    EXPECT_EQ(me->m_userId, 3001);
    EXPECT_EQ(me->m_clientType, ClientType::Mac);
    EXPECT_EQ(me->m_appVersion, "1.0.0");
    EXPECT_EQ(ann.client->getUserFromId(3001)->m_name, "Bo");
}

TEST_F(JoinTest, FirstTeacherSideUserFindsBitZeroClearAndLaterOnesFindItSet)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    // Bit 0 is set in an empty mask, so the event carries 1, where a class without any bit set
    // reports 0.
    ann.client->RoomNewEntranceBitSet(0);
    ann.client->HeartBeat();
    EXPECT_EQ(ann.events.take(), std::vector<std::string>{"OnRoomNewEntranceBitData 1"});
    EXPECT_TRUE(ann->RoomNewEntranceBitGet(0));

    auto cy = std::make_unique<Participant>();
    cy->client = std::make_unique<pramox::RoutineClient>(pramox::ClassService::embedded());
    cy->events.attach(*cy->client);
    // Cy was not there when the bit was set, so the 1 must come with the join itself.
    cy->client->Init(makeLaunchCode(ClassId, 2002, "Cy", "assistant"));
    cy->client->Join();
    cy->client->HeartBeat();
    EXPECT_EQ(cy->events.matching("OnRoomNewEntranceBitData"),
              std::vector<std::string>{"OnRoomNewEntranceBitData 1"});
}

TEST_F(JoinTest, RefusedJoinsAnswerWithTheirCodes)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    // Bo has to be inside to be ejected. The true bars him from coming back, which the first case
    // below relies on.
    ASSERT_TRUE(ann->RoomEjectUser(3001, true));
    ASSERT_TRUE(ann->RoomLock(true));
    pump();
    EXPECT_TRUE(bo.events.has("OnRoomLeave 1"));

    // User 3001 is both barred and a student facing a locked class. The expected answer is 7 and
    // not 2, so the bar is decided before the lock.
    const struct
    {
        int64_t user;
        const char *role;
        const char *answer;
    } cases[] = {
        {3001, "student", "OnRoomJoin 7 0 0"},      // barred by the ejection
        {3002, "student", "OnRoomJoin 2 0 0"},      // the class is locked
        {2002, "assistant", "OnRoomJoin 0 2002 0"}, // the teacher side may still enter
    };
    for (const auto &c : cases) {
        // Each case gets a fresh client, so that exactly one OnRoomJoin line can be expected.
        Participant p;
        p.client = std::make_unique<pramox::RoutineClient>(pramox::ClassService::embedded());
        p.events.attach(*p.client);
        p->Init(makeLaunchCode(ClassId, c.user, "X", c.role));
        p->Join();
        p.client->HeartBeat();
        EXPECT_EQ(p.events.matching("OnRoomJoin"), std::vector<std::string>{c.answer}) << c.user;
    }
}

TEST_F(JoinTest, SameUserEnteringAgainSendsTheEarlierClientAway)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &first = enter(3001, "Bo", "student");
    pramox::RoutineClient second(pramox::ClassService::embedded());
    ASSERT_TRUE(second.Init(makeLaunchCode(ClassId, 3001, "Bo", "student")));
    ASSERT_TRUE(second.Join());
    pump();
    // This client was not made through the fixture's enter(), so it is given its own heartbeat.
    second.HeartBeat();
    EXPECT_EQ(first.events.take(), std::vector<std::string>{"OnRoomLeave 5"});
    // Once sent away, the earlier client has no record of itself and its calls are refused,
    // although the same user is still in the class through the other client.
    EXPECT_EQ(first->getMyUserInfo(), nullptr);
    EXPECT_FALSE(first->RoomHandup(""));
    // The others see the user leave before the same id joins again, so they never hold two records
    // for 3001.
    EXPECT_EQ(ann.events.take(),
              (std::vector<std::string>{"OnRoomUserLeave 3001",
                                        "OnRoomUserJoin 3001 Bo role=0 status=3"}));
    EXPECT_EQ(second.getMyUserInfo()->m_userId, 3001);
}

TEST_F(JoinTest, LeavingTellsTheOthersAndTheRecordGoesAfterTheLeaveEvent)
{
    struct Checker : EventRecorder
    {
        IRoutine *client = nullptr;
        bool recordSeenDuringLeave = false;
        void OnRoomUserLeave(int64_t userId) override
        {
            // The lookup happens inside the callback, because only there can it be seen that the
            // record outlives the event. After the pump it must be gone.
            recordSeenDuringLeave = client->getUserFromId(userId) != nullptr;
            EventRecorder::OnRoomUserLeave(userId);
        }
    };
    Participant &ann = enter(2001, "Ann", "teacher");
    Checker checker;
    // Set before attaching, since OnRoomUserLeave dereferences it.
    checker.client = ann.client.get();
    checker.attach(*ann.client);
    Participant &bo = enter(3001, "Bo", "student");
    ASSERT_TRUE(bo->Leave(false));
    pump();
    EXPECT_TRUE(checker.has("OnRoomUserLeave 3001"));
    EXPECT_TRUE(checker.recordSeenDuringLeave);
    EXPECT_EQ(ann->getUserFromId(3001), nullptr);
    EXPECT_EQ(bo.events.take(), std::vector<std::string>{"OnRoomLeave 0"});
    // Bo is already out, so leaving a second time is refused.
    EXPECT_FALSE(bo->Leave(false));
}

TEST_F(JoinTest, TeacherEndingTheClassSendsEveryoneAwayButAStudentCannot)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    Participant &cy = enter(3002, "Cy", "student");
    ASSERT_TRUE(bo->Leave(true)); // a student only leaves
    pump();
    EXPECT_TRUE(ann.events.has("OnRoomUserLeave 3001"));
    // Cy would get reason 3 if the class had ended. Bo's request returns true but counts as an
    // ordinary leave.
    EXPECT_FALSE(cy.events.has("OnRoomLeave 3"));
    ASSERT_TRUE(ann->Leave(true));
    pump();
    // The teacher who ends the class gets reason 0, as for any leave of one's own; the others get
    // 3.
    EXPECT_TRUE(ann.events.has("OnRoomLeave 0"));
    EXPECT_TRUE(cy.events.has("OnRoomLeave 3"));
    EXPECT_EQ(cy->getMyUserInfo(), nullptr);
    EXPECT_FALSE(cy->RoomHandup(""));
}

TEST_F(JoinTest, ClassesAreSeparate)
{
    Participant &ann = enter(2001, "Ann", "teacher", 1001);
    Participant &dan = enter(2009, "Dan", "teacher", 1002);
    ASSERT_TRUE(ann->RoomSetData("quorvel_status", 1));
    pump();
    EXPECT_TRUE(ann.events.has("OnRoomData quorvel_status=1"));
    // The same pump that brought Ann her event ran for Dan too, so an empty list means that
    // nothing crossed from class 1001 to 1002.
    EXPECT_TRUE(dan.events.lines().empty());
    EXPECT_EQ(dan->getUserFromId(2001), nullptr);
}

TEST_F(JoinTest, OwnClientIsPumpedByVxHeartBeatAndResetKeepsItsSinks)
{
    IRoutine *own = RoutineInstance(0);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(RoutineInstance(1), nullptr);
    EventRecorder events;
    events.attach(*own);
    ASSERT_TRUE(own->Init(makeLaunchCode(ClassId, 2001, "Ann", "teacher")));
    EXPECT_EQ(VxHeartBeat(), 1);
    ASSERT_TRUE(own->Join());
    EXPECT_GT(VxHeartBeat(), 0);
    EXPECT_TRUE(events.has("OnRoomJoin 0 2001 0"));
    EXPECT_EQ(own->getMyUserInfo()->m_name, "Ann");

    pramox::resetService();
    // Set again after the reset so that the service goes on reading the test's own time.
    pramox::setServiceClock([this] { return now.load(); });
    // The reset puts the client out of its class: no record and refused calls until it goes
    // through Init and Join again.
    EXPECT_EQ(own->getMyUserInfo(), nullptr);
    EXPECT_FALSE(own->RoomSetData("x", 1));
    // Without this the join line from before the reset would satisfy the last check. The recorder
    // is not attached again, so a new line shows that it stayed attached.
    events.clear();
    ASSERT_TRUE(own->Init(makeLaunchCode(ClassId, 2001, "Ann", "teacher")));
    ASSERT_TRUE(own->Join());
    VxHeartBeat();
    EXPECT_TRUE(events.has("OnRoomJoin 0 2001 0"));
    pramox::resetService();
}

TEST_F(JoinTest, PeersCutOffByAResetAnswerFalse)
{
    auto peer = pramox::openPeer();
    ASSERT_TRUE(peer->Init(makeLaunchCode(ClassId, 3001, "Bo", "student")));
    ASSERT_TRUE(peer->Join());
    peer->HeartBeat();
    EXPECT_EQ(peer->myUserId(), 3001);
    pramox::resetService();
    EXPECT_FALSE(peer->RoomHandup(""));
    EXPECT_FALSE(peer->Join());
    EventRecorder events;
    // Attaching after the refused Join is early enough, because its answer is delivered only by
    // the heartbeat below.
    events.attach(*peer);
    peer->HeartBeat();
    EXPECT_EQ(events.matching("OnRoomJoin"), std::vector<std::string>{"OnRoomJoin 1 0 0"});
}
