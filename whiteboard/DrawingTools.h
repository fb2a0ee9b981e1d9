#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QString>

class QPainter;

// A drawing tool of the image-cache drawing view and the shared-screen annotation: it keeps what
// one annotation needs and draws it with a QPainter. Points and rectangles are in the coordinates
// of the painter it draws into.
class VornDrawingTool
{
public:
    virtual ~VornDrawingTool() = default;
    virtual void draw(QPainter &painter) = 0;
    virtual void setInitialPoint(QPointF /*point*/) {}
    virtual void moveFromPoint(QPointF /*a*/, QPointF /*b*/) {}

    QColor lineColor() const { return m_lineColor; }
    void setLineColor(const QColor &color) { m_lineColor = color; }
    virtual double lineWidth() const { return m_lineWidth; }
    virtual void setLineWidth(double width) { m_lineWidth = width; }
    double lineAlpha() const { return m_lineAlpha; }
    void setLineAlpha(double alpha) { m_lineAlpha = alpha; }

protected:
    QColor m_lineColor;
    double m_lineWidth = 0;
    double m_lineAlpha = 0;
};

// The pen keeps its whole stroke as one path; its width starts at 1 and its alpha at 0.
class DrawingPenTools : public VornDrawingTool
{
public:
    DrawingPenTools() { m_lineWidth = 1; }
    void draw(QPainter &painter) override;
    void setInitialPoint(QPointF point) override;
    void moveFromPoint(QPointF a, QPointF b) override;
    void removeAllPoints() { m_path.clear(); }

    QPointF startPoint() const { return m_startPoint; }
    void setStartPoint(QPointF point) { m_startPoint = point; }
    QPointF endPoint() const { return m_endPoint; }
    void setEndPoint(QPointF point) { m_endPoint = point; }
    const QPainterPath &path() const { return m_path; }

private:
    QPointF m_startPoint;
    QPointF m_endPoint;
    QPainterPath m_path;
};

// Text drawn character by character, each character measured on its own; lines at each "\n",
// `fonSize` apart.
class DrawingWordTool : public VornDrawingTool
{
public:
    void draw(QPainter &painter) override;
    void calculateLineWidthAndHeight();

    QString drawStr() const { return m_drawStr; }
    void setDrawStr(const QString &text) { m_drawStr = text; }
    QRectF drawRect() const { return m_drawRect; }
    void setDrawRect(const QRectF &rect) { m_drawRect = rect; }
    QFont font() const { return m_font; }
    void setFont(const QFont &font) { m_font = font; }
    double fonSize() const { return m_fonSize; }
    void setFonSize(double size) { m_fonSize = size; }
    double lineMaxWidth() const { return m_lineMaxWidth; }
    double textHeight() const { return m_textHeight; }

    // The width one character takes in the tool's font.
    double characterWidth(QChar c) const;

private:
    QString m_drawStr;
    QRectF m_drawRect;
    QFont m_font;
    double m_fonSize = 0;
    double m_lineMaxWidth = 0;
    double m_textHeight = 0;
};

class DrawingLineTool : public VornDrawingTool
{
public:
    void draw(QPainter &painter) override;
    void setInitialPoint(QPointF point) override { m_startPoint = point; }
    void moveFromPoint(QPointF, QPointF b) override { m_endPoint = b; }

    QPointF startPoint() const { return m_startPoint; }
    void setStartPoint(QPointF point) { m_startPoint = point; }
    QPointF endPoint() const { return m_endPoint; }
    void setEndPoint(QPointF point) { m_endPoint = point; }

protected:
    QPointF m_startPoint;
    QPointF m_endPoint;
};

// Dashes of 10 units on and 10 off whatever the width; the tool's alpha is not applied.
class DrawingLinedashTool : public DrawingLineTool
{
public:
    void draw(QPainter &painter) override;
};

class DrawingArrowLineTool : public DrawingLineTool
{
public:
    void draw(QPainter &painter) override;
};

class DrawingRectangleTool : public VornDrawingTool
{
public:
    void draw(QPainter &painter) override;
    QRectF rectangle() const { return m_rectangle; }
    void setRectangle(const QRectF &rect) { m_rectangle = rect; }

protected:
    QRectF m_rectangle;
};

class DrawingEllipseInRectangleTool : public DrawingRectangleTool
{
public:
    void draw(QPainter &painter) override;
};

// A picture stretched to its rectangle, with selection handles while selected; nothing at all
// without an image.
class DrawingImageTool : public DrawingRectangleTool
{
public:
    void draw(QPainter &painter) override;
    QImage image() const { return m_image; }
    void setImage(const QImage &image) { m_image = image; }
    bool isSelect() const { return m_isSelect; }
    void setIsSelect(bool select) { m_isSelect = select; }
    QString downloadURL() const { return m_downloadURL; }
    void setDownloadURL(const QString &url) { m_downloadURL = url; }

    // The outlines of the selection handles of a picture rectangle (x, y, w, h).
    static QPainterPath selectionHandles(const QRectF &rect);

private:
    QImage m_image;
    bool m_isSelect = false;
    QString m_downloadURL;
};
