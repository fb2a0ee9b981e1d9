#include "room/tests/RoomTestWorld.h"
#include "tools/ToolBoxDataManager.h"
#include "votes/VoteDataManager.h"
#include "votes/VoteQaCellView.h"
#include "votes/VoteReviewWindowController.h"
#include "votes/VoteStuAnsWindowController.h"
#include "votes/VoteStuQaCellView.h"
#include "votes/VoteStuResultWindowController.h"

#include <QLabel>

namespace {

// The vote windows the room opens from the service's events: the teacher's review, the
// student's sheet and result. The vote store lives for the process; each test starts it empty.
class RoomVoteWindowsTest : public RoomTest
{
protected:
    void SetUp() override
    {
        RoomTest::SetUp();
        resetVoteStore();
    }
    void TearDown() override
    {
        RoomTest::TearDown();
        resetVoteStore();
    }
    static void resetVoteStore()
    {
        VoteDataManager *store = VoteDataManager::sharedInstanced();
        store->voteInfoList().clear();
        store->setReviewPage(nullptr);
        store->setStuPage(nullptr);
        ToolBoxDataManager::sharedInstance()->setAnsweredVoteId({});
    }
    static VoteDataManager &voteStore() { return *VoteDataManager::sharedInstanced(); }

    // Single choice (A right, 5 points) and multiple choice (A and C right, 10 points).
    static CVoteGroup twoQuestionQuiz()
    {
        CVoteGroup g;
        g.m_title = "小测";
        g.m_answerTime = 0;
        for (const char *type : {"single", "multi"}) {
            CVoteQuestion q;
            q.m_type = type;
            q.m_score = std::string(type) == "single" ? 5 : 10;
            q.m_text = type;
            for (int i = 0; i < 3; ++i) {
                CVoteAnswer a;
                a.m_text = std::string(1, char('a' + i));
                a.m_correct = i == 0 || (i == 2 && q.m_type == "multi");
                q.m_answers.push_back(a);
            }
            g.m_questions.push_back(q);
        }
        return g;
    }

    static bool showsText(const QWidget *widget, const QString &text)
    {
        const auto labels = widget->findChildren<QLabel *>();
        return std::any_of(labels.begin(), labels.end(), [&](const QLabel *label) {
            return label->isVisibleTo(widget) && label->text().contains(text);
        });
    }
    // A question row paints its texts itself.
    static bool showsText(const VoteQaCellView *cell, const QString &text)
    {
        const QStringList texts = cell->shownTexts();
        return std::any_of(
            texts.begin(), texts.end(), [&](const QString &shown) { return shown.contains(text); });
    }
};

} // namespace

// The teacher publishes: the review opens; a student peer's answer shows as a count; the end
// button ends, then publishes the results; closing the review closes the students' results.
TEST_F(RoomVoteWindowsTest, TheTeachersReviewFollowsTheAnswering)
{
    enter(1, "王老师", "teacher");
    RoomPeer &student = openPeer(12, "小明", "student");
    ASSERT_TRUE(
        voteStore().addVote(*VoteDataManager::getVotePageModelFromVoteGroup(twoQuestionQuiz())));
    ASSERT_TRUE(waitFor([this] { return voteStore().voteInfoList().size() == 1; }));
    ASSERT_TRUE(voteStore().publishVote(*voteStore().voteInfoList()[0]));
    ASSERT_TRUE(waitFor([this] { return room->voteReviewWindow(); }));
    VoteReviewWindowController *review = room->voteReviewWindow();
    EXPECT_EQ(review->statusLabel()->text(), "答题中...");
    EXPECT_EQ(review->numberOfRowsInTableView(), 2);

    ASSERT_TRUE(waitFor([&] { return !student.heard("OnVotePublish").empty(); }));
    const CVoteGroup &paper = student.events.lastPaper;
    std::list<CVoteResultItem> items;
    items.push_back({paper.m_questions[0].m_id, paper.m_questions[0].m_answers[0].m_id, {}});
    ASSERT_TRUE(student.client->VoteSubmit(paper.m_id, items));
    ASSERT_TRUE(waitFor([&] {
        return review->questionCell(0)
               && showsText(review->questionCell(0), VoteQaCellView::countText(1, 1));
    }));

    review->endButton()->click();
    ASSERT_TRUE(waitFor([&] { return review->statusLabel()->text() == "答题已结束"; }));
    review->endButton()->click();
    EXPECT_TRUE(review->hasAction());
    ASSERT_TRUE(waitFor([&] { return review->statusLabel()->text() == "结果已发布"; }));
    EXPECT_TRUE(review->hasAction());
    EXPECT_EQ(room->voteReviewWindow(), review); // one window, refreshed
    review->close();
    EXPECT_TRUE(waitFor([&] { return !student.heard("OnVoteClose").empty(); }));
}

// A student answers a teacher peer's paper on the sheet: the submission reaches the teacher,
// the room remembers the answered paper, and the results show the student's score.
TEST_F(RoomVoteWindowsTest, AStudentAnswersOnTheSheetAndSeesTheScoreWithTheResults)
{
    enter(12, "小明", "student");
    RoomPeer &teacher = openPeer(1, "王老师", "teacher");
    ASSERT_TRUE(teacher.client->VoteAdd(twoQuestionQuiz()));
    settle();
    const std::string id = teacher.events.lastPaper.m_id;
    ASSERT_TRUE(teacher.client->VotePublish(id, true));
    ASSERT_TRUE(waitFor([this] { return room->voteStuWindow(); }));
    VoteStuAnsWindowController *sheet = room->voteStuWindow();
    sheet->questionCell(0)->choiceButtons()[0]->click();
    sheet->questionCell(1)->choiceButtons()[0]->click();
    sheet->questionCell(1)->choiceButtons()[2]->click();
    sheet->submitCell()->submitButton()->click();
    EXPECT_TRUE(room->hasSubmit());
    EXPECT_EQ(ToolBoxDataManager::sharedInstance()->answeredVoteId(), QString::fromStdString(id));
    ASSERT_TRUE(waitFor([&] { return !teacher.heard("OnVoteSubmit").empty(); }));
    EXPECT_EQ(teacher.events.lastPaper.m_questions[1].m_answers[2].m_userIds,
              std::vector<int64_t>{12});

    ASSERT_TRUE(teacher.client->VoteDeadline(id));
    settle();
    ASSERT_TRUE(teacher.client->VotePublishResult(id));
    ASSERT_TRUE(waitFor([this] { return room->voteStuResultWindow(); }));
    VoteStuResultWindowController *result = room->voteStuResultWindow();
    EXPECT_EQ(result->scoreLabel()->text(), "您的得分：15");
    ASSERT_EQ(result->numberOfRowsInTableView(), 2);
    EXPECT_TRUE(result->questionCell(0)->isVisibleTo(result));
    EXPECT_TRUE(result->questionCell(1)->isVisibleTo(result));
    ASSERT_TRUE(result->myAnswerLabel(1));
    EXPECT_TRUE(result->myAnswerLabel(1)->text().contains("A、C"));
    EXPECT_TRUE(result->rightAnswerLabel(1)->text().contains("A、C"));
    // The class's counts: this student alone chose A on the first question.
    EXPECT_TRUE(showsText(result->questionCell(0), VoteQaCellView::countText(1, 1)));
}
