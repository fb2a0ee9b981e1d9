#include "bridge/RoomManager.h"
#include "room/tests/RoomTestWorld.h"
#include "tools/AnswerCardWindowController.h"
#include "tools/AnswerStuCardWindowController.h"
#include "tools/AnswerStuResWindowController.h"
#include "tools/AnswerTimerWindowController.h"
#include "tools/CardRateView.h"
#include "tools/CardStuDataModel.h"
#include "tools/ToolBoxDataManager.h"
#include "ui/Toast.h"

namespace {

const CardItemList fourLetters = {{1, "A"}, {2, "B"}, {3, "C"}, {4, "D"}};

class RoomCardsTest : public RoomTest
{
protected:
    void SetUp() override
    {
        RoomTest::SetUp();
        ToolBoxDataManager::sharedInstance()->setCardStarted(false);
    }

    // The teacher's set-up window: a multiple-choice card of four options, A and C right,
    // published; answers the running window.
    AnswerTimerWindowController *publishMultipleChoiceAC()
    {
        room->showAnsCardWindowController();
        AnswerCardWindowController *setUp = room->ansCardWindow();
        EXPECT_TRUE(setUp);
        if (!setUp)
            return nullptr;
        setUp->multiButton()->click();
        setUp->optionButtons().at(0)->click();
        EXPECT_FALSE(setUp->releaseButton()->isEnabled()); // a multiple choice needs two
        setUp->optionButtons().at(2)->click();
        setUp->releaseButton()->click();
        return room->ansTimerWindow();
    }

    std::vector<std::string> rowsOf(AnswerTimerWindowController *running) const
    {
        std::vector<std::string> rows;
        QTableWidget *table = running->ansTableView();
        for (int row = 0; row < table->rowCount(); ++row)
            rows.push_back(
                (table->item(row, 0)->text() + "=" + table->item(row, 1)->text()).toStdString());
        return rows;
    }
};

} // namespace

// A teacher publishes, two students answer (one twice), the table, counts and rates follow with one
// entry per student; stopping publishes the result to the students, a second press ends the card
// and opens a new set-up window.
TEST_F(RoomCardsTest, TheTeacherRunsACardWithTwoStudents)
{
    enter(1, "王老师", "teacher");
    RoomPeer &ming = openPeer(12, "小明", "student");
    RoomPeer &hong = openPeer(13, "小红", "student");
    ASSERT_TRUE(
        waitFor([] { return ToolBoxDataManager::sharedInstance()->userList().size() == 3; }));
    AnswerTimerWindowController *running = publishMultipleChoiceAC();
    ASSERT_TRUE(running);
    EXPECT_FALSE(room->ansCardWindow()->isVisible());
    EXPECT_TRUE(ToolBoxDataManager::sharedInstance()->cardStarted());
    const std::string published = "OnCardPublish 2 1:A,2:B,3:C,4:D timeout=0";
    ASSERT_TRUE(waitFor([&] { return !ming.heard("OnCardPublish").empty(); }));
    EXPECT_EQ(hong.heard("OnCardPublish"), std::vector<std::string>{published});
    EXPECT_EQ(running->ansPersonNumLabel()->text(), "0/2");
    EXPECT_EQ(running->correctAnsLabel()->text(), "A、C");
    EXPECT_EQ(running->rateAnsLabel()->text(), "0.0%");

    ASSERT_TRUE(ming.client->CardSubmit({1, 2, 3}));
    ASSERT_TRUE(hong.client->CardSubmit({2}));
    ASSERT_TRUE(hong.client->CardSubmit({3, 1}));
    ASSERT_TRUE(waitFor([&] { return running->dataModel()->cardItemById(1)->submitNum == 2; }));
    EXPECT_EQ(rowsOf(running), (std::vector<std::string>{"小明=A、B、C", "小红=A、C"}));
    EXPECT_EQ(running->ansPersonNumLabel()->text(), "2/2");
    // A, B and C is not exactly A and C: one right answer of two.
    EXPECT_EQ(running->rateAnsLabel()->text(), "50.0%");
    ASSERT_EQ(running->rateViews().size(), 4);
    EXPECT_EQ(running->rateViews().at(1)->progressLabel()->text(), "B:1人");
    EXPECT_EQ(running->rateViews().at(0)->progressView()->percentLabel()->text(), "100.0%");

    running->stopButton()->click();
    EXPECT_TRUE(running->completeCard());
    EXPECT_FALSE(running->timer()->isActive());
    ASSERT_TRUE(waitFor([&] { return !ming.heard("OnCardResultPublish").empty(); }));
    EXPECT_EQ(ming.heard("OnCardResultPublish"),
              std::vector<std::string>{"OnCardResultPublish 2 total=2 2R,1,2R,0"});

    running->stopButton()->click();
    ASSERT_TRUE(waitFor([&] { return !hong.heard("OnCardEnd").empty(); }));
    EXPECT_FALSE(running->isVisible());
    ASSERT_TRUE(room->ansCardWindow());
    EXPECT_TRUE(room->ansCardWindow()->isVisible());
    EXPECT_TRUE(ToolBoxDataManager::sharedInstance()->cardStarted());
    EXPECT_EQ(RoomManager::shareRoomManager()->CardID(), "");
}

// A student answers a teacher peer's card: the answering window submits once, the result window
// shows the right answer, the own answer and the verdict by the exact-set rule.
TEST_F(RoomCardsTest, AStudentAnswersAndSeesTheVerdict)
{
    const struct
    {
        std::vector<int> pressed; // option positions
        QString mine;
        QString verdict;
    } cases[] = {
        {{0, 2}, "我的答案A C", "恭喜你，答对啦！"},
        {{0, 1, 2}, "我的答案A B C", "很遗憾，答错啦！"},
        {{0}, "我的答案A", "很遗憾，答错啦！"},
        {{}, "我的答案-", "很遗憾，您本次未作答"},
    };
    enter(12, "小明", "student");
    RoomPeer &teacher = openPeer(1, "王老师", "teacher");
    // One card after another in the same class, each answered as the case says.
    for (const auto &c : cases) {
        teacher.events.clear();
        ASSERT_TRUE(teacher.client->CardPublish(2, fourLetters, 0));
        ASSERT_TRUE(waitFor([this] { return room->stuCardWindow(); }));
        AnswerStuCardWindowController *answering = room->stuCardWindow();
        EXPECT_EQ(answering->optionButtons().size(), 4);
        EXPECT_FALSE(answering->completeButton()->isEnabled());
        for (int position : c.pressed)
            answering->optionButtons().at(position)->click();
        if (!c.pressed.empty()) {
            answering->completeButton()->click();
            EXPECT_FALSE(answering->isVisible());
            ASSERT_TRUE(waitFor([&] { return !teacher.heard("OnCardSubmit").empty(); }));
        }
        ASSERT_TRUE(teacher.client->CardPublishResult({1, 3}));
        ASSERT_TRUE(waitFor([this] { return room->stuResWindow(); }));
        AnswerStuResWindowController *result = room->stuResWindow();
        EXPECT_FALSE(room->stuCardWindow());
        EXPECT_EQ(result->correctAnsLabel()->text(), "正确答案A C");
        EXPECT_EQ(result->myAnsLabel()->text(), c.mine);
        EXPECT_EQ(result->remindLabel()->text(), c.verdict);

        ASSERT_TRUE(teacher.client->CardEnd());
        ASSERT_TRUE(waitFor([this] { return !room->stuResWindow(); }));
    }
}

// While the room reconnects the result is not published: the card keeps running with a notice,
// and the press after the room is back publishes it.
TEST_F(RoomCardsTest, AResultIsNotPublishedWhileTheRoomReconnects)
{
    enter(1, "王老师", "teacher");
    RoomPeer &ming = openPeer(12, "小明", "student");
    AnswerTimerWindowController *running = publishMultipleChoiceAC();
    ASSERT_TRUE(running);
    room->setIsReconnect(true);
    running->stopButton()->click();
    EXPECT_FALSE(running->completeCard());
    EXPECT_TRUE(running->timer()->isActive());
    EXPECT_FALSE(Toast::shared()->text().isEmpty());
    settle();
    EXPECT_TRUE(ming.heard("OnCardResultPublish").empty());

    room->setIsReconnect(false);
    running->stopButton()->click();
    EXPECT_TRUE(running->completeCard());
    EXPECT_TRUE(waitFor([&] { return !ming.heard("OnCardResultPublish").empty(); }));
}

// A student peer cannot publish, publish a result for or end a card: nobody sees anything, and a
// running card goes on.
TEST_F(RoomCardsTest, AForgedCardFromAStudentChangesNothing)
{
    enter(12, "小明", "student");
    RoomPeer &teacher = openPeer(1, "王老师", "teacher");
    RoomPeer &hong = openPeer(13, "小红", "student");
    EXPECT_FALSE(hong.client->CardPublish(1, fourLetters, 0));
    settle();
    EXPECT_FALSE(room->stuCardWindow());
    EXPECT_FALSE(room->stuDataModel());

    ASSERT_TRUE(teacher.client->CardPublish(1, fourLetters, 0));
    ASSERT_TRUE(waitFor([this] { return room->stuCardWindow(); }));
    EXPECT_FALSE(hong.client->CardPublishResult({1}));
    EXPECT_FALSE(hong.client->CardEnd());
    settle();
    EXPECT_TRUE(room->stuCardWindow()->isVisible());
    EXPECT_FALSE(room->stuResWindow());
}

// Odd card events give sane windows: no option opens nothing, fifty options give eight, a result
// without a card and submissions naming no option or an unknown user leave the table sane.
TEST_F(RoomCardsTest, OddCardEventsGiveSaneWindows)
{
    enter(12, "小明", "student");
    room->OnCardPublish(1, {}, 0);
    EXPECT_FALSE(room->stuCardWindow());
    room->OnCardResultPublish(1, 1, {{1, true}});
    EXPECT_FALSE(room->stuResWindow());
    CardItemList fifty;
    for (int id = 1; id <= 50; ++id)
        fifty.emplace_back(id, "X");
    room->OnCardPublish(1, fifty, 0);
    ASSERT_TRUE(room->stuCardWindow());
    EXPECT_EQ(room->stuCardWindow()->optionButtons().size(), 8);
    room->OnCardResultPublish(1, 3, CardResultList(60, {1, true}));
    ASSERT_TRUE(room->stuResWindow());
    EXPECT_EQ(room->stuResWindow()->rateViews().size(), 8);
}

TEST_F(RoomCardsTest, SubmissionsOfUnknownUsersAndOptionsKeepTheTableSane)
{
    enter(1, "王老师", "teacher");
    AnswerTimerWindowController *running = publishMultipleChoiceAC();
    ASSERT_TRUE(running);
    room->OnCardSubmit(4242, {1, 3});
    room->OnCardSubmit(4243, {9, -1});
    EXPECT_EQ(rowsOf(running), (std::vector<std::string>{"4242=A、C", "4243="}));
    EXPECT_EQ(running->ansPersonNumLabel()->text(), "2/2");
    EXPECT_EQ(running->dataModel()->cardItemById(1)->submitNum, 1);
}

// With another teacher's card running, publishing asks first: NO keeps the set-up window as it
// was, YES ends the running card and publishes the new one.
TEST_F(RoomCardsTest, ARunningCardIsEndedOnlyWhenTheTeacherSaysSo)
{
    enter(1, "王老师", "teacher");
    RoomPeer &assistant = openPeer(2, "助教", "assistant");
    RoomPeer &ming = openPeer(12, "小明", "student");
    ASSERT_TRUE(assistant.client->CardPublish(1, fourLetters, 0));
    ASSERT_TRUE(waitFor([&] { return !ming.heard("OnCardPublish").empty(); }));
    room->showAnsCardWindowController();
    AnswerCardWindowController *setUp = room->ansCardWindow();
    ASSERT_TRUE(setUp);
    setUp->optionButtons().at(1)->click();

    setUp->releaseButton()->click();
    ASSERT_TRUE(setUp->existWindow());
    setUp->existWindow()->cancelButton()->click();
    EXPECT_TRUE(setUp->isVisible());
    EXPECT_EQ(setUp->answerSet(), (std::set<int>{1}));
    EXPECT_FALSE(room->ansTimerWindow());
    settle();
    EXPECT_TRUE(ming.heard("OnCardEnd").empty());

    ming.events.clear();
    setUp->releaseButton()->click();
    ASSERT_TRUE(setUp->existWindow());
    setUp->existWindow()->sureButton()->click();
    ASSERT_TRUE(room->ansTimerWindow());
    ASSERT_TRUE(waitFor([&] { return !ming.heard("OnCardPublish").empty(); }));
    EXPECT_EQ(ming.heard("OnCardEnd").size(), 1u);
    EXPECT_EQ(ming.heard("OnCardPublish"),
              std::vector<std::string>{"OnCardPublish 1 1:A,2:B,3:C,4:D timeout=0"});
}

// Another teacher-side user's card puts this teacher's running window aside without ending the
// card it ran, and lets the tool box open a new one.
TEST_F(RoomCardsTest, AnotherTeachersCardPutsTheRunningWindowAside)
{
    enter(1, "王老师", "teacher");
    RoomPeer &assistant = openPeer(2, "助教", "assistant");
    RoomPeer &ming = openPeer(12, "小明", "student");
    AnswerTimerWindowController *running = publishMultipleChoiceAC();
    ASSERT_TRUE(running);
    ASSERT_TRUE(waitFor([&] { return !ming.heard("OnCardPublish").empty(); }));
    ming.events.clear();
    ASSERT_TRUE(assistant.client->CardPublish(1, fourLetters, 0));
    ASSERT_TRUE(waitFor([&] { return !running->isVisible(); }));
    EXPECT_FALSE(ToolBoxDataManager::sharedInstance()->cardStarted());
    EXPECT_EQ(room->ansTimerWindow(), running);
    settle();
    EXPECT_TRUE(ming.heard("OnCardEnd").empty());

    // The teacher's next card ends the assistant's once asked, and replaces the window set
    // aside: dropping that window ends nothing more.
    ming.events.clear();
    publishMultipleChoiceAC();
    ASSERT_TRUE(room->ansCardWindow()->existWindow());
    room->ansCardWindow()->existWindow()->sureButton()->click();
    ASSERT_NE(room->ansTimerWindow(), running);
    ASSERT_TRUE(waitFor([&] { return !ming.heard("OnCardPublish").empty(); }));
    settle();
    EXPECT_EQ(ming.heard("OnCardEnd").size(), 1u);
    EXPECT_FALSE(RoomManager::shareRoomManager()->CardID().empty());
}
