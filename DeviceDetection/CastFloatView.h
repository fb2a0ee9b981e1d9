#pragma once

#include <QPointF>
#include <QWidget>

#include <cstdint>

// What the floating window's drag surface reports.
class CastFloatMouseDelegate
{
public:
    virtual ~CastFloatMouseDelegate() = default;
    // The window's new origin, in global coordinates, during a drag.
    virtual void floatViewMoveAtPoint(const QPointF &origin) = 0;
    // A press in the surface's coordinates; clickCount 2 for the second press of a double click.
    virtual void mouseDown(const QPointF &location, int clickCount) = 0;
    virtual void rightMouseDown(const QPointF &location) = 0;
};

// The floating window's drag surface. A press inside it, apart from the 5-point edge band, and a
// drag move the window by the pointer's global travel; a press in the band hands the drag to the
// window system as a resize of the edges it is near.
class CastFloatView : public QWidget
{
    Q_OBJECT
public:
    explicit CastFloatView(QWidget *parent = nullptr);

    void setFloatMouseDelegate(CastFloatMouseDelegate *delegate) { m_delegate = delegate; }
    // 0: the press began in the move area; 1: in the edge band.
    int32_t trackingMode() const { return m_trackingMode; }
    QPointF startPoint() const { return m_startPoint; }
    QPointF lastLocation() const { return m_lastLocation; }

    // One step of a drag to the pointer's global location.
    void continueMovingAtPoint(const QPointF &location);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void press(QMouseEvent *event, int clickCount);

    CastFloatMouseDelegate *m_delegate = nullptr;
    int32_t m_trackingMode = 0;
    QPointF m_startPoint;
    QPointF m_lastLocation;
};
