/*
 * Turns drawing calls into painter paths held by one layer and paints them on request. A stroke
 * grows in m_path and is copied to m_shape as it goes, while the line, arrow, rectangle and
 * ellipse calls replace m_shape outright, so the last call decides what shows. Pictures and texts
 * become sublayers instead, and the calls that move or focus a picture act on the last one added.
 * paint() draws the shape, then the sublayers, then the borders, which are layers themselves and
 * go through the same paint().
 */
#include "whiteboard/DocDrawingLayer.h"

#include "whiteboard/DrawingTools.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

// With s = (0, 0), e = (10, 0) and k = 1, u is (1, 0) and n is (0, 1), so the outline runs (10,
// 0), (10, -1), (12, 0), (10, 1): the tip lies 2k beyond e, not on it.
QPainterPath arrowHead(QPointF s, QPointF e, double k)
{
    const QPointF d = e - s;
    const double length = std::hypot(d.x(), d.y());
    QPainterPath head;
    // Written as a negated test so that a NaN length also ends here; dividing by it, by zero or by
    // infinity would give a useless direction.
    if (!(length > 0) || !std::isfinite(length))
        return head;
    const QPointF u = d / length;
    const QPointF n(-u.y(), u.x());
    head.moveTo(e);
    head.lineTo(e - k * n);
    head.lineTo(e + 2 * k * u);
    head.lineTo(e + k * n);
    head.closeSubpath();
    return head;
}

DocDrawingLayer
DocDrawingLayer::layerWithFrame(const QRectF &frame, const QColor &strokeColor, double lineWidth)
{
    DocDrawingLayer layer;
    layer.m_frame = frame;
    layer.m_strokeColor = strokeColor;
    layer.m_lineWidth = lineWidth;
    return layer;
}

// A second start leaves a gap in the path that one polyline cannot hold, so the polyline form is
// given up and stays given up for this layer.
void DocDrawingLayer::setPathStartPoint(QPointF point)
{
    if (m_path.elementCount() == 0)
        m_polyline = QPolygonF{point};
    else
        m_polylineStroke = false;
    m_path.moveTo(point);
}

void DocDrawingLayer::drawCurveFromPoint(QPointF a, QPointF b)
{
    // From the path's current point a, the control points a and (a + b) / 2 lie on the segment
    // to b: the curve is that segment, which a line draws the same and several times faster.
    if (m_path.elementCount() > 0 && m_path.currentPosition() == a) {
        m_path.lineTo(b);
        if (m_polylineStroke)
            m_polyline << b;
    } else {
        // Here the curve begins at the path's current position rather than at a, so it may really
        // bend and has to stay a cubic.
        m_path.cubicTo(a, (a + b) / 2, b);
        m_polylineStroke = false;
    }
    if (!m_polylineStroke)
        m_polyline.clear();
    m_shape = m_path;
    m_shapeIsPolyline = m_polylineStroke;
}

void DocDrawingLayer::drawDireLineFromPoint(QPointF a, QPointF b)
{
    QPainterPath line;
    line.moveTo(a);
    line.lineTo(b);
    m_shape = line;
    m_shapeIsPolyline = false;
}

void DocDrawingLayer::drawArrowDireLineFromPoint(QPointF a, QPointF b)
{
    QPainterPath line;
    line.moveTo(a);
    line.lineTo(b);
    line.addPath(arrowHead(a, b, 1));
    m_shape = line;
    m_shapeIsPolyline = false;
}

void DocDrawingLayer::drawRectLines(const QRectF &rect)
{
    QPainterPath outline;
    outline.addRect(rect);
    m_shape = outline;
    m_shapeIsPolyline = false;
}

void DocDrawingLayer::drawEllipseInRect(const QRectF &rect)
{
    QPainterPath ellipse;
    ellipse.addEllipse(rect);
    m_shape = ellipse;
    m_shapeIsPolyline = false;
}

void DocDrawingLayer::drawImage(const QImage &image, const QRectF &rect)
{
    m_sublayers.push_back({rect, image, true, {}, {}});
}

void DocDrawingLayer::resetImageRect(const QRectF &rect)
{
    if (m_sublayers.empty())
        return;
    // The picture moves; its focus border goes with the replaced sublayer.
    Sublayer &last = m_sublayers.back();
    last = Sublayer{rect, last.contents, last.keepAspect, {}, last.text};
}

// The rectangle acts as a switch: an empty one takes the focus border away, another adds a border
// if there is none. Repeating either call changes nothing. The border's size comes from the
// picture's own frame.
void DocDrawingLayer::focusImageRect(const QRectF &rect, double scale)
{
    if (m_sublayers.empty())
        return;
    Sublayer &picture = m_sublayers.back();
    if (!picture.borders.empty() && rect.isEmpty()) {
        picture.borders.pop_back();
        return;
    }
    if (!picture.borders.empty() || rect.isEmpty())
        return;
    // The border's coordinates start at (0, 0) because paintSublayer moves the origin to the frame
    // before painting it.
    const QRectF bounds(QPointF(0, 0), picture.frame.size());
    DocDrawingLayer border = layerWithFrame(bounds, Qt::white, 2 * scale);
    border.drawImageBorder(bounds, scale);
    picture.borders.push_back(std::move(border));
}

// Edges stop q = 4s short of the corners, where squares of side 2q are centred. For s = 1 and a
// 100 × 50 rectangle, one edge runs from x = 4 to 96 and the square beside it covers 96 to 104.
void DocDrawingLayer::drawImageBorder(const QRectF &rect, double s)
{
    const double w = rect.width(), h = rect.height(), q = 4 * s;
    QPainterPath border;
    border.moveTo(q, 0);
    border.lineTo(w - q, 0);
    border.moveTo(w, q);
    border.lineTo(w, h - q);
    border.moveTo(w - q, h);
    border.lineTo(q, h);
    border.moveTo(0, h - q);
    border.lineTo(0, q);
    for (const QPointF origin :
         {QPointF(w - q, -q), QPointF(w - q, h - q), QPointF(-q, h - q), QPointF(-q, -q)})
        border.addRect(QRectF(origin, QSizeF(2 * q, 2 * q)));
    m_shape = border;
    m_shapeIsPolyline = false;
}

// Replaces the previous border; a rectangle with zero width or height just removes it, which is
// how callers clear the mark.
void DocDrawingLayer::drawBorderRect(const QRectF &rect)
{
    m_borders.clear();
    const double w = rect.width(), h = rect.height();
    if (w == 0 || h == 0)
        return;
    const double lw = m_lineWidth;
    // Grows the box outwards whichever way it was dragged. With lw = 2, x = 10 and w = 20 become 8
    // and 24; the same box given as x = 30 and w = -20 becomes 32 and -24.
    const double x = w > 0 ? rect.x() - lw : rect.x() + lw;
    const double width = w > 0 ? w + 2 * lw : w - 2 * lw;
    const double y = h > 0 ? rect.y() - lw : rect.y() + lw;
    const double height = h > 0 ? h + 2 * lw : h - 2 * lw;
    DocDrawingLayer frame = layerWithFrame(m_frame, QColor(135, 206, 235), 2);
    frame.drawRectLines(QRectF(x, y, width, height));
    m_borders.push_back(std::move(frame));
}

void DocDrawingLayer::drawTextInRect(const QRectF &rect,
                                     const QString &text,
                                     const QFont &font,
                                     const QColor &color,
                                     double fontSize)
{
    auto tool = std::make_shared<DrawingWordTool>();
    tool->setDrawStr(text);
    tool->setFonSize(fontSize);
    tool->setFont(font);
    tool->setLineColor(color);
    tool->calculateLineWidthAndHeight();
    tool->setDrawRect(QRectF(0, 0, tool->lineMaxWidth(), tool->textHeight()));
    const double width = tool->lineMaxWidth(), height = rect.height();
    if (width == 0 || height == 0)
        return;
    m_sublayers.push_back(
        {QRectF(rect.topLeft(), QSizeF(width, height)), QImage(), false, {}, std::move(tool)});
}

namespace {

void paintSublayer(QPainter &painter, const DocDrawingLayer::Sublayer &sub)
{
    // Contents are shown upright: undo the view's flip inside the sublayer's frame.
    const QRectF frame = sub.frame.normalized();
    painter.save();
    // The origin goes to the upper edge and y then runs down: for a frame (10, 20, 100, 50), local
    // (0, 0) is (10, 70) and local (0, 50) is (10, 20).
    painter.translate(frame.x(), frame.y() + frame.height());
    painter.scale(1, -1);
    QRectF target(QPointF(0, 0), frame.size());
    if (sub.keepAspect && !sub.contents.isNull()) {
        const QSizeF fitted = QSizeF(sub.contents.size()).scaled(frame.size(), Qt::KeepAspectRatio);
        target = QRectF(
            QPointF((frame.width() - fitted.width()) / 2, (frame.height() - fitted.height()) / 2),
            fitted);
    }
    if (!sub.contents.isNull())
        painter.drawImage(target, sub.contents);
    // Text is drawn unclipped (descenders reach below the last line's height), and the painter
    // skips whatever falls outside the area being painted.
    if (sub.text)
        sub.text->draw(painter);
    painter.restore();
    painter.save();
    // Borders use y upwards, so they are placed after the flip has been restored.
    painter.translate(frame.topLeft());
    for (const DocDrawingLayer &border : sub.borders)
        border.paint(painter);
    painter.restore();
}

} // namespace

QRectF DocDrawingLayer::paintBounds() const
{
    if (m_shape.isEmpty())
        return {};
    const double margin = std::max(1.0, m_lineWidth);
    return m_shape.boundingRect().adjusted(-margin, -margin, margin, margin);
}

void DocDrawingLayer::paint(QPainter &painter) const
{
    const bool translucent = m_opacity != 1;
    if (translucent) {
        painter.save();
        painter.setOpacity(painter.opacity() * m_opacity);
    }
    if (!m_shape.isEmpty()) {
        QPen pen(m_strokeColor, m_lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        // Dashes of 10 at width 4 become 2.5. The width test also keeps the division away from
        // zero.
        if (!m_dash.isEmpty() && m_lineWidth > 0) {
            QVector<qreal> pattern;
            for (const qreal length : m_dash)
                pattern << length / m_lineWidth; // QPen counts dashes in line widths
            pen.setDashPattern(pattern);
        }
        // Qt draws a pen of width 0 as a one-pixel line, so a layer without width gets no pen at
        // all.
        painter.setPen(m_lineWidth > 0 ? pen : QPen(Qt::NoPen));
        // A clear fill draws nothing: no fill at all spares the painter the spans.
        const bool filled = m_fillColor.alpha() != 0;
        painter.setBrush(filled ? QBrush(m_fillColor) : QBrush(Qt::NoBrush));
        if (m_shapeIsPolyline && !filled)
            painter.drawPolyline(m_polyline);
        else
            painter.drawPath(m_shape);
    }
    for (const Sublayer &sub : m_sublayers)
        paintSublayer(painter, sub);
    for (const DocDrawingLayer &border : m_borders)
        border.paint(painter);
    if (translucent)
        painter.restore();
}
