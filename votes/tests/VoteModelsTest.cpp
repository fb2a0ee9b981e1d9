/*
 * Tests the question and paper models as plain data, without a widget. Options are added, deleted
 * and re-lettered through the model's methods, and the resulting lists are compared as letters or
 * texts. Row heights depend on a text measurer passed in by the caller, so the sums are checked
 * with a measurer of known results, while a separate test holds the default measurer against Qt's
 * own text layout. The copy tests fix which fields travel with a copy and show that questions and
 * their options are not shared with the source.
 */
#include "ui/SystemFont.h"
#include "votes/VoteModels.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

TEST(VoteModelsTest, ANewQuestionHasFourTextAndFourPictureOptions)
{
    // What another question did to its options leaves a new question's alone.
    VoteQaModel edited;
    // The edits come before the fresh question is built, so options shared between instances would
    // show up there as a filled text or a fifth option.
    edited.textAnsList[0].ansText = QStringLiteral("changed");
    edited.imageAnsList[1].ansImagePath = QStringLiteral("/pictures/b.png");
    edited.addTextAns();
    const VoteQaModel question;
    EXPECT_TRUE(question.textAnsList[0].ansText.isEmpty());
    ASSERT_EQ(question.textAnsList.size(), 4);
    ASSERT_EQ(question.imageAnsList.size(), 4);
    const QStringList letters = {"A", "B", "C", "D"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(question.textAnsList[i].ansNum, letters[i]);
        EXPECT_EQ(question.textAnsList[i].type, VoteAnsInfoBean::TextType);
        EXPECT_EQ(question.imageAnsList[i].ansNum, letters[i]);
        EXPECT_EQ(question.imageAnsList[i].type, VoteAnsInfoBean::PictureType);
        EXPECT_TRUE(question.imageAnsList[i].ansImagePath.isEmpty());
    }
    EXPECT_EQ(question.type, VoteQaModel::TextOptions);
}

namespace {

// Reduces the options to their letters, so one comparison covers the list's length, its order and
// its lettering.
QStringList lettersOf(const QList<VoteAnsInfoBean> &list)
{
    QStringList letters;
    for (const auto &option : list)
        letters.append(option.ansNum);
    return letters;
}

// Used beside lettersOf: the letters belong to the positions, while the texts show which option
// stands in each position.
QStringList textsOf(const QList<VoteAnsInfoBean> &list)
{
    QStringList texts;
    for (const auto &option : list)
        texts.append(option.ansText);
    return texts;
}

// A measurer whose heights the tests know: 10 per started line of 20 characters, and the texts
// it was asked about.
struct KnownMeasurer
{
    QStringList measured;
    VoteTextMeasurer measurer()
    {
        // The returned function captures this, so the KnownMeasurer has to outlive it. Calls
        // append to one shared list, in the order in which the model asks.
        return [this](const QString &text) {
            measured.append(text);
            // Integer division counts the started lines: 20 characters give 1 + 19 / 20 = 1 line
            // and a height of 10, 21 give 1 + 20 / 20 = 2 lines and 20. An empty text still counts
            // as one line, since -1 / 20 is 0.
            return 10.0 * double(1 + (text.size() - 1) / 20);
        };
    }
};

} // namespace

TEST(VoteModelsTest, AddingStopsAtEightOptionsOfEitherKind)
{
    struct Case
    {
        const char *kind;
        // Pointers to members let the same steps run on the text and the picture options, so both
        // kinds are held to the same limit.
        void (VoteQaModel::*add)();
        QList<VoteAnsInfoBean> VoteQaModel::*list;
        int32_t type;
    };
    for (const Case &c :
         {Case{"text", &VoteQaModel::addTextAns, &VoteQaModel::textAnsList, 1},
          Case{"picture", &VoteQaModel::addImageAns, &VoteQaModel::imageAnsList, 2}}) {
        SCOPED_TRACE(c.kind);
        VoteQaModel question;
        (question.*c.add)();
        // The four options a new question starts with, plus the one just added.
        EXPECT_EQ(lettersOf(question.*c.list), QStringList({"A", "B", "C", "D", "E"}));
        EXPECT_EQ((question.*c.list).last().type, c.type);
        // Five options are present, so the first three calls add F, G and H and the remaining
        // seven must leave the list as it is.
        for (int i = 0; i < 10; ++i)
            (question.*c.add)(); // the ninth and later are refused
        EXPECT_EQ(lettersOf(question.*c.list),
                  QStringList({"A", "B", "C", "D", "E", "F", "G", "H"}));
    }
}

TEST(VoteModelsTest, DeletingReLettersAndKeepsTwoTextOptions)
{
    VoteQaModel question;
    // The texts a to d start out matching the letters A to D. After index 1 is deleted, c stands
    // under B and d under C, which shows that options move up with their content and only the
    // letters are given out anew.
    for (int i = 0; i < 4; ++i)
        question.textAnsList[i].ansText = QString(QChar('a' + i));
    question.deleteTextAns(1);
    EXPECT_EQ(lettersOf(question.textAnsList), QStringList({"A", "B", "C"}));
    EXPECT_EQ(textsOf(question.textAnsList), QStringList({"a", "c", "d"}));
    question.deleteTextAns(0);
    EXPECT_EQ(textsOf(question.textAnsList), QStringList({"c", "d"}));
    question.deleteTextAns(0); // two are the least
    EXPECT_EQ(textsOf(question.textAnsList), QStringList({"c", "d"}));
    EXPECT_EQ(lettersOf(question.textAnsList), QStringList({"A", "B"}));

    // Picture options keep no minimum of their own.
    question.imageAnsList[3].ansImagePath = "/pictures/d.png";
    // The path was set on option D. With the first option gone it has to turn up at index 2, now
    // lettered C, so the picture moved together with its option.
    question.deleteImageAns(0);
    EXPECT_EQ(lettersOf(question.imageAnsList), QStringList({"A", "B", "C"}));
    EXPECT_EQ(question.imageAnsList[2].ansImagePath, "/pictures/d.png");
    for (int i = 0; i < 3; ++i)
        question.deleteImageAns(0);
    EXPECT_TRUE(question.imageAnsList.isEmpty());
}

TEST(VoteModelsTest, ClearingTheRightMarksClearsBothKinds)
{
    VoteQaModel question;
    // One mark of each kind, at different positions, so clearing only one list or only one index
    // would be noticed.
    question.textAnsList[1].selected = true;
    question.imageAnsList[3].selected = true;
    question.clearAllSelectInfo();
    for (const auto *list : {&question.textAnsList, &question.imageAnsList}) {
        for (const auto &option : *list)
            EXPECT_FALSE(option.selected) << option.ansNum.toStdString();
    }
}

TEST(VoteModelsTest, RowHeightAddsTitleStemPictureAndOptions)
{
    KnownMeasurer known;
    VoteQaModel text;
    text.score = 5;
    // The title is "1、（5分）" (7 characters, one line) + 27; four one-line options each + 20.
    EXPECT_DOUBLE_EQ(text.calculateQaCellHeight(0, known.measurer()), 10 + 27 + 4 * (10 + 20));
    // The options are measured with their letter and a full stop even when their text is empty, so
    // the prefix counts towards wrapping. The title is measured first, which the check of
    // measured.value(0) further down relies on.
    EXPECT_EQ(known.measured, QStringList({QStringLiteral("1、（5分）"), "A.", "B.", "C.", "D."}));

    // A long stem wraps; a picture path without addresses yet counts as a picture.
    text.qInfoBean.quesText = QString(30, QChar('q'));
    // Row index 9 prints as 10, so the title is 3 + 30 + 4 = 37 characters, which is 1 + 36 / 20 =
    // 2 lines and 20 high. With 27 fixed, 160 for the picture and 4 × 30 for the options the row
    // comes to 327.
    text.qInfoBean.quesImagePath = "/pictures/stem.png";
    EXPECT_DOUBLE_EQ(text.calculateQaCellHeight(9, known.measurer()),
                     20 + 27 + 160 + 4 * (10 + 20));
    // The stem is measured as written, whatever it holds.
    known.measured.clear();
    // The stem holds what QString::arg takes for place markers. A title filled in by chained arg
    // calls would put the score or another value into the teacher's text.
    text.qInfoBean.quesText = QStringLiteral("增长了%3还是%1？");
    text.calculateQaCellHeight(0, known.measurer());
    EXPECT_EQ(known.measured.value(0), QStringLiteral("1、增长了%3还是%1？（5分）"));

    struct Case
    {
        int options;
        double height;
    };
    // Pictures stand four to a row and a row takes 135: four options fill one row, the fifth
    // starts a second and makes it 2 × 135 = 270, which also holds eight. Without options the
    // height of one row is still counted.
    for (const Case c : {Case{0, 135}, Case{4, 135}, Case{5, 270}, Case{8, 270}}) {
        VoteQaModel picture;
        picture.type = VoteQaModel::PictureOptions;
        // A new question brings four picture options, so they are removed first and the loop alone
        // decides the count.
        picture.imageAnsList.clear();
        for (int i = 0; i < c.options; ++i)
            picture.addImageAns();
        EXPECT_DOUBLE_EQ(picture.calculateQaCellHeight(0, known.measurer()), 10 + 27 + c.height)
            << c.options << " options";
    }
}

TEST(VoteModelsTest, TheTableFontGivesEachTextTheHeightOfItsLaidOutLines)
{
    // The rows' measure answers short texts without laying them out; every answer must still be
    // the height the text takes laid out in the text column.
    VoteQaModel::setDefaultMeasurer({});
    const VoteTextMeasurer measure = VoteQaModel::defaultMeasurer();
    // The expected heights use this family and size, so a change to the font behind the default
    // measurer has to be made here too.
    const QFontMetricsF metrics(SystemFont::fontNamed(QStringLiteral("PingFang SC"), 12));
    // The rectangle is 1e7 high, so only TextWidth makes a text wrap and the height returned is
    // that of all its lines.
    const auto laidOut = [&](const QString &text) {
        return metrics
            .boundingRect(QRectF(0, 0, VoteQaModel::TextWidth, 1e7), Qt::TextWordWrap, text)
            .height();
    };
    // Besides ordinary one-line texts the list holds those for which adding up character widths is
    // not enough: empty and blank texts, line breaks, tabs, combining accents, zero-width and
    // non-breaking spaces, scripts that may need another font, right-to-left text, a character
    // outside the basic plane, and texts long enough to wrap.
    QStringList texts{
        QStringLiteral("A.选项内容1"),
        QStringLiteral("B.true"),
        QStringLiteral("1、第1题：下列说法中哪一项是正确的？（5分）"),
        QStringLiteral("Wi-Fi 与 5G 网络，哪个更快？"),
        QStringLiteral("，。！？「」……"),
        QStringLiteral("ひらがな カタカナ"),
        QString(),
        QStringLiteral(" "),
        QStringLiteral("第一行\n第二行"),
        QStringLiteral("a\tb"),
        QStringLiteral("e\u0301te\u0301"),
        QStringLiteral("零\u200B宽"),
        QStringLiteral("不换行\u00A0空格"),
        QStringLiteral("한국어 문제"),
        QStringLiteral("ภาษาไทย"),
        QStringLiteral("مرحبا بالعالم"),
        QString::fromUtf8("\xF0\x9F\x91\x8D 好"),
        QString(200, QChar(u'题')),
        QStringLiteral("long words ").repeated(30),
    };
    // Around the column's width (about 42 Han characters): the last texts that fit on one line
    // and the first that wrap.
    for (int n = 32; n <= 56; ++n) {
        // W is wide and i is narrow, hence three times as many of the latter, so the kinds reach
        // the edge of the column at different n. The last text pairs Han with Latin and has room
        // to break at its space: n = 33 gives 32 Han characters and " mixed".
        texts << QString(n, QChar(u'中')) << QString(n, QChar(u'W')) << QString(3 * n, QChar(u'i'))
              << QStringLiteral("选项").repeated(n / 2) + QStringLiteral(" mixed");
    }
    // EXPECT rather than ASSERT, so one run reports all the texts whose height differs.
    for (const QString &text : texts)
        EXPECT_DOUBLE_EQ(measure(text), laidOut(text)) << text.toStdString();
}

TEST(VoteModelsTest, ACopyCarriesTheAuthoredQuestionOnly)
{
    VoteQaModel source;
    source.type = VoteQaModel::TextOptions;
    source.isMultiSelect = true;
    source.score = 7;
    source.cellHeight = 99;
    source.strId = "q-1";
    source.userCount = 3;
    source.showResult = true;
    source.qInfoBean.quesText = "stem";
    source.qInfoBean.quesImgUrlList = QStringList{"http://p/1s", "http://p/1"};
    source.textAnsList[0].ansText = "yes";
    source.textAnsList[0].selected = true;
    source.textAnsList[0].strId = "a-1";
    source.textAnsList[0].userCount = 3;
    source.textAnsList[0].stuSelected = true;

    const auto copy = source.copy();
    EXPECT_EQ(copy->type, source.type);
    EXPECT_TRUE(copy->isMultiSelect);
    EXPECT_EQ(copy->score, 7);
    // The height is taken over as stored and not worked out again: the fixed parts alone, 27 + 4 ×
    // 20 = 107, would already exceed 99.
    EXPECT_EQ(copy->cellHeight, 99);
    EXPECT_EQ(copy->qInfoBean.quesText, "stem");
    EXPECT_EQ(copy->qInfoBean.quesImgUrlList, source.qInfoBean.quesImgUrlList);
    EXPECT_EQ(copy->textAnsList[0].ansText, "yes");
    EXPECT_TRUE(copy->textAnsList[0].selected);
    // Ids, counts and the student's state stay behind.
    EXPECT_TRUE(copy->strId.isEmpty());
    EXPECT_EQ(copy->userCount, 0);
    EXPECT_FALSE(copy->showResult);
    EXPECT_TRUE(copy->textAnsList[0].strId.isEmpty());
    EXPECT_EQ(copy->textAnsList[0].userCount, 0);
    EXPECT_FALSE(copy->textAnsList[0].stuSelected);

    // Editing the copy leaves the source as it was.
    copy->qInfoBean.quesText = "changed";
    copy->textAnsList[0].ansText = "no";
    copy->textAnsList[0].selected = false;
    copy->addTextAns();
    EXPECT_EQ(source.qInfoBean.quesText, "stem");
    EXPECT_EQ(source.textAnsList[0].ansText, "yes");
    EXPECT_TRUE(source.textAnsList[0].selected);
    // An option list shared by the two questions would hold five by now.
    EXPECT_EQ(source.textAnsList.size(), 4);
}

TEST(VoteModelsTest, APaperCopyCopiesQuestionsButNotItsOwner)
{
    VotePageModel page;
    page.title = "Quiz";
    page.publish = page.deadline = page.isAuto = page.isTeaSelf = true;
    page.ansTime = 90;
    page.totalScore = 15;
    page.strId = "paper-1";
    page.ownerId = 2001;
    page.qaList.append(std::make_shared<VoteQaModel>());
    page.qaList[0]->strId = "q-1";

    const auto copy = page.copy();
    EXPECT_EQ(copy->title, "Quiz");
    EXPECT_TRUE(copy->publish && copy->deadline && copy->isAuto);
    EXPECT_EQ(copy->ansTime, 90);
    EXPECT_EQ(copy->totalScore, 15);
    // The paper keeps its id although the questions inside it lose theirs, as the last check
    // shows.
    EXPECT_EQ(copy->strId, "paper-1");
    // Ownership falls back to the defaults, false and 0, so code that needs an owner on the copy
    // has to set it there.
    EXPECT_FALSE(copy->isTeaSelf);
    EXPECT_EQ(copy->ownerId, 0);
    ASSERT_EQ(copy->qaList.size(), 1);
    // Different pointers mean the questions were copied too. With shared ones, editing the copied
    // paper would change the questions of the source.
    EXPECT_NE(copy->qaList[0], page.qaList[0]);
    EXPECT_TRUE(copy->qaList[0]->strId.isEmpty());
}
