/*
 * Draws, erases and types in the annotation window with made-up mouse and key events sent straight
 * to its draw view. Results are read in three places: the list of committed annotations, the
 * published picture from annotationCache, and a grab of the view. The last two differ on purpose,
 * as the dot of a plain click shows in the view but must stay out of the picture. A test sets the
 * tool's code first and then drags, since the fixture starts with the code off.
 */
#include "sharing/AsAnnoDrawView.h"
#include "sharing/AsAnnoWindow.h"
#include "whiteboard/AdjustTextView.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class AsAnnoWindowTest : public ::testing::Test
{
protected:
    AsAnnoWindowTest()
    {
        // The points and rectangles in the tests rely on this size, and so does the size expected
        // of the published picture. The colour red set below is what the tests draw with until
        // they change it.
        window.resize(400, 300);
        window.show();
        window.resetAnnoColorAndType(AsAnnoCode::Off, Qt::red);
    }

    AsAnnoDrawView *view() { return window.annoDrawView(); }

    void press(QPoint p) { QTest::mousePress(view(), Qt::LeftButton, {}, p); }
    void moveTo(QPoint p)
    {
        // A move has no button of its own, hence NoButton; the held left button goes into the
        // buttons argument, which makes the move a drag. sendEvent returns after the view has
        // handled it.
        QMouseEvent move(QEvent::MouseMove,
                         QPointF(p),
                         view()->mapToGlobal(QPointF(p)),
                         Qt::NoButton,
                         Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(view(), &move);
    }
    void release(QPoint p) { QTest::mouseRelease(view(), Qt::LeftButton, {}, p); }
    // Mouse-down at the first point, one drag step per further point, mouse-up at the last.
    void drag(const QList<QPoint> &points)
    {
        // The list must hold at least one point. With exactly one, the loop does nothing and the
        // result is a click: press and release at the same place.
        press(points.first());
        for (qsizetype i = 1; i < points.size(); ++i)
            moveTo(points.at(i));
        release(points.last());
    }
    // Whether the published picture has a drawn pixel within 3 of the point.
    bool drawnNear(QPoint p) const
    {
        // Tests the alpha alone, so the colour does not matter. Points past the picture's edge are
        // skipped before their pixel is read.
        const QImage image = window.annotationCache();
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx)
                if (image.rect().contains(p + QPoint(dx, dy))
                    && qAlpha(image.pixel(p + QPoint(dx, dy))) > 0)
                    return true;
        return false;
    }
    // The view's pixels as they show on screen, within the radius of the point, that carry the
    // colour: the colour itself, or laid over the view's background at least a third opaque.
    int shownNear(QPoint p, int radius, QColor colour)
    {
        const QImage shown = view()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        // The corner pixel stands for the background, so a test that uses this must not draw
        // there.
        const QColor background = shown.pixelColor(0, 0);
        const int c[] = {colour.red(), colour.green(), colour.blue()};
        const int b[] = {background.red(), background.green(), background.blue()};
        int widest = 0;
        // Picks the channel in which colour and background differ most, as it gives the most exact
        // share. For blue on white that is red, with a difference of 255, while the blue channel
        // says nothing.
        for (int i = 1; i < 3; ++i)
            if (std::abs(c[i] - b[i]) > std::abs(c[widest] - b[widest]))
                widest = i;
        int count = 0;
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                const QPoint at = p + QPoint(dx, dy);
                if (!shown.rect().contains(at))
                    continue;
                const QColor pixel = shown.pixelColor(at);
                if (pixel.alpha() == 0)
                    continue;
                const int v[] = {pixel.red(), pixel.green(), pixel.blue()};
                // How far the pixel went from the background towards the colour.
                const double share = c[widest] == b[widest] ? 1.0
                                                            : double(v[widest] - b[widest])
                                                                  / double(c[widest] - b[widest]);
                // A half opaque red over black has 128 in the red channel, a share of about 0.5.
                // The upper limit leaves a little room above 1 for rounding.
                bool carries = share >= 0.33 && share <= 1.05;
                // The other channels must have gone the same share of the way, within 40. Looking
                // for blue on white, a grey of 128,128,128 has a share of about 0.5 in red, but
                // its blue should still be 255, so it does not count.
                for (int i = 0; i < 3 && carries; ++i)
                    carries = std::abs(v[i] - (b[i] + share * (c[i] - b[i]))) <= 40;
                count += carries;
            }
        return count;
    }
    bool drawnIn(const QRect &rect) const
    {
        // Reads the pixels without a check of the bounds, so the rectangle must lie inside the
        // window.
        const QImage image = window.annotationCache();
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                if (qAlpha(image.pixel(x, y)) > 0)
                    return true;
        return false;
    }

    AsAnnoWindow window;
};

} // namespace

TEST_F(AsAnnoWindowTest, InputPassesThroughExactlyWhileTheCodeIsOff)
{
    // Two separate settings: the window flag lets input through at the level of the window system,
    // the attribute within Qt's own widgets.
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(window.testAttribute(Qt::WA_TransparentForMouseEvents));
    for (int64_t code :
         {AsAnnoCode::Pointer, AsAnnoCode::Pen, AsAnnoCode::Text, AsAnnoCode::Eraser}) {
        window.changeCursorStatus(code);
        EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowTransparentForInput)) << code;
        // Qt hides a window when its flags are set with setWindowFlags, so staying visible is not
        // a matter of course here.
        EXPECT_TRUE(window.isVisible()) << "shown again after the flag changed";
        window.changeCursorStatus(AsAnnoCode::Off);
        EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowTransparentForInput));
        EXPECT_TRUE(window.isVisible());
    }
}

TEST_F(AsAnnoWindowTest, ADragCommitsAStrokeIntoThePublishedPicture)
{
    QSignalSpy published(&window, &AsAnnoWindow::annotationCacheChanged);
    window.changeCursorStatus(AsAnnoCode::Pen);
    window.changeAnnoColor(Qt::blue, 3);
    drag({{50, 50}, {100, 50}, {150, 60}});
    ASSERT_EQ(window.annoCount(), 1);
    const AsAnnoBase &stroke = view()->asAnnos().first();
    // One point from the press and one from each of the two moves; the release at the last point
    // adds no fourth.
    EXPECT_EQ(stroke.points.size(), 3);
    EXPECT_EQ(stroke.lineSize, 3);
    EXPECT_EQ(stroke.annoType, AsAnnoCode::Pen);
    EXPECT_FALSE(view()->currentTool());
    ASSERT_GE(published.count(), 1);
    // The signal carries the picture as its first argument; the last one sent must already have
    // the size of the whole window.
    const QImage last = published.last().first().value<QImage>();
    EXPECT_EQ(last.size(), QSize(400, 300));
    EXPECT_TRUE(drawnNear({100, 50}));
    EXPECT_FALSE(drawnNear({100, 200}));
}

TEST_F(AsAnnoWindowTest, ShapesRecordTheirRectangle)
{
    window.changeCursorStatus(AsAnnoCode::Rectangle);
    drag({{200, 150}, {120, 100}, {100, 80}});
    ASSERT_EQ(window.annoCount(), 1);
    // The drag runs up and to the left, from (200, 150) to (100, 80), yet the rectangle has a
    // positive size: 100 wide and 70 high from its top left corner. The point passed on the way
    // leaves no trace.
    EXPECT_EQ(view()->asAnnos().first().rect, QRectF(100, 80, 100, 70));
    EXPECT_TRUE(drawnNear({100, 120}));
    EXPECT_FALSE(drawnNear({150, 115})) << "nothing filled";
}

TEST_F(AsAnnoWindowTest, AClickWithoutDragRecordsNothingAndStaysOffThePicture)
{
    window.changeCursorStatus(AsAnnoCode::Pen);
    drag({{80, 80}});
    EXPECT_EQ(window.annoCount(), 0);
    EXPECT_GT(shownNear({80, 80}, 2, Qt::red), 0) << "the dot shows on screen";
    EXPECT_FALSE(drawnNear({80, 80}));

    // A pointer drag has the moves a pen stroke needs, so the empty list here is due to the code
    // and not to a missing drag.
    window.changeCursorStatus(AsAnnoCode::Pointer);
    drag({{10, 10}, {60, 60}});
    EXPECT_EQ(window.annoCount(), 0);
    EXPECT_FALSE(drawnNear({60, 60}));
}

// A click of a stroke tool shows a round dot of the tool's width and colour where it was made,
// until the next press; nothing shows a little way off.
TEST_F(AsAnnoWindowTest, AClickShowsADotOfTheToolsWidthAndColour)
{
    struct Case
    {
        int64_t code;
        QColor colour;
        double width;
        // Pixels of the colour the dot shows at least, within its radius of the click.
        int atLeast;
    };
    // The least counts stay well below the area of the full dot, to allow for soft edges: a width
    // of 8 covers about 50 pixels and needs 30, a width of 6 covers about 28 and needs 15.
    const Case cases[] = {
        {AsAnnoCode::Pen, Qt::blue, 8, 30},
        {AsAnnoCode::Pen, Qt::red, 1, 1},
        {AsAnnoCode::Highlighter, Qt::green, 8, 30},
        {AsAnnoCode::Line, Qt::blue, 6, 15},
        {AsAnnoCode::DashedLine, Qt::red, 6, 15},
        {AsAnnoCode::ArrowLine, Qt::green, 6, 15},
    };
    for (const Case &c : cases) {
        window.changeCursorStatus(c.code);
        window.changeAnnoColor(c.colour, c.width);
        drag({{200, 150}});
        // A width of 1 gives radius 0, so just the clicked pixel is looked at and it must carry
        // the colour.
        const int radius = int(c.width / 2);
        EXPECT_GE(shownNear({200, 150}, radius, c.colour), c.atLeast) << c.code << " " << c.width;
        // Looks at a square of 3 around a point 8 below the dot's edge. For a width of 8 these are
        // the rows 9 to 15 below the click.
        EXPECT_EQ(shownNear({200, 150 + radius + 8}, 3, c.colour), 0) << c.code;
        EXPECT_EQ(window.annoCount(), 0) << c.code;
    }
    // The next press takes the dot away.
    window.changeCursorStatus(AsAnnoCode::Pen);
    window.changeAnnoColor(Qt::red, 8);
    drag({{100, 100}});
    // The last row of the table left a green dot here, and the red press elsewhere must have
    // removed it.
    EXPECT_EQ(shownNear({200, 150}, 4, Qt::green), 0);
    EXPECT_GT(shownNear({100, 100}, 4, Qt::red), 0);
}

TEST_F(AsAnnoWindowTest, TheEraserRemovesTheOldestStrokeHitOnePerPress)
{
    window.changeCursorStatus(AsAnnoCode::Line);
    drag({{20, 100}, {200, 100}});  // oldest, through (100, 100)
    drag({{100, 20}, {100, 200}});  // crosses it
    drag({{300, 250}, {350, 250}}); // elsewhere
    ASSERT_EQ(window.annoCount(), 3);

    window.changeCursorStatus(AsAnnoCode::Eraser);
    // Both crossing strokes pass through the press point, and the older one goes. The drag then
    // ends on the start of the third stroke, which must stay.
    drag({{100, 100}, {300, 250}}); // a drag erases nothing further
    ASSERT_EQ(window.annoCount(), 2);
    // What was the second stroke is now first in the list, recognised by its start at (100, 20).
    EXPECT_EQ(view()->asAnnos().first().points.first(), QPointF(100, 20));
    // The points looked at lie away from the crossing, so each belongs to one stroke alone: (40,
    // 100) to the erased line, (100, 40) to the one kept.
    EXPECT_FALSE(drawnNear({40, 100}));
    EXPECT_TRUE(drawnNear({100, 40}));
    EXPECT_TRUE(drawnNear({320, 250}));

    // A new press at the same place is needed to take the second stroke.
    drag({{100, 100}});
    EXPECT_EQ(window.annoCount(), 1);
    EXPECT_FALSE(drawnNear({100, 40}));
}

// The tolerance of a segment lies on its right and upper side; a shape is hit on a band along
// its outline.
TEST_F(AsAnnoWindowTest, HitTestTable)
{
    AsAnnoBase line;
    line.annoType = AsAnnoCode::Line;
    line.points = {QPointF(100, 100), QPointF(100, 200)};
    AsAnnoBase box;
    box.annoType = AsAnnoCode::Ellipse;
    box.rect = QRectF(300, 100, 60, 60);
    window.changeCursorStatus(AsAnnoCode::Line);
    // Both are drawn with the mouse, so that the test asks about annotations committed in the
    // usual way: the line gets index 0 and the ellipse index 1.
    drag({{100, 100}, {100, 200}});
    window.changeCursorStatus(AsAnnoCode::Ellipse);
    drag({{300, 100}, {360, 160}});
    ASSERT_EQ(window.annoCount(), 2);

    struct Case
    {
        QPointF point;
        // The index in the list of annotations, or -1 when nothing is hit.
        int hit;
    };
    // The line runs down from y 100 to 200 and the ellipse fills 300 to 360 by 100 to 160. The
    // band reaches 2 outside the left edge but not 6 inside it; at the top it reaches 4 inside,
    // and 5 below the bottom is already too far.
    const Case cases[] = {
        {{105, 150}, 0},  // 5 to the right of the vertical segment
        {{99, 150}, -1},  // 1 to its left
        {{100, 95}, 0},   // above its upper end, within 6
        {{100, 201}, -1}, // below its lower end
        {{306, 130}, -1}, // 6 inside the left edge
        {{298, 130}, 1},  // 2 outside the left edge
        {{330, 104}, 1},  // on the band inside the top edge
        {{330, 130}, -1}, // centre
        {{330, 165}, -1}, // beyond the band below
    };
    for (const Case &c : cases)
        EXPECT_EQ(view()->hitAnno(c.point), c.hit) << c.point.x() << "," << c.point.y();
}

TEST_F(AsAnnoWindowTest, ACommittedTextEntersThePictureAndOutlivesTheNextStroke)
{
    window.changeCursorStatus(AsAnnoCode::Text);
    // Set before the press, so that the box opens with this size.
    window.changeFontSize(20);
    press({50, 50});
    release({50, 50});
    // Stops the test when no box has opened, since the next line sends keys to it.
    ASSERT_TRUE(view()->inputView());
    QTest::keyClicks(view()->inputView(), "Hello");
    press({300, 200}); // commits, opens no box
    release({300, 200});
    EXPECT_FALSE(view()->inputView());
    // A committed text counts as an annotation like a stroke does.
    EXPECT_EQ(window.annoCount(), 1);
    // Starts at the point of the press and covers the space where "Hello" is expected at size 20.
    const QRect textArea(50, 50, 60, 25);
    EXPECT_TRUE(drawnIn(textArea)) << "in the shared picture at once";

    window.changeCursorStatus(AsAnnoCode::Pen);
    drag({{200, 250}, {260, 250}});
    EXPECT_TRUE(drawnIn(textArea)) << "the next stroke keeps the text";

    // An erase rebuilds the picture from the list; the text is in it.
    window.changeCursorStatus(AsAnnoCode::Eraser);
    // Hits the stroke, not the text, so the count of 1 left over is the text.
    drag({{230, 250}});
    EXPECT_EQ(window.annoCount(), 1);
    EXPECT_TRUE(drawnIn(textArea));
}

TEST_F(AsAnnoWindowTest, AnEraseAfterAColourChangeKeepsEarlierStrokes)
{
    window.changeCursorStatus(AsAnnoCode::Pen);
    drag({{20, 20}, {80, 20}});
    window.changeAnnoColor(Qt::green, 5);
    // Changes the colour a second time and the tool with it, so the first stroke has to outlast
    // both ways of setting a colour.
    window.resetAnnoColorAndType(AsAnnoCode::Line, Qt::blue);
    drag({{20, 150}, {80, 150}});
    ASSERT_EQ(window.annoCount(), 2);

    window.changeCursorStatus(AsAnnoCode::Eraser);
    // Erasing the later line makes the window draw its picture anew, which would lose the earlier
    // stroke if the change of colour had dropped it from the list.
    drag({{50, 150}});
    EXPECT_TRUE(drawnNear({50, 20})) << "the stroke before the change stays";
    EXPECT_FALSE(drawnNear({50, 150}));
    drag({{50, 20}});
    EXPECT_EQ(window.annoCount(), 0) << "and the eraser can still pick it";
    EXPECT_FALSE(drawnNear({50, 20}));
}

TEST_F(AsAnnoWindowTest, TextBoxOpensCommitsAndIsDroppedByRemoveAll)
{
    window.changeCursorStatus(AsAnnoCode::Text);
    press({40, 100});
    release({40, 100});
    ASSERT_TRUE(view()->adjustView());
    // The box starts 2 to the left of the press, at 40 - 2 = 38, and at the same height. It ends 2
    // before the window's right and lower edges: 38 + 360 = 398 and 100 + 198 = 298.
    EXPECT_EQ(view()->adjustView()->geometry(), QRect(38, 100, 360, 198));

    // A click with an empty box opens a new one where it is.
    press({60, 120});
    release({60, 120});
    ASSERT_TRUE(view()->adjustView());
    EXPECT_EQ(view()->adjustView()->geometry().topLeft(), QPoint(58, 120));

    // inputView is asked for again because the second click has opened a new box.
    QTest::keyClicks(view()->inputView(), "typed");
    window.removeAllAnno();
    // The typed text was not committed yet, so removeAllAnno has to drop the open box as well as
    // the list.
    EXPECT_FALSE(view()->adjustView());
    EXPECT_EQ(window.annoCount(), 0);
    EXPECT_EQ(window.cursorStatus(), AsAnnoCode::Text) << "the code stays";
    EXPECT_FALSE(drawnIn(QRect(58, 120, 60, 20)));
}

TEST_F(AsAnnoWindowTest, TextKeepsTheFirstThousandCharacters)
{
    window.changeCursorStatus(AsAnnoCode::Text);
    press({10, 10});
    release({10, 10});
    MyTextView *text = view()->inputView();
    ASSERT_TRUE(text);
    text->insertPlainText(QString(990, 'a'));
    text->insertPlainText(QString(20, 'b'));
    // Text that does not fit is cut, not refused: after 990 characters there is room for 10 of the
    // 20.
    EXPECT_EQ(text->toPlainText(), QString(990, 'a') + QString(10, 'b'));
    // At 1000 there is no room left, so nothing of a further insertion arrives and the earlier
    // text is not pushed out.
    text->insertPlainText("c");
    EXPECT_EQ(text->toPlainText().size(), 1000);
    EXPECT_FALSE(text->toPlainText().contains('c'));
}

TEST_F(AsAnnoWindowTest, RemoveAllClearsStrokesAndPictureButKeepsTheCode)
{
    window.changeCursorStatus(AsAnnoCode::Highlighter);
    drag({{20, 20}, {80, 80}});
    // A click leaves a dot that is not in the list, so there is something uncommitted to clear
    // besides the stroke.
    drag({{90, 90}});
    window.removeAllAnno();
    EXPECT_EQ(window.annoCount(), 0);
    EXPECT_FALSE(view()->currentTool());
    EXPECT_FALSE(drawnNear({50, 50}));
    EXPECT_EQ(window.cursorStatus(), AsAnnoCode::Highlighter);
    // The colour stays as the fixture set it, like the code: the next stroke looks the same as
    // before the clearing.
    EXPECT_EQ(view()->lineColor(), QColor(Qt::red));
}
