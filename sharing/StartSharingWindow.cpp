#include "sharing/StartSharingWindow.h"

StartSharingWindow::StartSharingWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName("StartSharingWindow");
    m_desktopAsWindow = new DesktopAsWindow(this);
}
