#include "participants/UserListWindow.h"

UserListWindow::UserListWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName("UserListWindow");
}

StuUserListWindow::StuUserListWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName("StuUserListWindow");
}
