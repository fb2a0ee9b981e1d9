/*
 * Tests the cell that draws one question of a paper. updateFramesWithModel takes a question, its
 * row index and whether results are published, and works out frames and texts that the tests read
 * back through getters. Where that is not enough, the cell is grabbed as an image and single
 * pixels are compared, or mouse events are sent to it. Pictures come later through the shared
 * VotePictureLoader, so those tests install a local server, wait for the delivery and take the
 * server out again at the end. Option frames are relative to the answer area and need its top left
 * corner added to become cell coordinates.
 */
#include "testsupport/TestWait.h"
#include "votes/VotePictureLoader.h"
#include "votes/VoteQaCellView.h"

#include <QBuffer>
#include <QImage>
#include <QTest>
#include <QTimer>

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
        // The four default picture options go first, so the question ends up with exactly the
        // number asked for, up to the model's limit of eight.
        qa->imageAnsList.clear();
        for (int i = 0; i < pictures; ++i)
            qa->addImageAns();
    }
    return qa;
}

// Serves a green picture for any address, later on the main thread, and counts the fetches.
struct CellPictureServer : VotePictureLoader
{
    QStringList fetched;
    void fetch(const QUrl &url, qint64, int, std::function<void(const QByteArray &)> done) override
    {
        fetched << url.toString();
        QImage image(40, 40, QImage::Format_RGB32);
        image.fill(Qt::green);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        // Answered through the event loop, so a cell is first laid out without its picture and a
        // test can give it another question before the delivery.
        QTimer::singleShot(0, [bytes, done] { done(bytes); });
    }
};

// Picture options with uploaded pictures at addresses no earlier question used (the drawn
// pictures are kept for the whole process, across tests and repeated runs).
std::shared_ptr<VoteQaModel> uploadedPictures(const QString &prefix, int pictures)
{
    // The number goes into the address, so two calls with the same prefix still differ: the first
    // call of a run, made with "once", would give paths such as 1/once-0-s.png, the second
    // 2/once-0-s.png. Without it a kept picture would make the fetch counts too low.
    static int questions = 0;
    ++questions;
    auto qa = cellQuestion(VoteQaModel::PictureOptions, pictures);
    for (int i = 0; i < pictures; ++i) {
        const QString base
            = QStringLiteral("http://pictures.test/%1/%2-%3").arg(questions).arg(prefix).arg(i);
        // The order matters: the cell draws the first address and opens the last one in the photo
        // window.
        qa->imageAnsList[i].ansImgUrlList = {base + "-s.png", base + "-f.png"};
    }
    return qa;
}

// Allows 3 per channel, since colours given in 256ths may be rounded on the way to 8-bit pixels.
// Alpha is not compared.
bool near(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3
           && std::abs(a.blue() - b.blue()) <= 3;
}

} // namespace

TEST(VoteQaCellViewTest, TheTitleNumbersTheRowAndNamesTheScore)
{
    VoteQaCellView cell;
    auto qa = cellQuestion(VoteQaModel::TextOptions);
    cell.updateFramesWithModel(qa, 0, false);
    EXPECT_EQ(cell.questText(), "1、（5分）");
    EXPECT_EQ(cell.typeText(), "【单选】");
    qa->isMultiSelect = true;
    qa->qInfoBean.quesText = "<b>markup</b>";
    // Row indexes start at 0, so 9 is printed as 10. The same cell is used again, so the kind must
    // also change from single to multiple choice.
    cell.updateFramesWithModel(qa, 9, false);
    // The teacher's text is painted as written, markup included.
    EXPECT_EQ(cell.questText(), "10、<b>markup</b>（5分）");
    EXPECT_TRUE(cell.shownTexts().contains("10、<b>markup</b>（5分）"));
    EXPECT_EQ(cell.typeText(), "【多选】");
    EXPECT_EQ(cell.height(), 400);
    // The title follows the kind, 15 points below the top of the cell.
    EXPECT_EQ(cell.typeFrame().x(), 15);
    EXPECT_EQ(cell.typeFrame().height(), 20);
    EXPECT_EQ(cell.questFrame().top(), 15);
    // QRect::right() is x + width - 1, so one is added to get the first column after the kind.
    EXPECT_EQ(cell.questFrame().left(), cell.typeFrame().right() + 1);
    EXPECT_EQ(cell.questFrame().width(), 510);
}

TEST(VoteQaCellViewTest, PicturesStandFourToARowAndTheRightOnesAreMarked)
{
    struct Case
    {
        int pictures;
        // Container x and y as given (origin at the bottom left of the answer area).
        QList<QPoint> places;
    };
    // Containers are 100 wide with 52 between them, so they start 152 apart: 52 + 3 × 152 = 508.
    // The fifth begins a second row. As y counts from the bottom, the first row then stands at 135
    // and the second at 0.
    const Case cases[] = {
        {4, {{52, 0}, {204, 0}, {356, 0}, {508, 0}}},
        {5, {{52, 135}, {204, 135}, {356, 135}, {508, 135}, {52, 0}}},
    };
    for (const Case &c : cases) {
        VoteQaCellView cell;
        auto qa = cellQuestion(VoteQaModel::PictureOptions, c.pictures);
        qa->imageAnsList[1].selected = true;
        cell.updateFramesWithModel(qa, 0, false);
        const int areaHeight = cell.ansViewFrame().height();
        // Asserted because the loop indexes options() up to c.pictures.
        ASSERT_EQ(cell.options().size(), c.pictures);
        int marksShown = 0;
        for (int i = 0; i < c.pictures; ++i) {
            const VoteQaCellView::Option &option = cell.options()[i];
            const QRect frame = option.frame;
            EXPECT_EQ(frame.size(), QSize(100, 135));
            EXPECT_EQ(frame.x(), c.places[i].x()) << c.pictures << " " << i;
            // Turns Qt's frame, measured from the top, into the distance from the bottom. bottom()
            // is y + height - 1, so subtracting it and one more leaves the gap under the
            // container, which is 0 for the lowest row.
            EXPECT_EQ(areaHeight - frame.bottom() - 1, c.places[i].y()) << c.pictures << " " << i;
            EXPECT_EQ(option.text, VoteQaModel::letterAt(i));
            // The picture takes the upper 100 of the container's 135 points and leaves 35 below it
            // for the caption.
            EXPECT_EQ(option.pictureFrame, QRect(frame.x(), frame.y(), 100, 100));
            // The mark stands left of the container, 77 points above its bottom.
            EXPECT_EQ(option.markFrame,
                      QRect(frame.x() - 36, frame.bottom() + 1 - 77 - 16, 36, 16));
            // The bool adds 0 or 1, so the sum is the number of marked options. Only index 1 was
            // set as right.
            marksShown += option.marked;
        }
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
    // Percentages keep one decimal and are rounded: 1 of 3 is 33.3% and 2 of 3 is 66.7%. With
    // nobody having answered, each option shows 0.0%.
    const Case cases[] = {
        {0, {0, 0, 0}, {"0人(0.0%)", "0人(0.0%)", "0人(0.0%)"}},
        {4, {1, 1, 2}, {"1人(25.0%)", "1人(25.0%)", "2人(50.0%)"}},
        {3, {1, 0, 2}, {"1人(33.3%)", "0人(0.0%)", "2人(66.7%)"}},
    };
    for (const Case &c : cases) {
        VoteQaCellView cell;
        auto qa = cellQuestion(VoteQaModel::TextOptions);
        // A new question has four text options, and the cases list three counts.
        qa->textAnsList.removeLast();
        qa->userCount = c.answered;
        for (int i = 0; i < 3; ++i)
            qa->textAnsList[i].userCount = c.chosen[i];
        qa->textAnsList[2].selected = true;
        cell.updateFramesWithModel(qa, 0, true);
        ASSERT_EQ(cell.options().size(), 3);
        QStringList counts;
        for (const VoteQaCellView::Option &option : cell.options())
            counts << option.count;
        EXPECT_EQ(counts, c.counts) << c.answered;
        for (int i = 0; i < 3; ++i) {
            const VoteQaCellView::Option &option = cell.options()[i];
            // The share is the plain fraction, not the rounded percentage from the text: 1 of 3
            // stays 0.333… for the bar although the count reads 33.3%.
            EXPECT_DOUBLE_EQ(option.share,
                             c.answered ? double(c.chosen[i]) / double(c.answered) : 0.0);
            // The bar 220 points from the area's right, the count right of it.
            EXPECT_EQ(option.barFrame.x(), cell.ansViewFrame().width() - 150 - 70);
            // The bar's 150 points leave the last 70 of the area for the count, which starts
            // directly after the bar.
            EXPECT_EQ(option.barFrame.width(), 150);
            EXPECT_EQ(option.countFrame.x(), option.barFrame.right() + 1);
            EXPECT_TRUE(cell.shownTexts().contains(c.counts[i]));
        }
        // The published answer area spans the cell less its margins.
        EXPECT_EQ(cell.ansViewFrame().width(), cell.width() - 30);
    }
    // Published picture captions carry the count.
    VoteQaCellView cell;
    auto pictures = cellQuestion(VoteQaModel::PictureOptions, 2);
    pictures->userCount = 4;
    pictures->imageAnsList[0].userCount = 1;
    cell.updateFramesWithModel(pictures, 0, true);
    // A picture option has no bar, so its letter, count and share go into one caption: 1 of 4
    // answers gives 25.0%.
    EXPECT_EQ(cell.options()[0].text, "A:1人(25.0%)");
    EXPECT_EQ(cell.options()[0].textFrame.width(), 100);
}

TEST(VoteQaCellViewTest, TheRowPaintsItsBarsMarksAndPictures)
{
    auto server = std::make_shared<CellPictureServer>();
    VotePictureLoader::setShared(server);
    // A published text question: half the answers on A, which is right.
    VoteQaCellView textCell;
    textCell.resize(VoteQaCellView::CellWidth, 100);
    auto text = cellQuestion(VoteQaModel::TextOptions);
    text->userCount = 2;
    text->textAnsList[0].userCount = 1;
    text->textAnsList[0].selected = true;
    textCell.updateFramesWithModel(text, 0, true);
    // grab paints the widget into an image without showing it on screen.
    QImage shot = textCell.grab().toImage();
    const QPoint area = textCell.ansViewFrame().topLeft();
    // The bar's frame is relative to the answer area, while the image covers the whole cell.
    const QRect bar = textCell.options()[0].barFrame.translated(area);
    const QColor blue = QColor::fromRgbF(47 / 256.0f, 154 / 256.0f, 1.0f);
    const QColor grey = QColor::fromRgbF(79 / 256.0f, 84 / 256.0f, 102 / 256.0f);
    // One of two answers gives a share of 0.5, so 75 of the bar's 150 points are filled. The pixel
    // 30 from the left is in the filled half and the one 30 from the right in the empty half.
    EXPECT_TRUE(near(shot.pixelColor(bar.x() + 30, bar.center().y()), blue));
    EXPECT_TRUE(near(shot.pixelColor(bar.right() - 30, bar.center().y()), grey));
    // The other options' bars are empty.
    const QRect second = textCell.options()[1].barFrame.translated(area);
    EXPECT_TRUE(near(shot.pixelColor(second.x() + 30, second.center().y()), grey));
    // The right mark is painted for A only.
    const QImage markA = shot.copy(textCell.options()[0].markFrame.translated(area));
    // Both areas have the same size, so the comparison is about what is painted in them.
    const QImage markB = shot.copy(textCell.options()[1].markFrame.translated(area));
    EXPECT_NE(markA, markB);

    // A picture option shows its picture, centred in its 100 × 100 square, once it has come.
    VoteQaCellView pictureCell;
    pictureCell.updateFramesWithModel(uploadedPictures("paint", 2), 0, false);
    // The picture is delivered through the event loop, which has to run before the cell is
    // grabbed.
    ASSERT_TRUE(TestWait::until([&] { return pictureCell.hasPicture(1); }));
    shot = pictureCell.grab().toImage();
    const QRect picture
        = pictureCell.options()[1].pictureFrame.translated(pictureCell.ansViewFrame().topLeft());
    EXPECT_TRUE(near(shot.pixelColor(picture.center()), Qt::green));
    VotePictureLoader::setShared(nullptr);
}

TEST(VoteQaCellViewTest, EachPictureIsFetchedAndScaledOnceForEveryRow)
{
    auto server = std::make_shared<CellPictureServer>();
    VotePictureLoader::setShared(server);
    auto qa = uploadedPictures("once", 5);
    const int64_t decodesBefore = VotePictureLoader::decodeCount();
    VoteQaCellView first;
    first.updateFramesWithModel(qa, 0, false);
    ASSERT_TRUE(TestWait::until([&] {
        for (int i = 0; i < 5; ++i) {
            if (!first.hasPicture(i))
                return false;
        }
        return true;
    }));
    // The question holds ten addresses, two per option, but only five are fetched: laying out a
    // row does not ask for the full-size pictures.
    EXPECT_EQ(server->fetched.size(), 5);
    EXPECT_EQ(VotePictureLoader::decodeCount() - decodesBefore, 5);
    // Another row of the same question (a reload, the preview) shows them at once.
    VoteQaCellView second;
    // No event loop runs before the checks below, so the kept pictures have to be in place when
    // updateFramesWithModel returns.
    second.updateFramesWithModel(qa, 0, false);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(second.hasPicture(i)) << i;
    EXPECT_EQ(server->fetched.size(), 5);
    EXPECT_EQ(VotePictureLoader::decodeCount() - decodesBefore, 5);

    // A picture arriving after its row went on to another question stays out of it.
    VoteQaCellView reused;
    const auto late = uploadedPictures("late", 1);
    reused.updateFramesWithModel(late, 0, false);
    // The new question also has an option at index 0, without any address. A late picture stored
    // by index alone would show up there.
    reused.updateFramesWithModel(cellQuestion(VoteQaModel::PictureOptions, 1), 0, false);
    // Asked for again, the picture comes once the first delivery (the row's, queued first) is done.
    QObject probe;
    // Declared outside the wait because a callback registered in one round may run in a later one.
    // Once the picture is kept, the call answers at once and ends the wait.
    bool delivered = false;
    ASSERT_TRUE(TestWait::until([&] {
        VotePictureLoader::loadPicture(late->imageAnsList[0].ansImgUrlList[0],
                                       &probe,
                                       [&](const QImage &image) { delivered = !image.isNull(); });
        return delivered;
    }));
    EXPECT_FALSE(reused.hasPicture(0));
    VotePictureLoader::setShared(nullptr);
}

TEST(VoteQaCellViewTest, AReusedCellKeepsNothingOfItsLastQuestion)
{
    VoteQaCellView cell;
    // Six picture options followed by four text options: the second question is shorter and of the
    // other kind, so leftover options, frames or a leftover stem picture would be noticed.
    auto pictures = cellQuestion(VoteQaModel::PictureOptions, 6);
    pictures->qInfoBean.quesImgUrlList = {"http://pictures.test/s.png", "http://p.test/f.png"};
    cell.updateFramesWithModel(pictures, 0, false);
    ASSERT_EQ(cell.options().size(), 6);
    EXPECT_TRUE(cell.quesImageShown());
    cell.updateFramesWithModel(cellQuestion(VoteQaModel::TextOptions), 1, false);
    EXPECT_FALSE(cell.quesImageShown());
    ASSERT_EQ(cell.options().size(), 4);
    // A null picture frame is what tells a text option from a picture option here.
    for (const VoteQaCellView::Option &option : cell.options())
        EXPECT_TRUE(option.pictureFrame.isNull());
    // The two texts above the answer area and one for each of the four options. Captions left from
    // the six pictures would raise the number.
    EXPECT_EQ(cell.shownTexts().size(), 2 + 4);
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
    EXPECT_TRUE(cell.quesImageShown());

    // Four requests that open nothing: option 0 and the stem have only a local file, option 2 has
    // a single address, and index 7 lies beyond the three options.
    cell.showBigPhoto(0);
    cell.showQuesBigPhoto();
    cell.showBigPhoto(2);
    cell.showBigPhoto(7);
    EXPECT_EQ(cell.photoWindow(), nullptr);
    cell.showBigPhoto(1);
    ASSERT_NE(cell.photoWindow(), nullptr);
    // Two addresses are needed for a full-size view, and the second of them is the one opened.
    EXPECT_EQ(cell.photoWindow()->source(), "http://pictures.test/f.png");

    // One address without a local file: no picture shown, but the area is placed as with one.
    auto oneAddress = cellQuestion(VoteQaModel::TextOptions);
    oneAddress->qInfoBean.quesImgUrlList = {"http://pictures.test/only.png"};
    cell.updateFramesWithModel(oneAddress, 0, false);
    EXPECT_FALSE(cell.quesImageShown());
    const int withPicture = cell.ansViewFrame().top();
    cell.updateFramesWithModel(cellQuestion(VoteQaModel::TextOptions), 0, false);
    // The answer area starts lower by the picture's height and a gap of 10, although
    // quesImageShown is false. The space follows from the address being there, not from a picture
    // being drawn.
    EXPECT_EQ(withPicture - cell.ansViewFrame().top(), VoteQaCellView::QuestionPictureHeight + 10);
}

TEST(VoteQaCellViewTest, AClickOnAPictureOpensItAndNothingElseDoes)
{
    VoteQaCellView cell;
    auto qa = uploadedPictures("click", 3);
    qa->qInfoBean.quesImgUrlList
        = {"http://pictures.test/stem-s.png", "http://pictures.test/stem-f.png"};
    cell.updateFramesWithModel(qa, 0, false);
    cell.show();
    const QPoint area = cell.ansViewFrame().topLeft();
    // Gives the centre in cell coordinates, where the mouse events are sent. Neighbouring centres
    // are 152 apart, so the first click, 76 to the right, falls midway between two pictures, 26
    // points past the edge of the first.
    const auto centreOf
        = [&](int i) { return cell.options()[i].pictureFrame.translated(area).center(); };

    // Between two pictures, on a caption, or pressed on one picture and released on another:
    // nothing opens.
    QTest::mouseClick(&cell, Qt::LeftButton, {}, centreOf(0) + QPoint(76, 0));
    QTest::mouseClick(
        &cell, Qt::LeftButton, {}, cell.options()[0].textFrame.translated(area).center());
    // Press and release have to hit the same picture, so dragging off a picture before letting go
    // cancels the click.
    QTest::mousePress(&cell, Qt::LeftButton, {}, centreOf(0));
    QTest::mouseRelease(&cell, Qt::LeftButton, {}, centreOf(1));
    EXPECT_EQ(cell.photoWindow(), nullptr);

    QTest::mouseClick(&cell, Qt::LeftButton, {}, centreOf(2));
    ASSERT_NE(cell.photoWindow(), nullptr);
    EXPECT_EQ(cell.photoWindow()->source(), qa->imageAnsList[2].ansImgUrlList.last());
    // The name is made of the prefix, the option's index and f for the second address, which
    // confirms that the third option was opened.
    EXPECT_TRUE(cell.photoWindow()->source().endsWith("click-2-f.png"));
    // The stem's picture frame is already in cell coordinates and needs no shift by the answer
    // area. The photo window of the option was not closed before, so this click has to bring up
    // the stem's address in its place.
    QTest::mouseClick(&cell, Qt::LeftButton, {}, cell.quesImageFrame().center());
    ASSERT_NE(cell.photoWindow(), nullptr);
    EXPECT_EQ(cell.photoWindow()->source(), "http://pictures.test/stem-f.png");
}
