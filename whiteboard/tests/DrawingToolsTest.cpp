/*
 * Checks the whiteboard's drawing code by what comes out of it: paths are flattened to point
 * lists, and tools paint on transparent images whose pixels are then read. Each test builds its
 * own tools, layers or widgets, sets their inputs and compares geometry worked out by hand. The
 * paste test also goes through the application's clipboard, which outlives the test and keeps what
 * was put there. Widgets, fonts and the clipboard need a running QApplication.
 */
#include "whiteboard/AdjustTextView.h"
#include "whiteboard/DocDrawingLayer.h"
#include "whiteboard/DocDrawingModel.h"
#include "whiteboard/DrawingTools.h"
#include "whiteboard/FreePenView.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Keeps the position of each path element and drops its type, so a move and a line look alike.
// Closing a subpath adds a line back to its start, which is why a four-cornered head lists five
// points.
QList<QPointF> outline(const QPainterPath &path)
{
    QList<QPointF> points;
    for (int i = 0; i < path.elementCount(); ++i)
        points << QPointF(path.elementAt(i));
    return points;
}

QImage blank(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

TEST(DrawingToolsTest, ArrowHeadsOfTheToolAndTheLayer)
{
    // With a size of 2 the head spreads 2 to each side of the end point, and its tip lies 4 beyond
    // it, at x = 14.
    EXPECT_EQ(outline(arrowHead({0, 0}, {10, 0}, 2)),
              (QList<QPointF>{{10, 0}, {10, -2}, {14, 0}, {10, 2}, {10, 0}}));
    DocDrawingLayer layer = DocDrawingLayer::layerWithFrame(QRectF(0, 0, 50, 50), Qt::red, 6);
    layer.drawArrowDireLineFromPoint({0, 0}, {10, 0});
    const QList<QPointF> shape = outline(layer.shape());
    // The first two elements are the shaft, so mid(2) leaves the head. At width 6 the layer's head
    // spreads 1 and reaches 2 beyond the end, a different proportion from the tool's.
    EXPECT_EQ(shape.mid(2), (QList<QPointF>{{10, 0}, {10, -1}, {12, 0}, {10, 1}, {10, 0}}));
    // Equal points give no direction to aim the head along, so the path must come back empty.
    EXPECT_TRUE(arrowHead({3, 3}, {3, 3}, 2).isEmpty());
}

TEST(DrawingToolsTest, LinesAreOpaqueAndDashesAreTenUnitsWhateverTheWidth)
{
    DrawingLineTool line;
    line.setLineColor(Qt::black);
    line.setLineWidth(4);
    // The line tool ignores this value: its alpha reads back as 1 and the painted pixel is fully
    // opaque.
    line.setLineAlpha(0.3);
    line.setStartPoint({0, 10});
    line.setEndPoint({100, 10});
    QImage image = blank(100, 20);
    {
        QPainter painter(&image);
        line.draw(painter);
    }
    EXPECT_EQ(line.lineAlpha(), 1.0);
    EXPECT_EQ(qAlpha(image.pixel(50, 10)), 255);

    DrawingLinedashTool dashed;
    dashed.setLineColor(Qt::black);
    dashed.setLineWidth(6);
    dashed.setStartPoint({0, 10});
    dashed.setEndPoint({100, 10});
    QImage dashes = blank(100, 20);
    {
        QPainter painter(&dashes);
        dashed.draw(painter);
    }
    // Dashes cover 0-10, 20-30 and 40-50, with gaps between. Qt counts dash patterns in pen
    // widths, so a pattern not divided by the width of 6 would stretch to 60. Each sample sits
    // mid-dash or mid-gap, 5 away from an edge.
    for (const int x : {5, 25, 45})
        EXPECT_GT(qAlpha(dashes.pixel(x, 10)), 0) << x;
    for (const int x : {15, 35, 55})
        EXPECT_EQ(qAlpha(dashes.pixel(x, 10)), 0) << x;
}

TEST(DrawingToolsTest, TextLinesAndHeights)
{
    // At size 20 each counted line adds 20. An empty line in the middle counts and so does one
    // after a trailing newline, but a leading newline adds nothing: "\nab" is as high as "ab".
    const struct
    {
        const char *text;
        double height;
    } cases[] = {{"ab\n\ncd", 60}, {"\nab", 20}, {"ab", 20}, {"", 0}, {"ab\n", 40}};
    for (const auto &c : cases) {
        DrawingWordTool tool;
        tool.setFont(QFont(QStringLiteral("Sans")));
        tool.setFonSize(20);
        tool.setDrawStr(QString::fromUtf8(c.text));
        tool.calculateLineWidthAndHeight();
        EXPECT_EQ(tool.textHeight(), c.height) << c.text;
    }
    DrawingWordTool tool;
    tool.setFont(QFont(QStringLiteral("Sans")));
    tool.setDrawStr(QStringLiteral("ab\nabc"));
    tool.calculateLineWidthAndHeight();
    // The widest line decides, here "abc", and its width is the sum of its single characters'
    // widths. Taking these from the same tool keeps the test independent of the fonts installed.
    EXPECT_DOUBLE_EQ(tool.lineMaxWidth(),
                     tool.characterWidth('a') + tool.characterWidth('b')
                         + tool.characterWidth('c'));
}

TEST(DrawingToolsTest, APictureToolWithoutAnImageDrawsNothing)
{
    // Being selected must not bring out a frame either: in both states the canvas stays equal to a
    // blank one.
    for (const bool selected : {false, true}) {
        DrawingImageTool tool;
        tool.setRectangle(QRectF(10, 10, 30, 30));
        tool.setIsSelect(selected);
        QImage image = blank(50, 50);
        {
            QPainter painter(&image);
            tool.draw(painter);
        }
        EXPECT_EQ(image, blank(50, 50)) << selected;
    }
}

TEST(DrawingToolsTest, FocusBorderOnceAndSelectionFrames)
{
    DocDrawingLayer layer = DocDrawingLayer::layerWithFrame(QRectF(0, 0, 200, 200), Qt::red, 3);
    QImage picture(10, 10, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    layer.drawImage(picture, QRectF(20, 20, 40, 40));
    layer.focusImageRect(QRectF(20, 20, 40, 40), 1);
    // Repeating the call must not stack a second border on the picture's sublayer; an empty
    // rectangle then takes the border away.
    layer.focusImageRect(QRectF(20, 20, 40, 40), 1);
    EXPECT_EQ(layer.sublayers().back().borders.size(), 1u);
    layer.focusImageRect(QRectF(), 1);
    EXPECT_TRUE(layer.sublayers().back().borders.empty());

    layer.drawBorderRect(QRectF(10, 10, 20, 20));
    // Stops the test here on failure, since front() on an empty list is undefined.
    ASSERT_EQ(layer.borderLayers().size(), 1u);
    // The frame lies 3 outside the rectangle on each side: 10 - 3 = 7 and 20 + 2 * 3 = 26.
    EXPECT_EQ(layer.borderLayers().front().shape().boundingRect(), QRectF(7, 7, 26, 26));
    // A rectangle without width clears the earlier frame and adds none.
    layer.drawBorderRect(QRectF(10, 10, 0, 20));
    EXPECT_TRUE(layer.borderLayers().empty());
}

TEST(DrawingToolsTest, LayerModelRectanglesAndThePenViewOrigin)
{
    DocDrawingModel model;
    model.startPoint = {50, 50};
    model.endPoint = {20, 10};
    // The rectangle is not normalized: dragging up and left keeps the start as origin and gives
    // negative sizes, 20 - 50 = -30 and 10 - 50 = -40.
    EXPECT_EQ(model.getLayerRect(), QRectF(50, 50, -30, -40));
    model.endPoint = {70, 80};
    // Handles are 10 by 10 squares centred on a corner. "Top" is the larger y here, so this one is
    // centred on (50, 80) and the next on (70, 50). The selection rectangle is the 20 by 30 box
    // grown by 5 on each side.
    EXPECT_EQ(model.getLayerTopLeftRect(), QRectF(45, 75, 10, 10));
    EXPECT_EQ(model.getLayerBottomRightRect(), QRectF(65, 45, 10, 10));
    EXPECT_EQ(model.getSelectRect(), QRectF(45, 45, 30, 40));
    EXPECT_EQ(FreePenView::originForPoint({100, 100}), QPointF(96, 58));
}

TEST(DrawingToolsTest, TextBoxSizes)
{
    AdjustTextView scaled(QRect(0, 0, 300, 200), 1.5f);
    EXPECT_EQ(scaled.textView()->geometry(), QRect(2, 2, 120, 60));
    AdjustTextView box(QRect(0, 0, 200, 100), 1);
    // A margin of 2 on each side is taken off: 200 - 4 and 100 - 4.
    EXPECT_EQ(box.containerSize(), QSize(196, 96));
    // Pairs of hex digits: 64 is 6 * 16 + 4 = 100. Five digits give an invalid colour.
    EXPECT_EQ(MyTextView::getColor("646464"), QColor(100, 100, 100));
    EXPECT_FALSE(MyTextView::getColor("64646").isValid());
}

TEST(DrawingToolsTest, PasteInsertsOnlyPlainTextAndLeavesOnlyIt)
{
    AdjustTextView box(QRect(0, 0, 200, 100), 1);
    auto *rich = new QMimeData;
    rich->setHtml(QStringLiteral("<b>粗体</b><img src=\"x.png\">"));
    rich->setText(QStringLiteral("粗体"));
    QImage picture(4, 4, QImage::Format_RGB32);
    rich->setImageData(picture);
    // The clipboard takes ownership of the data, so the test must not delete it.
    QGuiApplication::clipboard()->setMimeData(rich);
    box.textView()->paste();
    EXPECT_EQ(box.textView()->toPlainText(), QStringLiteral("粗体"));
    EXPECT_FALSE(box.textView()->toHtml().contains("<b>"));
    // Fetched again after the paste, because a pointer to clipboard data may dangle once the
    // contents change. Pasting has replaced the rich data with its plain text.
    const QMimeData *after = QGuiApplication::clipboard()->mimeData();
    EXPECT_EQ(after->text(), QStringLiteral("粗体"));
    EXPECT_FALSE(after->hasHtml());
    EXPECT_FALSE(after->hasImage());
}

TEST(DrawingToolsTest, ModifierChangesAnywhereReachTheTextBox)
{
    QWidget elsewhere;
    AdjustTextView box(QRect(0, 0, 200, 100), 1);
    QTest::keyPress(&elsewhere, Qt::Key_Shift);
    QTest::keyRelease(&elsewhere, Qt::Key_Shift);
    // One press and one release, both sent to another widget, count as two changes.
    EXPECT_EQ(box.textView()->modifierChanges(), 2);
}
