#include "testsupport/TestWait.h"
#include "ui/StraightToScreen.h"

#include <QCoreApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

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

// A band above a field counts as covering it unless it paints nothing (a window's resize grip
// along the top edge over a title bar's clock), so a grip does not send the clock's every tick
// through the repaint round.
TEST(StraightToScreenTest, ABandThatDrawsNothingDoesNotCoverTheFieldBeneath)
{
    struct Case
    {
        const char *what;
        bool drawsNothing;
        bool covers;
    };
    const Case cases[] = {
        {"a band that paints", false, true},
        {"a band that paints nothing", true, false},
    };
    for (const Case &c : cases) {
        QWidget window;
        window.resize(200, 80);
        auto *field = new QWidget(&window);
        field->setGeometry(150, 0, 18, 30);
        auto *band = new QWidget(&window);
        band->setGeometry(4, 0, 192, 4);
        if (c.drawsNothing)
            StraightToScreen::setDrawsNothing(band);
        window.show();
        const std::vector<StraightToScreen::Above> above
            = StraightToScreen::widgetsAbove(field, true);
        const bool covered = std::any_of(above.begin(), above.end(), [&](const auto &one) {
            return one.widget == band && one.area == QRegion(0, 0, 18, 4);
        });
        EXPECT_EQ(covered, c.covers) << c.what;
        EXPECT_EQ(above.size(), c.covers ? 1u : 0u) << c.what;
    }
}
