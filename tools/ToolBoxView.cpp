#include "tools/ToolBoxView.h"

#include "ui/DataConver.h"

ToolBoxView::ToolBoxView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("toolBoxView");
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet("#toolBoxView { background: #363B45; border-radius: 2px; }");
    resize(220, 120);
    hide();
}

void ToolBoxView::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_pointerInside = true;
    emit pointerInsideChanged(true);
}

void ToolBoxView::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_pointerInside = false;
    emit pointerInsideChanged(false);
    hide();
}
