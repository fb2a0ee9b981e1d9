#include "ui/SingleInstanceError.h"
#include "votes/VoteDataManager.h"

#include <gtest/gtest.h>

namespace {

// Row heights with a fixed measurer, so conversions give the same numbers on every machine.
class VoteStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VoteQaModel::setDefaultMeasurer([](const QString &) { return 10.0; });
    }
    void TearDown() override { VoteQaModel::setDefaultMeasurer({}); }
};

CVoteAnswer answer(const std::string &text, bool correct, const std::string &id = {})
{
    CVoteAnswer a;
    a.m_text = text;
    a.m_correct = correct ? 1 : 0;
    a.m_id = id;
    return a;
}

CVoteGroup recordOfTwoQuestions()
{
    CVoteGroup g;
    g.m_id = "paper-1";
    g.m_title = "Quiz";
    g.m_ownerId = 2001;
    g.m_published = 1;
    g.m_answerTime = 90;
    CVoteQuestion single;
    single.m_id = "q-1";
    single.m_score = 5;
    single.m_text = "Which?";
    single.m_type = "single";
    single.m_picUrl1 = "http://pictures/s1";
    single.m_picUrl2 = "http://pictures/l1";
    single.m_answers = {answer("yes", true, "a-1"), answer("no", false, "a-2")};
    single.m_answers[0].m_userIds = {3001, 3002};
    single.m_answers[1].m_userIds = {3003};
    CVoteQuestion multi;
    multi.m_id = "q-2";
    multi.m_score = 10;
    multi.m_type = "multi";
    multi.m_answers = {answer("", true, "a-3"), answer("", true, "a-4"), answer("", false, "a-5")};
    for (auto &a : multi.m_answers) {
        a.m_picUrl1 = "http://pictures/s-" + a.m_id;
        a.m_picUrl2 = "http://pictures/l-" + a.m_id;
    }
    g.m_questions = {single, multi};
    return g;
}

std::shared_ptr<VoteQaModel> textQuestion(int32_t score, std::vector<bool> right)
{
    auto qa = std::make_shared<VoteQaModel>();
    qa->score = score;
    qa->textAnsList.clear();
    for (std::size_t i = 0; i < right.size(); ++i) {
        qa->addTextAns();
        qa->textAnsList.last().ansText = QString::number(i + 1);
        qa->textAnsList.last().selected = right[i];
    }
    qa->isMultiSelect = std::count(right.begin(), right.end(), true) > 1;
    return qa;
}

void choose(VoteQaModel &qa, std::vector<int> chosen)
{
    for (int i : chosen)
        qa.answers()[i].stuSelected = true;
}

} // namespace

TEST_F(VoteStoreTest, ARecordBecomesAPaperOfTextAndPictureQuestions)
{
    const auto page = VoteDataManager::getVotePageModelFromVoteGroup(recordOfTwoQuestions());
    EXPECT_EQ(page->strId, "paper-1");
    EXPECT_EQ(page->title, "Quiz");
    EXPECT_EQ(page->ownerId, 2001);
    EXPECT_TRUE(page->publish);
    EXPECT_FALSE(page->deadline || page->resultPublish || page->forceVote);
    EXPECT_EQ(page->ansTime, 90);
    EXPECT_EQ(page->totalScore, 15);
    ASSERT_EQ(page->qaList.size(), 2);

    const VoteQaModel &single = *page->qaList[0];
    EXPECT_EQ(single.type, VoteQaModel::TextOptions);
    EXPECT_FALSE(single.isMultiSelect);
    EXPECT_EQ(single.qInfoBean.quesImgUrlList,
              QStringList({"http://pictures/s1", "http://pictures/l1"}));
    ASSERT_EQ(single.textAnsList.size(), 2); // the default options are gone
    EXPECT_TRUE(single.imageAnsList.isEmpty());
    EXPECT_EQ(single.textAnsList[0].ansNum, "A");
    EXPECT_EQ(single.textAnsList[0].strId, "a-1");
    EXPECT_TRUE(single.textAnsList[0].selected);
    EXPECT_EQ(single.textAnsList[0].userCount, 2);
    EXPECT_EQ(single.userCount, 3);
    EXPECT_EQ(single.strId, "q-1");
    // Title + 27, the stem picture's 160, two options each + 20.
    EXPECT_DOUBLE_EQ(single.cellHeight, 10 + 27 + 160 + 2 * 30);

    const VoteQaModel &multi = *page->qaList[1];
    EXPECT_EQ(multi.type, VoteQaModel::PictureOptions);
    EXPECT_TRUE(multi.isMultiSelect);
    ASSERT_EQ(multi.imageAnsList.size(), 3);
    EXPECT_EQ(multi.imageAnsList[2].ansNum, "C");
    EXPECT_EQ(multi.imageAnsList[1].ansImgUrlList,
              QStringList({"http://pictures/s-a-4", "http://pictures/l-a-4"}));
    EXPECT_DOUBLE_EQ(multi.cellHeight, 10 + 27 + 135);
}

TEST_F(VoteStoreTest, RecordsFromTheServiceAtTheirEdges)
{
    struct Case
    {
        const char *what;
        std::function<void(CVoteQuestion &)> change;
        std::function<void(const VoteQaModel &)> check;
    };
    const std::vector<Case> cases = {
        {"a ninth option has no letter",
         [](CVoteQuestion &q) {
             q.m_answers.clear();
             for (int i = 0; i < 9; ++i)
                 q.m_answers.push_back(answer("o" + std::to_string(i), false));
         },
         [](const VoteQaModel &qa) {
             ASSERT_EQ(qa.textAnsList.size(), 9);
             EXPECT_EQ(qa.textAnsList[7].ansNum, "H");
             EXPECT_EQ(qa.textAnsList[8].ansNum, "");
         }},
        {"one first address alone is no picture",
         [](CVoteQuestion &q) { q.m_picUrl2.clear(); },
         [](const VoteQaModel &qa) { EXPECT_TRUE(qa.qInfoBean.quesImgUrlList.isEmpty()); }},
        {"one picture option makes a picture question",
         [](CVoteQuestion &q) { q.m_answers.push_back(answer("", false)); },
         [](const VoteQaModel &qa) {
             EXPECT_EQ(qa.type, VoteQaModel::PictureOptions);
             EXPECT_EQ(qa.textAnsList.size(), 2);
             EXPECT_EQ(qa.imageAnsList.size(), 1);
         }},
        {"no options at all",
         [](CVoteQuestion &q) { q.m_answers.clear(); },
         [](const VoteQaModel &qa) {
             EXPECT_EQ(qa.type, VoteQaModel::TextOptions);
             EXPECT_TRUE(qa.textAnsList.isEmpty() && qa.imageAnsList.isEmpty());
         }},
        {"a kind in other capitals is single choice",
         [](CVoteQuestion &q) { q.m_type = "Multi"; },
         [](const VoteQaModel &qa) { EXPECT_FALSE(qa.isMultiSelect); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CVoteGroup g = recordOfTwoQuestions();
        c.change(g.m_questions[0]);
        const auto page = VoteDataManager::getVotePageModelFromVoteGroup(g);
        c.check(*page->qaList[0]);
    }
}

TEST_F(VoteStoreTest, APaperBecomesTheRecordTheServiceTakes)
{
    VotePageModel page;
    page.title = "Quiz";
    page.ansTime = 90.9;
    page.strId = "paper-4"; // an edit
    auto stem = textQuestion(5, {true, false});
    stem->strId = "q-old";
    stem->textAnsList[0].strId = "a-old";
    stem->qInfoBean.quesImgUrlList = QStringList{"http://pictures/only-one"};
    auto pictures = std::make_shared<VoteQaModel>();
    pictures->type = VoteQaModel::PictureOptions;
    pictures->isMultiSelect = true;
    pictures->imageAnsList[0].ansImgUrlList = QStringList{"http://p/s", "http://p/m", "http://p/l"};
    pictures->imageAnsList[0].selected = true;
    page.qaList = {stem, pictures};

    const CVoteGroup g = VoteDataManager::voteGroupFromPage(page, 2001);
    EXPECT_EQ(g.m_id, "paper-4");
    EXPECT_EQ(g.m_title, "Quiz");
    EXPECT_EQ(g.m_ownerId, 2001);
    EXPECT_EQ(g.m_answerTime, 90);
    ASSERT_EQ(g.m_questions.size(), 2u);
    const CVoteQuestion &q0 = g.m_questions[0];
    EXPECT_EQ(q0.m_type, "single");
    EXPECT_EQ(q0.m_score, 5);
    EXPECT_TRUE(q0.m_id.empty() && q0.m_answers[0].m_id.empty());
    EXPECT_TRUE(q0.m_picUrl1.empty() && q0.m_picUrl2.empty()); // one address is sent as none
    ASSERT_EQ(q0.m_answers.size(), 2u);
    EXPECT_EQ(q0.m_answers[0].m_text, "1");
    EXPECT_EQ(q0.m_answers[0].m_correct, 1);
    const CVoteQuestion &q1 = g.m_questions[1];
    EXPECT_EQ(q1.m_type, "multi");
    ASSERT_EQ(q1.m_answers.size(), 4u); // the picture options, not the text ones
    EXPECT_EQ(q1.m_answers[0].m_picUrl1, "http://p/s");
    EXPECT_EQ(q1.m_answers[0].m_picUrl2, "http://p/l");
    EXPECT_TRUE(q1.m_answers[0].m_text.empty());

    // And back: the paper the service would echo reads as the one sent.
    CVoteGroup echoed = g;
    echoed.m_questions[0].m_answers[0].m_id = "a-9";
    const auto back = VoteDataManager::getVotePageModelFromVoteGroup(echoed);
    EXPECT_EQ(back->title, page.title);
    EXPECT_EQ(back->ansTime, 90);
    EXPECT_EQ(back->totalScore, 5);
    EXPECT_EQ(back->qaList[0]->textAnsList[0].ansText, "1");
    EXPECT_EQ(back->qaList[0]->textAnsList[0].strId, "a-9");
    EXPECT_EQ(back->qaList[1]->imageAnsList[0].ansImgUrlList,
              QStringList({"http://p/s", "http://p/l"}));
    EXPECT_EQ(VoteDataManager::voteGroupFromPage(*back, 2001).m_questions[1].m_answers[0].m_correct,
              1);

    page.ansTime = 0;
    page.strId.clear();
    page.title.clear();
    const CVoteGroup fresh = VoteDataManager::voteGroupFromPage(page, 2001);
    EXPECT_EQ(fresh.m_answerTime, 0);
    EXPECT_TRUE(fresh.m_id.empty() && fresh.m_title.empty());
}

TEST_F(VoteStoreTest, AQuestionIsRightOnlyWhenTheChoiceIsExactlyTheRightSet)
{
    struct Case
    {
        const char *what;
        std::vector<bool> right;
        std::vector<int> chosen;
        bool answeredRight;
    };
    const Case cases[] = {
        {"single, the right one", {true, false, false}, {0}, true},
        {"single, a wrong one", {true, false, false}, {1}, false},
        {"single, nothing chosen", {true, false, false}, {}, false},
        {"multi, exactly the right set", {true, false, true}, {0, 2}, true},
        {"multi, a strict subset", {true, false, true}, {0}, false},
        {"multi, a superset", {true, false, true}, {0, 1, 2}, false},
        {"no right option, nothing chosen", {false, false}, {}, true},
        {"no right option, one chosen", {false, false}, {1}, false},
        {"no options at all", {}, {}, false},
    };
    for (const Case &c : cases) {
        auto qa = textQuestion(5, c.right);
        choose(*qa, c.chosen);
        EXPECT_EQ(VoteDataManager::isAnsweredRight(*qa), c.answeredRight) << c.what;
    }

    // Points count the questions answered right: 5 + 10 with the first right gives 5.
    VotePageModel page;
    page.qaList = {textQuestion(5, {true, false}), textQuestion(10, {true, true, false})};
    choose(*page.qaList[0], {0});
    choose(*page.qaList[1], {0});
    EXPECT_EQ(VoteDataManager::scoreOfAnswers(page), 5);
    EXPECT_EQ(VoteDataManager::rightQuestionCount(page), 1);
}

TEST_F(VoteStoreTest, TheServicesPaperReplacesByIdThenByTitleElseIsAppended)
{
    VoteDataManager store{VoteDataManager::SeparateStore{}};
    const auto listed = [&](const char *title, const char *id) {
        auto page = std::make_shared<VotePageModel>();
        page->title = title;
        page->strId = id;
        store.voteInfoList().append(page);
    };
    listed("Draft", "");
    listed("Quiz", "paper-1");
    listed("Quiz 2", "");

    struct Case
    {
        const char *id;
        const char *title;
        qsizetype index; // where the paper lands
        qsizetype size;  // papers listed afterwards
    };
    const Case cases[] = {
        {"paper-1", "Quiz renamed", 1, 3}, // by id, whatever the title
        {"paper-2", "Quiz 2", 2, 3},       // a pending paper of that title
        {"paper-3", "Quiz 2", 3, 4},       // no pending paper left with it: appended
        {"paper-1", "Draft", 1, 4},        // the id comes first
    };
    for (const Case &c : cases) {
        CVoteGroup g;
        g.m_id = c.id;
        g.m_title = c.title;
        const auto page = store.updateVoteData(g);
        ASSERT_TRUE(page) << c.id;
        EXPECT_EQ(store.voteInfoList().size(), c.size) << c.id;
        EXPECT_EQ(store.voteInfoList()[c.index], page) << c.id;
    }
    EXPECT_EQ(store.voteInfoList()[0]->title, "Draft");
    EXPECT_TRUE(store.voteInfoList()[0]->strId.isEmpty());

    EXPECT_TRUE(store.removeVote("paper-2"));
    EXPECT_FALSE(store.removeVote("paper-2"));
    EXPECT_EQ(store.voteInfoList().size(), 3);
}

TEST_F(VoteStoreTest, APaperOfTenThousandQuestionsIsRefusedWhole)
{
    VoteDataManager store{VoteDataManager::SeparateStore{}};
    CVoteGroup g = recordOfTwoQuestions();
    g.m_questions.resize(10000, g.m_questions[0]);
    EXPECT_EQ(store.updateVoteData(g), nullptr);
    EXPECT_TRUE(store.voteInfoList().isEmpty());
    g.m_questions.resize(VoteDataManager::MaxQuestionsPerPaper);
    EXPECT_NE(store.updateVoteData(g), nullptr);
}

TEST_F(VoteStoreTest, SubmittingAfterTheEndMarksTheResultsAndSendsNothing)
{
    VoteDataManager store{VoteDataManager::SeparateStore{}};
    // No facade is reachable: a send would fail the test by crashing.
    store.setFacade(nullptr);
    VotePageModel page;
    page.deadline = true;
    page.qaList = {textQuestion(5, {true, false}), textQuestion(10, {true, true})};
    page.qaList[0]->cellHeight = 100;
    EXPECT_TRUE(store.submitVote(page));
    EXPECT_TRUE(page.qaList[0]->showResult && page.qaList[1]->showResult);
    EXPECT_DOUBLE_EQ(page.qaList[0]->cellHeight, 120);
}

TEST_F(VoteStoreTest, OnlyHttpAndHttpsAddressesWithAHostOpen)
{
    struct Case
    {
        const char *text;
        const char *opened; // nullptr: refused
    };
    const Case cases[] = {
        {"https://survey.example/1", "https://survey.example/1"},
        {"  http://survey.example/a?b=1\n", "http://survey.example/a?b=1"},
        {"survey.example/1", "http://survey.example/1"},
        {"httpsurvey.example", nullptr},  // begins with http, is no address
        {"http:survey.example", nullptr}, // no host
        {"http://", nullptr},
        {"httpx://survey.example", nullptr},
        {"file:///etc/passwd", nullptr},
        {"javascript:alert(1)", nullptr},
        {"", nullptr},
        {"http://bad host/", nullptr},
    };
    for (const Case &c : cases) {
        const auto url = VoteDataManager::outsideVoteAddress(QString::fromUtf8(c.text));
        if (c.opened) {
            ASSERT_TRUE(url.has_value()) << c.text;
            EXPECT_EQ(url->toString().toStdString(), c.opened);
        } else {
            EXPECT_FALSE(url.has_value()) << c.text << " → " << url->toString().toStdString();
        }
    }
}

TEST_F(VoteStoreTest, AnOutsideAddressOpensOnlyOnceTheUserAgrees)
{
    struct Asking : VoteDataManagerDelegate
    {
        bool agree = false;
        QList<QUrl> asked;
        void askToOpenOutsideAddress(const QUrl &url, std::function<void(bool)> answer) override
        {
            asked.append(url);
            answer(agree);
        }
    } room;
    VoteDataManager store{VoteDataManager::SeparateStore{}};
    store.setDelegate(&room);
    QList<QUrl> opened;
    store.setUrlOpener([&](const QUrl &url) {
        opened.append(url);
        return true;
    });
    store.openThirdVote("https://survey.example/1");
    EXPECT_EQ(room.asked.size(), 1);
    EXPECT_TRUE(opened.isEmpty());
    room.agree = true;
    store.openThirdVote("https://survey.example/1");
    store.openThirdVote("file:///etc/passwd"); // not even asked
    EXPECT_EQ(room.asked.size(), 2);
    EXPECT_EQ(opened, QList<QUrl>{QUrl("https://survey.example/1")});
}

TEST_F(VoteStoreTest, AnotherStoreIsRefusedOnceTheSharedOneExists)
{
    VoteDataManager *shared = VoteDataManager::sharedInstanced();
    EXPECT_EQ(VoteDataManager::sharedInstanced(), shared);
    try {
        VoteDataManager second;
        FAIL() << "a second store was made";
    } catch (const SingleInstanceError &error) {
        EXPECT_EQ(SingleInstanceError::name(), "提示");
        EXPECT_STREQ(error.what(), "VoteDataManager类只能初始化一次");
    }
    EXPECT_THROW(std::make_unique<VoteDataManager>(), SingleInstanceError);
    // A test's own store beside the shared one still works.
    VoteDataManager own{VoteDataManager::SeparateStore{}};
    EXPECT_TRUE(own.voteInfoList().isEmpty());
}
