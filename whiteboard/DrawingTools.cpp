/*
 * Paints annotations with a QPainter: freehand strokes, text, lines, arrows, boxes, ellipses and
 * pictures. A caller fills a tool through its setters or the two point methods, then calls draw,
 * which sets up the painter from the tool's fields. The draws do not save or restore the painter,
 * so a pen, brush or font set by one tool stays for the next.
 */
#include "whiteboard/DrawingTools.h"

#include "whiteboard/DocDrawingLayer.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTransform>

#include <algorithm>

namespace {

// The alpha is clamped to 0..1 and multiplies the colour's own: a half-transparent colour with
// alpha 0.5 gives 0.25.
QPen strokePen(const QColor &color, double width, double alpha)
{
    QColor c = color;
    c.setAlphaF(float(qBound(0.0, alpha, 1.0) * color.alphaF()));
    return QPen(c, width);
}

} // namespace

void DrawingPenTools::setInitialPoint(QPointF point)
{
    m_path.moveTo(point);
}

void DrawingPenTools::moveFromPoint(QPointF a, QPointF b)
{
    // The curve starts at the path's current position; a is only its first control point. From (0,
    // 0) with a = (10, 0) and b = (10, 10) the controls are (10, 0) and (10, 5), and the curve
    // ends at b.
    m_path.cubicTo(a, (a + b) / 2, b);
}

void DrawingPenTools::draw(QPainter &painter)
{
    QPen pen = strokePen(m_lineColor, m_lineWidth, m_lineAlpha);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    // With a brush left in the painter, drawPath would fill the area the stroke encloses.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(m_path);
}

double DrawingWordTool::characterWidth(QChar c) const
{
    return QFontMetricsF(m_font).horizontalAdvance(c);
}

// The results are stored, not kept up to date: call this again after the text, font or size
// changes. An empty line adds the average height per line so far. With size 10, "a", an empty line
// and "b" give 10, then 10 + 10 / 1 = 20, then 30. At i = 0 the height is still 0, so the division
// by i is not reached.
void DrawingWordTool::calculateLineWidthAndHeight()
{
    m_lineMaxWidth = 0;
    m_textHeight = 0;
    const QStringList lines = m_drawStr.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        double width = 0;
        for (const QChar c : lines[i])
            width += characterWidth(c);
        m_lineMaxWidth = std::max(m_lineMaxWidth, width);
        if (!lines[i].isEmpty())
            m_textHeight += m_fonSize;
        else if (m_textHeight != 0)
            m_textHeight += m_textHeight / double(i);
    }
}

void DrawingWordTool::draw(QPainter &painter)
{
    painter.setFont(m_font);
    painter.setPen(m_lineColor);
    const QFontMetricsF metrics(m_font);
    // Only characters that can reach the device are drawn: a received text may run far past any
    // page. A glyph may overhang its cell by about a line's height.
    QRectF visible;
    // Stays false without a device or when the transform cannot be inverted; then every character
    // is drawn.
    bool bounded = false;
    if (const QPaintDevice *device = painter.device()) {
        const QTransform toText = painter.combinedTransform().inverted(&bounded);
        const double overhang = std::max(m_fonSize, metrics.height());
        visible = toText.mapRect(QRectF(0, 0, device->width(), device->height()))
                      .adjusted(-overhang, -overhang, overhang, overhang);
    }
    const QStringList lines = m_drawStr.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Only the rectangle's top left corner counts; text is neither wrapped nor cut to its
        // size. With y = 20 and size 10 the third line starts at 40.
        QPointF pen(m_drawRect.x(), m_drawRect.y() + m_fonSize * double(i));
        if (bounded && (pen.y() > visible.bottom() || pen.y() + m_fonSize < visible.top()))
            continue;
        for (const QChar c : lines[i]) {
            const double width = metrics.horizontalAdvance(c);
            if (!bounded || (pen.x() + width >= visible.left() && pen.x() <= visible.right())) {
                // Unclipped: a glyph's descender reaches below its line's height.
                painter.drawText(QRectF(pen, QSizeF(width, m_fonSize)),
                                 Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                                 QString(c));
            }
            // Skipped characters advance the pen too, or the visible ones after them would shift
            // left.
            pen.rx() += width;
        }
    }
}

void DrawingLineTool::draw(QPainter &painter)
{
    // Overrides any alpha set before and stays in the tool, so lineAlpha() gives 1 afterwards. The
    // colour's own alpha still applies.
    m_lineAlpha = 1;
    painter.setPen(strokePen(m_lineColor, m_lineWidth, m_lineAlpha));
    painter.drawLine(m_startPoint, m_endPoint);
}

void DrawingLinedashTool::draw(QPainter &painter)
{
    QPen pen(m_lineColor, m_lineWidth);
    // QPen counts dashes in pen widths: at width 5 the pattern is 2 and 2, which is 10 units each.
    // Width 0 would divide by zero and gets a solid line.
    if (m_lineWidth > 0)
        pen.setDashPattern({10 / m_lineWidth, 10 / m_lineWidth}); // 10 units each way
    // The default square cap lengthens a dash by half the width at both ends, which at width 10
    // would close the gaps.
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    painter.drawLine(m_startPoint, m_endPoint);
}

void DrawingArrowLineTool::draw(QPainter &painter)
{
    // Also sets the pen that outlines the head below.
    DrawingLineTool::draw(painter);
    // The head is filled with whatever brush the painter holds.
    painter.drawPath(arrowHead(m_startPoint, m_endPoint, m_lineWidth));
}

void DrawingRectangleTool::draw(QPainter &painter)
{
    m_lineAlpha = 1;
    painter.setPen(strokePen(m_lineColor, m_lineWidth, m_lineAlpha));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(m_rectangle);
}

void DrawingEllipseInRectangleTool::draw(QPainter &painter)
{
    m_lineAlpha = 1;
    painter.setPen(strokePen(m_lineColor, m_lineWidth, m_lineAlpha));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(m_rectangle);
}

// Builds eight 8 by 8 squares, on the corners and the middles of the sides, joined by four lines.
// For (0, 0, 100, 60) the left middle square starts at (-4, 26), so its centre is (0, 30).
QPainterPath DrawingImageTool::selectionHandles(const QRectF &r)
{
    const double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    QPainterPath handles;
    const auto square = [&handles](QPointF centre) {
        handles.addRect(QRectF(centre - QPointF(4, 4), QSizeF(8, 8)));
    };
    const auto side = [&handles](QPointF a, QPointF b) {
        handles.moveTo(a);
        handles.lineTo(b);
    };
    square({x, y + h});
    side({x - 2, y + h}, {x + w, y + h});
    square({x + w, y + h});
    side({x + w, y + h}, {x + w, y});
    square({x, y});
    side({x, y}, {x, y + h});
    square({x + w, y});
    side({x, y}, {x + w, y});
    for (const QPointF origin : {QPointF(x - 4, y + (h - 8) / 2),
                                 QPointF(x + (w - 8) / 2, y + h - 4),
                                 QPointF(x + w - 4, y + (h - 8) / 2),
                                 QPointF(x + (w - 8) / 2, y - 4)})
        handles.addRect(QRectF(origin, QSizeF(8, 8)));
    return handles;
}

void DrawingImageTool::draw(QPainter &painter)
{
    if (m_image.isNull())
        return;
    painter.drawImage(m_rectangle, m_image);
    if (!m_isSelect)
        return;
    painter.setPen(QPen(Qt::white, 2));
    // Keeps the squares hollow, so the picture shows through them.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(selectionHandles(m_rectangle));
}
