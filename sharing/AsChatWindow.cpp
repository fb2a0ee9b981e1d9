/*
 * Hosts a panel it is handed, hides that panel when closed, and lets the left button drag the
 * window by its background.
 */
#include "sharing/AsChatWindow.h"

#include <QCloseEvent>
#include <QMouseEvent>

AsChatWindow::AsChatWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName("AsChatWindow");
    setWindowTitle(QStringLiteral("聊天"));
}

void AsChatWindow::setChatPanel(QWidget *panel)
{
    m_chatPanel = panel;
    if (!panel)
        return;
    // setParent() hides the panel, so show() has to come after it.
    panel->setParent(this);
    panel->move(0, 0);
    panel->show();
}

void AsChatWindow::closeEvent(QCloseEvent *event)
{
    if (m_chatPanel)
        m_chatPanel->hide();
    QWidget::closeEvent(event);
}

void AsChatWindow::mousePressEvent(QMouseEvent *event)
{
    // Measured from the frame's corner because move() places the frame, title bar included.
    m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    QWidget::mousePressEvent(event);
}

void AsChatWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - m_dragOffset);
    QWidget::mouseMoveEvent(event);
}
