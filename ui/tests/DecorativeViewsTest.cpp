/*
 * Drives two decorative widgets without waiting for real time. The guide's animation is advanced
 * by emitting the signal of its ticker child by hand, and show and hide are the only other things
 * that change its playing state. The gradient is rendered into a transparent image, so its corner
 * pixels, or the absence of paint, can be read back.
 */
#include "ui/DataConver.h"
#include "ui/GradientView.h"
#include "ui/GuideView.h"
#include "ui/LoopAlignedTicker.h"

#include <gtest/gtest.h>

TEST(GuideViewTest, EighteenNamedPictures)
{
    const QStringList names = GuideView::imageNames();
    // Stops the test here on a wrong count, before the indexing below could run past the end.
    // Names count from zero, so the last of 18 ends in 00017.
    ASSERT_EQ(names.size(), 18);
    EXPECT_EQ(names.first(), "合成 4_00000");
    EXPECT_EQ(names[9], "合成 4_00009");
    EXPECT_EQ(names.last(), "合成 4_00017");
    // The view is neither shown nor resized, so its pictures must be available without either.
    GuideView view;
    ASSERT_EQ(view.imageArray().size(), 18);
    for (const QPixmap &frame : view.imageArray())
        EXPECT_FALSE(frame.isNull());
    // The pictures differ from one another: the guide moves.
    EXPECT_NE(view.imageArray().first().toImage(), view.imageArray()[8].toImage());
}

TEST(GuideViewTest, PlaysWhileShownAndRestartsFromTheFirstPicture)
{
    GuideView view;
    EXPECT_FALSE(view.isPlaying());
    view.show();
    EXPECT_TRUE(view.isPlaying());
    EXPECT_EQ(view.currentFrameIndex(), 0);
    // The step ticker shows the next picture at each tick.
    auto *step = view.findChild<LoopAlignedTicker *>();
    ASSERT_TRUE(step);
    EXPECT_EQ(step->period(), GuideView::FrameMilliseconds);
    for (int frame = 1; frame <= 2; ++frame) {
        // Emitting the signal directly makes each step immediate, whatever the ticker's own clock
        // says.
        emit step->tick();
        EXPECT_EQ(view.currentFrameIndex(), frame);
    }

    // Hidden, the timer stops: nothing steps the picture on until the next show.
    view.hide();
    EXPECT_FALSE(view.isPlaying());
    // Hiding keeps the picture reached; going back to picture 0 belongs to the next show.
    EXPECT_EQ(view.currentFrameIndex(), 2);

    view.show();
    EXPECT_TRUE(view.isPlaying());
    EXPECT_EQ(view.currentFrameIndex(), 0);
}

// The room gives the guide a 100 × 100 frame: the pictures are drawn for it, not clipped from
// larger ones, and the view steps once a picture.
TEST(GuideViewTest, PicturesFitTheFrameTheViewIsGiven)
{
    GuideView view;
    view.resize(100, 100);
    view.show();
    ASSERT_EQ(view.imageArray().size(), 18);
    EXPECT_EQ(view.imageArray().first().size(), QSize(100, 100));
    EXPECT_EQ(view.imageView()->geometry(), QRect(0, 0, 100, 100));
    EXPECT_EQ(view.imageView()->pixmap().size(), QSize(100, 100));
    // A resize while shown must refit the current picture without stepping the animation.
    view.resize(120, 90);
    EXPECT_EQ(view.imageView()->pixmap().size(), QSize(120, 90));
    EXPECT_EQ(view.currentFrameIndex(), 0);
}

TEST(GradientViewTest, GreenLowerLeftToTheEndColourUpperRight)
{
    GradientView view;
    view.resize(100, 60);
    view.setEndColor(DataConver::getColor("2F9AFF"));
    QImage picture(view.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    // DrawChildren alone leaves out the window background, which would otherwise cover the
    // transparent fill.
    view.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);

    // Image rows run downwards, so the bottom row of 60 is y = 59.
    const QColor lowerLeft = picture.pixelColor(0, 59);
    const QColor upperRight = picture.pixelColor(99, 0);
    const QColor green = DataConver::getColor("20BD72");
    const QColor blue = DataConver::getColor("2F9AFF");
    // A corner pixel may lie slightly inside the gradient, so each channel may differ by up to 4
    // from the end colour.
    EXPECT_NEAR(lowerLeft.red(), green.red(), 4);
    EXPECT_NEAR(lowerLeft.green(), green.green(), 4);
    EXPECT_NEAR(lowerLeft.blue(), green.blue(), 4);
    EXPECT_NEAR(upperRight.red(), blue.red(), 4);
    EXPECT_NEAR(upperRight.green(), blue.green(), 4);
    EXPECT_NEAR(upperRight.blue(), blue.blue(), 4);
}

TEST(GradientViewTest, NoEndColourDrawsNothing)
{
    GradientView view;
    view.resize(40, 40);
    QImage picture(view.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    view.render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(picture.pixelColor(20, 20).alpha(), 0);
}
