/*
 * Checks the drawing and the mouse handling of the slider, scroller and scroll views by rendering
 * them to a transparent image and reading single pixels. The slider leaves its drawing to a cell,
 * which keeps the bar and knob rectangles of the last drawing, so tests draw first and read them
 * afterwards. Mouse events are sent straight to the widgets. Colour changes are checked in a new
 * render, for the detection view after an updateLayer.
 */
#include "testsupport/TestWait.h"
#include "ui/CustomScrollView.h"
#include "ui/CustomScroller.h"
#include "ui/CustomSlider.h"
#include "ui/DataConver.h"
#include "ui/DetectionScrollView.h"
#include "ui/tests/RenderedWidget.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

#include <cmath>

#include <gtest/gtest.h>

namespace {

// Adds nothing but a type of its own. Without Q_OBJECT it shares the base's meta-object, so a
// check by meta-object class name would take it for a CustomScroller.
class DerivedScroller : public CustomScroller
{};

} // namespace

TEST(CustomSliderCellTest, DialogDefaultsAndPlainCell)
{
    const CustomSliderCell dialog = CustomSliderCell::layoutDefaults();
    EXPECT_EQ(dialog.sliderProgressColor(), QColor::fromRgbF(0.2f, 0.6f, 1.0f));
    EXPECT_EQ(dialog.sliderBackgroundColor(),
              QColor::fromRgbF(150 / 255.0f, 150 / 255.0f, 150 / 255.0f));
    EXPECT_EQ(dialog.sliderKnobColor(), QColor::fromRgbF(0.2f, 0.6f, 1.0f));
    EXPECT_EQ(dialog.sliderHeight(), 3);
    EXPECT_EQ(dialog.sliderBarRadius(), 5);
    EXPECT_EQ(dialog.sliderKnobWidth(), 8);
    EXPECT_EQ(dialog.sliderKnobHeight(), 8);

    // A cell made without the dialog defaults has invalid colours and zero sizes, so its user has
    // to set them before it can draw a bar.
    const CustomSliderCell plain;
    EXPECT_FALSE(plain.sliderProgressColor().isValid());
    EXPECT_FALSE(plain.sliderBackgroundColor().isValid());
    EXPECT_EQ(plain.sliderHeight(), 0);
    EXPECT_EQ(plain.sliderKnobWidth(), 0);
}

TEST(CustomSliderTest, HalfValueFillsAboutHalfAndShowsNoKnobUntilPressed)
{
    CustomSlider slider;
    slider.resize(100, 20);
    slider.setMinValue(0);
    slider.setMaxValue(1);
    slider.setDoubleValue(0.5);
    slider.show();

    QImage picture = render(&slider);
    // The knob's width is taken off the travel: (100 - 8) * 0.5 = 46. The knob then spans 46 to
    // 54, so x = 20 lies in the filled part and x = 70 in the rest.
    EXPECT_EQ(slider.cell().leftBarRect().width(), 46);
    const int middle = int(slider.barRect().center().y());
    EXPECT_EQ(picture.pixelColor(20, middle).rgb(), slider.cell().sliderProgressColor().rgb());
    EXPECT_EQ(picture.pixelColor(70, middle).rgb(), slider.cell().sliderBackgroundColor().rgb());
    // Above the thin bar, where only the knob can be, nothing is drawn.
    const QRectF knob = slider.cell().knobRect();
    EXPECT_EQ(knob, QRectF(46, 6, 8, 8));
    EXPECT_EQ(picture.pixelColor(50, int(knob.top()) + 1).alpha(), 0);

    // Pressing at 50 keeps the value at one half, as the pointer holds the knob's middle: (50 - 4)
    // / 92 = 0.5.
    QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(50, middle));
    EXPECT_TRUE(slider.isHighlighted());
    picture = render(&slider);
    const QRectF pressedKnob = slider.cell().knobRect();
    EXPECT_EQ(
        picture.pixelColor(pressedKnob.center().toPoint().x(), int(pressedKnob.top()) + 2).rgb(),
        slider.cell().sliderKnobColor().rgb());
    QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(50, middle));
    EXPECT_FALSE(slider.isHighlighted());
}

TEST(CustomSliderTest, PressAndDragSetTheValue)
{
    CustomSlider slider;
    // 108 less the knob's 8 leaves a travel of 100, offset by half a knob: x = 54 gives (54 - 4) /
    // 100 = 0.5 and x = 104 gives 1. No range is set, so this also relies on the default of 0 to
    // 1.
    slider.resize(108, 20);
    slider.show();
    // Outside the range, so that a 1 at the end can only have come with the signal.
    double reported = -1;
    QObject::connect(&slider, &CustomSlider::valueChanged, [&](double v) { reported = v; });
    QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(54, 10));
    EXPECT_NEAR(slider.doubleValue(), 0.5, 1e-9);
    // A move has no button of its own; the held left button is given in the button state, which
    // makes it a drag.
    QMouseEvent move(QEvent::MouseMove,
                     QPointF(104, 10),
                     slider.mapToGlobal(QPointF(104, 10)),
                     Qt::NoButton,
                     Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&slider, &move);
    EXPECT_NEAR(slider.doubleValue(), 1.0, 1e-9);
    EXPECT_NEAR(reported, 1.0, 1e-9);
}

// With both ends at 1 the filled share would be (1 - 1) / (1 - 1), which is not a number and would
// spoil the bar's rectangle. The cell is drawn directly, and only that rectangle is looked at, not
// the image.
TEST(CustomSliderTest, EmptyRangeShowsNoProgressInsteadOfDividingByZero)
{
    CustomSliderCell cell = CustomSliderCell::layoutDefaults();
    cell.setMinValue(1);
    cell.setMaxValue(1);
    cell.setDoubleValue(1);
    QImage image(100, 20, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    cell.drawBarInside(&painter, QRectF(0, 8, 100, 3), true, 100);
    EXPECT_TRUE(std::isfinite(cell.leftBarRect().width()));
    EXPECT_EQ(cell.leftBarRect().width(), 0);
}

TEST(CustomScrollerTest, TenPointsWideAndOverlayOnlyForItself)
{
    CustomScroller scroller;
    EXPECT_EQ(CustomScroller::scrollerWidthForControlSize(), 10);
    EXPECT_EQ(scroller.sizeHint().width(), 10);
    EXPECT_TRUE(scroller.isCompatibleWithOverlayScrollers());
    // Overlay style is granted to the exact class; a subclass is refused even if it changes
    // nothing.
    DerivedScroller derived;
    EXPECT_FALSE(derived.isCompatibleWithOverlayScrollers());
}

TEST(CustomScrollerTest, KnobIsDrawnInTheDarkColourInsetByTheRadius)
{
    CustomScroller scroller;
    scroller.resize(10, 200);
    scroller.setRange(0, 100);
    scroller.setPageStep(50);
    scroller.show();
    const QColor dark = DataConver::getColor("464D59");

    QImage picture = render(&scroller);
    const QRect knob = scroller.knobRect();
    ASSERT_FALSE(knob.isEmpty());
    EXPECT_EQ(picture.pixelColor(knob.center()).rgb(), dark.rgb());
    EXPECT_EQ(picture.pixelColor(knob.topLeft()).rgb(), dark.rgb());

    // The rectangle from before is used again: with a radius of 3 the dark fill draws back from
    // its corner pixel but still covers the centre.
    scroller.setRadius(3);
    picture = render(&scroller);
    EXPECT_EQ(picture.pixelColor(knob.center()).rgb(), dark.rgb());
    EXPECT_NE(picture.pixelColor(knob.topLeft()).rgb(), dark.rgb());
}

TEST(CustomScrollerTest, ComesIntoViewOnMoveAndOnScroll)
{
    CustomScroller scroller;
    scroller.resize(10, 200);
    scroller.setRange(0, 100);
    scroller.show();
    scroller.setAlphaValue(0.2);
    // No button is held: merely moving over the scroller brings it to full opacity, before
    // sendEvent returns.
    QMouseEvent move(QEvent::MouseMove,
                     QPointF(5, 5),
                     scroller.mapToGlobal(QPointF(5, 5)),
                     Qt::NoButton,
                     Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&scroller, &move);
    EXPECT_EQ(scroller.alphaValue(), 1);

    // Faded again, so that the full opacity seen next comes from the scroll and not from the move.
    // The value goes from 0 to 40, a real change within the range, and the opacity is waited for
    // as it may follow later.
    scroller.setAlphaValue(0.2);
    scroller.setValue(40);
    EXPECT_TRUE(TestWait::until([&] { return scroller.alphaValue() == 1; }));
}

TEST(DetectionScrollViewTest, WhiteBorderUntilTheNextLayerUpdateShowsTheNewColour)
{
    DetectionScrollView view;
    view.resize(120, 80);
    view.show();
    EXPECT_EQ(view.layerBorderColor(), QColor(Qt::white));
    EXPECT_EQ(view.layerBorderWidth(), 1);
    EXPECT_EQ(render(&view).pixelColor(0, 40).rgb(), QColor(Qt::white).rgb());

    // The new colour is only stored here; the layer keeps the white one until updateLayer takes it
    // over.
    view.setBorderColor(Qt::red);
    EXPECT_EQ(view.layerBorderColor(), QColor(Qt::white));
    view.updateLayer();
    EXPECT_EQ(render(&view).pixelColor(0, 40).rgb(), QColor(Qt::red).rgb());
    // Column 119 is the last of 120, so the border of width 1 lies inside the widget on the right
    // as well.
    EXPECT_EQ(render(&view).pixelColor(119, 40).rgb(), QColor(Qt::red).rgb());
}

TEST(CustomScrollViewTest, StrokesItsColourOnlyWhenItHasOne)
{
    CustomScrollView view;
    view.resize(120, 80);
    view.show();
    // The render leaves out the window background, so a pixel the view does not stroke stays fully
    // transparent.
    EXPECT_EQ(render(&view).pixelColor(0, 40).alpha(), 0);
    // Unlike the detection view's border, this colour shows in the next render without a separate
    // update.
    view.setColor(DataConver::getColor("2F9AFF"));
    EXPECT_EQ(render(&view).pixelColor(0, 40).rgb(), DataConver::getColor("2F9AFF").rgb());
}
