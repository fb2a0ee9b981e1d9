#include "testsupport/TestWait.h"
#include "votes/VoteQaCellView.h"
#include "votes/VoteReviewWindowController.h"
#include "votes/tests/VoteClass.h"

#include <QLabel>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

CVoteGroup reviewPaper()
{
    CVoteGroup g;
    g.m_title = "复习";
    for (const char *type : {"single", "multi"}) {
        CVoteQuestion q;
        q.m_type = type;
        q.m_score = 5;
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

// A teacher's review window on a published paper of the stand-in, refreshed as the room does:
// the teacher's store takes every echo, and the window takes the store's reviewPage.
struct ReviewWindowFixture : ::testing::Test
{
    voteclass::Class vote;
    std::unique_ptr<VoteReviewWindowController> review;

    voteclass::Side &teacher() { return *vote.teacher; }
    voteclass::Side &student() { return *vote.students[0]; }
    std::shared_ptr<VotePageModel> teachersPaper() { return teacher().store.voteInfoList()[0]; }
    bool studentHeard(const char *event)
    {
        vote.pump();
        return std::count(student().heard.begin(), student().heard.end(), event) > 0;
    }

    void SetUp() override
    {
        ASSERT_TRUE(vote.open());
        ASSERT_TRUE(teacher().facade->VoteAdd(reviewPaper()));
        vote.pump();
        ASSERT_TRUE(teacher().store.publishVote(*teachersPaper()));
        ASSERT_TRUE(TestWait::until([&] { return studentHeard("publish"); }));
        review = std::make_unique<VoteReviewWindowController>(
            "VoteReviewWindowController", teachersPaper(), nullptr, &teacher().store);
        review->showWindow();
    }

    // What the room does with a paper event on the teacher's side.
    void refresh(bool teaSelf = true)
    {
        vote.pump();
        teachersPaper()->isTeaSelf = teaSelf;
        teacher().store.setReviewPage(teachersPaper());
        review->updateReviewInfo();
    }

    bool endButtonShown() const { return !review->endButton()->isHidden(); }
};

bool cellShows(const VoteQaCellView *cell, const QString &text)
{
    const QStringList texts = cell->shownTexts();
    return std::any_of(
        texts.begin(), texts.end(), [&](const QString &shown) { return shown.contains(text); });
}

} // namespace

// The status follows the paper's flags, first match wins; a paper that is not out keeps what
// the window shows.
TEST_F(ReviewWindowFixture, TheStatusAreaFollowsThePapersState)
{
    const struct
    {
        const char *what;
        bool publish, deadline, resultPublish;
        const char *status;
        const char *button; // nullptr: hidden
        int x;
    } cases[] = {
        {"answering", true, false, false, "答题中...", "结束答题", 540},
        {"ended", true, true, false, "答题已结束", "发布结果", 540},
        {"results", true, true, true, "结果已发布", nullptr, 610},
        {"not out", false, false, false, "结果已发布", nullptr, 610}, // unchanged from before
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto page = teachersPaper()->copy();
        page->publish = c.publish;
        page->deadline = c.deadline;
        page->resultPublish = c.resultPublish;
        teacher().store.setReviewPage(page);
        review->updateReviewInfo();
        EXPECT_EQ(review->statusLabel()->text(), QString::fromUtf8(c.status));
        EXPECT_EQ(review->statusLabel()->x(), c.x);
        EXPECT_EQ(endButtonShown(), c.button != nullptr);
        if (c.button) {
            EXPECT_EQ(review->endButton()->text(), QString::fromUtf8(c.button));
        }
    }
}

// A student's answer reaches the rows as counts; the button ends the answering (the end only),
// then publishes the results and takes the action at once; closing this window then closes the
// results in the students' clients.
TEST_F(ReviewWindowFixture, TheTeacherEndsPublishesAndClosesTheResults)
{
    EXPECT_EQ(review->numberOfRowsInTableView(), 2);
    auto &answer = student().store.voteInfoList()[0];
    answer->qaList[0]->textAnsList[0].stuSelected = true;
    answer->qaList[1]->textAnsList[1].stuSelected = true;
    ASSERT_TRUE(student().store.submitVote(*answer));
    ASSERT_TRUE(TestWait::until([&] {
        vote.pump();
        return std::count(teacher().heard.begin(), teacher().heard.end(), "submit") > 0;
    }));
    refresh();
    EXPECT_TRUE(cellShows(review->questionCell(0), VoteQaCellView::countText(1, 1)));
    EXPECT_TRUE(review->questionCell(0)->editButton()->isHidden());
    EXPECT_TRUE(review->questionCell(0)->deleteButton()->isHidden());

    review->endButton()->click();
    ASSERT_TRUE(TestWait::until([&] { return studentHeard("deadline"); }));
    EXPECT_FALSE(studentHeard("result"));
    EXPECT_FALSE(review->hasAction());
    refresh();
    EXPECT_EQ(review->statusLabel()->text(), "答题已结束");

    review->endButton()->click();
    EXPECT_TRUE(review->hasAction());
    ASSERT_TRUE(TestWait::until([&] { return studentHeard("result"); }));
    refresh();
    EXPECT_TRUE(review->hasAction());
    EXPECT_FALSE(endButtonShown());
    EXPECT_FALSE(studentHeard("close"));
    review->close();
    EXPECT_TRUE(TestWait::until([&] { return studentHeard("close"); }));
}

// Results published by another teacher leave hasAction off: closing the window sends nothing.
// Closing another window does not count either.
TEST_F(ReviewWindowFixture, OnlyThisTeachersResultsCloseWithThisWindow)
{
    ASSERT_TRUE(teacher().store.endVote(*teachersPaper()));
    vote.pump();
    ASSERT_TRUE(teacher().facade->VotePublishResult(teachersPaper()->strId.toStdString()));
    ASSERT_TRUE(TestWait::until([&] { return studentHeard("result"); }));
    refresh(false);
    EXPECT_FALSE(review->hasAction());
    review->close();
    TestWait::quietFor(50);
    EXPECT_FALSE(studentHeard("close"));

    refresh(true);
    EXPECT_TRUE(review->hasAction());
    ToolWindow other("VoteWindowController", QSize(100, 100));
    other.showWindow();
    other.close();
    TestWait::quietFor(50);
    EXPECT_FALSE(studentHeard("close"));
}
