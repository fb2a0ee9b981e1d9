/*
 * Handles the mouse itself in place of the base button. A left press saves the current picture in
 * m_imageTmp before the alternate one goes up; the release sets the saved picture and then tells
 * the delegate, which is looked up afresh for each report.
 */
#include "ui/HoverButton.h"

#include <QMouseEvent>

HoverButton::HoverButton(QWidget *parent)
    : PictureButton(parent)
{
    setObjectName("HoverButton");
}

HoverButtonDalegate *HoverButton::delegate() const
{
    // m_delegate would dangle once a QObject delegate is destroyed; the emptied QPointer reveals
    // that, while the flag tells it from a delegate that never was a QObject.
    if (m_delegateIsObject && !m_delegateObject)
        return nullptr;
    return m_delegate;
}

void HoverButton::setDelegate(HoverButtonDalegate *delegate)
{
    m_delegate = delegate;
    m_delegateObject = dynamic_cast<QObject *>(delegate);
    m_delegateIsObject = m_delegateObject != nullptr;
}

void HoverButton::enterEvent(QEnterEvent *event)
{
    PictureButton::enterEvent(event);
    if (m_moveIsshowAltImage && isEnabled()) {
        m_imageTmp = image();
        setImage(alternateImage());
    }
}

void HoverButton::leaveEvent(QEvent *event)
{
    PictureButton::leaveEvent(event);
    if (m_moveIsshowAltImage && isEnabled())
        setImage(m_imageTmp);
}

void HoverButton::mousePressEvent(QMouseEvent *event)
{
    // No base handling: no pressed look of the base button, no clicked() signal.
    event->accept();
    if (event->button() != Qt::LeftButton || !isEnabled())
        return;
    m_imageTmp = image();
    setImage(alternateImage());
    if (HoverButtonDalegate *receiver = delegate())
        receiver->hoverButtonmouseDown(tag());
}

void HoverButton::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || !isEnabled())
        return;
    // Qt sends the release to the widget that took the press, so letting go outside the button is
    // reported too.
    setImage(m_imageTmp);
    if (HoverButtonDalegate *receiver = delegate())
        receiver->hoverButtonmouseUp(tag());
}

void HoverButton::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}
