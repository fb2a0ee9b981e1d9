#include "testsupport/PaintWatch.h"
#include "testsupport/ScreenPictures.h"
#include "testsupport/TestWait.h"
#include "ui/ProgressHUD.h"

#include <QCoreApplication>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

using ScreenPictures::channelDistance;
using ScreenPictures::onScreen;

namespace {

// A view under the overlay, in stripes, so that a step drawn over the wrong ground shows.
class StripedView : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        for (int x = 0; x < width(); x += 8)
            painter.fillRect(x, 0, 4, height(), (x / 8) % 2 ? QColor(0x20, 0x60, 0xC0) : Qt::white);
    }
};

} // namespace

// The reconnecting overlay's turning picture over a frozen backdrop steps on a real screen without
// a repaint (each repaint asks the X server for a round trip first), and what the screen shows in
// its square is what a repaint draws at that step; with the steps kept to the repaint round, every
// step repaints.
TEST(ProgressHUDScreenTest, FrozenStepsGoStraightAndLookAsARepaint)
{
    for (const bool straight : {true, false}) {
        SCOPED_TRACE(straight ? "straight" : "repainted");
        QWidget window;
        window.resize(400, 300);
        auto *view = new StripedView(&window);
        view->setGeometry(window.rect());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, TestWait::deadlineMs()));
        ProgressHUD *hud = ProgressHUD::HUDWithParentViewMessageTopTitle(
            &window, QStringLiteral("message"), QStringLiteral("title"));
        hud->setStepsStraightToScreen(straight);
        PaintWatch picture(hud->imageView());
        // The overlay's first drawing, then its backdrop taken as the room takes it.
        ASSERT_TRUE(TestWait::until([&] { return picture.paints >= 1; }));
        hud->freezeBackdrop();
        // The square's repaint over its new backdrop, asked for by the freeze, is done now.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();

        picture.paints = 0;
        const int64_t before = hud->straightSteps();
        ASSERT_TRUE(TestWait::until([&] {
            return hud->straightSteps() - before + picture.paints >= 4;
        })) << "the picture does not turn";
        if (straight) {
            EXPECT_EQ(picture.paints, 0) << "the steps took the repaint round";
        } else {
            EXPECT_EQ(hud->straightSteps(), before);
        }
        // No event between the two: the screen shows the step a repaint would draw now.
        QCoreApplication::sendPostedEvents();
        const QRect square(hud->imageView()->mapTo(&window, QPoint(0, 0)),
                           hud->imageView()->size());
        const QImage shown = onScreen(window).copy(square);
        const QImage repainted
            = window.grab(square).toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_LE(channelDistance(shown, repainted), 1);
        hud->hideProgressHUD();
    }
}
