#include "frameworks/libPramoxOSX/include/PramoxOSX.h"
#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"
#include "frameworks/libPramoxOSX/src/SocketLink.h"
#include "frameworks/libPramoxOSX/tests/SocketClassFixture.h"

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
