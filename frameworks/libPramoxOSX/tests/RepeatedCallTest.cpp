#include "frameworks/libPramoxOSX/tests/ClassroomFixture.h"
#include "frameworks/libPramoxOSX/tests/SocketClassFixture.h"

#include <condition_variable>
#include <mutex>

// A call whose answer comes too late for it may still have been done by the class: the chat
// shows such a message as sending until the class's receipt (or a lost line) settles it, and
// whatever a user repeats after a late answer (a message, a card's or a paper's answer, a
// sign-in) is taken once.

namespace {

// A service clock that a test can hold still: while it is held, every request that reads the
// clock waits, as on a service that stalls.
class HeldClock
{
public:
    int64_t now()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_held; });
        return 1'000'000;
    }
    void hold(bool held)
    {
        {
            std::lock_guard lock(m_mutex);
            m_held = held;
        }
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held = false;
};

} // namespace

using RepeatedCallTest = ClassroomTest;

TEST_F(RepeatedCallTest, ARepeatOfWhatTheClassTookIsTakenOnce)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    Participant &di = enter(3002, "Di", "student");

    // Chat: the same message under its id reaches the class once; another text under that id
    // stays refused.
    ASSERT_TRUE(bo->ChatWithPublic("hi", "hi", "m1", "", "", "text"));
    EXPECT_TRUE(bo->ChatWithPublic("hi", "hi", "m1", "", "", "text"));
    EXPECT_FALSE(bo->ChatWithPublic("other", "other", "m1", "", "", "text"));
    ASSERT_TRUE(bo->ChatWithPersion("psst", "psst", 2001, "m2", "text"));
    EXPECT_TRUE(bo->ChatWithPersion("psst", "psst", 2001, "m2", "text"));
    EXPECT_FALSE(bo->ChatWithPersion("psst", "psst", 3002, "m2", "text")); // to someone else

    // An answer card and a paper: the same answer again is neither counted nor told again.
    ASSERT_TRUE(ann->CardPublish(2, {{1, "A"}, {2, "B"}, {3, "C"}}, 0));
    CVoteGroup quiz;
    quiz.m_title = "Quiz";
    CVoteQuestion question;
    question.m_type = "single";
    question.m_text = "?";
    for (const char *text : {"A", "B"}) {
        CVoteAnswer a;
        a.m_text = text;
        question.m_answers.push_back(a);
    }
    quiz.m_questions.push_back(question);
    ASSERT_TRUE(ann->VoteAdd(quiz));
    ASSERT_TRUE(ann->VotePublish("paper-1", false));
    pump();
    const CVoteGroup added = ann.events.lastPaper;
    const std::list<CVoteResultItem> choice
        = {{added.m_questions[0].m_id, added.m_questions[0].m_answers[1].m_id, ""}};
    for (Participant *p : {&ann, &bo, &di})
        p->events.clear();
    ASSERT_TRUE(bo->CardSubmit({1, 3}));
    EXPECT_TRUE(bo->CardSubmit({1, 3}));
    ASSERT_TRUE(bo->VoteSubmit("paper-1", choice));
    EXPECT_TRUE(bo->VoteSubmit("paper-1", choice));

    // A roll call: a repeated sign-in is answered as the first, and the teacher hears it once.
    ASSERT_EQ(ann->RoomRollcall(10), 0);
    ASSERT_TRUE(bo->RoomRollcallAck());
    EXPECT_TRUE(bo->RoomRollcallAck());
    pump();

    EXPECT_EQ(ann.events.matching("OnChatMessage").size(), 0u) << "cleared above";
    EXPECT_EQ(ann.events.matching("OnCardSubmit"),
              std::vector<std::string>{"OnCardSubmit 3001 1,3"});
    EXPECT_EQ(ann.events.matching("OnVoteSubmit").size(), 1u);
    EXPECT_EQ(ann.events.matching("OnRoomRollcallAck"),
              std::vector<std::string>{"OnRoomRollcallAck 3001"});
    EXPECT_TRUE(bo.events.matching("OnChatSendState").empty())
        << "answered in time: nothing to settle";
}

TEST_F(RepeatedCallTest, AChatMessageHeardOnceByTheClassWhateverItsSenderRepeats)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    ASSERT_TRUE(bo->ChatWithPublic("hi", "hi", "m1", "", "", "text"));
    ASSERT_TRUE(bo->ChatWithPublic("hi", "hi", "m1", "", "", "text"));
    ASSERT_TRUE(bo->ChatWithPersion("psst", "psst", 2001, "m2", "text"));
    ASSERT_TRUE(bo->ChatWithPersion("psst", "psst", 2001, "m2", "text"));
    pump();
    EXPECT_EQ(
        ann.events.take(),
        (std::vector<std::string>{"OnChatMessage 3001 role=0 Bo type=0 hi rich=hi id=m1",
                                  "OnChatMessage 3001 role=0 Bo type=2 psst rich=psst id=m2"}));
}

// The service reads a clock the test holds still. The held clock outlives the service, which
// reads it until the fixture's tear-down has stopped it, and is let go before that, also when a
// test ends while holding it.
struct LateChatTest : SocketClassTest
{
    void SetUp() override
    {
        SocketClassTest::SetUp();
        service->setClock([this] { return clock.now(); });
    }
    void TearDown() override
    {
        clock.hold(false);
        SocketClassTest::TearDown();
    }

    HeldClock clock;
};

// The service stalls on a student's message past the call's wait: the call answers that the
// message is on its way (not refused), the chat hears it is sending, and then that the class
// took it, or that it was not sent when the line went first.
TEST_F(LateChatTest, AMessageWhoseAnswerIsLateIsSendingUntilTheClassSettlesIt)
{
    Participant &ann = enter(2001, "Ann", UserRole::Teacher);
    Participant &bo = enter(3001, "Bo", 0);

    clock.hold(true);
    EXPECT_TRUE(bo->ChatWithPublic("late", "late", "m1", "", "", "text"))
        << "a message the class may still take is not reported refused";
    clock.hold(false);
    ASSERT_TRUE(waitFor(bo, "OnChatSendState m1 1"));
    EXPECT_EQ(bo.events.matching("OnChatSendState"),
              (std::vector<std::string>{"OnChatSendState m1 0", "OnChatSendState m1 1"}));
    // The sender's resend of the same message is taken once.
    EXPECT_TRUE(bo->ChatWithPublic("late", "late", "m1", "", "", "text"));
    settle();
    EXPECT_EQ(ann.events.matching("OnChatMessage"),
              std::vector<std::string>{"OnChatMessage 3001 role=0 Bo type=0 late rich=late id=m1"});

    // The line goes before the class's answer: the message is not sent.
    bo.events.clear();
    clock.hold(true);
    EXPECT_TRUE(bo->ChatWithPublic("lost", "lost", "m2", "", "", "text"));
    ASSERT_TRUE(bo.client->cutLine());
    ASSERT_TRUE(waitFor(bo, "OnChatSendState m2 2"));
    clock.hold(false);
    EXPECT_EQ(bo.events.matching("OnChatSendState"),
              (std::vector<std::string>{"OnChatSendState m2 0", "OnChatSendState m2 2"}));
}

// The service stalls on a student's join past the call's wait: the join is not reported refused,
// and the class's answer, when it comes, lets the student in.
TEST_F(LateChatTest, AJoinWhoseAnswerIsLateLetsTheStudentInWhenItComes)
{
    enter(2001, "Ann", UserRole::Teacher);

    Participant late;
    late.client = std::make_unique<pramox::RoutineClient>(pramox::ClassService::embedded());
    late.events.attach(*late.client);
    ASSERT_TRUE(late.client->Init(code(3001, "Bo", 0)));
    clock.hold(true);
    EXPECT_TRUE(late.client->Join()) << "a join the class may still take is not reported refused";
    clock.hold(false);
    ASSERT_TRUE(waitFor(late, "OnRoomJoin"));
    EXPECT_EQ(late.events.matching("OnRoomJoin").front().rfind("OnRoomJoin 0 ", 0), 0u)
        << late.events.matching("OnRoomJoin").front();
}

// The service stalls on a call of the teacher's past the call's wait (under load, the 上课 that
// comes just before), so the line refuses calls until the service is heard from again: the lesson
// timer's start, asked for at once after it, still goes out, and the lesson clock runs once the
// service has caught up.
TEST_F(LateChatTest, TheLessonTimerStartedWhileTheServiceIsLateStillStarts)
{
    Participant &ann = enter(2001, "Ann", UserRole::Teacher);

    clock.hold(true);
    ASSERT_TRUE(ann->ChatWithPublic("start", "start", "m1", "", "", "text")); // answered late
    EXPECT_TRUE(ann->RoomStartLessonTimer())
        << "the start is refused at once while the service is silent";
    clock.hold(false);
    EXPECT_TRUE(TestWait::until([&] {
        ann.client->HeartBeat();
        return ann->RoomGetLessonTime() >= 1;
    })) << "the lesson clock never starts";
}
