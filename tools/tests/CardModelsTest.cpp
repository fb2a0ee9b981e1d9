#include "platform/Localized.h"
#include "tools/AnswerCardWindowController.h"
#include "tools/CardDataConnectModel.h"
#include "tools/CardStuDataModel.h"
#include "tools/ToolBoxDataManager.h"
#include "ui/Toast.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<RoomUserInfo> participant(int64_t id, const char *name, int32_t role)
{
    UserInfo record;
    record.m_userId = id;
    record.m_name = name;
    record.m_role = role;
    return RoomUserInfo::userInfoWithData(&record);
}

// A class of a teacher and the students 12 and 13; the library knows nobody (a test name lookup
// answers only for 12).
class CardModelsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ToolBoxDataManager::sharedInstance()->setUserList(
            {participant(1, "王老师", UserRole::Teacher),
             participant(12, "小明", 0),
             participant(13, "小红", 0)});
        teacher = std::make_unique<CardDataConnectModel>();
        teacher->setNameLookup(
            [](int64_t id) { return id == 12 ? QStringLiteral("小明") : QString(); });
    }
    void TearDown() override { ToolBoxDataManager::sharedInstance()->setUserList({}); }

    // The card's options "A" onwards, with the right ids.
    void card(int options, std::set<int32_t> right)
    {
        for (int id = 1; id <= options; ++id)
            teacher->publishArray().append(CardItem{.itemId = id,
                                                    .isRight = right.count(id) > 0,
                                                    .itemStr = CardRules::letterOf(id),
                                                    .submitNum = 0});
    }
    void submit(int64_t user, QStringList ids)
    {
        teacher->updatePersonArrayFromResultDict(
            {{"userIdStr", QString::number(user)}, {"itemArray", ids}});
    }

    std::unique_ptr<CardDataConnectModel> teacher;
};

QVariantList options(int count)
{
    QVariantList list;
    for (int id = 1; id <= count; ++id)
        list.append(
            QVariantMap{{"itemId", id}, {"itemStr", CardRules::letterOf((id - 1) % 8 + 1)}});
    return list;
}

} // namespace

// A submission is right only when the chosen set equals the right set; ids that name no option
// are not counted; a true/false card names its options √ and x.
TEST_F(CardModelsTest, ASubmissionIsRightOnlyWhenItIsExactlyTheRightSet)
{
    const struct
    {
        int options;
        std::set<int32_t> right;
        QStringList submitted;
        QString shown;
        bool correct;
    } cases[] = {
        {4, {3}, {"3"}, "C", true},
        {4, {3}, {"1"}, "A", false},
        {5, {2, 4}, {"4", "2"}, "B、D", true},
        {4, {1, 2}, {"1"}, "A", false},                 // some of the right ones
        {4, {1, 2}, {"1", "2", "3"}, "A、B、C", false}, // the right ones and a wrong one
        {4, {1, 3}, {"3", "1"}, "A、C", true},
        {2, {1}, {"2"}, Localized::string("x"), false},
        {2, {1}, {"1"}, Localized::string("√"), true},
        {4, {1}, {}, "", false},
        {4, {1}, {"9", "0", "x", "1", "1"}, "A", true},
    };
    for (const auto &c : cases) {
        SetUp();
        card(c.options, c.right);
        submit(12, c.submitted);
        ASSERT_EQ(teacher->ansPersonArray().size(), 1);
        const UserInfoBean &entry = teacher->ansPersonArray().first();
        EXPECT_EQ(entry.answerStr, c.shown) << c.submitted.join(',').toStdString();
        EXPECT_EQ(entry.isCorrect, c.correct) << c.submitted.join(',').toStdString();
        // The share of right answers follows the same rule.
        EXPECT_DOUBLE_EQ(teacher->getCorrectRate(), c.correct ? 1.0 : 0.0);
    }
}

// One entry per student: a second submission replaces the first in the table and the counts.
TEST_F(CardModelsTest, ASecondSubmissionReplacesTheFirst)
{
    card(4, {2});
    submit(12, {"1"});
    submit(13, {"2"});
    submit(12, {"2"});
    ASSERT_EQ(teacher->ansPersonArray().size(), 2);
    EXPECT_EQ(teacher->ansPersonArray().at(0).userId, 12);
    EXPECT_EQ(teacher->ansPersonArray().at(0).answerStr, "B");
    EXPECT_EQ(teacher->cardItemById(1)->submitNum, 0);
    EXPECT_EQ(teacher->cardItemById(2)->submitNum, 2);
    EXPECT_DOUBLE_EQ(teacher->getCorrectRate(), 1.0);
    const QVariantMap rate = teacher->getRateDictByItem(*teacher->cardItemById(2));
    EXPECT_EQ(rate.value("ans").toString(), "B");
    EXPECT_EQ(rate.value("num").toInt(), 2);
    EXPECT_DOUBLE_EQ(rate.value("per").toDouble(), 1.0);
    EXPECT_EQ(teacher->getStudentCount(), 2);
    EXPECT_EQ(teacher->getCorrectAnsString(), "B");
}

// A user the library no longer knows keeps the name the class list recorded, or the id text; a
// submission without a readable user id is dropped.
TEST_F(CardModelsTest, DepartedAndUnknownUsersGetARecordedNameOrTheirId)
{
    card(4, {1});
    submit(13, {"1"});
    submit(77, {"1"});
    submit(0, {"1"});
    teacher->updatePersonArrayFromResultDict(
        {{"userIdStr", "abc"}, {"itemArray", QStringList{"1"}}});
    ASSERT_EQ(teacher->ansPersonArray().size(), 2);
    EXPECT_EQ(teacher->ansPersonArray().at(0).userName, "小红");
    EXPECT_EQ(teacher->ansPersonArray().at(1).userName, "77");
}

TEST_F(CardModelsTest, RightAnswerTextsOnBothSides)
{
    card(5, {2, 4});
    EXPECT_EQ(teacher->getCorrectAnsString(), "B、D");
    EXPECT_DOUBLE_EQ(teacher->getRateDictByItem(*teacher->cardItemById(1)).value("per").toDouble(),
                     0);

    CardStuDataModel student;
    student.OnCardPublish(CardRules::MultipleType, options(5), 0);
    student.OnCardResultPublish(CardRules::MultipleType,
                                4,
                                {QVariantMap{{"submitNum", 1}, {"isRight", false}},
                                 QVariantMap{{"submitNum", 4}, {"isRight", true}},
                                 QVariantMap{{"submitNum", 0}, {"isRight", false}},
                                 QVariantMap{{"submitNum", 3}, {"isRight", true}},
                                 QVariantMap{{"submitNum", 0}, {"isRight", false}}});
    EXPECT_EQ(student.getCorrectAnsString(), "B D");
    EXPECT_EQ(student.rightAnswers(), (QList<int32_t>{2, 4}));
    const QVariantMap rate = student.getRateDictByItem(*student.cardItemById(4));
    EXPECT_EQ(rate.value("num").toInt(), 3);
    EXPECT_DOUBLE_EQ(rate.value("per").toDouble(), 0.75);
    // Nothing submitted: no own answer, not right.
    EXPECT_TRUE(student.userAnswers().isEmpty());
    EXPECT_FALSE(student.isAnswerRight());

    CardStuDataModel trueFalse;
    trueFalse.OnCardPublish(CardRules::SingleType, options(2), 0);
    trueFalse.OnCardResultPublish(CardRules::SingleType,
                                  0,
                                  {QVariantMap{{"submitNum", 0}, {"isRight", true}},
                                   QVariantMap{{"submitNum", 0}, {"isRight", false}}});
    EXPECT_EQ(trueFalse.getCorrectAnsString(), Localized::string("√"));
    EXPECT_DOUBLE_EQ(
        trueFalse.getRateDictByItem(trueFalse.publishArray().at(0)).value("per").toDouble(), 0);
}

// Cards of no option or of fifty, repeated or bad ids, and result lists longer than the card
// give a card of at most eight distinct options and change nothing past them.
TEST_F(CardModelsTest, OddCardsFromTheLibraryStayWithinTheCard)
{
    CardStuDataModel none;
    none.OnCardPublish(CardRules::SingleType, {}, 0);
    EXPECT_TRUE(none.publishArray().isEmpty());
    none.OnCardResultPublish(
        CardRules::SingleType, 3, {QVariantMap{{"submitNum", 3}, {"isRight", true}}});
    EXPECT_TRUE(none.rightAnswers().isEmpty());

    CardStuDataModel many;
    many.OnCardPublish(CardRules::SingleType, options(50), 0);
    EXPECT_EQ(many.publishArray().size(), CardRules::MaxOptions);

    CardStuDataModel odd;
    odd.OnCardPublish(CardRules::SingleType,
                      {QVariantMap{{"itemId", 0}, {"itemStr", "?"}},
                       QVariantMap{{"itemId", 1}, {"itemStr", "A"}},
                       QVariantMap{{"itemId", 1}, {"itemStr", "A"}},
                       QVariantMap{{"itemId", 2}, {"itemStr", "B"}},
                       QVariantMap{{"itemId", 3}, {"itemStr", "C"}}},
                      0);
    ASSERT_EQ(odd.publishArray().size(), 3);
    QVariantList results;
    for (int i = 0; i < 10; ++i)
        results.append(QVariantMap{{"submitNum", i}, {"isRight", true}});
    odd.OnCardResultPublish(CardRules::SingleType, 2, results);
    EXPECT_EQ(odd.rightAnswers(), (QList<int32_t>{1, 2, 3}));
    EXPECT_EQ(odd.publishArray().at(2).submitNum, 2);
}

// Set-up rules: a multiple-choice card needs two right options, every card one; fewer options drop
// the right ones past the end; three to eight letter options; true/false has two.
TEST_F(CardModelsTest, TheSetUpWindowKeepsTheCardWithinItsRules)
{
    AnswerCardWindowController setUp;
    EXPECT_EQ(setUp.optionButtons().size(), 4);
    EXPECT_FALSE(setUp.releaseButton()->isEnabled());
    setUp.answerSelect(2);
    setUp.answerSelect(0);
    EXPECT_EQ(setUp.answerSet(), (std::set<int>{0}));
    EXPECT_TRUE(setUp.releaseButton()->isEnabled());

    setUp.multiButtonClick();
    EXPECT_TRUE(setUp.answerSet().empty());
    setUp.addButtonClick();
    setUp.addButtonClick();
    setUp.answerSelect(1);
    EXPECT_FALSE(setUp.releaseButton()->isEnabled());
    setUp.answerSelect(5);
    EXPECT_TRUE(setUp.releaseButton()->isEnabled());
    setUp.delButtonClick();
    EXPECT_EQ(setUp.answerSet(), (std::set<int>{1}));
    EXPECT_FALSE(setUp.releaseButton()->isEnabled());
    for (int i = 0; i < 6; ++i)
        setUp.addButtonClick();
    EXPECT_EQ(setUp.answerButtonCount(), 8u);
    EXPECT_FALSE(setUp.addButton()->isEnabled());
    for (int i = 0; i < 6; ++i)
        setUp.delButtonClick();
    EXPECT_EQ(setUp.answerButtonCount(), 3u);
    EXPECT_FALSE(setUp.delButton()->isEnabled());

    setUp.trueFalseButtonClick();
    EXPECT_EQ(setUp.optionButtons().size(), 2);
    EXPECT_TRUE(setUp.addButton()->isHidden());
}

// A publish the library refuses keeps the set-up window open with its choices and a notice; the
// card flag stays set until the window is closed.
TEST_F(CardModelsTest, ARefusedPublishKeepsTheSetUpWindowOpen)
{
    ToolBoxDataManager::sharedInstance()->setCardStarted(true);
    AnswerCardWindowController setUp;
    int completed = 0;
    setUp.setCompleteBlock([&](std::shared_ptr<CardDataConnectModel>) { ++completed; });
    setUp.show();
    setUp.answerSelect(1);
    setUp.releaseButton()->click();
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(setUp.isVisible());
    EXPECT_FALSE(setUp.cardContinue());
    EXPECT_EQ(setUp.answerSet(), (std::set<int>{1}));
    EXPECT_FALSE(Toast::shared()->text().isEmpty());
    EXPECT_TRUE(setUp.dataModel()->publishArray().isEmpty());
    EXPECT_TRUE(ToolBoxDataManager::sharedInstance()->cardStarted());
    setUp.close();
    EXPECT_FALSE(ToolBoxDataManager::sharedInstance()->cardStarted());
}
