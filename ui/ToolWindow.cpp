#include "ui/ToolWindow.h"

ToolWindow::ToolWindow(const QString &nibName, const QSize &size, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(nibName);
    setWindowTitle(nibName);
    resize(size);
}

void ToolWindow::showWindow()
{
    show();
    raise();
}
