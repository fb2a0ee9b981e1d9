#include "frameworks/libPramoxOSX/include/PramoxOSX.h"
#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"
#include "frameworks/libPramoxOSX/src/SocketLink.h"
#include "frameworks/libPramoxOSX/tests/RawSocket.h"
#include "frameworks/libPramoxOSX/tests/SocketClassFixture.h"

#include <atomic>
#include <functional>
#include <thread>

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

namespace {

// A door in front of the class service: it reads the join of each of the first `sendAway`
// connections and closes them, as a full waiting list sends a connection away, noting the heart
// beat at which each join came; later connections pass through to the service.
class JoinDoor
{
public:
    JoinDoor(const std::string &serviceAddress, int sendAway, const std::atomic<int> &beats)
        : m_service(*pramox::loopbackAddress(serviceAddress))
        , m_sendAway(sendAway)
        , m_beats(beats)
        , m_thread([this] { run(); })
    {}
    ~JoinDoor()
    {
        m_stop = true;
        m_thread.join();
    }
    std::string address() const { return pramox::addressText(m_listening.address()); }
    std::vector<int> sentAwayAtBeats()
    {
        std::lock_guard lock(m_mutex);
        return m_sentAwayAt;
    }

private:
    void run()
    {
        for (int joins = 0; !m_stop;) {
            pramox::Fd client = m_listening.accept(50);
            pramox::Message join;
            // The connection the client opens to check the service sends nothing.
            if (!client.valid() || !rawsocket::readFrame(client.get(), join)
                || join.type() != pramox::msg::Join::Type)
                continue;
            if (joins++ < m_sendAway) {
                std::lock_guard lock(m_mutex);
                m_sentAwayAt.push_back(m_beats.load());
                continue; // closed as it goes
            }
            relay(client.get(), join);
        }
    }
    // Hands the join to the service, then passes bytes both ways until either end closes.
    void relay(int client, const pramox::Message &join)
    {
        const pramox::Fd service = pramox::connectTo(m_service);
        std::string bytes;
        pramox::appendFrame(bytes, join);
        if (!service.valid() || !pramox::sendAll(service.get(), bytes))
            return;
        char buffer[64 * 1024];
        while (!m_stop) {
            pollfd ends[2] = {{client, POLLIN, 0}, {service.get(), POLLIN, 0}};
            if (::poll(ends, 2, 50) <= 0)
                continue;
            for (int i = 0; i < 2; ++i) {
                if (ends[i].revents == 0)
                    continue;
                const ssize_t got = ::recv(ends[i].fd, buffer, sizeof buffer, 0);
                if (got <= 0
                    || !pramox::sendAll(ends[1 - i].fd,
                                        std::string_view(buffer, static_cast<size_t>(got))))
                    return;
            }
        }
    }

    rawsocket::ListeningService m_listening;
    const sockaddr_in m_service;
    const int m_sendAway;
    const std::atomic<int> &m_beats;
    std::mutex m_mutex;
    std::vector<int> m_sentAwayAt;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace

// A first join whose connection the service sends away (its waiting list is full) is not left
// hanging: the room is told the client is connecting, the join is asked again after growing
// pauses, and it either gets in or, after the last try, fails with a join answer the room shows.
TEST_F(SocketReconnectTest, AFirstJoinSentAwayIsAskedAgainAfterGrowingPausesThenJoinsOrFails)
{
    constexpr int Tries = 6; // the first join and five more
    const struct
    {
        const char *what;
        int sendAway;
        const char *answer;
    } cases[] = {
        {"sent away once", 1, "OnRoomJoin 0 101 0"},
        {"sent away every time", Tries, "OnRoomJoin 1 0 0"},
    };
    for (const auto &c : cases) {
        std::atomic<int> beats{0};
        JoinDoor door(server->address(), c.sendAway, beats);
        pramox::LaunchCode identity;
        identity.classId = ClassId;
        identity.userId = 101;
        identity.name = "Bo";
        Participant p;
        p.client = std::make_unique<pramox::RoutineClient>(pramox::ClassService::embedded());
        p.events.attach(*p.client);
        ASSERT_TRUE(p.client->Init(service->issueLaunchCode(identity, door.address()))) << c.what;
        p.client->Join();
        const auto deadline
            = std::chrono::steady_clock::now() + std::chrono::milliseconds(TestWait::deadlineMs());
        while (p.events.matching("OnRoomJoin").empty()
               && std::chrono::steady_clock::now() < deadline) {
            p.client->HeartBeat();
            ++beats;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(p.events.matching("OnRoomJoin"), std::vector<std::string>{c.answer}) << c.what;
        EXPECT_EQ(p.events.matching("OnRoomReconnecting").size(), 1u)
            << c.what << ": the room was not told once that the client connects";
        const std::vector<int> at = door.sentAwayAtBeats();
        ASSERT_EQ(int(at.size()), c.sendAway) << c.what;
        for (std::size_t i = 1; i < at.size(); ++i) {
            // Each pause is at least the one the client waits before that try; they double.
            EXPECT_GE(at[i] - at[i - 1], int(pramox::RoutineClient::JoinRetryBeats[i - 1]))
                << c.what << ": try " << i;
        }
        p.client.reset();
    }
}

// A join that cannot go out on a line that is there (other calls held the line past the join's
// wait, as on a busy machine) is not lost: it goes again after the same growing pauses, the room
// showing that the client connects, and either joins or fails with the join's event and a log
// line that says why.
TEST_F(SocketReconnectTest, AJoinTheBusyLineHeldBackGoesAgainThenJoinsOrFails)
{
    constexpr int Tries = 6; // the first join and five more
    const struct
    {
        const char *what;
        int heldBack;
        const char *answer;
    } cases[] = {
        {"held back once", 1, "OnRoomJoin 0 101 0"},
        {"held back every time", Tries, "OnRoomJoin 1 0 0"},
    };
    for (const auto &c : cases) {
        int struck = 0;
        Participant p;
        p.client = std::make_unique<pramox::RoutineClient>(pramox::ClassService::embedded());
        p.client->setLinkFaultHook([&](pramox::SocketLink::Fault, const pramox::Message &request) {
            return request.type() == pramox::msg::Join::Type && struck++ < c.heldBack;
        });
        p.events.attach(*p.client);
        ASSERT_TRUE(p.client->Init(code(101, "Bo", 0))) << c.what;
        p.client->HeartBeat();
        // The line is up: a call before the join brings it back from its rest.
        p.client->RoomGetSvrTime();
        EXPECT_TRUE(p.client->Join()) << c.what << ": the join stands while it goes again";
        EXPECT_TRUE(waitFor(p, "OnRoomJoin")) << c.what;
        EXPECT_EQ(p.events.matching("OnRoomJoin"), std::vector<std::string>{c.answer}) << c.what;
        EXPECT_EQ(p.events.matching("OnRoomReconnecting").size(), 1u) << c.what;
        EXPECT_EQ(struck, std::min(c.heldBack + 1, Tries)) << c.what;
        EXPECT_EQ(logged("the join could not go out to the class service in 6 tries"),
                  c.heldBack == Tries)
            << c.what;
        p.client.reset();
    }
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
