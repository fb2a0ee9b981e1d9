#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "testsupport/TestWait.h"
#include "ui/CommonTitleBarViewController.h"
#include "ui/Geometry.h"
#include "votes/VoteConfirmWindowController.h"
#include "votes/VoteStuAnsWindowController.h"
#include "votes/VoteStuQaCellView.h"
#include "votes/VoteStuResultWindowController.h"
#include "votes/tests/VoteClass.h"

#include <QObject>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

// A paper of text questions: score, kind and which options are right.
CVoteGroup sheetPaper(const std::vector<std::pair<int32_t, std::vector<bool>>> &questions,
                      int32_t answerTime = 90)
{
    CVoteGroup g;
    g.m_title = "小测";
    g.m_answerTime = answerTime;
    for (const auto &[score, right] : questions) {
        CVoteQuestion q;
        q.m_score = score;
        q.m_type = std::count(right.begin(), right.end(), true) > 1 ? "multi" : "single";
        q.m_text = "题" + std::to_string(score);
        for (std::size_t i = 0; i < right.size(); ++i) {
            CVoteAnswer a;
            a.m_text = std::string(1, char('a' + i));
            a.m_correct = right[i] ? 1 : 0;
            q.m_answers.push_back(a);
        }
        g.m_questions.push_back(q);
    }
    return g;
}

// A teacher publishes a paper on the stand-in; the student's sheet shows the student's copy.
struct StudentSheetFixture : ::testing::Test
{
    voteclass::Class vote;
    std::unique_ptr<VoteStuAnsWindowController> sheet;
    int submitNotices = 0;
    QObject noticeContext;

    voteclass::Side &teacher() { return *vote.teacher; }
    voteclass::Side &student() { return *vote.students[0]; }

    void SetUp() override
    {
        ASSERT_TRUE(vote.open());
        NotificationCenter::defaultCenter().addObserver(
            &noticeContext, NotificationNames::MySubmitNoti, [this](const QVariantMap &) {
                ++submitNotices;
            });
    }

    // Publishes the paper and opens the student's sheet on it.
    void publish(const CVoteGroup &paper)
    {
        ASSERT_TRUE(teacher().facade->VoteAdd(paper));
        vote.pump();
        ASSERT_EQ(teacher().store.voteInfoList().size(), 1);
        ASSERT_TRUE(teacher().store.publishVote(*teacher().store.voteInfoList()[0]));
        ASSERT_TRUE(TestWait::until([&] {
            vote.pump();
            return student().store.voteInfoList().size() == 1;
        }));
        open(student().store.voteInfoList()[0]);
    }

    void open(std::shared_ptr<VotePageModel> page)
    {
        sheet = std::make_unique<VoteStuAnsWindowController>("VoteStuAnsWindowController",
                                                             std::move(page));
        sheet->setStore(&student().store);
    }

    // Clicks the choice button of the option, as the student does.
    void click(int row, int position)
    {
        VoteStuQaCellView *cell = sheet->questionCell(row);
        ASSERT_TRUE(cell);
        ASSERT_LT(position, cell->choiceButtons().size());
        cell->choiceButtons()[position]->click();
    }

    std::vector<bool> chosen(int row) const
    {
        std::vector<bool> flags;
        for (const auto &option : sheet->pageModel()->qaList[row]->answers())
            flags.push_back(option.stuSelected);
        return flags;
    }

    // How many students the teacher's copy counts on the paper's first option of each question.
    std::vector<int64_t> teachersCounts()
    {
        vote.pump();
        std::vector<int64_t> counts;
        for (const auto &qa : teacher().store.voteInfoList()[0]->qaList)
            counts.push_back(qa->answers()[0].userCount);
        return counts;
    }

    bool closeButtonShown() const
    {
        auto *buttons = sheet->findChild<CommonTitleBarViewController *>();
        return buttons && !buttons->isHidden();
    }
};

} // namespace

TEST(VoteStuAnsWindowControllerTest, TheAnswerTimeReadsAsMinutesAndSecondsOrNoLimit)
{
    const struct
    {
        double seconds;
        const char *shown;
    } cases[] = {
        {90, "答题时间：01:30"},
        {90.9, "答题时间：01:30"},
        {5999, "答题时间：99:59"},
        {6000, "答题时间：100:00"},
        {0, "答题时间：不限"},
        {-30, "答题时间：不限"},
        {std::numeric_limits<double>::quiet_NaN(), "答题时间：不限"},
        {std::numeric_limits<double>::infinity(), "答题时间：不限"},
        {1e300, "答题时间：不限"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(VoteStuAnsWindowController::answerTimeText(c.seconds), QString::fromUtf8(c.shown))
            << c.seconds;
}

// Single choice: clicking the chosen option again changes nothing and rebuilds nothing; another
// option takes the choice. Multiple choice: a second click takes the option out again. The
// recorded sets follow.
TEST_F(StudentSheetFixture, ChoosingFollowsTheKindOfTheQuestion)
{
    publish(sheetPaper({{5, {true, false, false}}, {10, {true, false, true}}}));
    EXPECT_EQ(sheet->titleLabel()->text(), "小测");
    EXPECT_EQ(sheet->timeLabel()->text(), "答题时间：01:30");
    EXPECT_EQ(sheet->scoreLabel()->text(), "试卷总分：15分");
    EXPECT_EQ(sheet->numberOfRowsInTableView(), 3);
    EXPECT_FALSE(closeButtonShown());

    click(0, 0);
    EXPECT_EQ(chosen(0), (std::vector<bool>{true, false, false}));
    const QPointer<PictureButton> chosenButton = sheet->questionCell(0)->choiceButtons()[0];
    click(0, 0);
    EXPECT_EQ(chosen(0), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(sheet->questionCell(0)->choiceButtons()[0], chosenButton); // not rebuilt
    click(0, 2);
    EXPECT_EQ(chosen(0), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(sheet->stuSelectDict().value("0"), QSet<qint64>{2});
    EXPECT_TRUE(sheet->questionCell(0)->choiceButtons()[2]->isChecked());

    click(1, 0);
    click(1, 2);
    click(1, 0);
    EXPECT_EQ(chosen(1), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(sheet->stuSelectDict().value("1"), QSet<qint64>{2});
}

// Two unanswered questions: the dialog counts them; going on answering changes nothing, a second
// submit replaces the dialog, and confirming submits what was chosen through the service.
TEST_F(StudentSheetFixture, UnansweredQuestionsAreCountedBeforeSubmitting)
{
    publish(sheetPaper({{5, {true, false}}, {5, {true, false}}, {5, {false, true}}}));
    click(0, 0);
    sheet->submitCell()->submitButton()->click();
    QPointer<VoteUnfinishedWindowController> dialog = sheet->unfinishWindow();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->count(), 2);
    dialog->continueButton()->click();
    EXPECT_FALSE(sheet->hasSubmit());
    EXPECT_EQ(submitNotices, 0);

    sheet->submitCell()->submitButton()->click();
    EXPECT_TRUE(TestWait::until([&] { return !dialog; })); // one dialog at a time
    ASSERT_TRUE(sheet->unfinishWindow());
    sheet->unfinishWindow()->confirmButton()->click();
    EXPECT_TRUE(sheet->hasSubmit());
    EXPECT_EQ(submitNotices, 1);
    EXPECT_TRUE(TestWait::until([&] { return teachersCounts() == std::vector<int64_t>{1, 0, 0}; }));
}

// Submitting hands the choices to the service, which counts them for the teacher; the sheet
// turns into the student's result: one row per question, choices shown and no longer taken,
// and, since the students' copy has no key yet, no score but a notice.
TEST_F(StudentSheetFixture, SubmittingSendsTheChoicesAndShowsTheResult)
{
    publish(sheetPaper({{5, {true, false}}, {10, {true, false, true}}}));
    click(0, 0);
    click(1, 0);
    click(1, 1);
    sheet->submitCell()->submitButton()->click();
    ASSERT_TRUE(sheet->hasSubmit());
    EXPECT_TRUE(sheet->submissionAccepted());
    EXPECT_EQ(sheet->numberOfRowsInTableView(), 2);
    EXPECT_TRUE(sheet->resultScoreView()->isVisibleTo(sheet.get()));
    EXPECT_FALSE(sheet->scoreLabel()->isVisibleTo(sheet.get()));
    EXPECT_FALSE(sheet->timeLabel()->isVisibleTo(sheet.get()));
    EXPECT_EQ(sheet->resultScoreLabel()->text(), "答案已提交，请等待老师公布结果");
    EXPECT_TRUE(closeButtonShown());
    EXPECT_EQ(submitNotices, 1);

    VoteStuQaCellView *cell = sheet->questionCell(1);
    ASSERT_TRUE(cell->myAnswerLabel());
    EXPECT_TRUE(cell->myAnswerLabel()->text().contains("A、B"));
    EXPECT_FALSE(cell->rightAnswerLabel()); // no key, no right letters
    for (const auto &button : cell->choiceButtons())
        EXPECT_FALSE(button->isEnabled());
    cell->choiceButtons()[2]->click();
    EXPECT_EQ(chosen(1), (std::vector<bool>{true, true, false}));

    EXPECT_TRUE(TestWait::until([&] { return teachersCounts() == std::vector<int64_t>{1, 1}; }));
    EXPECT_EQ(teacher().store.voteInfoList()[0]->qaList[1]->textAnsList[1].userCount, 1);
}

// At the end of the answering the room hands over the ended paper, a new set of records: the
// choices made before are re-applied by row and option position and submitted (not sent: the
// answering has ended), and the sheet shows its result.
TEST_F(StudentSheetFixture, TheEndReappliesTheChoicesToTheEndedPaper)
{
    publish(sheetPaper({{5, {true, false}}, {10, {true, false, true}}}));
    click(0, 1);
    click(1, 0);
    click(1, 2);
    ASSERT_TRUE(
        teacher().facade->VoteDeadline(teacher().store.voteInfoList()[0]->strId.toStdString()));
    const auto before = sheet->pageModel();
    ASSERT_TRUE(TestWait::until([&] {
        vote.pump();
        return student().store.voteInfoList()[0]->deadline;
    }));
    const auto ended = student().store.voteInfoList()[0];
    ASSERT_NE(ended, before);
    sheet->setPageModel(ended);
    EXPECT_EQ(sheet->pageModel(), ended);
    EXPECT_EQ(chosen(0), (std::vector<bool>{false, true}));
    EXPECT_EQ(chosen(1), (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(sheet->hasSubmit());
    EXPECT_TRUE(sheet->submissionAccepted());
    EXPECT_EQ(submitNotices, 1);
    EXPECT_EQ(sheet->numberOfRowsInTableView(), 2);
    TestWait::quietFor(50);
    EXPECT_EQ(teachersCounts(), (std::vector<int64_t>{0, 0}));
}

// The answering ended at the service before its end reached this client: the submission is
// refused, and the sheet says so rather than a result.
TEST_F(StudentSheetFixture, ASubmissionAfterTheEndShowsTheServicesRefusal)
{
    publish(sheetPaper({{5, {true, false}}}));
    click(0, 0);
    ASSERT_TRUE(
        teacher().facade->VoteDeadline(teacher().store.voteInfoList()[0]->strId.toStdString()));
    sheet->submitCell()->submitButton()->click();
    EXPECT_TRUE(sheet->hasSubmit());
    EXPECT_FALSE(sheet->submissionAccepted());
    EXPECT_EQ(sheet->resultScoreLabel()->text(), "提交失败，答题已结束");
    EXPECT_EQ(teachersCounts(), (std::vector<int64_t>{0}));
}

// With the key in the paper the score counts whole questions only; a paper worth nothing shows
// the notice; a question without options is unanswered and scores nothing.
TEST(VoteStuAnsWindowControllerTest, TheScoreCountsQuestionsAnsweredExactly)
{
    const auto keyed = [](std::vector<std::pair<int32_t, std::vector<bool>>> questions) {
        auto page = VoteDataManager::getVotePageModelFromVoteGroup(sheetPaper(questions));
        return page;
    };
    struct Case
    {
        const char *what;
        std::vector<std::pair<int32_t, std::vector<bool>>> questions;
        std::vector<std::vector<int>> choices;
        int64_t unanswered;
        const char *result;
    };
    const Case cases[] = {
        {"first right, second partly right",
         {{5, {true, false}}, {10, {true, false, true}}},
         {{0}, {0}},
         0,
         "您的得分：5"},
        {"both right",
         {{5, {true, false}}, {10, {true, false, true}}},
         {{0}, {0, 2}},
         0,
         "您的得分：15"},
        {"a paper worth nothing", {{0, {true, false}}}, {{1}}, 0, "正确答案已公布，请仔细核对"},
        {"a question without options", {{5, {true, false}}, {7, {}}}, {{0}, {}}, 1, "您的得分：5"},
    };
    VoteDataManager store{
        VoteDataManager::SeparateStore{}}; // no facade calls: the papers are ended
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto page = keyed(c.questions);
        page->deadline = true;
        for (std::size_t row = 0; row < c.choices.size(); ++row) {
            for (int position : c.choices[row])
                page->qaList[row]->answers()[position].stuSelected = true;
        }
        EXPECT_EQ(VoteStuAnsWindowController::unansweredCount(*page), c.unanswered);
        VoteStuAnsWindowController sheet("VoteStuAnsWindowController", page);
        sheet.setStore(&store);
        sheet.submitVote();
        EXPECT_EQ(sheet.resultScoreLabel()->text(), QString::fromUtf8(c.result));
    }
}

// Bad papers from the service still give a sane sheet: no questions (the submit row alone,
// submitting at once), and a title of 100,000 characters of markup kept to one plain line.
TEST(VoteStuAnsWindowControllerTest, EmptyPapersAndHugeTitlesGiveASaneSheet)
{
    auto page = std::make_shared<VotePageModel>();
    page->title = QString("<b>x</b>").repeated(12500);
    page->deadline = true;
    VoteDataManager store{VoteDataManager::SeparateStore{}};
    VoteStuAnsWindowController sheet("VoteStuAnsWindowController", page);
    sheet.setStore(&store);
    EXPECT_EQ(sheet.numberOfRowsInTableView(), 1);
    EXPECT_EQ(sheet.titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_LE(sheet.titleLabel()->sizeHint().width(), VoteStuAnsWindowController::WindowWidth);
    EXPECT_EQ(sheet.timeLabel()->text(), "答题时间：不限");
    sheet.submitCell()->submitButton()->click();
    EXPECT_TRUE(sheet.hasSubmit());
    EXPECT_EQ(sheet.numberOfRowsInTableView(), 0);

    // The shown title is cut by whole characters: a pair of halves across the cut goes whole.
    auto emoji = std::make_shared<VotePageModel>();
    emoji->title = QString(999, QLatin1Char('a')) + QString::fromUtf8("😀") + "tail";
    VoteStuAnsWindowController cut("VoteStuAnsWindowController", emoji);
    EXPECT_EQ(cut.titleLabel()->toolTip(), QString(999, QLatin1Char('a')));
}
