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

// Whether another writer's pixels went over an area since a count of flushes: only a flush into
// that area of that window's backing store says so, unless more came since than are remembered.
TEST(StraightToScreenTest, AFlushIntoAnAreaIsToldAndOthersAreNot)
{
    QWidget window;
    window.resize(200, 80);
    auto *left = new QWidget(&window);
    left->setGeometry(0, 0, 100, 80);
    auto *right = new QWidget(&window);
    right->setGeometry(100, 0, 100, 80);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, TestWait::deadlineMs()));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const auto leftTarget = StraightToScreen::targetFor(left);
    const auto rightTarget = StraightToScreen::targetFor(right);
    ASSERT_TRUE(leftTarget && rightTarget);
    const QRect leftArea = leftTarget->area;

    struct Case
    {
        const char *what;
        int rightFlushes;
        int leftFlushes;
        bool told;
        bool toldOfAnotherWindow;
    };
    const Case cases[] = {
        {"nothing flushed", 0, 0, false, false},
        {"flushes beside it", 20, 0, false, false},
        {"one flush into it among others", 20, 1, true, false},
        {"more beside it than are remembered", 1000, 0, true, true},
    };
    for (const Case &c : cases) {
        const uint64_t since = StraightToScreen::flushCount();
        for (int i = 0; i < c.rightFlushes; ++i)
            rightTarget->flush();
        for (int i = 0; i < c.leftFlushes; ++i)
            leftTarget->flush();
        EXPECT_EQ(StraightToScreen::flushedInto(leftTarget->store, leftArea, since), c.told)
            << c.what;
        EXPECT_EQ(StraightToScreen::flushedInto(nullptr, leftArea, since), c.toldOfAnotherWindow)
            << c.what;
    }
}
