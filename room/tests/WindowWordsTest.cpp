// The words a user and a screen reader meet on the class's tool and paper windows: the title a
// task bar shows, and a name for every button a user can press.
#include "platform/Localized.h"
#include "tools/LotteryDataModel.h"
#include "tools/LotteryMainWindowController.h"
#include "tools/LotteryStuWindowController.h"
#include "tools/RollCallDataModel.h"
#include "tools/RollCallStuWindowController.h"
#include "tools/RollCallTimeWindowController.h"
#include "tools/RollCallWindowController.h"
#include "ui/ButtonNames.h"
#include "votes/VoteModels.h"
#include "votes/VoteReviewWindowController.h"
#include "votes/VoteStuAnsWindowController.h"

#include <QAbstractButton>
#include <QStringList>
#include <QTableWidget>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

// A paper out with the class, of one single-choice question with its four text options.
std::shared_ptr<VotePageModel> paper()
{
    auto page = std::make_shared<VotePageModel>();
    page->title = QStringLiteral("第三单元小测");
    page->publish = true;
    auto question = std::make_shared<VoteQaModel>();
    question->qInfoBean.quesText = QStringLiteral("二加二等于几");
    question->score = 5;
    question->cellHeight = question->calculateQaCellHeight(0);
    page->qaList.append(question);
    page->totalScore = question->score;
    return page;
}

std::shared_ptr<RollCallDataModel> rollCall()
{
    auto model = std::make_shared<RollCallDataModel>();
    model->setDuration(30);
    return model;
}

// The buttons a user can see in the window, each as "object name (class)" when it has no name.
QStringList namelessButtons(QWidget *window)
{
    QStringList nameless;
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        if (!button->isVisibleTo(window))
            continue;
        if (ButtonNames::accessibleName(button).trimmed().isEmpty())
            nameless << button->objectName() + " (" + button->metaObject()->className() + ")";
    }
    return nameless;
}

struct WindowCase
{
    const char *window;
    const char *title;
    std::function<QWidget *()> open;
};

} // namespace

// Each window is titled with the words of its title strip, never its class or layout name, and
// every button in it that a user can see has a name.
TEST(WindowWordsTest, TitlesAreWordsAndEveryButtonHasAName)
{
    const WindowCase cases[] = {
        {"VoteStuAnsWindowController",
         "试卷",
         [] {
             auto *w = new VoteStuAnsWindowController("VoteStuAnsWindowController", paper());
             w->showWindow();
             return w;
         }},
        {"VoteReviewWindowController",
         "第三单元小测",
         [] {
             auto *w = new VoteReviewWindowController("VoteReviewWindowController", paper());
             w->showWindow();
             return w;
         }},
        {"LotteryMainWindowController",
         "抽奖",
         [] {
             auto *w = new LotteryMainWindowController();
             w->showWindow();
             return w;
         }},
        {"LotteryStuWindowController",
         "抽奖",
         [] {
             auto *w = new LotteryStuWindowController("LotteryStuWindowController",
                                                      std::make_shared<LotteryDataModel>());
             w->showWindow();
             return w;
         }},
        {"RollCallWindowController",
         "点名",
         [] {
             auto *w = new RollCallWindowController();
             w->showWindow();
             return w;
         }},
        {"RollCallTimeWindowController",
         "点名",
         [] {
             auto *w = new RollCallTimeWindowController("RollCallTimeWindowController", rollCall());
             w->showWindow();
             return w;
         }},
        {"RollCallStuWindowController",
         "点名",
         [] {
             auto *w = new RollCallStuWindowController("RollCallStuWindowController", rollCall());
             w->showWindow();
             return w;
         }},
        {"RollCallFailWindowController",
         "提示",
         [] {
             auto *w = new RollCallFailWindowController("RollCallFailWindowController",
                                                        Localized::string("您错过了点名"));
             w->showWindow();
             return w;
         }},
    };
    for (const WindowCase &c : cases) {
        std::unique_ptr<QWidget> window(c.open());
        ASSERT_TRUE(window) << c.window;
        const QString title = window->windowTitle();
        EXPECT_EQ(title, Localized::string(QString::fromUtf8(c.title))) << c.window;
        EXPECT_NE(title, window->objectName()) << c.window;
        EXPECT_FALSE(title.contains("Controller") || title.contains("Window")) << c.window;
        EXPECT_EQ(namelessButtons(window.get()), QStringList()) << c.window;
    }
}
