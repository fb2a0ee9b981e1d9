#pragma once

#include "whiteboard/AdjustTextView.h"

#include <QColor>
#include <QCursor>
#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QRegion>
#include <QString>
#include <QVector>
#include <QWidget>

#include <cstdint>
#include <memory>

class VornDrawingTool;

// One committed stroke, kept so that the picture can be rebuilt after an erase. Coordinates are
// the view's (origin at the top left).
struct AsAnnoBase
{
    QVector<QPointF> points; // mouse-down point, then one per drag step
    int32_t lineSize = 0;    // width in points, fraction cut off
    int32_t annoType = 0;    // tool code at mouse-down
    QRectF rect; // rectangle and ellipse: the shape's rectangle; text: where it is drawn
    QColor lineColor;
    QString text;        // text: what was typed
    double fontSize = 0; // text: its size
};

// The view filling the annotation window: the mouse and key handling of the tools, the stroke
// list, the picture of everything committed (cacheImage), the text box and the eraser's hit test.
// Only committed drawing reaches the picture; the stroke being drawn shows on screen above it.
class AsAnnoDrawView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int MaxTextLength = 1000;

    explicit AsAnnoDrawView(QWidget *parent = nullptr);
    ~AsAnnoDrawView() override;

    // Makes an empty picture of the view's size if there is none and takes the code.
    void changeCursorStatus(int64_t code);
    int64_t selectTag() const { return m_selectTag; }
    void initialCacheImage();

    QColor lineColor() const { return m_lineColor; }
    void setLineColor(const QColor &color) { m_lineColor = color; }
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double width) { m_lineWidth = width; }
    double fontSize() const { return m_fontSize; }
    void setFontSize(double size) { m_fontSize = size; }

    // Drops the tool being drawn, every stroke, an open text box (its text with it) and empties
    // the picture.
    void removeAll();

    const QVector<AsAnnoBase> &asAnnos() const { return m_asAnnos; }
    QImage cacheImage() const { return m_cacheImage; }
    // The picture as published for the frames (replaced whole, never drawn into afterwards).
    QImage tempCacheImage() const { return m_tempCacheImage; }
    VornDrawingTool *currentTool() const { return m_currentTool.get(); }
    MyTextView *inputView() const;
    AdjustTextView *adjustView() const { return m_adjustView; }

    // The first stroke of the list (oldest first) that the point hits, or -1.
    int hitAnno(QPointF point) const;
    static QRectF rectFromPoints(QPointF p1, QPointF p2);

    // What shows besides the picture: the stroke being drawn and the open text box.
    QRegion liveArea() const;

    // The cursor over the view for a tool code (none for text).
    static QCursor cursorForCode(int64_t code);

signals:
    // The picture of everything committed changed; carries the new picture.
    void cacheImageChanged(const QImage &image);
    // The stroke being drawn or the text box changed place.
    void liveAreaChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void ensureCacheImage();
    void updateCacheImage();
    void resetDrawAnnos();
    void publishCache();
    void beginText(QPointF point);
    void commitText();
    void clearInputView();
    void limitTextLength();
    std::unique_ptr<VornDrawingTool> makeTool(const AsAnnoBase &record) const;

    int64_t m_selectTag = 0;
    QColor m_lineColor = Qt::red;
    double m_lineWidth = 1.0;
    double m_fontSize = 10.0;
    QImage m_cacheImage;
    QImage m_tempCacheImage;
    AsAnnoBase m_annoBase;
    QVector<AsAnnoBase> m_asAnnos;
    std::unique_ptr<VornDrawingTool> m_currentTool;
    QPointF m_previousPoint;
    QPointF m_currentPoint;
    int64_t m_tempPointsCount = 0;
    bool m_pressed = false;
    QPointer<AdjustTextView> m_adjustView;
    bool m_limitingText = false;
    QString m_previousText;
};
