#pragma once

#include "sharing/DesktopAsWindow.h"

#include <QPointer>
#include <QWidget>

// The start-sharing dialog and the sharer's tool window it owns. So far only the tool window is
// there; choosing and starting a share come with screen sharing.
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
