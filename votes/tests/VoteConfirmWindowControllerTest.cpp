#include "testsupport/TestWait.h"
#include "ui/CustomButton.h"
#include "votes/VoteConfirmWindowController.h"

#include <QLabel>

#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

// One dialog as the table of the three sees it: the answers its callback received, and which
// button gives which answer.
struct ConfirmDialogCase
{
    const char *what;
    std::function<std::unique_ptr<VoteConfirmWindowController>(std::vector<int> &answers)> make;
    // The answer each button gives: 1 true, 0 false, -1 for a button that calls nothing.
    int firstAnswer;
    int secondAnswer;
};

std::vector<ConfirmDialogCase> confirmDialogCases()
{
    return {
        {"leave a paper",
         [](std::vector<int> &answers) {
             auto dialog = std::make_unique<VoteSaveRemindWindowController>();
             dialog->setExitCallBack([&answers](bool leave) { answers.push_back(leave ? 1 : 0); });
             return dialog;
         },
         1,
         0},
        {"delete a paper",
         [](std::vector<int> &answers) {
             auto dialog = std::make_unique<VoteDeleteWindowController>();
             dialog->setDeleteCallBack([&answers] { answers.push_back(1); });
             return dialog;
         },
         1,
         -1},
        {"unanswered questions",
         [](std::vector<int> &answers) {
             auto dialog = std::make_unique<VoteUnfinishedWindowController>(
                 "VoteUnfinishedWindowController", 3);
             dialog->setFinishCallBack([&answers](bool goOn) { answers.push_back(goOn ? 1 : 0); });
             return dialog;
         },
         0,
         1},
    };
}

std::vector<int> expectedAnswers(int answer)
{
    return answer < 0 ? std::vector<int>{} : std::vector<int>{answer};
}

} // namespace

// Each button gives its own answer once and closes the dialog; a click that reaches the dialog
// again (a double click, or the other button before the window is gone) calls nothing more.
TEST(VoteConfirmWindowControllerTest, EachButtonAnswersOnceAndCloses)
{
    for (const ConfirmDialogCase &c : confirmDialogCases()) {
        for (bool first : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (first ? ", first button" : ", second button"));
            std::vector<int> answers;
            auto dialog = c.make(answers);
            dialog->showWindow();
            ASSERT_TRUE(TestWait::until([&] { return dialog->isVisible(); }));
            CustomButton *button = first ? dialog->firstButton() : dialog->secondButton();
            button->click();
            button->click();
            (first ? dialog->secondButton() : dialog->firstButton())->click();
            EXPECT_EQ(answers, expectedAnswers(first ? c.firstAnswer : c.secondAnswer));
            EXPECT_TRUE(TestWait::until([&] { return !dialog->isVisible(); }));
        }
    }
}

// Closing a dialog with the window's own control answers nothing; a dialog without a callback
// closes from its buttons all the same.
TEST(VoteConfirmWindowControllerTest, ClosingByHandOrWithoutACallbackCallsNothing)
{
    for (const ConfirmDialogCase &c : confirmDialogCases()) {
        SCOPED_TRACE(c.what);
        std::vector<int> answers;
        auto dialog = c.make(answers);
        dialog->showWindow();
        ASSERT_TRUE(TestWait::until([&] { return dialog->isVisible(); }));
        dialog->close();
        EXPECT_TRUE(answers.empty());
    }
    VoteDeleteWindowController bare;
    bare.showWindow();
    ASSERT_TRUE(TestWait::until([&] { return bare.isVisible(); }));
    bare.confirmButton()->click();
    EXPECT_TRUE(TestWait::until([&] { return !bare.isVisible(); }));
}

// The answer may drop the dialog it came from (the caller keeps one dialog at a time).
TEST(VoteConfirmWindowControllerTest, AnAnswerThatDropsItsDialogIsSafe)
{
    auto *dialog = new VoteUnfinishedWindowController("VoteUnfinishedWindowController", 1);
    int answers = 0;
    dialog->setFinishCallBack([&answers, dialog](bool) {
        ++answers;
        delete dialog;
    });
    dialog->showWindow();
    ASSERT_TRUE(TestWait::until([&] { return dialog->isVisible(); }));
    dialog->confirmButtonClick();
    EXPECT_EQ(answers, 1);
}

TEST(VoteConfirmWindowControllerTest, TheUnansweredDialogNamesTheCountAndTheLookIsTheDialogs)
{
    VoteUnfinishedWindowController dialog("VoteUnfinishedWindowController", 3);
    dialog.showWindow();
    ASSERT_TRUE(TestWait::until([&] { return dialog.isVisible(); }));
    EXPECT_EQ(dialog.count(), 3);
    EXPECT_EQ(dialog.remindLabel()->text(), QStringLiteral("还有3题未答，确认是否需要提交？"));
    EXPECT_EQ(dialog.remindLabel()->textFormat(), Qt::PlainText);
    const QColor blue = QColor::fromRgbF(47 / 256.0f, 154 / 256.0f, 255 / 256.0f);
    const QColor grey = QColor::fromRgbF(79 / 256.0f, 84 / 256.0f, 102 / 256.0f);
    EXPECT_TRUE(TestWait::until([&] {
        return dialog.confirmButton()->layer().backgroundColor == blue
               && dialog.continueButton()->layer().backgroundColor == grey;
    }));
    EXPECT_TRUE(dialog.confirmButton()->isEnabled() && dialog.continueButton()->isEnabled());
    EXPECT_EQ(dialog.confirmButton()->titleColor(), QColor(Qt::white));
    EXPECT_EQ(dialog.confirmButton()->layer().borderWidth, 0);
}
