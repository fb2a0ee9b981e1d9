#include "sharing/AreaAsWindow.h"

AreaAsWindow::AreaAsWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint)
{
    setObjectName("AreaAsWindow");
    setAttribute(Qt::WA_TranslucentBackground);
}
