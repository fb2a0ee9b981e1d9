#include "testsupport/ScreenPictures.h"
#include "testsupport/TestWait.h"
#include "ui/StraightField.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

using ScreenPictures::channelDistance;
using ScreenPictures::onScreen;

namespace {

// A clock's digits in a window, as the title bar shows them.
struct Clock
{
    QWidget window;
    QLabel *digits = nullptr;

    Clock()
    {
        window.setAutoFillBackground(true);
        window.resize(200, 80);
        digits = new QLabel(QStringLiteral("08"), &window);
        digits->setGeometry(20, 20, 40, 30);
        digits->setAutoFillBackground(true);
        colour(QColor(216, 217, 220));
    }
    void colour(const QColor &ink)
    {
        QPalette palette = digits->palette();
        palette.setColor(QPalette::Window, QColor(37, 42, 51));
        palette.setColor(QPalette::WindowText, ink);
        digits->setPalette(palette);
    }
    bool shown()
    {
        window.show();
        const bool exposed = QTest::qWaitForWindowExposed(&window, TestWait::deadlineMs());
        settle();
        return exposed;
    }
    static void settle()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    // What a repaint of the digits draws for a text (the label keeps the text).
    QImage pictureOf(const QString &text)
    {
        digits->setText(text);
        return digits->grab().toImage();
    }
    // What the screen shows in the digits' place.
    QImage onScreenAtDigits()
    {
        return onScreen(window).copy(QRect(digits->mapTo(&window, QPoint(0, 0)), digits->size()));
    }
};

} // namespace

// A picture of the digits shown straight reaches the screen at once and looks as the repaint
// round draws it; with a widget above them, a background that shows through, or a picture of
// another size, it cannot go straight.
TEST(StraightFieldTest, APictureShownStraightLooksAsARepaint)
{
    Clock clock;
    ASSERT_TRUE(clock.shown());
    const QImage eight = clock.pictureOf(QStringLiteral("08"));
    clock.window.repaint();
    const QImage repainted = onScreen(clock.window);

    clock.digits->setText(QStringLiteral("07"));
    clock.window.repaint();
    ASSERT_GT(channelDistance(onScreen(clock.window), repainted), 40);
    StraightField straight;
    ASSERT_TRUE(straight.show(clock.digits, eight));
    // No event processed: what shows came straight.
    EXPECT_LE(channelDistance(onScreen(clock.window), repainted), 1);

    EXPECT_FALSE(straight.show(clock.digits, eight.copy(0, 0, 10, 10)));
    auto *above = new QWidget(&clock.window);
    above->setGeometry(50, 10, 30, 30);
    above->show();
    Clock::settle();
    EXPECT_FALSE(straight.show(clock.digits, eight));
    above->hide();
    Clock::settle();
    EXPECT_TRUE(straight.show(clock.digits, eight));
    clock.digits->setAutoFillBackground(false);
    Clock::settle();
    EXPECT_FALSE(straight.show(clock.digits, eight));
}

// After one picture went straight, the next goes without finding its place again only while the
// digits' pixels are still that picture; whatever touched them since makes the next one find its
// place again, or be left to a repaint. Each picture shown straight is what the screen shows.
TEST(StraightFieldTest, AFieldTouchedSinceTheLastPictureIsLookedAtAgain)
{
    struct Case
    {
        const char *what;
        std::function<void(Clock &)> between;
        bool untouched;
        bool straight;
    };
    const Case cases[] = {
        {"nothing", [](Clock &) {}, true, true},
        {"a repaint in another colour",
         [](Clock &clock) { clock.colour(QColor(255, 120, 0)); },
         false,
         true},
        {"a widget above painted over the digits",
         [](Clock &clock) {
             auto *above = new QWidget(&clock.window);
             above->setAutoFillBackground(true);
             above->setGeometry(50, 10, 30, 30);
             above->show();
         },
         false,
         false},
        {"the digits moved", [](Clock &clock) { clock.digits->move(110, 40); }, false, true},
        {"the digits hidden", [](Clock &clock) { clock.digits->hide(); }, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Clock clock;
        ASSERT_TRUE(clock.shown());
        StraightField straight;
        ASSERT_TRUE(straight.show(clock.digits, clock.pictureOf(QStringLiteral("08"))));
        ASSERT_TRUE(straight.untouched(clock.digits));
        c.between(clock);
        Clock::settle();
        EXPECT_EQ(straight.untouched(clock.digits), c.untouched);
        const QImage seven = clock.pictureOf(QStringLiteral("07"));
        ASSERT_EQ(straight.show(clock.digits, seven), c.straight);
        if (c.straight) {
            EXPECT_LE(channelDistance(clock.onScreenAtDigits(), seven), 1);
        }
    }
}
