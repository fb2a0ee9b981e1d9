#include "testsupport/TestWait.h"
#include "ui/Geometry.h"
#include "votes/VotePictureLoader.h"
#include "votes/VoteStuQaCellView.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// Serves one small picture for every address and counts the fetches.
struct CellCountingPictureLoader : VotePictureLoader
{
    QStringList fetched;
    void fetch(const QUrl &url, qint64, int, std::function<void(const QByteArray &)> done) override
    {
        fetched << url.toString();
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::green);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        done(bytes);
    }
};

std::shared_ptr<VoteQaModel> cellPictureQuestion(int options)
{
    auto qa = std::make_shared<VoteQaModel>();
    qa->type = VoteQaModel::PictureOptions;
    qa->imageAnsList.clear();
    for (int i = 0; i < options; ++i) {
        qa->addImageAns();
        qa->imageAnsList.last().ansImgUrlList = QStringList{
            QString("http://pictures.test/%1s").arg(i), QString("http://pictures.test/%1l").arg(i)};
    }
    qa->score = 5;
    qa->cellHeight = qa->calculateQaCellHeight(0, [](const QString &) { return 17.0; });
    return qa;
}

std::shared_ptr<VoteQaModel>
cellTextQuestion(bool multi, std::vector<bool> right, std::vector<bool> chosen)
{
    auto qa = std::make_shared<VoteQaModel>();
    qa->isMultiSelect = multi;
    qa->textAnsList.clear();
    for (std::size_t i = 0; i < right.size(); ++i) {
        qa->addTextAns();
        qa->textAnsList.last().ansText = QString("option %1").arg(i);
        qa->textAnsList.last().selected = right[i];
        qa->textAnsList.last().stuSelected = chosen[i];
    }
    qa->qInfoBean.quesText = "stem";
    qa->score = 5;
    qa->cellHeight = qa->calculateQaCellHeight(0, [](const QString &) { return 17.0; });
    return qa;
}

// The container's frame measured from the bottom left of the option area.
QRectF cellFrameFromBottom(const VoteStuQaCellView &cell, const QWidget *widget)
{
    return Geometry::toBottomLeft(QRectF(widget->geometry()), cell.ansView()->height());
}

} // namespace

// Picture options sit four to a row at x 52, 204, 356, 508; with five the first four take the
// upper row (y 135) and the fifth the lower (y 0); with four or fewer all sit at y 0. A shown
// result lifts them by 20.
TEST(VoteStuQaCellViewTest, PictureOptionsSitFourToARow)
{
    const struct
    {
        int options;
        bool result;
        std::vector<QPointF> places;
    } cases[] = {
        {5, false, {{52, 135}, {204, 135}, {356, 135}, {508, 135}, {52, 0}}},
        {4, false, {{52, 0}, {204, 0}, {356, 0}, {508, 0}}},
        {2, true, {{52, 20}, {204, 20}}},
        {5, true, {{52, 155}, {204, 155}, {356, 155}, {508, 155}, {52, 20}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.options << " options, result " << c.result);
        auto qa = cellPictureQuestion(c.options);
        qa->showResult = c.result;
        VoteStuQaCellView cell;
        cell.resize(680, int(qa->cellHeight));
        cell.updateFramesWithModel(qa, 0);
        ASSERT_EQ(cell.pictureContainers().size(), c.options);
        for (int i = 0; i < c.options; ++i) {
            const QRectF frame = cellFrameFromBottom(cell, cell.pictureContainers()[i]);
            EXPECT_EQ(frame.topLeft(), c.places[i]) << "option " << i;
            EXPECT_EQ(frame.size(), QSizeF(100, 135));
        }
    }
}

// The stem reads "row、text（score分）"; the kind label names the choice; a stem with a single
// picture address shows no picture but keeps the picture's room.
TEST(VoteStuQaCellViewTest, TheStemIsNumberedAndAOneAddressPictureKeepsItsRoom)
{
    auto qa = cellTextQuestion(true, {true, false}, {false, false});
    VoteStuQaCellView cell;
    cell.resize(680, int(qa->cellHeight));
    cell.updateFramesWithModel(qa, 0);
    EXPECT_EQ(cell.questLabel()->text(), "1、stem（5分）");
    EXPECT_EQ(cell.typeLabel()->text(), "【多选】");
    const int plainArea = cell.ansView()->height();

    auto pictured = cellTextQuestion(false, {true, false}, {false, false});
    pictured->qInfoBean.quesImgUrlList = QStringList{"http://pictures.test/only-one"};
    pictured->cellHeight = qa->cellHeight + VoteQaModel::PictureBlock;
    VoteStuQaCellView other;
    other.resize(680, int(pictured->cellHeight));
    other.updateFramesWithModel(pictured, 3);
    EXPECT_EQ(other.questLabel()->text(), "4、stem（5分）");
    EXPECT_EQ(other.typeLabel()->text(), "【单选】");
    EXPECT_TRUE(other.quesImageView()->isHidden());
    EXPECT_EQ(other.ansView()->height(), plainArea + int(VoteQaModel::PictureBlock) - 150 - 10);
}

// The result line: the right letters in green; the student's in green when they are the same
// set and in red otherwise; nothing chosen on a question without a right option is green.
TEST(VoteStuQaCellViewTest, TheResultLineColoursTheStudentsLetters)
{
    const QString green = QColor::fromRgbF(36 / 256.0f, 203 / 256.0f, 124 / 256.0f).name();
    const QString red = QColor::fromRgbF(234 / 256.0f, 73 / 256.0f, 75 / 256.0f).name();
    const struct
    {
        const char *what;
        bool multi;
        std::vector<bool> right, chosen;
        const char *rightLetters, *myLetters;
        bool mine_green;
    } cases[] = {
        {"single right", false, {false, true, false}, {false, true, false}, "B", "B", true},
        {"single wrong", false, {false, true, false}, {true, false, false}, "B", "A", false},
        {"single unanswered", false, {false, true, false}, {false, false, false}, "B", "", false},
        {"no right option, none chosen", false, {false, false}, {false, false}, "", "", true},
        {"multi exact", true, {true, false, true}, {true, false, true}, "A、C", "A、C", true},
        {"multi partly", true, {true, false, true}, {true, false, false}, "A、C", "A", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto qa = cellTextQuestion(c.multi, c.right, c.chosen);
        qa->showResult = true;
        qa->cellHeight += 20;
        VoteStuQaCellView cell;
        cell.resize(680, int(qa->cellHeight));
        cell.updateFramesWithModel(qa, 0);
        EXPECT_EQ(VoteStuQaCellView::rightLetters(*qa), QString::fromUtf8(c.rightLetters));
        EXPECT_EQ(VoteStuQaCellView::chosenLetters(*qa), QString::fromUtf8(c.myLetters));
        ASSERT_TRUE(cell.rightAnswerLabel() && cell.myAnswerLabel());
        EXPECT_TRUE(cell.rightAnswerLabel()->text().contains(green));
        EXPECT_TRUE(cell.myAnswerLabel()->text().contains(c.mine_green ? green : red));
        EXPECT_EQ(cellFrameFromBottom(cell, cell.rightAnswerLabel()).topLeft(), QPointF(53, 0));
        EXPECT_EQ(cellFrameFromBottom(cell, cell.myAnswerLabel()).left(),
                  cell.rightAnswerLabel()->geometry().right() + 1 + 40);
        for (int i = 0; i < int(c.right.size()); ++i) {
            EXPECT_EQ(!cell.rightMarks()[i]->isHidden(), bool(c.right[i])) << i;
            EXPECT_FALSE(cell.choiceButtons()[i]->isEnabled());
        }
    }
}

// Pictures come from web addresses only, each fetched once however often the cell is laid out
// again (every choice does); a local path or another scheme from the service is never read.
TEST(VoteStuQaCellViewTest, PicturesLoadOnceAndFromWebAddressesOnly)
{
    auto loader = std::make_shared<CellCountingPictureLoader>();
    VotePictureLoader::setShared(loader);
    auto qa = cellPictureQuestion(3);
    qa->imageAnsList[1].ansImgUrlList = QStringList{"file:///etc/passwd", "file:///etc/shadow"};
    qa->imageAnsList[2].ansImagePath = "/etc/hostname";
    qa->imageAnsList[2].ansImgUrlList.clear();
    VoteStuQaCellView cell;
    cell.resize(680, int(qa->cellHeight));
    int clicks = 0;
    cell.setSelectCallBack([&](int64_t position) {
        EXPECT_EQ(position, 0);
        ++clicks;
        cell.updateFramesWithModel(qa, 0);
    });
    cell.updateFramesWithModel(qa, 0);
    cell.choiceButtons()[0]->click();
    cell.choiceButtons()[0]->click();
    EXPECT_EQ(clicks, 2);
    auto *view = cell.pictureContainers()[0]->findChild<QLabel *>("ansImageView");
    ASSERT_TRUE(view);
    EXPECT_TRUE(TestWait::until([&] { return !view->pixmap().isNull(); }));
    EXPECT_EQ(loader->fetched, QStringList{"http://pictures.test/0s"});
    VotePictureLoader::setShared(nullptr);
}
