#include "testsupport/ScreenPictures.h"
#include "testsupport/TestWait.h"
#include "ui/StraightToScreen.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using ScreenPictures::channelDistance;
using ScreenPictures::onScreen;

// A picture of a clock's digits shown straight reaches the screen at once and looks as the repaint
// round draws them; with a widget above them, or a background that shows through, or a picture
// of another size, it cannot go straight.
TEST(StraightToScreenTest, APictureShownStraightLooksAsARepaint)
{
    QWidget window;
    window.setAutoFillBackground(true);
    window.resize(200, 80);
    auto *digits = new QLabel(QStringLiteral("08"), &window);
    digits->setGeometry(20, 20, 40, 30);
    digits->setAutoFillBackground(true);
    QPalette palette = digits->palette();
    palette.setColor(QPalette::Window, QColor(37, 42, 51));
    palette.setColor(QPalette::WindowText, QColor(216, 217, 220));
    digits->setPalette(palette);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, TestWait::deadlineMs()));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const QImage eight = digits->grab().toImage();
    const QImage repainted = onScreen(window);

    digits->setText(QStringLiteral("07"));
    window.repaint();
    ASSERT_GT(channelDistance(onScreen(window), repainted), 40);
    ASSERT_TRUE(StraightToScreen::showStraight(digits, eight));
    // No event processed: what shows came straight.
    EXPECT_LE(channelDistance(onScreen(window), repainted), 1);

    EXPECT_FALSE(StraightToScreen::showStraight(digits, eight.copy(0, 0, 10, 10)));
    auto *above = new QWidget(&window);
    above->setGeometry(50, 10, 30, 30);
    above->show();
    EXPECT_FALSE(StraightToScreen::showStraight(digits, eight));
    above->hide();
    EXPECT_TRUE(StraightToScreen::showStraight(digits, eight));
    digits->setAutoFillBackground(false);
    EXPECT_FALSE(StraightToScreen::showStraight(digits, eight));
}
