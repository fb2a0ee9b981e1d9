#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "testsupport/TestWait.h"
#include "ui/CustomPopOver.h"
#include "ui/CustomWindowController.h"
#include "ui/Toast.h"
#include "votes/VoteDataManager.h"
#include "votes/VoteEditRules.h"
#include "votes/VoteQaCellView.h"
#include "votes/VoteWindowController.h"
#include "votes/tests/VoteClass.h"

#include <QEnterEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The question editor's way back, as a teacher fills and saves it.
void saveQuestionInEditor(VoteAddQAWindowController *editor, int score, bool again = false)
{
    // A fatal assertion leaves only this helper, so the calling test runs on and fails at its next
    // wait.
    ASSERT_NE(editor, nullptr);
    editor->questionTextView()->setPlainText(QStringLiteral("question %1").arg(score));
    editor->scoreTextField()->setText(QString::number(score));
    // The change handler is called by hand once the field is filled, so the editor has taken the
    // score in before a save button is clicked.
    editor->controlTextDidChange();
    // The option texts go straight into the editor's model instead of being typed into the cells.
    for (auto &option : editor->qaModel()->textAnsList)
        option.ansText = QStringLiteral("option");
    // Option 0 is chosen through its button, so the question is saved with a selected option.
    editor->textAnsCell(0)->selectButton()->click();
    (again ? editor->continueButton() : editor->saveButton())->click();
}

// Fixture for writing papers on a store that is connected to no class, so what a test sees comes
// from the window and the store alone.
class VoteWindowControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fixed text height of 20 keeps the question heights independent of the fonts installed
        // on the machine.
        VoteQaModel::setDefaultMeasurer([](const QString &) { return 20.0; });
        window.showWindow();
        ASSERT_TRUE(TestWait::until([&] { return window.isVisible(); }));
    }
    // The measurer outlives the test object, so leaving it set would change the heights in tests
    // that run later.
    void TearDown() override { VoteQaModel::setDefaultMeasurer(nullptr); }

    // Starts a new paper and confirms its title. Adding questions and setting the time stay locked
    // until the title is confirmed, so this comes before addQuestion.
    void titlePaper(const QString &title)
    {
        window.createButton()->click();
        window.voteEditTextField()->setText(title);
        window.voteEditSureButton()->click();
    }

    // Adds a question through the editor and waits until the paper holds it.
    void addQuestion(int score)
    {
        // The count is taken before the editor opens, so the wait below notices exactly this
        // addition, whatever number of questions the paper already has.
        const qsizetype before = store.currentPage()->qaList.size();
        window.addQuestionButton()->click();
        saveQuestionInEditor(window.qaWindow(), score);
        ASSERT_TRUE(TestWait::until([&] { return store.currentPage()->qaList.size() > before; }));
    }

    // The window keeps a pointer to the store. Members are destroyed in reverse order, so the
    // store has to be declared first to outlive the window.
    VoteDataManager store;
    VoteWindowController window{"VoteWindowController", &store};
};

} // namespace

// A new paper opens with its title field showing, and everything that needs a title is locked
// until one is confirmed.
TEST_F(VoteWindowControllerTest, ANewPaperStartsUntitledWithoutTimeOrScore)
{
    // The first round ends with a paper titled "first". The second round therefore proves that a
    // new paper takes over neither that title nor the unlocked buttons.
    for (int round = 0; round < 2; ++round) {
        window.createButton()->click();
        EXPECT_TRUE(window.voteListView()->isVisible());
        EXPECT_FALSE(window.voteMainView()->isVisible());
        EXPECT_EQ(window.askTimeLabel()->text(), "答题时间：不限");
        EXPECT_EQ(window.totalScoreLabel()->text(), "试卷总分：0分");
        EXPECT_TRUE(window.voteEditView()->isVisible());
        EXPECT_TRUE(window.voteEditTextField()->text().isEmpty());
        EXPECT_FALSE(window.voteEditSureButton()->isEnabled());
        EXPECT_FALSE(window.addQuestionButton()->isEnabled());
        EXPECT_FALSE(window.setTimeButton()->isEnabled());
        EXPECT_FALSE(window.saveButton()->isEnabled());
        EXPECT_TRUE(window.questEmptyView()->isVisible());
        EXPECT_FALSE(window.qaTableView()->isVisible());
        // The second new paper after a first one was titled starts the same way.
        window.voteEditTextField()->setText("first");
        window.voteEditSureButton()->click();
        EXPECT_TRUE(window.addQuestionButton()->isEnabled());
    }
}

// The pointer over the import button shows the sheet format's notice just below the button,
// light words on the dark popover; leaving the button closes it.
TEST_F(VoteWindowControllerTest, HoveringTheImportButtonShowsTheSheetFormat)
{
    window.showWindow();
    ASSERT_TRUE(window.importButton()->isVisible());
    // The event is sent straight to the button, so the test doesn't depend on where the real
    // pointer is. sendEvent returns after delivery, which is why the popover can be checked at
    // once.
    QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
    QCoreApplication::sendEvent(window.importButton(), &enter);
    CustomPopOver *popover = window.importPopOver();
    ASSERT_TRUE(popover);
    EXPECT_TRUE(popover->isVisible());
    // The cast gives null if the content is not a widget, and the assertion after it stops the
    // test before the label lookup.
    auto *notice = qobject_cast<QWidget *>(popover->contentViewController());
    ASSERT_TRUE(notice);
    const QLabel *rules = notice->findChild<QLabel *>("itemLabel");
    ASSERT_TRUE(rules);
    EXPECT_TRUE(rules->text().startsWith(QStringLiteral("1.多选题")));
    // Lightness runs from 0 to 255, so a value above 180 means clearly light text.
    EXPECT_GT(rules->palette().color(QPalette::WindowText).lightness(), 180);
    const QPoint below
        = window.importButton()->mapToGlobal(QPoint(0, window.importButton()->height()));
    // The popover's top may reach up to 6 pixels above the button's lower edge and still count as
    // below it.
    EXPECT_GE(popover->geometry().top(), below.y() - 6);
    // A second entering keeps the one notice.
    QCoreApplication::sendEvent(window.importButton(), &enter);
    // The same pointer means that the second enter event neither replaced the popover nor stacked
    // another one on it.
    EXPECT_EQ(window.importPopOver(), popover);

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(window.importButton(), &leave);
    EXPECT_FALSE(window.importPopOver());
}

// Covers both limits of a title, the blanks that don't count and the 200 characters it may hold,
// and then the lock while a title is being edited again.
TEST_F(VoteWindowControllerTest, TheTitleIsCutTo200AndNeedsMoreThanBlanks)
{
    window.createButton()->click();
    window.voteEditTextField()->setFocus();
    QTest::keyClicks(window.voteEditTextField(), "   \t");
    EXPECT_FALSE(window.voteEditSureButton()->isEnabled());
    // 201 characters are one over the limit: the field keeps 200, and the cut title can still be
    // confirmed.
    window.voteEditTextField()->setText(QString(201, u'卷'));
    EXPECT_EQ(window.voteEditTextField()->text().size(), 200);
    EXPECT_TRUE(window.voteEditSureButton()->isEnabled());
    // The title of outside text is shown as it is, not as markup.
    window.voteEditTextField()->setText("<b>quiz</b>");
    window.voteEditSureButton()->click();
    EXPECT_EQ(window.voteThemeLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(store.currentPage()->title, "<b>quiz</b>");

    // Editing the title again locks adding, time and saving until it is confirmed.
    window.editButton()->click();
    // The field is filled with the stored title, tags included, so confirming without a change
    // keeps the title as it was.
    EXPECT_EQ(window.voteEditTextField()->text(), "<b>quiz</b>");
    EXPECT_FALSE(window.addQuestionButton()->isEnabled());
    EXPECT_FALSE(window.setTimeButton()->isEnabled());
    window.voteEditSureButton()->click();
    EXPECT_TRUE(window.addQuestionButton()->isEnabled());
}

// The total goes 5 + 10 = 15, then 5 + 20 = 25 after the edit, 20 once the 5-point question is
// deleted, and 0 when the paper is empty.
TEST_F(VoteWindowControllerTest, TheTotalFollowsAddEditAndDeleteAndTheEmptyViewReturns)
{
    titlePaper("quiz");
    addQuestion(5);
    addQuestion(10);
    EXPECT_EQ(window.totalScoreLabel()->text(), "试卷总分：15分");
    EXPECT_TRUE(window.saveButton()->isEnabled());
    EXPECT_TRUE(window.qaTableView()->isVisible());
    ASSERT_EQ(window.qaTableView()->count(), 2);

    // Editing the 10-point question to 20.
    const auto ten = store.currentPage()->qaList.at(1);
    // Row 1 is the 10-point question. Its editor works on a model of its own, so the paper's
    // question stays untouched until the save.
    window.qaCell(1)->editButton()->click();
    VoteAddQAWindowController *editor = window.qaWindow();
    ASSERT_NE(editor, nullptr);
    EXPECT_NE(editor->qaModel(), ten);
    editor->scoreTextField()->setText("20");
    editor->controlTextDidChange();
    editor->saveButton()->click();
    // An edit leaves the count at 2, so the wait looks for another object in the same place.
    // Holding the old question in `ten` keeps it alive, so its address can't be reused by the new
    // one.
    ASSERT_TRUE(TestWait::until([&] { return store.currentPage()->qaList.at(1) != ten; }));
    EXPECT_EQ(window.totalScoreLabel()->text(), "试卷总分：25分");
    EXPECT_EQ(store.currentPage()->qaList.size(), 2);

    window.qaCell(0)->deleteButton()->click();
    ASSERT_TRUE(TestWait::until([&] { return store.currentPage()->qaList.size() == 1; }));
    EXPECT_EQ(window.totalScoreLabel()->text(), "试卷总分：20分");
    window.qaCell(0)->deleteButton()->click();
    ASSERT_TRUE(TestWait::until([&] { return store.currentPage()->qaList.isEmpty(); }));
    EXPECT_EQ(window.totalScoreLabel()->text(), "试卷总分：0分");
    EXPECT_TRUE(window.questEmptyView()->isVisible());
    EXPECT_FALSE(window.qaTableView()->isVisible());
    EXPECT_FALSE(window.saveButton()->isEnabled());
}

// An editor may outlive the question it was opened on. Saving it then adds the question as a new
// one instead of replacing whatever now stands in its place.
TEST_F(VoteWindowControllerTest, AnEditorOpenOnADeletedQuestionAppendsOnceAndOneEditorIsOpen)
{
    titlePaper("quiz");
    addQuestion(5);
    addQuestion(10);
    window.qaCell(1)->editButton()->click();
    // A QPointer turns null when its window is destroyed, which is how the test sees that the
    // first editor is really gone.
    QPointer<VoteAddQAWindowController> first = window.qaWindow();
    // A second editor closes the first; its work is dropped.
    window.qaCell(1)->editButton()->click();
    EXPECT_TRUE(TestWait::until([&] { return first.isNull(); }));
    VoteAddQAWindowController *editor = window.qaWindow();

    // The question is deleted underneath its open editor, which leaves only the 5-point one in the
    // paper.
    window.qaCell(1)->deleteButton()->click();
    ASSERT_TRUE(TestWait::until([&] { return store.currentPage()->qaList.size() == 1; }));
    EXPECT_EQ(store.currentPage()->totalScore, 5);
    editor->scoreTextField()->setText("30");
    editor->controlTextDidChange();
    editor->saveButton()->click();
    ASSERT_TRUE(TestWait::until([&] { return store.currentPage()->qaList.size() == 2; }));
    // 5 + 30 = 35: the deleted question's 10 points are not counted again, and the remaining
    // question is not overwritten.
    EXPECT_EQ(store.currentPage()->totalScore, 35);
    EXPECT_EQ(window.qaTableView()->count(), 2);
}

// Saving with the continue button stores the question and then opens another editor for the next
// one.
TEST_F(VoteWindowControllerTest, SavingWithTheAgainFlagOpensAFreshEditor)
{
    titlePaper("quiz");
    window.addQuestionButton()->click();
    // The first editor may be destroyed while the test waits, so it is held by a QPointer and not
    // by a raw one.
    QPointer<VoteAddQAWindowController> first = window.qaWindow();
    saveQuestionInEditor(first, 5, true);
    ASSERT_TRUE(TestWait::until([&] { return store.currentPage()->qaList.size() == 1; }));
    // Checking for a window first rules out the moment between the two editors, when there may be
    // none.
    ASSERT_TRUE(TestWait::until([&] { return window.qaWindow() && window.qaWindow() != first; }));
    EXPECT_FALSE(window.qaWindow()->isEdit());
    // The first question was saved with the text "question 5", so an empty stem shows that nothing
    // was carried over.
    EXPECT_TRUE(window.qaWindow()->qaModel()->qInfoBean.quesText.isEmpty());
}

// The clicks add 1 + 3 × 10 + 60 = 91 seconds. The result of 391 seconds, shown as 06:31, means
// that the picker opened on 5 minutes for a paper without a time.
TEST_F(VoteWindowControllerTest, TheAnswerTimeIsSetThroughThePicker)
{
    titlePaper("quiz");
    window.setTimeButton()->click();
    ASSERT_NE(window.timeWindow(), nullptr);
    window.timeWindow()->secUpButtonClick();
    for (int i = 0; i < 3; ++i)
        window.timeWindow()->tenSecUpButtonClick();
    window.timeWindow()->minUpButtonClick();
    window.timeWindow()->sureButtonClick();
    EXPECT_EQ(window.askTimeLabel()->text(), "答题时间：06:31");
    EXPECT_EQ(store.currentPage()->ansTime, 391);

    window.setTimeButton()->click();
    window.timeWindow()->noLimitButtonClick();
    EXPECT_EQ(window.askTimeLabel()->text(), "答题时间：不限");
    // No limit is stored as an answer time of 0, and the label shows that value as 不限.
    EXPECT_EQ(store.currentPage()->ansTime, 0);
}

// An untitled paper is left at once. A titled one is left only after the reminder is confirmed,
// and cancelling the reminder keeps the paper open.
TEST_F(VoteWindowControllerTest, BackAsksFirstOnlyForATitledPaperAndSendsNothing)
{
    window.createButton()->click();
    window.backToFrontButton()->click();
    EXPECT_TRUE(window.voteMainView()->isVisible());
    EXPECT_EQ(window.saveRemindWindow(), nullptr);

    titlePaper("quiz");
    window.backToFrontButton()->click();
    ASSERT_NE(window.saveRemindWindow(), nullptr);
    EXPECT_TRUE(window.voteListView()->isVisible());
    window.saveRemindWindow()->cancelButtonClick();
    EXPECT_TRUE(window.voteListView()->isVisible());
    window.backToFrontButton()->click();
    window.saveRemindWindow()->sureButtonClick();
    EXPECT_TRUE(window.voteMainView()->isVisible());
    // Leaving discards the paper: confirming the reminder does not save it.
    EXPECT_TRUE(store.voteInfoList().isEmpty());
}

// Questions deleted while editing must not disappear from the saved paper, so the window works on
// a copy.
TEST_F(VoteWindowControllerTest, EditingAPaperShowsACopyWithItsTimeAndTotal)
{
    auto paper = std::make_shared<VotePageModel>();
    paper->title = "saved";
    paper->ansTime = 3600;
    paper->totalScore = 7;
    auto question = std::make_shared<VoteQaModel>();
    question->score = 7;
    // This question doesn't come from the editor, so the test sets its row height itself.
    question->cellHeight = 120;
    paper->qaList.append(question);
    window.editPaper(paper);
    EXPECT_EQ(window.voteThemeLabel()->text(), "saved");
    // Minutes are not carried into hours: 3600 seconds read 60:00.
    EXPECT_EQ(window.askTimeLabel()->text(), "答题时间：60:00");
    EXPECT_EQ(window.totalScoreLabel()->text(), "试卷总分：7分");
    EXPECT_TRUE(window.saveButton()->isEnabled());
    EXPECT_NE(store.currentPage(), paper);
    window.qaCell(0)->deleteButton()->click();
    ASSERT_TRUE(TestWait::until([&] { return store.currentPage()->qaList.isEmpty(); }));
    // The only question was deleted from the copy; the paper handed in still has it.
    EXPECT_EQ(paper->qaList.size(), 1);
}

// Feeds the editor values that its own controls would not produce: no questions, a title of 100000
// characters and a negative answer time.
TEST_F(VoteWindowControllerTest, APaperWithoutQuestionsOrWithAHugeTitleOpensSanely)
{
    auto paper = std::make_shared<VotePageModel>();
    paper->title = QString(100000, u'题');
    paper->ansTime = -30;
    window.editPaper(paper);
    EXPECT_TRUE(window.questEmptyView()->isVisible());
    EXPECT_FALSE(window.qaTableView()->isVisible());
    EXPECT_FALSE(window.saveButton()->isEnabled());
    // A negative time is shown as no limit, the same as 0.
    EXPECT_EQ(window.askTimeLabel()->text(), "答题时间：不限");
    // Editing the title again cuts it to what a title may hold.
    window.editButton()->click();
    EXPECT_EQ(window.voteEditTextField()->text().size(), 200);
    window.voteEditSureButton()->click();
    EXPECT_EQ(store.currentPage()->title.size(), 200);
    // The cut reaches only the working copy, and the paper passed in keeps its full title.
    EXPECT_EQ(paper->title.size(), 100000);
}

// A teacher on the stand-in writes a paper and saves it; the service's echo lists it.
TEST(VoteWindowControllerClassTest, ASavedPaperReachesTheServiceAndComesBackListed)
{
    voteclass::Class room;
    ASSERT_TRUE(room.open(1));
    // The window is declared after the class, so it is destroyed before the store it points to.
    VoteWindowController window("VoteWindowController", &room.teacher->store);
    window.showWindow();
    window.createButton()->click();
    window.voteEditTextField()->setText("quiz");
    window.voteEditSureButton()->click();
    window.addQuestionButton()->click();
    saveQuestionInEditor(window.qaWindow(), 5);
    // The save button becomes enabled once the question has reached the paper, so this wait also
    // covers the editor's way back.
    ASSERT_TRUE(TestWait::until([&] { return window.saveButton()->isEnabled(); }));
    window.saveButton()->click();
    EXPECT_TRUE(window.voteMainView()->isVisible());
    // The class is pumped on each pass, because the paper is listed only after the service has
    // answered.
    ASSERT_TRUE(TestWait::until([&] {
        room.pump();
        return room.teacher->store.voteInfoList().size() == 1;
    }));
    const auto listed = room.teacher->store.voteInfoList().first();
    EXPECT_EQ(listed->title, "quiz");
    EXPECT_FALSE(listed->strId.isEmpty());
    ASSERT_EQ(listed->qaList.size(), 1);
    EXPECT_EQ(listed->qaList.first()->score, 5);
    EXPECT_EQ(listed->totalScore, 5);
}

// A paper the service would not keep stays open in the editor, whole, with the reason: one of
// more questions than a paper holds, or a save the service refuses (here a student's).
TEST(VoteWindowControllerClassTest, APaperThatCannotBeSavedStaysOpenWithTheReason)
{
    voteclass::Class room;
    ASSERT_TRUE(room.open(1));
    // One kind of failed save. The side is borrowed from the class above and must not outlive it.
    struct Case
    {
        const char *what;
        voteclass::Side *side;
        qsizetype questions;
        QString reason;
    };
    const Case cases[] = {
        {"101 questions", room.teacher.get(), 101, QStringLiteral("每份试卷最多100道题目")},
        {"a refused save", room.students[0].get(), 1, QStringLiteral("试卷保存失败")},
    };
    for (const Case &c : cases) {
        VoteDataManager &store = c.side->store;
        VoteWindowController window("VoteWindowController", &store);
        window.showWindow();
        window.createButton()->click();
        window.voteEditTextField()->setText("quiz");
        window.voteEditSureButton()->click();
        window.addQuestionButton()->click();
        saveQuestionInEditor(window.qaWindow(), 1);
        ASSERT_TRUE(TestWait::until([&] { return window.saveButton()->isEnabled(); })) << c.what;
        // This is the store's own current page, so questions appended to it are part of what gets
        // saved.
        const auto page = store.currentPage();
        // Copies fill the paper up in the model, which is much quicker than using the editor. For
        // 101 questions the editor adds one and this loop the other 100.
        while (page->qaList.size() < c.questions)
            page->qaList.append(page->qaList.first()->copy());

        window.saveButton()->click();
        ASSERT_NE(window.emptyVoteWindow(), nullptr) << c.what;
        EXPECT_EQ(window.emptyVoteWindow()->remindStr(), c.reason) << c.what;
        EXPECT_FALSE(window.voteMainView()->isVisible()) << c.what;
        // The refused paper is still the same object, with the same number of questions, so the
        // teacher can correct it and save again.
        EXPECT_EQ(store.currentPage(), page) << c.what;
        EXPECT_EQ(page->qaList.size(), c.questions) << c.what;
        // Pumping first gives a paper that was sent by mistake the chance to arrive. Without it
        // the empty list would prove nothing.
        room.pump();
        EXPECT_TRUE(store.voteInfoList().isEmpty()) << c.what;

        // The student's save is refused whatever the paper holds, so only the teacher's case goes
        // on to a save that succeeds.
        if (c.side != room.teacher.get())
            continue;
        // One question fewer: the paper is saved and listed whole.
        page->qaList.removeLast();
        // 101 - 1 = 100 questions is exactly the limit, which must still be accepted.
        window.saveButton()->click();
        EXPECT_TRUE(window.voteMainView()->isVisible());
        ASSERT_TRUE(TestWait::until([&] {
            room.pump();
            // The size is tested first, so the list is not indexed while it is empty. The wait
            // goes on until the listed paper has its id.
            return store.voteInfoList().size() == 1 && !store.voteInfoList()[0]->strId.isEmpty();
        }));
        EXPECT_EQ(store.voteInfoList()[0]->qaList.size(), VoteEditRules::MaxQuestions);
    }
}

namespace {

// The teacher's host in the list tests: its user, and a count-down that may run.
struct ListHost : VoteDataManagerDelegate
{
    // The user id doubles as the owner id that decides whose papers a count-down may end.
    int64_t me = 1001;
    bool counting = false;
    int64_t myUserId() const override { return me; }
    bool isCounting() const override { return counting; }
};

// A class on the stand-in with the teacher's window over the teacher's store; the room
// controller's refresh after each echo is played by posting its notification.
class VoteWindowControllerListTest : public ::testing::Test
{
protected:
    // The class must be open before the window is built on the teacher's store, which is why the
    // window is held by a pointer and created here.
    void SetUp() override
    {
        VoteQaModel::setDefaultMeasurer([](const QString &) { return 20.0; });
        ASSERT_TRUE(room.open(1));
        window
            = std::make_unique<VoteWindowController>("VoteWindowController", &room.teacher->store);
        window->showWindow();
        ASSERT_TRUE(TestWait::until([&] { return window->isVisible(); }));
    }
    void TearDown() override
    {
        // The window goes first, while the measurer and the store it uses are still in place.
        window.reset();
        VoteQaModel::setDefaultMeasurer(nullptr);
    }

    VoteDataManager &store() { return room.teacher->store; }

    // Pumps the class until the condition holds, refreshing the list as the room would.
    bool serviceUntil(const std::function<bool()> &condition)
    {
        // The order matters: pumping brings the service's answers in, the notification then
        // refreshes the rows, and only after that does the condition look at them.
        return TestWait::until([&] {
            room.pump();
            NotificationCenter::defaultCenter().postNotificationName(
                NotificationNames::VoteListRefreshNoti);
            return condition();
        });
    }

    // Writes a one-question paper through the window and waits until the service lists it.
    void writePaper(const QString &title, int score, double ansTime = 0)
    {
        // Counting from the present length lets the helper be called several times in one test.
        const qsizetype before = store().voteInfoList().size();
        window->createButton()->click();
        window->voteEditTextField()->setText(title);
        window->voteEditSureButton()->click();
        window->addQuestionButton()->click();
        saveQuestionInEditor(window->qaWindow(), score);
        ASSERT_TRUE(TestWait::until([&] { return window->saveButton()->isEnabled(); }));
        // The time is written directly into the page, without the picker. It has to be set before
        // the save click, or the service would get the paper without it.
        store().currentPage()->ansTime = ansTime;
        window->saveButton()->click();
        ASSERT_TRUE(serviceUntil([&] { return store().voteInfoList().size() == before + 1; }));
    }

    // Looks the row up anew on each call, since a refresh may replace the cells, and gives 0 while
    // there is no such row. That makes it fit for polling.
    int64_t rowState(int row)
    {
        return window->pageCell(row) ? window->pageCell(row)->status() : 0;
    }

    voteclass::Class room;
    std::unique_ptr<VoteWindowController> window;
};

} // namespace

// Follows one paper through the list: it appears after the save, is previewed, and disappears
// after a confirmed delete.
TEST_F(VoteWindowControllerListTest, TheListFollowsTheServiceFromEmptyToItsPapers)
{
    EXPECT_TRUE(window->emptyView()->isVisible());
    EXPECT_FALSE(window->voteTableView()->isVisible());
    // The list's own export has nothing behind it and is not offered.
    EXPECT_FALSE(window->exportButton()->isVisible());

    // 330 seconds are 5 minutes and 30 seconds, which the row shows as 05:30. The tags in the
    // title must come out as plain text.
    writePaper("<i>quiz</i>", 5, 330);
    ASSERT_EQ(window->voteTableView()->count(), 1);
    EXPECT_TRUE(window->voteTableView()->isVisible());
    EXPECT_FALSE(window->emptyView()->isVisible());
    VotePageCellView *row = window->pageCell(0);
    EXPECT_EQ(row->voteTitleLabel()->text(), "<i>quiz</i>");
    EXPECT_EQ(row->voteTitleLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(row->timeLabel()->text(), "答题时间：05:30");
    EXPECT_EQ(row->scoreLabel()->text(), "试卷总分：5分");
    EXPECT_EQ(row->status(), VotePageCellView::NotPublished);

    // The preview shows the questions without their edit and delete buttons.
    row->previewButton()->click();
    ASSERT_TRUE(TestWait::until([&] { return window->previewView()->isVisible(); }));
    EXPECT_EQ(window->previewTitleLabel()->text(), "<i>quiz</i>");
    ASSERT_EQ(window->previewTableView()->count(), 1);
    // The cast gives null if the row holds another kind of widget, so the assertion below also
    // checks that the preview uses question cells.
    auto *cell = qobject_cast<VoteQaCellView *>(
        window->previewTableView()->itemWidget(window->previewTableView()->item(0)));
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->editButton()->isVisible());
    EXPECT_FALSE(cell->deleteButton()->isVisible());
    window->closePreviewButton()->click();
    EXPECT_FALSE(window->previewView()->isVisible());

    // Deleting after the confirmation empties the list again.
    window->pageCell(0)->deleteButton()->click();
    ASSERT_TRUE(TestWait::until([&] { return window->deleteWindow() != nullptr; }));
    window->deleteWindow()->confirmButtonClick();
    // Confirming only asks for the deletion. The row leaves once the service has answered and the
    // list has been refreshed.
    ASSERT_TRUE(serviceUntil([&] { return store().voteInfoList().isEmpty(); }));
    EXPECT_TRUE(window->emptyView()->isVisible());
}

// The same button moves a paper on by one step per click: from unpublished to answering, then to
// ended, then to published results.
TEST_F(VoteWindowControllerListTest, OnePaperAnswersAtATimeAndNoTimedPaperDuringACountDown)
{
    writePaper("first", 5);
    writePaper("second", 5, 60);
    window->pageCell(0)->publishButton()->click();
    ASSERT_TRUE(serviceUntil([&] { return rowState(0) == VotePageCellView::Answering; }));

    // The second paper waits while the first answers.
    window->pageCell(1)->publishButton()->click();
    // The two refusals in this test have different texts, so a toast left over from this one can't
    // satisfy the later wait.
    ASSERT_TRUE(
        TestWait::until([&] { return Toast::shared()->text() == "请先结束当前发布的试卷"; }));
    // A publish request sent in spite of the toast would get through here and set the flag that is
    // checked next.
    room.pump();
    EXPECT_FALSE(store().voteInfoList().at(1)->publish);

    window->pageCell(0)->publishButton()->click();
    ASSERT_TRUE(serviceUntil([&] { return rowState(0) == VotePageCellView::Ended; }));

    // An ended paper does not block, but a count-down does for a timed paper.
    ListHost host;
    // The second paper has an answer time of 60 seconds, so a running count-down holds it back
    // even though no other paper is answering.
    host.counting = true;
    store().setDelegate(&host);
    window->pageCell(1)->publishButton()->click();
    ASSERT_TRUE(TestWait::until(
        [&] { return Toast::shared()->text() == "请先结束当前进行的倒计时，再发布试卷!"; }));
    room.pump();
    EXPECT_FALSE(store().voteInfoList().at(1)->publish);
    host.counting = false;
    window->pageCell(1)->publishButton()->click();
    ASSERT_TRUE(serviceUntil([&] { return rowState(1) == VotePageCellView::Answering; }));

    // Results of the first paper.
    window->pageCell(0)->publishButton()->click();
    ASSERT_TRUE(serviceUntil([&] { return rowState(0) == VotePageCellView::ResultsPublished; }));
    EXPECT_TRUE(window->pageCell(0)->publishButton()->isHidden());
    // The host is a local object, so the store is pointed at the teacher's side before the host
    // goes out of scope.
    store().setDelegate(room.teacher.get());
}

// Checks the choice of papers first on a made-up list and then the whole path through the service.
TEST_F(VoteWindowControllerListTest, TheCountDownEndsOnlyThisTeachersTimedPaperStillAnswering)
{
    auto paper = [](bool publish, bool deadline, double time, int64_t owner, bool results = false) {
        auto page = std::make_shared<VotePageModel>();
        page->publish = publish;
        page->deadline = deadline;
        page->ansTime = time;
        page->ownerId = owner;
        page->resultPublish = results;
        return page;
    };
    // Papers two to six each differ from the first in a single value, so each one tests one
    // condition alone. The null entry must be skipped without being read.
    const QList<std::shared_ptr<VotePageModel>> papers = {
        paper(true, false, 60, 1001),       // ends
        paper(true, true, 60, 1001),        // already ended
        paper(true, false, 60, 7),          // another teacher's
        paper(true, false, 0, 1001),        // no answer time
        paper(false, false, 60, 1001),      // not published
        paper(true, false, 60, 1001, true), // results out
        nullptr,
    };
    const auto ended = VoteWindowController::papersEndedByCountDown(papers, 1001);
    ASSERT_EQ(ended.size(), 1);
    EXPECT_EQ(ended.first(), papers.first());

    // Through the service: the timed paper running when the count-down posts its end.
    writePaper("timed", 5, 60);
    window->pageCell(0)->publishButton()->click();
    ASSERT_TRUE(serviceUntil([&] { return rowState(0) == VotePageCellView::Answering; }));
    // Posting the notification plays the end of the count-down, so the test doesn't have to wait
    // 60 seconds.
    NotificationCenter::defaultCenter().postNotificationName(NotificationNames::VoteEndNoti);
    ASSERT_TRUE(serviceUntil([&] { return rowState(0) == VotePageCellView::Ended; }));
}

// Each file action reports through the same view, which shows a text and a picture over the main
// view and later closes by itself.
TEST_F(VoteWindowControllerListTest, ExportImportAndTemplateShowTheirResultForAMoment)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    writePaper("quiz", 5);
    // The shared pointer keeps the paper alive even if a refresh replaces the list's contents.
    const std::shared_ptr<VotePageModel> paper = store().voteInfoList().first();

    EXPECT_TRUE(window->exportPaperToPath(*paper, folder.filePath("quiz.xlsx")));
    ASSERT_NE(window->completeView(), nullptr);
    EXPECT_EQ(window->completeView()->textLabel()->text(), "导出成功");
    EXPECT_EQ(window->completeView()->imageName(), "vote_succeed");
    EXPECT_EQ(window->completeView()->geometry(), window->voteMainView()->geometry());
    EXPECT_TRUE(TestWait::until([&] { return window->completeView() == nullptr; }));

    // The folder in this path doesn't exist, so the file can't be created and the export has to
    // report a failure.
    EXPECT_FALSE(window->exportPaperToPath(*paper, folder.filePath("missing/folder/quiz.xlsx")));
    EXPECT_EQ(window->completeView()->textLabel()->text(), "导出失败");
    EXPECT_EQ(window->completeView()->imageName(), "vote_failed");
    EXPECT_EQ(window->completeView()->remindLabel()->text(), "提示：有图片的试卷不支持导出");

    // The bundled template, downloaded, reads back as a paper and imports.
    ASSERT_TRUE(window->downloadSampleToPath(folder.filePath("sample.xlsx")));
    EXPECT_EQ(window->completeView()->textLabel()->text(), "下载成功");
    window->importFromPath(folder.filePath("sample.xlsx"));
    EXPECT_EQ(window->completeView()->textLabel()->text(), "导入成功");
    // The imported paper passes through the service like a written one, so the list grows from 1
    // to 2 only after pumping.
    ASSERT_TRUE(serviceUntil([&] { return window->voteTableView()->count() == 2; }));
    EXPECT_FALSE(window->downloadSampleToPath(folder.filePath("missing/folder/sample.xlsx")));
    EXPECT_EQ(window->completeView()->textLabel()->text(), "下载失败");

    // A file that is no workbook: the tip names the fault of the whole paper; the list stays.
    QFile junk(folder.filePath("junk.xlsx"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a workbook");
    // Closing writes the buffered bytes out, so the import finds the text in the file and not an
    // empty one.
    junk.close();
    window->importFromPath(junk.fileName());
    ASSERT_NE(window->emptyVoteWindow(), nullptr);
    EXPECT_FALSE(window->emptyVoteWindow()->remindStr().isEmpty());
    // Still the exported paper and the imported template: the unreadable file added nothing.
    EXPECT_EQ(window->voteTableView()->count(), 2);
}
