#include "sharing/StartSharingWindow.h"

#include "bridge/RoomManager.h"

StartSharingWindow::StartSharingWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName("StartSharingWindow");
    m_desktopAsWindow = new DesktopAsWindow(this);
}

void StartSharingWindow::startAsRunning()
{
    // The frames and their refresh timer come with the screen-sharing work; what the class
    // sees today is the token taken and the share begun.
    RoomManager *manager = RoomManager::shareRoomManager();
    manager->SetAsRunning();
    manager->AsBegin();
}
