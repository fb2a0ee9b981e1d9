/*
 * Builds a floating window's content on first use, then places, shows and activates it.
 */
#include "ui/WindowController.h"

#include "ui/WindowPlacement.h"

WindowController::WindowController(const QString &windowNibName, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(windowNibName);
}

void WindowController::loadWindowIfNeeded()
{
    if (m_windowLoaded)
        return;
    // Set before the hooks run, so that a windowDidLoad() calling showWindow() does not load
    // again.
    m_windowLoaded = true;
    loadWindow();
    windowDidLoad();
}

void WindowController::showWindow()
{
    loadWindowIfNeeded();
    WindowPlacement::placeIfUnplaced(this);
    show();
    raise();
    activateWindow();
}
