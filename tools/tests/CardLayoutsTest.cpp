#include "platform/ImageCatalogue.h"
#include "platform/Localized.h"
#include "tools/AnswerCardHeaderCell.h"
#include "tools/AnswerCardWindowController.h"
#include "tools/AnswerStuCardWindowController.h"
#include "tools/AnswerStuResWindowController.h"
#include "tools/AnswerTimerWindowController.h"
#include "tools/CardAnswerLabel.h"
#include "tools/CardKindButton.h"
#include "tools/CardRateView.h"
#include "tools/ToolBoxDataManager.h"
#include "ui/CommonTitleBarViewController.h"
#include "ui/CommonTitleView.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>

#include <gtest/gtest.h>

namespace {

QVariantList layoutOptions(int count)
{
    QVariantList list;
    for (int id = 1; id <= count; ++id)
        list.append(QVariantMap{{"itemId", id}, {"itemStr", CardRules::letterOf(id)}});
    return list;
}

QList<QPoint> originsOf(const QList<CustomButton *> &buttons)
{
    QList<QPoint> origins;
    for (const CustomButton *button : buttons)
        origins.append(button->pos());
    return origins;
}

QList<QPoint> originsOf(const QList<CardRateView *> &views)
{
    QList<QPoint> origins;
    for (const CardRateView *view : views)
        origins.append(view->pos());
    return origins;
}

// The option areas are 360 × 140 (answer buttons) and 360 × 184 (result rates): the column step
// of the buttons is (360 − 240) / 3 + 60 = 100, the gap of the rates (360 − 240) / 3 = 40. Places
// are given from the bottom left; the widgets hold them from the top left.
TEST(CardLayoutsTest, TheAnswerButtonsLieWhereTheirRowsPutThem)
{
    const struct
    {
        const char *name;
        int kind; // the set-up window's kind, or -1 for the student's window
        int count;
        int32_t type; // the student's card type
        QList<QPoint> origins;
    } cases[] = {
        {"set-up, single choice of 4: one row at 40",
         0,
         4,
         0,
         {{0, 40}, {100, 40}, {200, 40}, {300, 40}}},
        {"set-up, multiple choice of 6: A–D on top (80), E, F below (0)",
         1,
         6,
         0,
         {{0, 0}, {100, 0}, {200, 0}, {300, 0}, {0, 80}, {100, 80}}},
        {"set-up, true/false: two from the second column", 2, 2, 0, {{100, 40}, {200, 40}}},
        {"student, single choice of 6",
         -1,
         6,
         CardRules::SingleType,
         {{0, 0}, {100, 0}, {200, 0}, {300, 0}, {0, 80}, {100, 80}}},
        {"student, true/false", -1, 2, CardRules::SingleType, {{100, 40}, {200, 40}}},
        {"student, multiple choice of 3",
         -1,
         3,
         CardRules::MultipleType,
         {{0, 40}, {100, 40}, {200, 40}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.kind >= 0) {
            AnswerCardWindowController setUp;
            if (c.kind == 1)
                setUp.multiButtonClick();
            if (c.kind == 2)
                setUp.trueFalseButtonClick();
            while (c.kind != 2 && setUp.answerButtonCount() < uint64_t(c.count))
                setUp.addButtonClick();
            EXPECT_EQ(originsOf(setUp.optionButtons()), c.origins);
            for (const CustomButton *button : setUp.optionButtons())
                EXPECT_EQ(button->size(), QSize(60, 60));
        } else {
            auto model = std::make_shared<CardStuDataModel>();
            model->OnCardPublish(c.type, layoutOptions(c.count), 0);
            AnswerStuCardWindowController answering;
            answering.setStuModel(model);
            EXPECT_EQ(originsOf(answering.optionButtons()), c.origins);
        }
    }
}

TEST(CardLayoutsTest, TheResultRatesLieWhereTheirRowsPutThem)
{
    const struct
    {
        const char *name;
        int count;
        QList<QPoint> origins;
    } cases[] = {
        // x0 = ((360 − 120) − 40) / 2 = 100, y 47 from the bottom: 184 − 47 − 82 = 55 from the top.
        {"true/false: a centred pair", 2, {{100, 55}, {200, 55}}},
        {"four options: one row at 102", 4, {{0, 0}, {100, 0}, {200, 0}, {300, 0}}},
        {"six options: E, F on the lower row (0)",
         6,
         {{0, 0}, {100, 0}, {200, 0}, {300, 0}, {0, 102}, {100, 102}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto model = std::make_shared<CardStuDataModel>();
        model->OnCardPublish(CardRules::SingleType, layoutOptions(c.count), 0);
        AnswerStuResWindowController result;
        result.setStuModel(model);
        EXPECT_EQ(originsOf(result.rateViews()), c.origins);
        // Under the rates, the separator: 16 points below a row of letters (the window shorter by
        // an empty second row); a true/false pair keeps the whole area.
        int lowest = 0;
        for (const CardRateView *view : result.rateViews())
            lowest = std::max(lowest, result.resView()->y() + view->geometry().bottom() + 1);
        if (c.count == 2)
            EXPECT_EQ(result.seperateView()->y(), result.resView()->geometry().bottom() + 1 + 16);
        else
            EXPECT_EQ(result.seperateView()->y(), lowest + 16);
        EXPECT_EQ(result.height() - result.remindLabel()->geometry().bottom() - 1, 16);
    }
}

// The running window's rates in its 640-point statistics row: s = (640 − 480) / 7 + 60 and
// x0 = (640 − 60n − (n − 1)(640 − 480) / 7) / 2, the row centred.
TEST(CardLayoutsTest, TheRunningCardsRatesAreCentredInTheirRow)
{
    const struct
    {
        int count;
        QList<int> xs;
    } cases[] = {
        {4, {165, 248, 331, 414}}, // 165.71 + i × 82.86
        {2, {248, 331}},           // 248.57 + i × 82.86
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.count);
        auto model = std::make_shared<CardDataConnectModel>();
        for (int id = 1; id <= c.count; ++id)
            model->publishArray().append(
                CardItem{.itemId = id, .itemStr = CardRules::letterOf(id)});
        AnswerTimerWindowController running;
        running.setDataModel(model);
        QList<int> xs;
        for (const QPoint &origin : originsOf(running.rateViews()))
            xs.append(origin.x());
        EXPECT_EQ(xs, c.xs);
        for (const CardRateView *view : running.rateViews())
            EXPECT_EQ(view->size(), QSize(60, 82));
    }
}

// Inside a rate view: the label at (5, 0) from the bottom, 50 × 16; the ring 6 points above it,
// 60 × 60; in the ring the white disc at (12, 12), 36 × 36, and the share centred on its own
// width.
TEST(CardLayoutsTest, ARateViewHoldsItsRingOverItsLabel)
{
    CardRateView rate(QRect(0, 0, 60, 82));
    EXPECT_EQ(rate.progressLabel()->geometry(), QRect(5, 66, 50, 16));
    EXPECT_EQ(rate.progressView()->geometry(), QRect(0, 0, 60, 60));
    EXPECT_EQ(rate.progressView()->bgView()->geometry(), QRect(12, 12, 36, 36));
    for (const double share : {0.0, 0.25, 0.667, 1.0}) {
        SCOPED_TRACE(share);
        rate.updateInfos({{"ans", "B"}, {"num", 1}, {"per", share}});
        const CardPercentLabel *label = rate.progressView()->percentLabel();
        const int w = label->textWidth();
        ASSERT_GT(w, 0);
        EXPECT_EQ(label->geometry(), QRect((60 - w) / 2 - 2, 22, w + 4, 16));
    }
    rate.updateInfos({{"ans", "B"}, {"num", 1}, {"per", 0.25}});
    EXPECT_EQ(rate.progressView()->percentLabel()->text(), "25.0%");
    EXPECT_EQ(rate.progressLabel()->text(), "B:1人");
}

// The header: its fill covers the frame (less nothing: without grid the drawing rectangle grows a
// point above and below the frame less its bottom strip), and the title starts 30 points in.
TEST(CardLayoutsTest, TheAnswerTableHeaderFillsItsCellAndIndentsItsTitle)
{
    const QRect frame(10, 0, 120, 24);
    EXPECT_EQ(AnswerCardHeaderCell::drawingRect(frame, false), QRect(10, -1, 120, 25));
    EXPECT_EQ(AnswerCardHeaderCell::drawingRect(frame, true), QRect(10, 0, 120, 23));
    EXPECT_EQ(AnswerCardHeaderCell::titleRect(frame), QRect(40, 0, 120, 24));

    QStandardItemModel model(0, 1);
    model.setHorizontalHeaderLabels({QStringLiteral("用户昵称")});
    AnswerCardHeaderCell header;
    header.setModel(&model);
    QImage image(160, 24, QImage::Format_RGB32);
    image.fill(Qt::red);
    QPainter painter(&image);
    header.drawWithFrame(&painter, QRect(0, 0, 160, 24), 0);
    painter.end();
    EXPECT_EQ(image.pixelColor(2, 2), QColor(48, 50, 56));
    EXPECT_EQ(image.pixelColor(159, 23), QColor(48, 50, 56));
    // Title pixels only right of the indent.
    int firstInk = -1;
    for (int x = 0; x < image.width() && firstInk < 0; ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixelColor(x, y) != QColor(48, 50, 56)) {
                firstInk = x;
                break;
            }
        }
    }
    EXPECT_GE(firstInk, 30);
    EXPECT_LT(firstInk, 40);
}

// The action buttons: (47, 154, 255) while they can be pressed, (71, 75, 89) while they cannot.
TEST(CardLayoutsTest, TheActionButtonsShowWhetherTheyCanBePressed)
{
    const QColor enabled(47, 154, 255);
    const QColor disabled(71, 75, 89);
    const auto fill = [](CustomButton *button) {
        button->resize(120, 30);
        return button->grab().toImage().pixelColor(4, 4);
    };
    AnswerCardWindowController setUp;
    EXPECT_EQ(fill(setUp.releaseButton()), disabled) << "发布 with no right option";
    setUp.answerSelect(0);
    EXPECT_EQ(fill(setUp.releaseButton()), enabled) << "发布 with a right option";

    auto model = std::make_shared<CardStuDataModel>();
    model->OnCardPublish(CardRules::SingleType, layoutOptions(4), 0);
    AnswerStuCardWindowController answering;
    answering.setStuModel(model);
    EXPECT_EQ(fill(answering.completeButton()), disabled) << "提交 with nothing chosen";
    answering.answerSelect(1);
    EXPECT_EQ(fill(answering.completeButton()), enabled) << "提交 with a choice";

    AnswerTimerWindowController running;
    EXPECT_EQ(fill(running.stopButton()), enabled) << "停止作答并公布答案";
}

TEST(CardLayoutsTest, TheRunningCardsTableUsesTheAnswerCardHeader)
{
    AnswerTimerWindowController running;
    ASSERT_TRUE(dynamic_cast<AnswerCardHeaderCell *>(running.ansTableView()->horizontalHeader()));
}

// The kind buttons: the chosen kind's mark is the selected one (pressing it again keeps it
// chosen), the mark under the pointer the hover one, the others the normal one.
TEST(CardLayoutsTest, TheKindButtonsShowWhichKindIsChosen)
{
    AnswerCardWindowController setUp;
    const auto marks = [&] {
        return QStringList{setUp.singleButton()->markName(),
                           setUp.multiButton()->markName(),
                           setUp.trueFalseButton()->markName()};
    };
    const QString normal = "card_kind_normal";
    const QString hover = "card_kind_hover";
    const QString selected = "card_kind_selected";
    EXPECT_EQ(marks(), (QStringList{selected, normal, normal})) << "single choice at first";
    setUp.singleButton()->click();
    EXPECT_EQ(marks(), (QStringList{selected, normal, normal})) << "the chosen kind pressed again";
    EXPECT_EQ(setUp.type(), 0u);
    setUp.trueFalseButton()->click();
    EXPECT_EQ(marks(), (QStringList{normal, normal, selected}));
    EXPECT_EQ(setUp.type(), 2u);

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(setUp.multiButton(), &enter);
    EXPECT_EQ(marks(), (QStringList{normal, hover, selected}));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(setUp.multiButton(), &leave);
    EXPECT_EQ(marks(), (QStringList{normal, normal, selected}));
    EXPECT_EQ(setUp.trueFalseButton()->storedTextColor(), QColor(Qt::white));
    EXPECT_EQ(setUp.singleButton()->storedTextColor(), QColor(169, 173, 179));
}

// A true/false card shows a tick and a cross as pictures on both sides; a letter card shows its
// letters as titles.
TEST(CardLayoutsTest, TrueFalseOptionsArePicturesLettersAreTitles)
{
    AnswerCardWindowController setUp;
    setUp.trueFalseButtonClick();
    auto trueFalse = std::make_shared<CardStuDataModel>();
    trueFalse->OnCardPublish(CardRules::SingleType, layoutOptions(2), 0);
    AnswerStuCardWindowController answering;
    answering.setStuModel(trueFalse);
    for (const auto &buttons : {setUp.optionButtons(), answering.optionButtons()}) {
        ASSERT_EQ(buttons.size(), 2);
        for (const CustomButton *button : buttons) {
            EXPECT_FALSE(button->image().isNull());
            EXPECT_TRUE(button->text().isEmpty());
        }
        EXPECT_EQ(buttons.at(0)->image().toImage(),
                  ImageCatalogue::imageNamed("card_true").toImage());
        EXPECT_EQ(buttons.at(1)->image().toImage(),
                  ImageCatalogue::imageNamed("card_false").toImage());
    }

    auto letters = std::make_shared<CardStuDataModel>();
    letters->OnCardPublish(CardRules::SingleType, layoutOptions(3), 0);
    answering.setStuModel(letters);
    QStringList titles;
    for (const CustomButton *button : answering.optionButtons()) {
        EXPECT_TRUE(button->image().isNull());
        titles << button->text();
    }
    EXPECT_EQ(titles, (QStringList{"A", "B", "C"}));
}

// The result's right answer is placed by its own width: it ends 26 points before the own answer
// (x = own x − 36 − w, width w + 10) on the same row, its answer part green.
TEST(CardLayoutsTest, TheRightAnswerEndsBeforeTheOwnAnswer)
{
    const struct
    {
        const char *name;
        int32_t type;
        QList<bool> right;
        QString shown;
    } cases[] = {
        {"one right letter", CardRules::SingleType, {0, 1, 0, 0}, "正确答案B"},
        {"five right letters", CardRules::MultipleType, {1, 1, 1, 1, 1, 0}, "正确答案A B C D E"},
        {"true/false", CardRules::SingleType, {0, 1}, "正确答案" + Localized::string("x")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto model = std::make_shared<CardStuDataModel>();
        model->OnCardPublish(c.type, layoutOptions(int(c.right.size())), 0);
        QVariantList results;
        for (const bool right : c.right)
            results.append(QVariantMap{{"submitNum", 1}, {"isRight", right}});
        model->OnCardResultPublish(c.type, int32_t(c.right.size()), results);
        AnswerStuResWindowController result;
        result.setStuModel(model);
        const CardAnswerLabel *right = result.correctAnsLabel();
        const CardAnswerLabel *own = result.myAnsLabel();
        EXPECT_EQ(right->text(), c.shown);
        const int w = right->textWidth();
        ASSERT_GT(w, 0);
        EXPECT_EQ(right->geometry(), QRect(own->x() - 36 - w, own->y(), w + 10, own->height()));
        EXPECT_GE(right->x(), 0);
        EXPECT_EQ(right->answerColour(), QColor(36, 203, 124));
        // Nothing was submitted here.
        EXPECT_EQ(own->text(), "我的答案-");
        EXPECT_EQ(result.remindLabel()->text(), "很遗憾，您本次未作答");
    }
}

// The running card: the clock in the title strip after "答题卡" in grey; the window's close button
// hidden while the card runs.
TEST(CardLayoutsTest, TheRunningCardsTitleCountsAndItHasNoCloseButtonWhileRunning)
{
    auto model = std::make_shared<CardDataConnectModel>();
    model->publishArray().append(CardItem{.itemId = 1, .isRight = true, .itemStr = "A"});
    AnswerTimerWindowController running;
    running.setDataModel(model);
    ASSERT_TRUE(running.titleView());
    const AttributedString title = running.titleString();
    ASSERT_EQ(title.runs().size(), 2);
    EXPECT_EQ(title.runs().at(0).color.value_or(QColor()), QColor(169, 173, 179));
    int ticks = 0;
    for (const auto &[seconds, shown] : {std::pair{0, "答题卡  00:00:00   "},
                                         std::pair{65, "答题卡  00:01:05   "},
                                         std::pair{3600, "答题卡  01:00:00   "}}) {
        while (ticks < seconds) {
            running.tick();
            ++ticks;
        }
        EXPECT_EQ(running.titleString().string(), QString::fromUtf8(shown));
        EXPECT_TRUE(
            running.titleView()->titleLabel()->text().contains(QString::fromUtf8(shown).mid(5, 8)))
            << shown;
    }
    // No class is joined here: the result cannot be published, so the card keeps running and the
    // window keeps its close button hidden.
    auto *buttons = running.findChild<CommonTitleBarViewController *>();
    ASSERT_TRUE(buttons && buttons->closeButton());
    EXPECT_TRUE(buttons->closeButton()->isHidden());
    running.stopButtonClick();
    EXPECT_FALSE(running.completeCard());
    EXPECT_TRUE(buttons->closeButton()->isHidden());
}

} // namespace
