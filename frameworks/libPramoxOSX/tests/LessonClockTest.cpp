#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"
#include "frameworks/libPramoxOSX/tests/ClassroomFixture.h"

// Every client reads the lesson's time from what the service told it, counted on its own clock:
// the reading never waits on the line, and all clients show the service's time.

namespace {

std::vector<uint32_t> readings(std::initializer_list<Participant *> people)
{
    std::vector<uint32_t> seconds;
    for (Participant *p : people)
        seconds.push_back((*p)->RoomGetLessonTime());
    return seconds;
}

} // namespace

// A teacher and a student in the class; the teacher starts the lesson timer when a test says.
class LessonClockTest : public ClassroomTest
{
protected:
    void SetUp() override
    {
        ClassroomTest::SetUp();
        m_ann = &enter(2001, "Ann", "teacher");
        m_bo = &enter(3001, "Bo", "student");
    }

    // Starts the timer from zero and delivers what the service told.
    void startTimer()
    {
        ASSERT_TRUE((*m_ann)->RoomStartLessonTimer());
        pump();
    }

    Participant *m_ann = nullptr;
    Participant *m_bo = nullptr;
};

TEST_F(LessonClockTest, CountsOnWhileTheServiceIsOutOfReach)
{
    Participant &ann = *m_ann;
    Participant &bo = *m_bo;
    EXPECT_EQ(readings({&ann, &bo}), (std::vector<uint32_t>{0, 0}));
    startTimer();
    now += 65'400;
    EXPECT_EQ(readings({&ann, &bo}), (std::vector<uint32_t>{65, 65}));

    // Bo's line is gone: its calls are refused, its clock goes on.
    ASSERT_TRUE(pramox::cutOff(bo.client.get()));
    pump();
    EXPECT_FALSE(bo->RoomHandup("q"));
    now += 20'000;
    EXPECT_EQ(bo->RoomGetLessonTime(), 85u);
    ASSERT_TRUE(pramox::letBack(bo.client.get()));
    pump();
    pump();
    EXPECT_TRUE(bo.events.has("OnRoomJoin 0 3001 1"));
    now += 1'000;
    EXPECT_EQ(readings({&ann, &bo}), (std::vector<uint32_t>{86, 86}));
}

TEST_F(LessonClockTest, PausesResumesAndReachesALateJoiner)
{
    Participant &ann = *m_ann;
    Participant &bo = *m_bo;
    startTimer();
    now += 40'000;
    ASSERT_TRUE(ann->RoomPauseLessonTimer());
    pump();
    now += 30'000;
    EXPECT_EQ(readings({&ann, &bo}), (std::vector<uint32_t>{40, 40}));

    // Joining during the pause: the newcomer holds the paused time.
    Participant &cy = arrive(3002, "Cy", "student");
    pump();
    now += 5'000;
    EXPECT_EQ(cy->RoomGetLessonTime(), 40u);

    ASSERT_TRUE(ann->ResumeLessonTimer());
    pump();
    now += 5'000;
    EXPECT_EQ(readings({&ann, &bo, &cy}), (std::vector<uint32_t>{45, 45, 45}));

    // Joining while it runs: the newcomer counts from the service's time, not from zero.
    Participant &di = arrive(3003, "Di", "student");
    pump();
    now += 10'000;
    EXPECT_EQ(readings({&ann, &bo, &cy, &di}), (std::vector<uint32_t>{55, 55, 55, 55}));

    // A new start counts from zero again, everywhere.
    startTimer();
    now += 3'000;
    EXPECT_EQ(readings({&ann, &bo, &cy, &di}), (std::vector<uint32_t>{3, 3, 3, 3}));
}

TEST_F(LessonClockTest, AfterTheServiceStartedAgainEveryClockShowsTheNewServicesTime)
{
    Participant &ann = *m_ann;
    Participant &bo = *m_bo;
    startTimer();
    now += 100'000;
    for (Participant *p : {&ann, &bo})
        ASSERT_TRUE(pramox::cutOff(p->client.get()));
    pump();
    pramox::resetService();
    pramox::setServiceClock([this] { return now.load(); });
    for (Participant *p : {&ann, &bo})
        ASSERT_TRUE(pramox::letBack(p->client.get()));
    pump();
    pump();
    ASSERT_TRUE(bo.events.has("OnRoomJoin 0 3001 0"));
    now += 10'000;
    EXPECT_EQ(readings({&ann, &bo}), (std::vector<uint32_t>{0, 0}));

    startTimer();
    now += 7'000;
    EXPECT_EQ(readings({&ann, &bo}), (std::vector<uint32_t>{7, 7}));
}

TEST_F(LessonClockTest, LeavingTheClassStopsTheClock)
{
    Participant &ann = *m_ann;
    Participant &bo = *m_bo;
    startTimer();
    now += 30'000;
    ASSERT_TRUE(bo->Leave(false));
    pump();
    EXPECT_EQ(bo->RoomGetLessonTime(), 0u);
    EXPECT_EQ(ann->RoomGetLessonTime(), 30u);
}
