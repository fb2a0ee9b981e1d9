#include "ui/WindowController.h"

WindowController::WindowController(const QString &windowNibName, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(windowNibName);
}

void WindowController::loadWindowIfNeeded()
{
    if (m_windowLoaded)
        return;
    m_windowLoaded = true;
    loadWindow();
    windowDidLoad();
}

void WindowController::showWindow()
{
    loadWindowIfNeeded();
    show();
    raise();
    activateWindow();
}
