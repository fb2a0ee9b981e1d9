#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "room/tests/RoomTestWorld.h"
#include "tools/ReCountDownWindow.h"
#include "tools/ToolBoxDataManager.h"
#include "votes/VoteDataManager.h"
#include "votes/VoteStuAnsWindowController.h"
#include "votes/VoteStuResultWindowController.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

namespace {

// The vote store lives for the process; each test starts it empty.
class RoomVotesTest : public RoomTest
{
protected:
    void SetUp() override
    {
        RoomTest::SetUp();
        resetStore();
    }
    void TearDown() override
    {
        RoomTest::TearDown();
        resetStore();
    }
    static void resetStore()
    {
        VoteDataManager *store = VoteDataManager::sharedInstanced();
        store->voteInfoList().clear();
        store->setReviewPage(nullptr);
        store->setUrlOpener({});
        ToolBoxDataManager::sharedInstance()->setAnsweredVoteId({});
    }
    static VoteDataManager &store() { return *VoteDataManager::sharedInstanced(); }

    // Two questions: single choice with A right, multiple choice with A and C right.
    static CVoteGroup quiz(int32_t answerTime)
    {
        CVoteGroup g;
        g.m_title = "小测";
        g.m_answerTime = answerTime;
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

    static bool anyKey(const VotePageModel &page)
    {
        for (const auto &qa : page.qaList) {
            for (const auto &option : qa->answers()) {
                if (option.selected)
                    return true;
            }
        }
        return false;
    }
};

} // namespace

// A teacher peer's paper goes out through the service; the student answers without the key, the
// service counts the answers, the end closes the count-down and the results bring the key.
TEST_F(RoomVotesTest, AStudentAnswersATeacherPeersPaperThroughTheService)
{
    enter(12, "小明", "student");
    RoomPeer &teacher = openPeer(1, "王老师", "teacher");
    ASSERT_TRUE(teacher.client->VoteAdd(quiz(90)));
    settle();
    EXPECT_TRUE(store().voteInfoList().isEmpty()); // students see papers once published
    ASSERT_TRUE(teacher.client->VotePublish(teacher.events.lastPaper.m_id, true));
    ASSERT_TRUE(waitFor([this] { return room->voteStuWindow(); }));
    ASSERT_EQ(store().voteInfoList().size(), 1);
    const auto published = store().voteInfoList()[0];
    EXPECT_EQ(room->voteStuWindow()->pageModel(), published);
    EXPECT_TRUE(published->publish);
    EXPECT_FALSE(anyKey(*published));
    EXPECT_TRUE(room->isCounting());
    ASSERT_TRUE(room->reCountDownWindow());
    EXPECT_EQ(room->reCountDownWindow()->shownText(), "01:30");

    // The student chooses A on the first question and A alone on the second.
    published->qaList[0]->textAnsList[0].stuSelected = true;
    published->qaList[1]->textAnsList[0].stuSelected = true;
    EXPECT_TRUE(store().submitVote(*published));
    NotificationCenter::defaultCenter().postNotificationName(NotificationNames::MySubmitNoti);
    EXPECT_TRUE(room->hasSubmit());
    ASSERT_TRUE(waitFor([&] { return !teacher.heard("OnVoteSubmit").empty(); }));
    const CVoteGroup &counted = teacher.events.lastPaper;
    EXPECT_EQ(counted.m_questions[0].m_answers[0].m_userIds, std::vector<int64_t>{12});
    EXPECT_EQ(counted.m_questions[1].m_answers[0].m_userIds, std::vector<int64_t>{12});
    EXPECT_TRUE(counted.m_questions[1].m_answers[2].m_userIds.empty());

    ASSERT_TRUE(teacher.client->VoteDeadline(counted.m_id));
    ASSERT_TRUE(waitFor([this] { return !room->isCounting(); }));
    EXPECT_FALSE(room->reCountDownWindow());
    EXPECT_TRUE(store().voteInfoList()[0]->deadline);
    EXPECT_FALSE(anyKey(*store().voteInfoList()[0]));

    ASSERT_TRUE(teacher.client->VotePublishResult(counted.m_id));
    ASSERT_TRUE(waitFor([this] { return room->voteStuResultWindow(); }));
    EXPECT_FALSE(room->voteStuWindow());
    EXPECT_FALSE(room->hasSubmit());
    const auto result = store().voteInfoList()[0];
    EXPECT_EQ(room->voteStuResultWindow()->pageModel(), result);
    EXPECT_TRUE(result->resultPublish);
    // The key arrives with the results: A on the first question, A and C on the second.
    EXPECT_TRUE(result->qaList[0]->textAnsList[0].selected);
    EXPECT_TRUE(result->qaList[1]->textAnsList[0].selected);
    EXPECT_TRUE(result->qaList[1]->textAnsList[2].selected);
    EXPECT_EQ(result->qaList[1]->textAnsList[0].userCount, 1);
    EXPECT_EQ(store().voteInfoList().size(), 1);

    teacher.client->VoteClose();
    ASSERT_TRUE(waitFor([this] { return !room->voteStuResultWindow(); }));
}

// A student who answered a paper gets neither its answer window nor a count-down when it is
// published again; one who has not submitted gets the ended paper at the deadline.
TEST_F(RoomVotesTest, AnAnsweredPaperOpensNothingAgainAndTheEndReachesWhoDidNotSubmit)
{
    enter(12, "小明", "student");
    RoomPeer &teacher = openPeer(1, "王老师", "teacher");
    ASSERT_TRUE(teacher.client->VoteAdd(quiz(90)));
    settle();
    const std::string id = teacher.events.lastPaper.m_id;
    ToolBoxDataManager::sharedInstance()->setAnsweredVoteId(QString::fromStdString(id));
    ASSERT_TRUE(teacher.client->VotePublish(id, true));
    ASSERT_TRUE(waitFor([this] { return store().voteInfoList().size() == 1; }));
    settle();
    EXPECT_FALSE(room->voteStuWindow());
    EXPECT_FALSE(room->isCounting());

    ToolBoxDataManager::sharedInstance()->setAnsweredVoteId({});
    ASSERT_TRUE(teacher.client->VoteDeadline(id));
    ASSERT_TRUE(waitFor([this] { return room->voteStuWindow(); }));
    EXPECT_TRUE(room->voteStuWindow()->pageModel()->deadline);
}

// The teacher's own paper reaches its list only through the service's echo, replaces its pending
// copy, and leaves with the delete.
TEST_F(RoomVotesTest, TheTeachersListFollowsTheServicesEchoes)
{
    enter(1, "王老师", "teacher");
    int refreshes = 0;
    QObject context;
    NotificationCenter::defaultCenter().addObserver(&context,
                                                    NotificationNames::VoteListRefreshNoti,
                                                    [&](const QVariantMap &) { ++refreshes; });
    auto page = VoteDataManager::getVotePageModelFromVoteGroup(quiz(0));
    page->strId.clear();
    store().setCurrentPage(page);
    ASSERT_TRUE(store().addCurrentVote());
    EXPECT_TRUE(store().voteInfoList().isEmpty()); // the request alone lists nothing
    ASSERT_TRUE(waitFor([this] { return store().voteInfoList().size() == 1; }));
    const auto listed = store().voteInfoList()[0];
    EXPECT_FALSE(listed->strId.isEmpty());
    EXPECT_EQ(listed->ownerId, 1);
    EXPECT_GE(refreshes, 1);

    ASSERT_TRUE(store().publishVote(*listed));
    ASSERT_TRUE(waitFor([this] { return store().voteInfoList()[0]->publish; }));
    EXPECT_TRUE(anyKey(*store().voteInfoList()[0])); // the teacher side has the key
    EXPECT_EQ(store().reviewPage(), store().voteInfoList()[0]);
    EXPECT_FALSE(room->voteStuWindow());

    ASSERT_TRUE(store().deleteVote(*store().voteInfoList()[0]));
    ASSERT_TRUE(waitFor([this] { return store().voteInfoList().isEmpty(); }));
}

// An outside vote address opens for a student only after the student agrees.
TEST_F(RoomVotesTest, AnOutsideAddressOpensForAStudentWhoAgrees)
{
    enter(12, "小明", "student");
    RoomPeer &teacher = openPeer(1, "王老师", "teacher");
    QList<QUrl> opened;
    store().setUrlOpener([&](const QUrl &url) {
        opened.append(url);
        return true;
    });
    const auto question
        = [this] { return room->findChild<QMessageBox *>("VoteOutsideAddressQuestion"); };
    for (const bool agree : {false, true}) {
        ASSERT_TRUE(teacher.client->VoteAddThirdUrl("https://survey.example/1"));
        ASSERT_TRUE(waitFor([&] { return question() && question()->isVisible(); }));
        EXPECT_TRUE(opened.isEmpty());
        question()->button(agree ? QMessageBox::Yes : QMessageBox::No)->click();
        ASSERT_TRUE(waitFor([&] { return !question(); }));
    }
    EXPECT_EQ(opened, QList<QUrl>{QUrl("https://survey.example/1")});
}
