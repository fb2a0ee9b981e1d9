#include "testsupport/ScreenPictures.h"
#include "testsupport/TestWait.h"
#include "ui/GuideView.h"
#include "ui/LoopAlignedTicker.h"
#include "ui/StraightToScreen.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <cstring>

#include <gtest/gtest.h>

// The guide's steps on a real screen (xcb): a step written straight into the window looks as the
// same step drawn through the toolkit's repaint round, what lies beneath shows its changes, and the
// steps go the repaint way where straight writing would draw over something or be drawn over.

namespace {

using ScreenPictures::channelDistance;
using ScreenPictures::onScreen;

// A widget under the guide that paints stripes in a colour that can change.
class Stripes : public QWidget
{
public:
    using QWidget::QWidget;
    QColor colour = QColor(200, 60, 40);

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        for (int x = 0; x < width(); x += 6)
            painter.fillRect(QRect(x, 0, 3, height()), colour);
    }
};

struct Room
{
    Room()
    {
        window.setAutoFillBackground(true);
        QPalette palette = window.palette();
        palette.setColor(QPalette::Window, QColor(37, 42, 51));
        window.setPalette(palette);
        window.resize(260, 180);
        stripes = new Stripes(&window);
        stripes->setGeometry(10, 10, 200, 150);
        guide = new GuideView(&window);
        guide->setGeometry(60, 40, 100, 100);
        // The guide steps only when step() says so: its ticker's clock stands still, so however
        // long the screen takes on a busy machine, no step of its own comes in between.
        guide->findChild<LoopAlignedTicker *>()->setClock([] { return int64_t(0); });
    }
    // One step of the picture, painted and on the screen.
    void step()
    {
        emit guide->findChild<LoopAlignedTicker *>()->tick();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    void show()
    {
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window, TestWait::deadlineMs()));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    QWidget window;
    Stripes *stripes = nullptr;
    GuideView *guide = nullptr;
};

} // namespace

// Steps straight and steps repainted show the same: the guide's picture over the stripes, the
// stripes' change under a later step included.
TEST(GuideViewScreenTest, AStepSentStraightLooksAsARepaintedOne)
{
    const auto run = [](bool straight, int64_t *straightSteps, int64_t *afterChange) {
        Room room;
        room.guide->setStepsStraightToScreen(straight);
        room.show();
        for (int i = 0; i < 3; ++i)
            room.step();
        room.stripes->colour = QColor(40, 180, 220);
        room.stripes->update();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // A round and more: every picture is shown at least once more after its first showing.
        const int64_t before = room.guide->straightSteps();
        for (int i = 0; i < GuideView::FrameCount + 2; ++i)
            room.step();
        *straightSteps = room.guide->straightSteps();
        *afterChange = room.guide->straightSteps() - before;
        EXPECT_EQ(room.guide->currentFrameIndex(), 5);
        const QImage shown = onScreen(room.window);
        // A repaint of the guide through the toolkit draws the picture on show, not an older one.
        room.guide->update();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        EXPECT_LE(channelDistance(onScreen(room.window), shown), 1);
        return shown;
    };
    int64_t repaintedStraight = -1;
    int64_t unused = -1;
    int64_t straightSteps = -1;
    int64_t afterChange = -1;
    const QImage repainted = run(false, &repaintedStraight, &unused);
    const QImage straight = run(true, &straightSteps, &afterChange);
    EXPECT_EQ(repaintedStraight, 0);
    EXPECT_GE(straightSteps, 3);
    EXPECT_EQ(afterChange, GuideView::FrameCount + 2);
    ASSERT_EQ(straight.size(), repainted.size());
    EXPECT_LE(channelDistance(straight, repainted), 1);
}

// Where writing straight would be wrong, the steps take the repaint round: a widget above the
// guide (there from the start or shown later), and pixels under it written by something else
// without a repaint (until the guide is shown again).
TEST(GuideViewScreenTest, StepsTakeTheRepaintRoundWhereStraightWritingWouldBeWrong)
{
    {
        Room room;
        auto *above = new QWidget(&room.window);
        above->setAutoFillBackground(true);
        above->setGeometry(150, 120, 40, 40); // over the guide's lower right corner
        room.show();
        for (int i = 0; i < 3; ++i)
            room.step();
        EXPECT_EQ(room.guide->straightSteps(), 0);
        above->hide();
        room.step();
        EXPECT_EQ(room.guide->straightSteps(), 1);
    }
    {
        // A widget shown over the guide once its steps go straight: they stop going straight,
        // and the widget stays on top.
        Room room;
        room.show();
        room.step();
        room.step();
        ASSERT_EQ(room.guide->straightSteps(), 2);
        auto *above = new QWidget(&room.window);
        above->setAutoFillBackground(true);
        QPalette palette = above->palette();
        palette.setColor(QPalette::Window, QColor(250, 250, 0));
        above->setPalette(palette);
        above->setGeometry(150, 120, 40, 40);
        above->show();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        room.step();
        room.step();
        EXPECT_EQ(room.guide->straightSteps(), 2);
        EXPECT_EQ(onScreen(room.window).pixelColor(155, 125), QColor(250, 250, 0));
    }
    {
        Room room;
        room.show();
        room.step();
        room.step();
        ASSERT_EQ(room.guide->straightSteps(), 2);
        // A view beneath writes straight into the window, as a video tile does.
        const auto target = StraightToScreen::targetFor(room.stripes);
        ASSERT_TRUE(target);
        for (int y = 0; y < target->area.height(); ++y)
            std::memset(target->bits() + qsizetype(y) * target->stride(),
                        0x80,
                        std::size_t(target->area.width()) * 4);
        target->flush();
        room.step();
        room.step();
        EXPECT_EQ(room.guide->straightSteps(), 2);
        room.guide->hide();
        room.guide->show();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const int64_t shown = room.guide->straightSteps();
        room.step();
        EXPECT_EQ(room.guide->straightSteps(), shown + 1);
    }
}
