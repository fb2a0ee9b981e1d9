#include "frameworks/libPramoxOSX/include/PramoxOSX.h"
#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"
#include "frameworks/libPramoxOSX/src/SocketLink.h"
#include "frameworks/libPramoxOSX/tests/SocketClassFixture.h"

#include <functional>

// A client cut off its service: it reports the loss, the others see it leave, and once let back
// it joins again with a failover join answer and the class's state as a newcomer gets it.

using ReconnectTest = ClassroomTest;

TEST_F(ReconnectTest, CutClientReportsReconnectingAndRejoinsWithTheClassStateWhenLetBack)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");

    ASSERT_TRUE(pramox::cutOff(bo.client.get()));
    pump();
    EXPECT_EQ(bo.events.take(), std::vector<std::string>{"OnRoomReconnecting"});
    EXPECT_EQ(ann.events.take(), std::vector<std::string>{"OnRoomUserLeave 3001"});
    // Bo's own record stays readable while it reconnects; its calls are refused.
    ASSERT_TRUE(bo->getMyUserInfo());
    EXPECT_EQ(bo->getMyUserInfo()->m_userId, 3001);
    EXPECT_FALSE(bo->RoomHandup("q"));

    // What the class does meanwhile reaches Bo when it is back.
    ASSERT_TRUE(ann->RoomSetDataKey("lesson.topic", "fractions"));
    pump();
    pump();
    EXPECT_TRUE(bo.events.lines().empty());

    ASSERT_TRUE(pramox::letBack(bo.client.get()));
    pump(); // the line is back: Bo asks to join
    pump(); // the answer
    EXPECT_EQ(bo.events.matching("OnRoomJoin"), std::vector<std::string>{"OnRoomJoin 0 3001 1"});
    EXPECT_TRUE(bo.events.has("OnRoomDataKey lesson.topic=fractions"));
    EXPECT_TRUE(bo.events.has("OnRoomUserJoin 2001 Ann role=1 status=3"));
    EXPECT_TRUE(ann.events.has("OnRoomUserJoin 3001 Bo role=0 status=3"));
    EXPECT_TRUE(bo->RoomHandup("q"));

    // A later first join of another user is no failover.
    Participant &cy = arrive(3002, "Cy", "student");
    EXPECT_EQ(cy.events.matching("OnRoomJoin"), std::vector<std::string>{"OnRoomJoin 0 3002 0"});
}

TEST_F(ReconnectTest, LeavingOrACutBeforeTheJoinDoesNotRejoin)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    ASSERT_TRUE(bo->Leave(false));
    pump();
    bo.events.clear();
    ann.events.clear();
    pramox::cutOff(bo.client.get());
    pramox::letBack(bo.client.get());
    pump();
    EXPECT_TRUE(bo.events.lines().empty());
    EXPECT_TRUE(ann.events.lines().empty());

    pramox::RoutineClient fresh(pramox::ClassService::embedded());
    EXPECT_FALSE(pramox::cutOff(&fresh)); // no line before Init
}

TEST_F(ReconnectTest, TheOwnClientHonoursTheCutToo)
{
    IRoutine *own = RoutineInstance(0);
    EventRecorder events;
    events.attach(*own);
    Participant &ann = enter(2001, "Ann", "teacher");
    ASSERT_TRUE(own->Init(pramox::makeLaunchCode(ClassId, 3001, "Bo", "student")));
    ASSERT_TRUE(own->Join());
    VxHeartBeat();
    pump();
    events.clear();
    ann.events.clear();

    ASSERT_TRUE(pramox::cutOff(own));
    VxHeartBeat();
    pump();
    EXPECT_EQ(events.take(), std::vector<std::string>{"OnRoomReconnecting"});
    EXPECT_EQ(ann.events.take(), std::vector<std::string>{"OnRoomUserLeave 3001"});
    ASSERT_TRUE(pramox::letBack(own));
    VxHeartBeat();
    VxHeartBeat();
    EXPECT_EQ(events.matching("OnRoomJoin"), std::vector<std::string>{"OnRoomJoin 0 3001 1"});
}

using SocketReconnectTest = SocketClassTest;

TEST_F(SocketReconnectTest, CutSocketClientRejoinsByItselfWhenLetBack)
{
    Participant &ann = enter(1, "Ann", UserRole::Teacher);
    Participant &bo = enter(101, "Bo", 0);

    ASSERT_TRUE(pramox::cutOff(bo.client.get()));
    EXPECT_TRUE(waitFor(bo, "OnRoomReconnecting"));
    EXPECT_TRUE(waitFor(ann, "OnRoomUserLeave 101"));
    ASSERT_TRUE(ann->RoomSetDataKey("lesson.topic", "fractions"));
    // Held off, the line does not come back by itself. Nothing marks the end of retries that do
    // not happen: the check watches a few retry intervals, then delivers what Bo's line queued.
    TestWait::quietFor(int((pramox::SocketLink::RetryInterval * 3).count()));
    while (bo.client->HeartBeat() > 0)
        continue;
    EXPECT_TRUE(bo.events.matching("OnRoomJoin").empty());

    ASSERT_TRUE(pramox::letBack(bo.client.get()));
    ASSERT_TRUE(waitFor(bo, "OnRoomJoin"));
    EXPECT_EQ(bo.events.matching("OnRoomJoin"), std::vector<std::string>{"OnRoomJoin 0 101 1"});
    EXPECT_TRUE(waitFor(bo, "OnRoomDataKey lesson.topic=fractions"));
    EXPECT_TRUE(waitFor(ann, "OnRoomUserJoin 101 Bo"));
}

TEST_F(SocketReconnectTest, ServiceThatGoesAwayAndComesBackOnTheSamePortIsRejoined)
{
    Participant &bo = enter(101, "Bo", 0);
    const std::string address = server->address();
    server.reset(); // the service's socket closes: the client's line drops
    EXPECT_TRUE(waitFor(bo, "OnRoomReconnecting"));

    server = pramox::SocketService::start(*service, *pramox::loopbackAddress(address));
    ASSERT_TRUE(server);
    ASSERT_TRUE(waitFor(bo, "OnRoomJoin"));
    EXPECT_EQ(bo.events.matching("OnRoomJoin"), std::vector<std::string>{"OnRoomJoin 0 101 1"});
}

// A student's client killed and started again: it comes back on the seat it kept, and with the
// seat the annotation right it had there, for everybody; stood up meanwhile, it gets neither.
TEST_F(ReconnectTest, AStudentStartedAgainOnItsKeptSeatHasItsAnnotationRightBack)
{
    const struct
    {
        const char *name;
        bool keepsSeat;
        uint32_t right;
    } cases[] = {
        {"keeps its seat", true, UserStatus::AnnotationRight},
        {"stood up while away", false, 0},
    };
    int64_t classId = ClassId;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ++classId;
        people.clear();
        Participant &ann = enter(2001, "Ann", "teacher", classId);
        enter(3001, "Bo", "student", classId);
        ASSERT_TRUE(ann->RoomSetDataKey("attende_video_seat", "3001"));
        ASSERT_TRUE(ann->RoomSetAnnoPri(3001));
        pump();
        people.back()->client.reset(); // the student's process ends
        pump();
        if (!c.keepsSeat)
            ASSERT_TRUE(ann->RoomSetDataKey("attende_video_seat", ""));
        ann.events.clear();

        Participant &bo = arrive(3001, "Bo", "student", classId);
        pump();
        ASSERT_TRUE(bo->getMyUserInfo());
        EXPECT_EQ(bo->getMyUserInfo()->m_status & UserStatus::AnnotationRight, c.right);
        ASSERT_TRUE(ann->getUserFromId(3001));
        EXPECT_EQ(ann->getUserFromId(3001)->m_status & UserStatus::AnnotationRight, c.right);
    }
}

// The collaborative mode belongs to the presenter who started it: once that user no longer
// presents, the service ends the mode for everybody; somebody else leaving changes nothing.
TEST_F(ReconnectTest, TheCollaborativeModeEndsWhenItsPresenterNoLongerPresents)
{
    const struct
    {
        const char *name;
        std::function<void(Participant &teacher, Participant &student)> act;
        bool ends;
    } cases[] = {
        {"the presenter leaves", [](Participant &t, Participant &) { t->Leave(false); }, true},
        {"the presenter's client ends",
         [](Participant &t, Participant &) { t.client.reset(); },
         true},
        {"the presenter's line is lost",
         [](Participant &t, Participant &) { pramox::cutOff(t.client.get()); },
         true},
        {"the presenter right moves",
         [](Participant &t, Participant &s) { t->RoomSetPresentor(s.id); },
         true},
        {"a student leaves", [](Participant &, Participant &s) { s->Leave(false); }, false},
    };
    int64_t classId = ClassId;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ++classId;
        people.clear();
        Participant &ann = enter(2001, "Ann", "teacher", classId);
        Participant &bo = enter(3001, "Bo", "student", classId);
        Participant &cy = enter(3002, "Cy", "student", classId);
        ASSERT_TRUE(ann->RoomSetPresentor(2001));
        ASSERT_TRUE(ann->RoomSetData("co.browse.mode", 1));
        pump();
        cy.events.clear();
        c.act(ann, bo);
        pump();
        EXPECT_EQ(cy.events.has("OnRoomData co.browse.mode=0"), c.ends);
        // A newcomer gets the mode as it now stands.
        Participant &di = arrive(3003, "Di", "student", classId);
        pump();
        EXPECT_EQ(di.events.has("OnRoomData co.browse.mode=1"), !c.ends);
    }
}

// Back after a lost line: to a service that still has the class, the room keeps what it shows;
// to a service started again, which has the class afresh, the room is told that the old class's
// items are gone (after the join, before the service's welcome), so that it shows no lesson, seat
// or recording the service no longer has.
TEST_F(ReconnectTest, BackToAServiceStartedAgainTheRoomUnsetsWhatTheOldClassHad)
{
    const std::vector<std::string> unset
        = {"OnRoomData lesson.state=0", "OnRoomDataKey attende_video_seat=", "OnRoomRecord 0"};
    for (const bool restarted : {false, true}) {
        SCOPED_TRACE(restarted ? "service started again" : "same service");
        people.clear();
        pramox::resetService();
        pramox::setServiceClock([this] { return now.load(); });
        Participant &ann = enter(2001, "Ann", "teacher");
        Participant &bo = enter(3001, "Bo", "student");
        ASSERT_TRUE(ann->RoomSetData("lesson.state", 2));
        ASSERT_TRUE(ann->RoomSetDataKey("attende_video_seat", "3001"));
        STATE recording = 1;
        ASSERT_TRUE(ann->RoomRecord(recording));
        pump();
        for (Participant *p : {&ann, &bo})
            ASSERT_TRUE(pramox::cutOff(p->client.get()));
        pump();
        if (restarted) {
            pramox::resetService();
            pramox::setServiceClock([this] { return now.load(); });
        }
        for (Participant *p : {&ann, &bo}) {
            p->events.clear();
            ASSERT_TRUE(pramox::letBack(p->client.get()));
        }
        pump();
        pump();
        for (Participant *p : {&ann, &bo}) {
            const std::vector<std::string> heard = p->events.lines();
            const auto join = std::find_if(heard.begin(), heard.end(), [](const std::string &l) {
                return l.rfind("OnRoomJoin 0 ", 0) == 0;
            });
            ASSERT_NE(join, heard.end()) << p->id;
            for (const std::string &line : unset) {
                const auto at = std::find(heard.begin(), heard.end(), line);
                EXPECT_EQ(at != heard.end(), restarted) << p->id << " " << line;
                if (at != heard.end())
                    EXPECT_GT(at, join) << line;
            }
        }
    }
}
