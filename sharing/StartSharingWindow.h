#pragma once

#include "sharing/DesktopAsWindow.h"

#include <QPointer>
#include <QWidget>

// The start-sharing dialog and the sharer's tool window it owns. It holds the tool window and
// offers no choice of what to share.
class StartSharingWindow : public QWidget
{
    Q_OBJECT
public:
    explicit StartSharingWindow(QWidget *parent = nullptr);

    DesktopAsWindow *desktopAsWindow() const { return m_desktopAsWindow; }
    // Takes the media token and starts the screen share again with the last choice.
    void startAsRunning();

private:
    QPointer<DesktopAsWindow> m_desktopAsWindow;
};
