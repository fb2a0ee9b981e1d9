#include "votes/VoteEditRules.h"

#include <gtest/gtest.h>

using namespace VoteEditRules;

namespace {

// A question of the editor's defaults with a stem and marks given.
VoteQaModel editedQuestion(const QString &stem, bool multi, QList<int> marked)
{
    VoteQaModel question;
    question.qInfoBean.quesText = stem;
    question.isMultiSelect = multi;
    for (int index : marked)
        question.answers()[index].selected = true;
    return question;
}

double rowMeasure(const QString &)
{
    return 10;
}

} // namespace

TEST(VoteEditRulesTest, TextsAreCutTo200UnitsByWholeCharacters)
{
    const QString face = QString::fromUcs4(U"\U0001F600");
    ASSERT_EQ(face.size(), 2);
    struct Case
    {
        const char *name;
        QString text;
        QString expected;
    };
    const Case cases[] = {
        {"short text stays", QStringLiteral("abc"), QStringLiteral("abc")},
        {"200 units stay", QString(200, u'字'), QString(200, u'字')},
        {"201 units lose one", QString(201, u'x'), QString(200, u'x')},
        {"250 pasted keep 200", QString(250, u'y'), QString(200, u'y')},
        // Unit 200 is the first half of a pair: the whole character goes.
        {"pair across the cut", QString(199, u'a') + face + u'b', QString(199, u'a')},
        {"pair before the cut", QString(198, u'a') + face + u'b', QString(198, u'a') + face},
    };
    for (const Case &c : cases) {
        const QString cut = cutToUnits(c.text);
        EXPECT_EQ(cut, c.expected) << c.name;
        EXPECT_LE(cut.size(), MaxTextUnits) << c.name;
        EXPECT_FALSE(!cut.isEmpty() && cut.back().isHighSurrogate()) << c.name;
    }
}

TEST(VoteEditRulesTest, TheCommitRuleNeedsAStemAndEnoughMarksOfTheOwnKind)
{
    struct Case
    {
        const char *name;
        VoteQaModel question;
        bool expected;
    };
    VoteQaModel pictureStem = editedQuestion(QString(), false, {1});
    pictureStem.qInfoBean.quesImagePath = QStringLiteral("/tmp/stem.png");
    VoteQaModel uploadedStem = editedQuestion(QString(), false, {1});
    uploadedStem.qInfoBean.quesImgUrlList
        = {QStringLiteral("http://p/s"), QStringLiteral("http://p/f")};
    VoteQaModel oneAddress = editedQuestion(QString(), false, {1});
    oneAddress.qInfoBean.quesImgUrlList = {QStringLiteral("http://p/s")};
    // Marks on the text list do not count once the question has picture options.
    VoteQaModel pictureKind = editedQuestion(QStringLiteral("abc"), false, {1});
    pictureKind.type = VoteQaModel::PictureOptions;
    VoteQaModel pictureKindMarked = pictureKind;
    pictureKindMarked.imageAnsList[3].selected = true;
    const Case cases[] = {
        {"three letters, B marked", editedQuestion(QStringLiteral("abc"), false, {1}), true},
        {"no mark", editedQuestion(QStringLiteral("abc"), false, {}), false},
        {"spaces and tabs only", editedQuestion(QStringLiteral(" \t "), false, {1}), false},
        {"a line break is text", editedQuestion(QStringLiteral("\n"), false, {1}), true},
        {"multiple with one mark", editedQuestion(QStringLiteral("abc"), true, {1}), false},
        {"multiple with two marks", editedQuestion(QStringLiteral("abc"), true, {1, 2}), true},
        {"local stem picture", pictureStem, true},
        {"uploaded stem picture", uploadedStem, true},
        {"one address is no picture", oneAddress, false},
        {"picture kind, text marks", pictureKind, false},
        {"picture kind, picture mark", pictureKindMarked, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(canCommit(c.question), c.expected) << c.name;
}

TEST(VoteEditRulesTest, TheCheckFindsTheFirstOptionWithoutContent)
{
    VoteQaModel text;
    for (auto &option : text.textAnsList)
        option.ansText = QStringLiteral("x");
    EXPECT_EQ(firstEmptyOption(text), std::nullopt);
    text.textAnsList[2].ansText = QStringLiteral("  \t");
    text.textAnsList[3].ansText.clear();
    EXPECT_EQ(firstEmptyOption(text), 2);

    // Only the list of the question's own kind is looked at.
    VoteQaModel picture = text;
    picture.type = VoteQaModel::PictureOptions;
    picture.imageAnsList[0].ansImagePath = QStringLiteral("/tmp/a.png");
    picture.imageAnsList[1].ansImgUrlList
        = {QStringLiteral("http://p/s"), QStringLiteral("http://p/f")};
    picture.imageAnsList[2].ansImagePath = QStringLiteral("/tmp/c.png");
    picture.imageAnsList[3].ansImgUrlList = {QStringLiteral("http://p/s")};
    EXPECT_EQ(firstEmptyOption(picture), 3);
    picture.imageAnsList[3].ansImagePath = QStringLiteral("/tmp/d.png");
    EXPECT_EQ(firstEmptyOption(picture), std::nullopt);
}

TEST(VoteEditRulesTest, TheScoreFieldTakesLeadingDigitsCappedAt100)
{
    const std::pair<const char *, int32_t> cases[] = {
        {"", 0},
        {"0", 0},
        {"07", 7},
        {"5", 5},
        {"100", 100},
        {"150", 100},
        {"abc", 0},
        {"12abc", 12},
        {"-5", 0},
        {"99999999999999999999999", 100},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(scoreFromText(QString::fromUtf8(text)), expected) << text;
}

TEST(VoteEditRulesTest, MarkingFollowsTheChoiceMode)
{
    auto marks = [](const QList<VoteAnsInfoBean> &options) {
        QString shown;
        for (const auto &option : options)
            shown += option.selected ? option.ansNum : QStringLiteral("-");
        return shown;
    };
    QList<VoteAnsInfoBean> options = VoteQaModel::getDefaultTextAnsList();
    EXPECT_TRUE(markOption(options, 1, false));
    EXPECT_TRUE(markOption(options, 3, false));
    EXPECT_EQ(marks(options), "---D");
    // A marked option stays marked in single choice.
    EXPECT_FALSE(markOption(options, 3, false));
    EXPECT_EQ(marks(options), "---D");
    EXPECT_TRUE(markOption(options, 0, true));
    EXPECT_TRUE(markOption(options, 3, true));
    EXPECT_EQ(marks(options), "A---");
    EXPECT_FALSE(markOption(options, 4, true));
    EXPECT_FALSE(markOption(options, -1, false));
    EXPECT_EQ(marks(options), "A---");
}

TEST(VoteEditRulesTest, TheWheelsWrapWithoutCarrying)
{
    using W = AnswerTimeWheels;
    W wheels;
    EXPECT_EQ(wheels.seconds(), 300);
    struct Step
    {
        W::Wheel wheel;
        bool up;
        int64_t digit;
        int64_t seconds;
    };
    // From 05:00.
    const Step steps[] = {
        {W::Minutes, true, 6, 360},
        {W::Minutes, true, 7, 420},
        {W::Minutes, true, 8, 480},
        {W::Minutes, true, 9, 540},
        {W::Minutes, true, 0, 0}, // no carry into the tens of minutes
        {W::Seconds, false, 9, 9},
        {W::TenSeconds, false, 5, 59},
        {W::TenSeconds, true, 0, 9},
        {W::TenMinutes, false, 9, 5409},
        {W::TenMinutes, true, 0, 9},
    };
    for (const Step &s : steps) {
        s.up ? wheels.up(s.wheel) : wheels.down(s.wheel);
        EXPECT_EQ(wheels.digit(s.wheel), s.digit);
        EXPECT_EQ(wheels.seconds(), s.seconds);
    }
    W top;
    top.down(W::TenMinutes);
    for (int i = 0; i < 4; ++i)
        top.up(W::Minutes);
    top.down(W::TenSeconds);
    top.down(W::Seconds);
    EXPECT_EQ(top.seconds(), 5999);
}

TEST(VoteEditRulesTest, AnswerTimesShowAsMinutesAndSecondsOrNoLimit)
{
    const std::pair<double, const char *> cases[] = {
        {0, "答题时间：不限"},
        {-30, "答题时间：不限"},
        {std::nan(""), "答题时间：不限"},
        {330, "答题时间：05:30"},
        {330.9, "答题时间：05:30"},
        {5999, "答题时间：99:59"},
        {6000, "答题时间：100:00"},
        {1e300, "答题时间：16666666666666:40"},
    };
    for (const auto &[time, expected] : cases)
        EXPECT_EQ(answerTimeText(time), QString::fromUtf8(expected)) << time;
    EXPECT_EQ(totalScoreText(25), QStringLiteral("试卷总分：25分"));
}

TEST(VoteEditRulesTest, PictureCellsGoFourToARowFromTheTop)
{
    // A 568-wide grid: the gap is (568 - 448) / 5 = 24.
    const PictureGridLayout six = PictureGridLayout::layoutFor(6, 568, 200);
    ASSERT_EQ(six.cells.size(), 6);
    EXPECT_EQ(six.cells[0], QRect(24, 0, 112, 152));
    EXPECT_EQ(six.cells[3], QRect(24 + 3 * 136, 0, 112, 152));
    EXPECT_EQ(six.cells[4], QRect(24, 152, 112, 152));
    EXPECT_EQ(six.cells[5], QRect(24 + 136, 152, 112, 152));
    EXPECT_EQ(six.contentHeight, 304);

    const std::tuple<qsizetype, int, int> heights[] = {
        // count, scroll view height, content height
        {4, 200, 200},
        {4, 100, 152},
        {5, 100, 304},
        {8, 100, 304},
        {0, 100, 100},
    };
    for (const auto &[count, scroll, height] : heights)
        EXPECT_EQ(PictureGridLayout::layoutFor(count, 568, scroll).contentHeight, height) << count;

    // Too narrow for four cells: no negative gap.
    EXPECT_EQ(PictureGridLayout::layoutFor(2, 300, 0).cells[1].x(), 112);

    EXPECT_EQ(PictureCell::addTile(), QRect(6, 6, 100, 100));
    EXPECT_EQ(PictureCell::deletePicture(), QRect(100, 0, 12, 12));
    EXPECT_EQ(PictureCell::correctMark(), QRect(6, 116, 30, 30));
    EXPECT_EQ(PictureCell::letter(), QRect(36, 116, 30, 30));
    EXPECT_EQ(PictureCell::deleteOption(), QRect(66, 116, 30, 30));
}

TEST(VoteEditRulesTest, ThePaperKeepsItsTotalThroughAddEditAndDelete)
{
    VotePageModel page;
    auto five = std::make_shared<VoteQaModel>();
    five->score = 5;
    auto ten = std::make_shared<VoteQaModel>();
    ten->score = 10;
    EXPECT_EQ(PaperEdit::applyEdit(page, nullptr, five, rowMeasure), 0);
    EXPECT_EQ(PaperEdit::applyEdit(page, nullptr, ten, rowMeasure), 1);
    EXPECT_EQ(page.totalScore, 15);

    // The editor works on a copy; saving it replaces the question in its row.
    auto twenty = ten->copy();
    twenty->score = 20;
    EXPECT_EQ(PaperEdit::applyEdit(page, ten, twenty, rowMeasure), 1);
    EXPECT_EQ(page.totalScore, 25);
    EXPECT_EQ(page.qaList.at(1), twenty);

    EXPECT_TRUE(PaperEdit::removeQuestion(page, five));
    EXPECT_EQ(page.totalScore, 20);
    EXPECT_FALSE(PaperEdit::removeQuestion(page, five));
    EXPECT_EQ(page.totalScore, 20);
}

TEST(VoteEditRulesTest, AnEditOfAQuestionDeletedMeanwhileIsAppendedAndCountedOnce)
{
    VotePageModel page;
    auto first = std::make_shared<VoteQaModel>();
    first->score = 5;
    auto second = std::make_shared<VoteQaModel>();
    second->score = 10;
    PaperEdit::applyEdit(page, nullptr, first, rowMeasure);
    PaperEdit::applyEdit(page, nullptr, second, rowMeasure);

    // An editor opened on the second question; the teacher deletes it, then saves the editor.
    auto edited = second->copy();
    edited->score = 30;
    ASSERT_TRUE(PaperEdit::removeQuestion(page, second));
    EXPECT_EQ(PaperEdit::applyEdit(page, second, edited, rowMeasure), 1);
    ASSERT_EQ(page.qaList.size(), 2);
    EXPECT_EQ(page.qaList.at(1), edited);
    EXPECT_EQ(page.totalScore, 35);

    // The tenth question gets the row height of its own number.
    VotePageModel longPaper;
    for (int i = 0; i < 9; ++i)
        PaperEdit::applyEdit(longPaper, nullptr, std::make_shared<VoteQaModel>(), rowMeasure);
    auto tenth = std::make_shared<VoteQaModel>();
    QString measured;
    PaperEdit::applyEdit(longPaper, nullptr, tenth, [&](const QString &text) {
        if (measured.isEmpty())
            measured = text;
        return 1.0;
    });
    EXPECT_TRUE(measured.startsWith(QStringLiteral("10、"))) << measured.toStdString();
}
