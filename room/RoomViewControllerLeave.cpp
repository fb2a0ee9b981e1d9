#include "bridge/RoomManager.h"
#include "room/ChildRoomViewController.h"
#include "room/LeavePage.h"
#include "room/RoomViewController.h"
#include "room/TabBarView.h"
#include "sharing/AsView.h"
#include "sharing/DesktopAsWindow.h"
#include "sharing/StartSharingWindow.h"
#include "stage/VideoOperationView.h"

#include <QDebug>
#include <QTimer>

void RoomViewController::leaveTraining()
{
    const int64_t me = m_myUserId;
    // The tile menu's own seat operations take me off: the teacher seat list is written in any
    // case, so a teacher who does not sit leaves it unchanged but for empty entries.
    if (iAmTeacherSide()) {
        if (m_videoOperaView)
            m_videoOperaView->setUserOffRostrum(me);
        qInfo().noquote() << QStringLiteral("rostrum leaveId:%1").arg(me);
    } else {
        if (m_videoOperaView)
            m_videoOperaView->setUserOffAskView(me);
        qInfo().noquote() << QStringLiteral("ask leaveId:%1").arg(me);
    }
    if (m_asView && m_asView->imOnAs())
        clickStopAs();
}

void RoomViewController::userLeavePopUpUrl()
{
    if (m_leavePopUrl.isEmpty())
        return;
    qInfo().noquote() << QStringLiteral("INFO: userLeavePopUpUrl == %1").arg(m_leavePopUrl);
    const std::optional<QUrl> address = LeavePage::addressFor(m_leavePopUrl);
    if (!address) {
        qWarning().noquote() << "INFO: the leave page is no web address; not opened";
        return;
    }
    LeavePage::open(*address);
}

void RoomViewController::clickStopAs()
{
    ChildRoomViewController *child = childRoom();
    if (!child)
        return;
    // While the sharer's tool window shows, it stops as its own stop button does: it hides with
    // its tool bar and pen, and the tab bar ends the share.
    TabBarView *bar = child->tabbarView();
    StartSharingWindow *sharing = bar->startSharingWindow();
    DesktopAsWindow *tool = sharing ? sharing->desktopAsWindow() : nullptr;
    if (tool && tool->isVisible())
        tool->clickStopAs();
    else
        bar->clickStopAs();
}
