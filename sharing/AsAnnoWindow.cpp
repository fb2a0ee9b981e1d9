#include "sharing/AsAnnoWindow.h"

AsAnnoWindow::AsAnnoWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint)
{
    setObjectName("AsAnnoWindow");
    setAttribute(Qt::WA_TranslucentBackground);
}

void AsAnnoWindow::removeAllAnno()
{
    m_annoCount = 0;
    update();
}
