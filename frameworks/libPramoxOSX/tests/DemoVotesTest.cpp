#include "frameworks/libPramoxOSX/demo/DemoClass.h"
#include "frameworks/libPramoxOSX/include/PramoxOSX.h"
#include "frameworks/libPramoxOSX/src/LaunchCode.h"
#include "frameworks/libPramoxOSX/tests/ClassroomFixture.h"

namespace {

// The own client as the demo class's teacher (scripts/run's code), driven on the test's service
// clock; the demo students answer its papers.
class DemoVotesTest : public ClassroomTest
{
protected:
    void SetUp() override
    {
        ClassroomTest::SetUp();
        teacher.attach(*RoutineInstance(0));
        ASSERT_TRUE(RoutineInstance(0)->Init(pramox::makeLaunchCode(1001, 1, "王老师", "teacher")
                                             + "&demo=class"));
        ASSERT_TRUE(RoutineInstance(0)->Join());
        run(pramox::demo::DemoClass::JoinGapMs * 3 + 500);
    }

    void TearDown() override
    {
        IRoutine *own = RoutineInstance(0);
        own->SetRoomEvent(nullptr);
        own->SetChatEvent(nullptr);
        own->SetVoteEvent(nullptr);
        own->SetMedalPraiseEvent(nullptr);
        own->RoomGetBhvRequester()->RegisterSink(nullptr);
        ClassroomTest::TearDown();
    }

    void run(int64_t ms)
    {
        for (int64_t t = 0; t < ms; t += 50) {
            now += 50;
            VxHeartBeat();
            pump();
        }
    }

    // Adds and publishes a paper of a single-choice question of three options and a
    // multiple-choice question of three; answers the paper's id.
    std::string publishPaper()
    {
        CVoteGroup g;
        g.m_title = "小测";
        for (const char *type : {"single", "multi"}) {
            CVoteQuestion q;
            q.m_type = type;
            q.m_score = 5;
            q.m_text = type;
            for (const char *text : {"a", "b", "c"}) {
                CVoteAnswer a;
                a.m_text = text;
                a.m_correct = std::string(text) == "a";
                q.m_answers.push_back(a);
            }
            g.m_questions.push_back(q);
        }
        EXPECT_TRUE(RoutineInstance(0)->VoteAdd(g));
        run(100);
        const std::string id = teacher.lastPaper.m_id;
        EXPECT_TRUE(RoutineInstance(0)->VotePublish(id, true));
        run(100);
        teacher.clear();
        return id;
    }

    EventRecorder teacher;
};

} // namespace

// Each student answers after a while with its own options, which the teacher's counts show:
// single choice A, B, C; multiple choice AB, BC, CA.
TEST_F(DemoVotesTest, EachStudentAnswersAPublishedPaper)
{
    publishPaper();
    run(2000);
    EXPECT_TRUE(teacher.matching("OnVoteSubmit ").empty()) << "answered before a human could";
    run(8000);
    const auto lines = teacher.matching("OnVoteSubmit ");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines.back().find("votes=1,1,1|2,2,2"), std::string::npos) << lines.back();
}

// An answer still being worked on when another paper comes out is dropped: the students answer
// the new paper only.
TEST_F(DemoVotesTest, AnAnswerStillBeingWorkedOnWhenAnotherPaperComesIsDropped)
{
    const std::string first = publishPaper();
    run(1000);
    const std::string second = publishPaper();
    ASSERT_NE(first, second);
    run(12000);
    const auto lines = teacher.matching("OnVoteSubmit ");
    EXPECT_EQ(lines.size(), 3u);
    for (const std::string &line : lines)
        EXPECT_TRUE(line.starts_with("OnVoteSubmit " + second + " ")) << line;
}
