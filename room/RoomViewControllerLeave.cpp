#include "bridge/RoomManager.h"
#include "bridge/UserInfoBits.h"
#include "room/ChildRoomViewController.h"
#include "room/LeavePage.h"
#include "room/RoomViewController.h"
#include "room/TabBarView.h"
#include "roomstate/RoomDataKeys.h"
#include "roomstate/SeatList.h"
#include "sharing/AsView.h"

#include <QDebug>
#include <QTimer>

namespace {

// The entries of a seat list without the user, empty entries dropped.
QStringList withoutUser(const QString &list, int64_t userId)
{
    QStringList kept;
    const QString id = QString::number(userId);
    for (const QString &entry : SeatList::entries(list)) {
        if (!entry.isEmpty() && entry != id)
            kept.append(entry);
    }
    return kept;
}

} // namespace

void RoomViewController::leaveTraining()
{
    const int64_t me = m_myUserId;
    if (iAmTeacherSide()) {
        // The teacher seat list is written in any case, so a teacher who does not sit leaves it
        // unchanged but for empty entries.
        const bool seated = SeatList::contains(m_rostrumIdStr, me);
        if (seated) {
            if (manager()->RoomGetPresentor() == me) {
                manager()->RoomSetPresentor(0);
                resetPresentorEndAsBroswer(0);
            }
            manager()->uploadPodiumTaskWithUserId(me, me, 2);
            stopStageTimer();
        }
        manager()->RoomSetDataKey(RoomDataKeys::TeacherVideoSeat,
                                  withoutUser(m_rostrumIdStr, me).join(",").toStdString());
        qInfo().noquote() << QStringLiteral("rostrum leaveId:%1").arg(me);
    } else {
        if (SeatList::contains(m_askerIdStr, me)) {
            userOffAskView(withoutUser(m_askerIdStr, me));
            if (manager()->RoomGetPresentor() == me) {
                manager()->RoomSetPresentor(0);
                resetPresentorEndAsBroswer(0);
            }
            if (m_myUser && UserInfoBits::hasStatus(*m_myUser, UserInfoBits::AnnotationRight))
                manager()->RoomCancelAnnoPri(me);
            manager()->uploadPodiumTaskWithUserId(me, me, 2);
            stopStageTimer();
        }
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
    if (ChildRoomViewController *child = childRoom())
        child->tabbarView()->clickStopAs();
}
