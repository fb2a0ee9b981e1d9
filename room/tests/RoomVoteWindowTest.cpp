#include "room/tests/RoomTestWorld.h"
#include "votes/VoteAddQAWindowController.h"
#include "votes/VoteDataManager.h"
#include "votes/VotePageCellView.h"
#include "votes/VoteWindowController.h"

namespace {

// The teacher's paper window reached from the room; the process's vote store starts empty.
class RoomVoteWindowTest : public RoomTest
{
protected:
    void SetUp() override
    {
        RoomTest::SetUp();
        VoteDataManager::sharedInstanced()->voteInfoList().clear();
    }
    void TearDown() override
    {
        RoomTest::TearDown();
        VoteDataManager::sharedInstanced()->voteInfoList().clear();
        VoteDataManager::sharedInstanced()->setCurrentPage(std::make_shared<VotePageModel>());
    }
};

} // namespace

// The paper entry opens one window, kept for the class; a paper written in it goes through the
// service and comes back listed by the room's refresh.
TEST_F(RoomVoteWindowTest, TheTeachersPaperWindowOpensOnceAndListsWhatTheServiceKeeps)
{
    enter(1, "王老师", "teacher");
    room->showVoteWindowController();
    VoteWindowController *window = room->voteWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(waitFor([&] { return window->isVisible(); }));
    EXPECT_TRUE(window->emptyView()->isVisible());
    window->hide();
    room->showVoteWindowController();
    EXPECT_EQ(room->voteWindow(), window);
    EXPECT_TRUE(window->isVisible());

    window->createButton()->click();
    window->voteEditTextField()->setText("课堂小测");
    window->voteEditSureButton()->click();
    window->addQuestionButton()->click();
    VoteAddQAWindowController *editor = window->qaWindow();
    ASSERT_NE(editor, nullptr);
    editor->questionTextView()->setPlainText("1+1=?");
    for (auto &option : editor->qaModel()->textAnsList)
        option.ansText = "2";
    editor->textAnsCell(0)->selectButton()->click();
    editor->saveButton()->click();
    ASSERT_TRUE(waitFor([&] { return window->saveButton()->isEnabled(); }));
    window->saveButton()->click();
    ASSERT_TRUE(waitFor([&] { return window->voteTableView()->count() == 1; }));
    EXPECT_EQ(window->pageCell(0)->voteTitleLabel()->text(), "课堂小测");
    EXPECT_EQ(window->pageCell(0)->status(), VotePageCellView::NotPublished);
}
