#include "ui/CustomSlider.h"
#include "votes/VotePictureLoader.h"
#include "votes/VoteQaCellView.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

// A question laid out as the tables lay it out, with a fixed row height.
std::shared_ptr<VoteQaModel> cellQuestion(int type, int pictures = 0)
{
    auto qa = std::make_shared<VoteQaModel>();
    qa->type = type;
    qa->score = 5;
    qa->cellHeight = 400;
    if (type == VoteQaModel::PictureOptions) {
        qa->imageAnsList.clear();
        for (int i = 0; i < pictures; ++i)
            qa->addImageAns();
    }
    return qa;
}

QList<QWidget *> directChildren(QWidget *parent, const QString &prefix)
{
    QList<QWidget *> found;
    for (QWidget *child : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->objectName().startsWith(prefix))
            found.append(child);
    }
    return found;
}

} // namespace

TEST(VoteQaCellViewTest, TheTitleNumbersTheRowAndNamesTheScore)
{
    VoteQaCellView cell;
    auto qa = cellQuestion(VoteQaModel::TextOptions);
    cell.updateFramesWithModel(qa, 0, false);
    EXPECT_EQ(cell.questLabel()->text(), "1、（5分）");
    EXPECT_EQ(cell.typeLabel()->text(), "【单选】");
    qa->isMultiSelect = true;
    qa->qInfoBean.quesText = "<b>markup</b>";
    cell.updateFramesWithModel(qa, 9, false);
    EXPECT_EQ(cell.questLabel()->text(), "10、<b>markup</b>（5分）");
    EXPECT_EQ(cell.questLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(cell.typeLabel()->text(), "【多选】");
    EXPECT_EQ(cell.height(), 400);
}

TEST(VoteQaCellViewTest, PicturesStandFourToARowAndTheRightOnesAreMarked)
{
    struct Case
    {
        int pictures;
        // Container x and y as given (origin at the bottom left of the answer area).
        QList<QPoint> places;
    };
    const Case cases[] = {
        {4, {{52, 0}, {204, 0}, {356, 0}, {508, 0}}},
        {5, {{52, 135}, {204, 135}, {356, 135}, {508, 135}, {52, 0}}},
    };
    for (const Case &c : cases) {
        VoteQaCellView cell;
        auto qa = cellQuestion(VoteQaModel::PictureOptions, c.pictures);
        qa->imageAnsList[1].selected = true;
        cell.updateFramesWithModel(qa, 0, false);
        const int areaHeight = cell.ansView()->height();
        const QList<QWidget *> containers = directChildren(cell.ansView(), "pictureOption");
        ASSERT_EQ(containers.size(), c.pictures);
        for (int i = 0; i < c.pictures; ++i) {
            QWidget *container = cell.ansView()->findChild<QWidget *>(
                QStringLiteral("pictureOption%1").arg(i), Qt::FindDirectChildrenOnly);
            ASSERT_NE(container, nullptr);
            const QRect frame = container->geometry();
            EXPECT_EQ(frame.x(), c.places[i].x()) << c.pictures << " " << i;
            EXPECT_EQ(areaHeight - frame.bottom() - 1, c.places[i].y()) << c.pictures << " " << i;
            EXPECT_EQ(container->findChild<QLabel *>("captionLabel")->text(),
                      VoteQaModel::letterAt(i));
        }
        int marksShown = 0;
        for (QWidget *mark : directChildren(cell.ansView(), "rightMark"))
            marksShown += !mark->isHidden();
        EXPECT_EQ(marksShown, 1) << c.pictures;
    }
}

TEST(VoteQaCellViewTest, PublishedOptionsShowCountsSharesAndBarsWithoutDividingByZero)
{
    struct Case
    {
        int64_t answered;
        QList<int64_t> chosen;
        QStringList counts;
    };
    const Case cases[] = {
        {0, {0, 0, 0}, {"0人(0.0%)", "0人(0.0%)", "0人(0.0%)"}},
        {4, {1, 1, 2}, {"1人(25.0%)", "1人(25.0%)", "2人(50.0%)"}},
        {3, {1, 0, 2}, {"1人(33.3%)", "0人(0.0%)", "2人(66.7%)"}},
    };
    for (const Case &c : cases) {
        VoteQaCellView cell;
        auto qa = cellQuestion(VoteQaModel::TextOptions);
        qa->textAnsList.removeLast();
        qa->userCount = c.answered;
        for (int i = 0; i < 3; ++i)
            qa->textAnsList[i].userCount = c.chosen[i];
        qa->textAnsList[2].selected = true;
        cell.updateFramesWithModel(qa, 0, true);
        QStringList counts;
        for (QWidget *label : directChildren(cell.ansView(), "countLabel"))
            counts << static_cast<QLabel *>(label)->text();
        EXPECT_EQ(counts, c.counts) << c.answered;
        const QList<QWidget *> bars = directChildren(cell.ansView(), "shareBar");
        ASSERT_EQ(bars.size(), 3);
        for (int i = 0; i < 3; ++i) {
            auto *bar = static_cast<CustomSlider *>(bars[i]);
            EXPECT_DOUBLE_EQ(bar->doubleValue(),
                             c.answered ? double(c.chosen[i]) / double(c.answered) : 0.0);
            EXPECT_FALSE(bar->isEnabled());
        }
        // The published answer area spans the cell less its margins.
        EXPECT_EQ(cell.ansView()->width(), cell.width() - 30);
    }
    // Published picture captions carry the count.
    VoteQaCellView cell;
    auto pictures = cellQuestion(VoteQaModel::PictureOptions, 2);
    pictures->userCount = 4;
    pictures->imageAnsList[0].userCount = 1;
    cell.updateFramesWithModel(pictures, 0, true);
    EXPECT_EQ(cell.ansView()
                  ->findChild<QWidget *>("pictureOption0")
                  ->findChild<QLabel *>("captionLabel")
                  ->text(),
              "A:1人(25.0%)");
}

TEST(VoteQaCellViewTest, AReusedCellKeepsNothingOfItsLastQuestion)
{
    VoteQaCellView cell;
    cell.updateFramesWithModel(cellQuestion(VoteQaModel::PictureOptions, 6), 0, false);
    ASSERT_EQ(directChildren(cell.ansView(), "pictureOption").size(), 6);
    cell.updateFramesWithModel(cellQuestion(VoteQaModel::TextOptions), 1, false);
    EXPECT_TRUE(directChildren(cell.ansView(), "pictureOption").isEmpty());
    EXPECT_EQ(directChildren(cell.ansView(), "optionLabel").size(), 4);
}

TEST(VoteQaCellViewTest, OnlyAnUploadedPictureOpensFullSize)
{
    VoteQaCellView cell;
    auto qa = cellQuestion(VoteQaModel::PictureOptions, 3);
    qa->qInfoBean.quesImagePath = "/tmp/local-stem.png";
    qa->imageAnsList[0].ansImagePath = "/tmp/local.png";
    qa->imageAnsList[1].ansImgUrlList
        = {"http://pictures.test/s.png", "http://pictures.test/f.png"};
    qa->imageAnsList[2].ansImgUrlList = {"http://pictures.test/only.png"};
    cell.updateFramesWithModel(qa, 0, false);
    EXPECT_TRUE(cell.quesImageView()->isVisibleTo(&cell));

    cell.showBigPhoto(0);
    cell.showQuesBigPhoto();
    cell.showBigPhoto(2);
    cell.showBigPhoto(7);
    EXPECT_EQ(cell.photoWindow(), nullptr);
    cell.showBigPhoto(1);
    ASSERT_NE(cell.photoWindow(), nullptr);
    EXPECT_EQ(cell.photoWindow()->source(), "http://pictures.test/f.png");

    // One address without a local file: no picture shown, but the area is placed as with one.
    auto oneAddress = cellQuestion(VoteQaModel::TextOptions);
    oneAddress->qInfoBean.quesImgUrlList = {"http://pictures.test/only.png"};
    cell.updateFramesWithModel(oneAddress, 0, false);
    EXPECT_FALSE(cell.quesImageView()->isVisibleTo(&cell));
    const int withPicture = cell.ansView()->geometry().top();
    cell.updateFramesWithModel(cellQuestion(VoteQaModel::TextOptions), 0, false);
    EXPECT_EQ(withPicture - cell.ansView()->geometry().top(),
              VoteQaCellView::QuestionPictureHeight + 10);
}
