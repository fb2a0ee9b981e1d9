/*
 * Turns presses and drags on the floating window into delegate calls. press() picks the mode and
 * records the starting points; in mode 0 each mouse move then advances them and reports a new
 * origin. The window is not moved here, so that is left to the delegate.
 */
#include "DeviceDetection/CastFloatView.h"

#include "DeviceDetection/FloatWindowRules.h"

#include <QMouseEvent>
#include <QWindow>

CastFloatView::CastFloatView(QWidget *parent)
    : QWidget(parent)
{}

void CastFloatView::mousePressEvent(QMouseEvent *event)
{
    press(event, 1);
}

void CastFloatView::mouseDoubleClickEvent(QMouseEvent *event)
{
    press(event, 2);
}

void CastFloatView::press(QMouseEvent *event, int clickCount)
{
    const QPointF location = event->position();
    if (event->button() == Qt::RightButton) {
        if (m_delegate)
            m_delegate->rightMouseDown(location);
        // A right press leaves the tracking mode and drag points as they were.
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    m_startPoint = window()->pos();
    m_lastLocation = event->globalPosition();
    m_trackingMode = FloatWindowRules::inMoveArea(location, size()) ? 0 : 1;
    // The second press of a double click is reported but starts no further resize.
    if (m_trackingMode == 1 && clickCount == 1) {
        const Qt::Edges edges = FloatWindowRules::resizeEdges(location, size());
        // windowHandle() is null until the window has a native counterpart.
        if (QWindow *handle = window()->windowHandle(); handle && edges)
            handle->startSystemResize(edges);
    }
    if (m_delegate)
        m_delegate->mouseDown(location, clickCount);
}

void CastFloatView::mouseMoveEvent(QMouseEvent *event)
{
    if ((event->buttons() & Qt::LeftButton) && m_trackingMode == 0)
        continueMovingAtPoint(event->globalPosition());
}

void CastFloatView::continueMovingAtPoint(const QPointF &location)
{
    m_startPoint = FloatWindowRules::dragStep(m_startPoint, m_lastLocation, location);
    m_lastLocation = location;
    if (m_delegate)
        m_delegate->floatViewMoveAtPoint(m_startPoint);
}
