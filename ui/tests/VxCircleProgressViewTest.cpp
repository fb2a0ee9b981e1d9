#include "testsupport/TestWait.h"
#include "ui/VxCircleProgressView.h"
#include "ui/tests/RenderedWidget.h"

#include <QImage>
#include <QVariantAnimation>

#include <cmath>

#include <gtest/gtest.h>

namespace {

// The ring's pixel at a fraction of the turn, counted clockwise from the top.
QColor ringPixel(const QImage &image, VxCircleProgressView &view, double fraction)
{
    const double angle = M_PI / 2 - fraction * 2 * M_PI;
    const QPointF c = view.ringCenter();
    const QPointF at(c.x() + view.ringRadius() * std::cos(angle),
                     c.y() - view.ringRadius() * std::sin(angle));
    return image.pixelColor(at.toPoint());
}

} // namespace

TEST(VxCircleProgressViewTest, RingAndDiscGeometry)
{
    VxCircleProgressView view(QRect(0, 0, 100, 100));
    EXPECT_EQ(view.progressLineWidth(), 4);
    EXPECT_EQ(view.percentage(), 0);
    EXPECT_EQ(view.ringCenter(), QPointF(50, 50));
    EXPECT_EQ(view.ringRadius(), 40);
    const QRectF bounds = view.ringPath().boundingRect();
    EXPECT_NEAR(bounds.left(), 10, 1e-6);
    EXPECT_NEAR(bounds.top(), 10, 1e-6);
    EXPECT_NEAR(bounds.width(), 80, 1e-6);
    // The ring starts and ends at the top.
    EXPECT_NEAR(view.ringPath().pointAtPercent(0).x(), 50, 1e-6);
    EXPECT_NEAR(view.ringPath().pointAtPercent(0).y(), 10, 1e-6);
    EXPECT_EQ(view.ringStrokeColor(), QColor(Qt::red));

    view.setBackgroundColor(Qt::darkGray);
    EXPECT_EQ(view.backgroundDiscs(), QList<QRectF>{QRectF(6, 6, 88, 88)});
    view.setBackgroundColor(Qt::black);
    EXPECT_EQ(view.backgroundDiscs().size(), 2);

    // The ring is measured when it is built: a new background line width shows only once the
    // line width is set again.
    view.setBackgroundLineWidth(20);
    view.setProgress(1, false);
    EXPECT_EQ(view.ringRadius(), 40);
    EXPECT_EQ(render(&view).pixelColor(50, 10).rgb(), QColor(Qt::red).rgb());
    view.setProgressLineWidth(6);
    EXPECT_EQ(view.ringRadius(), 30);
    EXPECT_EQ(render(&view).pixelColor(50, 20).rgb(), QColor(Qt::red).rgb());
}

TEST(VxCircleProgressViewTest, ThreeQuartersAtOnceClockwiseFromTheTop)
{
    VxCircleProgressView view(QRect(0, 0, 100, 100));
    view.setProgressStrokeColor(QColor("#2F9AFF"));
    view.setProgress(0.75, false);
    EXPECT_EQ(view.strokeEnd(), 0.75);
    EXPECT_FALSE(view.isAnimating());
    EXPECT_FALSE(view.dotVisible());

    const QImage picture = render(&view);
    for (double f : {0.05, 0.25, 0.5, 0.7})
        EXPECT_EQ(ringPixel(picture, view, f).rgb(), QColor("#2F9AFF").rgb()) << f;
    EXPECT_EQ(ringPixel(picture, view, 0.875).alpha(), 0);
}

TEST(VxCircleProgressViewTest, AnimatedFillRunsTheDotOnceAndEndsAtTheFraction)
{
    VxCircleProgressView view(QRect(0, 0, 100, 100));
    view.setDuration(0.3);
    int stops = 0;
    view.setAnimationStop([&] { ++stops; });
    view.setProgress(0.75, true);
    EXPECT_EQ(view.percentage(), 0.75);
    EXPECT_TRUE(view.isAnimating());
    EXPECT_TRUE(view.dotVisible());
    EXPECT_LT(view.strokeEnd(), 0.75);

    // The fill runs on its animation's clock, which the test moves on.
    auto *fill = view.findChild<QVariantAnimation *>();
    ASSERT_TRUE(fill);
    EXPECT_EQ(fill->duration(), 300);

    // Midway the dot is on the ring, half a turn from the top, and the fill is half done.
    fill->setCurrentTime(150);
    EXPECT_TRUE(view.isAnimating());
    EXPECT_NEAR(view.strokeEnd(), 0.375, 1e-6);
    const QPointF dot = view.dotRect().center() - view.ringCenter();
    EXPECT_NEAR(std::hypot(dot.x(), dot.y()), 40, 0.5);
    EXPECT_NEAR(dot.x(), 0, 0.5);
    EXPECT_GT(dot.y(), 0);
    EXPECT_EQ(stops, 0);

    fill->setCurrentTime(fill->duration());
    EXPECT_FALSE(view.isAnimating());
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(view.dotVisible());
    EXPECT_EQ(view.strokeEnd(), 0.75);
}

TEST(VxCircleProgressViewTest, AnimationWithoutStopBlockEndsTheSameWay)
{
    VxCircleProgressView view(QRect(0, 0, 60, 60));
    view.setDuration(0.05);
    view.setProgress(0.5, true);
    EXPECT_TRUE(view.isAnimating());
    ASSERT_TRUE(TestWait::until([&] { return !view.isAnimating(); }));
    EXPECT_FALSE(view.dotVisible());
    EXPECT_EQ(view.strokeEnd(), 0.5);
}
