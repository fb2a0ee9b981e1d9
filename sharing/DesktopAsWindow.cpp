#include "sharing/DesktopAsWindow.h"

DesktopAsWindow::DesktopAsWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName("DesktopAsWindow");
}
