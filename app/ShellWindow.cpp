/*
 * Gives the window its name, title and starting size, 1280×750.
 */
#include "app/ShellWindow.h"

ShellWindow::ShellWindow(QWidget *parent)
    : QWidget(parent)
{
    setObjectName("RoomWindow");
    setWindowTitle("Orvandale");
    resize(1280, 720 + 30);
}
