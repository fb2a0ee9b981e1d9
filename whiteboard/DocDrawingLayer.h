#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>
#include <QVector>

#include <memory>
#include <vector>

class DrawingWordTool;
class QPainter;

// One annotation layer of the live drawing view, kept as a value its view paints in order: a
// shape (the stroke, line, arrow, rectangle or ellipse) drawn with the stroke colour and width,
// plus picture and text sublayers and selection or focus borders. Coordinates are the view's own
// (origin bottom left, y upwards); the view flips once when it paints.
class DocDrawingLayer
{
public:
    // A picture or text shown in a rectangle of the layer, with the borders drawn over it. A
    // text keeps its drawing tool and is drawn when the layer paints, never into an image: a
    // received text may be far larger than any page shows.
    struct Sublayer
    {
        QRectF frame;
        QImage contents;
        bool keepAspect = true; // pictures fit inside the frame
        std::vector<DocDrawingLayer> borders;
        std::shared_ptr<DrawingWordTool> text; // its lines start at the frame's top left
    };

    static DocDrawingLayer
    layerWithFrame(const QRectF &frame, const QColor &strokeColor, double lineWidth);

    void setPathStartPoint(QPointF point);
    // Extends the stroke with a curve to b whose control points are a and the midpoint of a and b.
    void drawCurveFromPoint(QPointF a, QPointF b);
    void drawDireLineFromPoint(QPointF a, QPointF b);
    // A segment and a closed head at b, one layer unit wide on each side (not drawn when a == b).
    void drawArrowDireLineFromPoint(QPointF a, QPointF b);
    void drawRectLines(const QRectF &rect);
    void drawEllipseInRect(const QRectF &rect);
    void drawImage(const QImage &image, const QRectF &rect);
    void resetImageRect(const QRectF &rect);
    void focusImageRect(const QRectF &rect, double scale);
    void drawImageBorder(const QRectF &rect, double scale);
    void drawBorderRect(const QRectF &rect);
    void drawTextInRect(const QRectF &rect,
                        const QString &text,
                        const QFont &font,
                        const QColor &color,
                        double fontSize);

    void paint(QPainter &painter) const;
    // What the layer's shape covers when painted, its line width around it (miter joins and
    // arrow heads included), in the layer's coordinates; sublayers and borders are not counted.
    QRectF paintBounds() const;

    QRectF frame() const { return m_frame; }
    void setFrame(const QRectF &frame) { m_frame = frame; }
    QColor strokeColor() const { return m_strokeColor; }
    void setStrokeColor(const QColor &color) { m_strokeColor = color; }
    QColor fillColor() const { return m_fillColor; }
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double width) { m_lineWidth = width; }
    // Dash lengths in view units (on, off, …); empty for a solid stroke.
    const QVector<qreal> &lineDashPattern() const { return m_dash; }
    void setLineDashPattern(const QVector<qreal> &dash) { m_dash = dash; }
    double opacity() const { return m_opacity; }
    void setOpacity(double opacity) { m_opacity = opacity; }
    const QPainterPath &path() const { return m_path; }
    const QPainterPath &shape() const { return m_shape; }
    const std::vector<Sublayer> &sublayers() const { return m_sublayers; }
    const std::vector<DocDrawingLayer> &borderLayers() const { return m_borders; }

private:
    QRectF m_frame;
    QColor m_strokeColor;
    QColor m_fillColor = Qt::transparent;
    double m_lineWidth = 1;
    QVector<qreal> m_dash;
    double m_opacity = 1;
    QPainterPath m_path;  // the growing stroke
    QPainterPath m_shape; // what the layer draws
    // The stroke as one polyline while it has only straight segments; the layer then paints
    // this, which is much cheaper than the same path.
    QPolygonF m_polyline;
    bool m_polylineStroke = true;   // m_path is one run of segments, as m_polyline holds
    bool m_shapeIsPolyline = false; // m_shape is m_path, drawn as m_polyline
    std::vector<Sublayer> m_sublayers;
    std::vector<DocDrawingLayer> m_borders;
};

// The closed outline of an arrow head at e for a segment from s: e, e - k·n, e + 2k·u, e + k·n,
// back to e (u the direction, n its normal); empty when s == e.
QPainterPath arrowHead(QPointF s, QPointF e, double k);
