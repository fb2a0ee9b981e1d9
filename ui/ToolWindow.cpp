/*
 * Sets up a floating window that stays on top and settles its place before showing it.
 */
#include "ui/ToolWindow.h"

#include "ui/WindowPlacement.h"

ToolWindow::ToolWindow(const QString &nibName, const QSize &size, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(nibName);
    resize(size);
}

void ToolWindow::showWindow()
{
    WindowPlacement::placeIfUnplaced(this);
    show();
    raise();
}
