#pragma once

#include "sharing/AreaAsWindow.h"
#include "sharing/AsAnnoWindow.h"
#include "sharing/AsSelectDelegate.h"
#include "sharing/DesktopAsWindow.h"

#include <QPointer>
#include <QWidget>

// The start-sharing dialog, the sharer's tool window it owns, and the annotation and area windows
// of the share it started. It offers no choice of what to share.
class StartSharingWindow : public QWidget
{
    Q_OBJECT
public:
    explicit StartSharingWindow(QWidget *parent = nullptr);

    DesktopAsWindow *desktopAsWindow() const { return m_desktopAsWindow; }
    // Takes the media token and starts the screen share again with the last choice.
    void startAsRunning();

    void setSelectAsDel(AsSelectDelegate *delegate) { m_selectAsDel = delegate; }
    AsSelectDelegate *selectAsDel() const { return m_selectAsDel; }
    // Rebuilds the pictures of the desktop and the windows to choose from.
    void changeDesktopOrWindowImage() { ++m_pictureRefreshes; }
    int pictureRefreshes() const { return m_pictureRefreshes; }
    AsAnnoWindow *asAnnoWindow() const { return m_asAnnoWindow; }
    void setAsAnnoWindow(AsAnnoWindow *window) { m_asAnnoWindow = window; }
    AreaAsWindow *areaAsWindow() const { return m_areaAsWindow; }
    void setAreaAsWindow(AreaAsWindow *window) { m_areaAsWindow = window; }

private:
    QPointer<DesktopAsWindow> m_desktopAsWindow;
    AsSelectDelegate *m_selectAsDel = nullptr;
    int m_pictureRefreshes = 0;
    QPointer<AsAnnoWindow> m_asAnnoWindow;
    QPointer<AreaAsWindow> m_areaAsWindow;
};
