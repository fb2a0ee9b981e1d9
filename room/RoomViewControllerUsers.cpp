/*
 * Answers the room's events about people and video: joining, changes, leaving, cameras coming and
 * going, and the presenter role moving. The handlers pass an event on to the views that show the
 * user: the child room's tab bar, the stage, the video wall, the preview window and, where it
 * matters, the documents. The child room is looked up anew and may be absent, while the stage and
 * wall views must exist before the first event. Presenter changes also decide what happens to a
 * running desktop share, and the last function winds collaborative browsing down.
 */
#include "DeviceDetection/VideoPreviewWindow.h"
#include "bridge/RoomManager.h"
#include "bridge/UserInfoBits.h"
#include "chat/ChatDataManager.h"
#include "chat/ChatMainView.h"
#include "collab/CollaborativeTitleView.h"
#include "collab/CollaborativeWebWindow.h"
#include "documents/DocView.h"
#include "documents/LodView.h"
#include "documents/NoteView.h"
#include "participants/UserListWindow.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "room/ChildRoomViewController.h"
#include "room/CustomTitleView.h"
#include "room/RoomViewController.h"
#include "room/TabBarView.h"
#include "roomstate/RoomDataKeys.h"
#include "sharing/AsView.h"
#include "sharing/DesktopAsWindow.h"
#include "sharing/StartSharingWindow.h"
#include "stage/StageController.h"
#include "stage/StageView.h"
#include "stage/StageWallView.h"
#include "stage/VideoOperationView.h"
#include "ui/ProgressHUD.h"

#include <QDebug>
#include <QTimer>

#include <algorithm>

namespace {

QString nameOf(const UserInfo *user)
{
    return QString::fromStdString(user->m_name);
}

DesktopAsWindow *sharerToolWindow(TabBarView *bar)
{
    StartSharingWindow *sharing = bar ? bar->startSharingWindow() : nullptr;
    return sharing ? sharing->desktopAsWindow() : nullptr;
}

} // namespace

void RoomViewController::OnRoomUserJoin(const UserInfo *user)
{
    if (!user)
        return;
    // The participant lists act through the room from the first join on.
    participantsHost();
    const int64_t userId = user->m_userId;
    ChildRoomViewController *child = childRoom();
    m_stageController->whenUserJoin(userId);
    if (child)
        child->tabbarView()->userJoin(user);
    m_asView->userWhowJoinRoom(user);
    m_stageView->updateUserInfo(userId);
    m_stageWallView->updateUserInfo(userId);
    if (m_videoPrewviewWindow && m_videoPrewviewWindow->isVisible()
        && m_videoPrewviewWindow->previewId() == userId)
        m_videoPrewviewWindow->setUserInfo(userId);

    // This client's own join is not announced. It brings the local state up to date instead and
    // returns before the message below.
    if (userId == m_myUserId) {
        // The guide opens only when all of these hold, among them no stored hasGuide mark, wall
        // mode off, and nobody on the rostrum or asking; one that fails keeps it away.
        if (iAmTeacherSide() && !m_isAutoGoState && m_isStart == 0
            && !UserDefaults::standardUserDefaults().boolForKey("hasGuide") && !m_isWallMode
            && m_rostrumIdStr.isEmpty() && m_askerIdStr.isEmpty()) {
            showGuideView(1);
        }
        if (m_handupCount == 0 && !iAmTeacherSide()) {
            manager()->RoomHanddown(false);
            updateHandup();
        }
        if (child && child->offlineView())
            child->offlineView()->hideProgressHUD();
        return;
    }
    // A student hears of teachers entering; the teacher side hears of everybody.
    if (!iAmTeacherSide() && !UserInfoBits::isTeacherSide(*user))
        return;
    const QString text = QStringLiteral("%1进入课堂").arg(nameOf(user));
    NotificationCenter::defaultCenter().postNotificationName(NotificationNames::AddBroadcastMsg,
                                                             {{"msg", text}});
    showPromptWindowWithMsg(text);
}

void RoomViewController::OnRoomUserUpdate(const UserInfo *user, int32_t /*updateFlag*/)
{
    if (!user)
        return;
    const int64_t userId = user->m_userId;
    const bool mine = userId == m_myUserId;
    // Stored first, because the views below are handed m_myUser, not the event's pointer.
    if (mine)
        m_myUser = user;
    ChildRoomViewController *child = childRoom();
    if (child)
        child->tabbarView()->updateMyUser(user);
    if (mine) {
        if (m_videoOperaView)
            m_videoOperaView->setMyUser(m_myUser);
        m_docView->setMyUser(m_myUser);
    }
    // The hand count shown on the teacher's button follows the participant list, which this
    // update may have just changed after the hand event itself.
    if (iAmTeacherSide())
        updateHandup();
    m_docView->setMyUserInfo(userId);
    m_stageView->updateUserInfo(userId);
    m_stageWallView->updateUserInfo(userId);
    if (m_videoPrewviewWindow && m_videoPrewviewWindow->isVisible()
        && m_videoPrewviewWindow->previewId() == userId)
        m_videoPrewviewWindow->setUserInfo(userId);
}

void RoomViewController::OnRoomUserLeave(int64_t userId)
{
    ChildRoomViewController *child = childRoom();
    if (child) {
        LodView *lod = child->lodView();
        if (lod && lod->userId() == userId && lod->isVisible())
            lod->hide();
        child->tabbarView()->userLeave(userId);
    }
    // The video goes first and needs only the id, so it is taken down even when the leaver's
    // record can no longer be found.
    takeVideoOffStage(userId);

    // The library still holds the leaver's record while this runs; without it nothing that
    // needs the name or the role is done.
    const UserInfo *user = manager()->getUserFromId(userId);
    if (user && user->m_userId == userId) {
        const QString text = QStringLiteral("%1退出课堂").arg(nameOf(user));
        showPromptWindowWithMsg(text);
        if (iAmTeacherSide() || UserInfoBits::isTeacherSide(*user))
            NotificationCenter::defaultCenter().postNotificationName(
                NotificationNames::AddBroadcastMsg, {{"msg", text}});
        chatUserLeave(userId);
    }

    // The tiles stay on the stage and are only marked offline; a user without a tile gives null
    // and is passed over.
    if (RostrumView *tile = m_stageView->getRostrumView(userId))
        tile->offlineLabel()->show();
    if (CustomAskerView *tile = m_stageView->getAskView(userId))
        tile->offlineLabel()->show();
    // On the wall the role picks the kind of tile, so without a record neither is touched, unlike
    // the stage above, which is asked for both.
    if (user && UserInfoBits::isTeacherSide(*user)) {
        if (RostrumView *tile = m_stageWallView->getRostrumView(userId))
            tile->offlineLabel()->show();
    } else if (user) {
        if (CustomAskerView *tile = m_stageWallView->getAskView(userId))
            tile->offlineLabel()->show();
        if (UserInfoBits::hasStatus(*user, UserInfoBits::HandRaised)) {
            // A raised hand leaves with its owner. The floor of 0 covers a count that does not
            // include this hand: 3 becomes 2, but 0 stays 0 instead of turning into -1.
            m_handupNum = std::max(0, m_handupNum - 1);
            updateHandup();
            if (DesktopAsWindow *tool = sharerToolWindow(child ? child->tabbarView() : nullptr))
                tool->updateHandUpNumber(m_handupNum);
        }
    }
    if (m_videoPrewviewWindow && m_videoPrewviewWindow->previewId() == userId)
        m_videoPrewviewWindow->offlineLabel()->show();
}

void RoomViewController::onVideoJoin(int64_t userId)
{
    // Two roles make a joining video active: the presenter while m_recordType is 1, and below it
    // the user on the rostrum. A failure is only logged, and the tiles are still updated.
    if (userId == manager()->RoomGetPresentor() && m_recordType == 1) {
        if (manager()->VideoActive(userId, true))
            qInfo().noquote() << QStringLiteral("activeId:%1").arg(userId);
        else
            qInfo().noquote() << "activeError";
    }
    // The stage dictionary is compared as text, so the id is turned into text first: 42 has to
    // match "42".
    if (manager()->getUserFromId(userId)
        && m_stageController->stageUserDic().value(RoomDataKeys::UserRostrum)
               == QString::number(userId)) {
        if (manager()->VideoActive(userId, true))
            qInfo().noquote() << QStringLiteral("rostrumId:%1").arg(userId);
        else
            qInfo().noquote() << "activeError";
    }
    // The auxiliary stream is kept from the stage, the wall and the preview here. The flag passed
    // to the tiles says whether the video is gone: false here, true in takeVideoOffStage; the
    // preview gets 0 and 1 for the same.
    if (userId != AuxiliaryStreamUserId) {
        m_stageView->userVideoUserId(userId, false);
        m_stageWallView->userVideoUserId(userId, false);
        m_stageView->askerVideoJoin(userId);
        m_stageWallView->askerVideoJoin(userId);
        if (m_videoPrewviewWindow && m_videoPrewviewWindow->previewId() == userId)
            m_videoPrewviewWindow->onvideoLeave(userId, 0);
    }
    refreshStudentList();
}

// The students' list shows each user's camera state.
void RoomViewController::refreshStudentList()
{
    ChildRoomViewController *child = childRoom();
    StuUserListWindow *students = child ? child->tabbarView()->stuUserListWindow() : nullptr;
    if (students && students->userTableView())
        students->userTableView()->update();
}

void RoomViewController::takeVideoOffStage(int64_t userId)
{
    if (userId != AuxiliaryStreamUserId) {
        m_stageView->userVideoUserId(userId, true);
        m_stageWallView->userVideoUserId(userId, true);
    }
    m_stageView->askerVedioLeave(userId);
    m_stageWallView->askerVedioLeave(userId);
    if (m_videoPrewviewWindow && m_videoPrewviewWindow->previewId() == userId)
        m_videoPrewviewWindow->onvideoLeave(userId, 1);
}

void RoomViewController::onVedioLeave(int64_t userId)
{
    takeVideoOffStage(userId);
    refreshStudentList();
}

void RoomViewController::OnRoomPresentorChanged(int64_t userId)
{
    ChildRoomViewController *child = childRoom();
    TabBarView *bar = child ? child->tabbarView() : nullptr;
    // An id of 0 means that nobody presents. Any other one settles the request that
    // OnRoomNeedSetPresentor noted.
    if (userId != 0)
        m_isNeedSetPresentor = false;
    // Sharing belongs to the presenter, so its window goes as soon as somebody else, or nobody,
    // holds the role.
    if (userId != m_myUserId && bar && bar->startSharingWindow()
        && bar->startSharingWindow()->isVisible())
        bar->startSharingWindow()->hide();
    m_docView->setMyUserInfo(userId);
    if (userId != 0) {
        if (child)
            child->preTipView()->hide();
        // m_isPresentor remembers what the user was last told, so repeated events stay quiet. With
        // own id 7: a 7 gives the gained tip, a second 7 nothing, a 9 the handed-over tip, a
        // second 9 nothing.
        if (userId == m_myUserId && !m_isPresentor) {
            showTipsView(QStringLiteral("您获得了演示权，可以操作文档和桌面共享了"));
            m_isPresentor = true;
        } else if (userId != m_myUserId && m_isPresentor) {
            // Without a record of the new presenter there is no name to show: the tip is dropped,
            // but the flag is still cleared below.
            if (const UserInfo *presenter = manager()->getUserFromId(userId)) {
                const QString form = UserInfoBits::isTeacherSide(*presenter)
                                         ? QStringLiteral("演示权已移交给%1(老师)")
                                         : QStringLiteral("演示权已移交给%1");
                showTipsView(form.arg(nameOf(presenter)));
            }
            m_isPresentor = false;
        }
    } else if (iAmTeacherSide() && child) {
        child->preTipView()->show();
    }
    if (m_titleView) {
        m_titleView->setMyUserInfo(m_myUserId);
        m_titleView->showSwitchButtons(userId == m_myUserId && iAmTeacherSide());
    }
    m_stageView->updateUserPresentor();
    m_stageWallView->updateUserPresentor();
    m_noteView->updatePresentor();
    if (bar)
        bar->changePresentor(userId);
    // The publish buttons of the document list follow the presenter.
    if (bar && bar->docManageWindow())
        bar->docManageWindow()->reloadTable();
    DesktopAsWindow *tool = sharerToolWindow(bar);
    // A share this client owns ends with its role, even when the sharing tool is hidden; the
    // branch below deals with a visible tool only.
    if (m_asView->asOwnerId() == m_myUserId && userId != m_myUserId && tool)
        tool->stopAs();
    if (tool && tool->isVisible()) {
        if (userId == m_myUserId && m_isReNetworkAS) {
            // Back as presenter after a lost connection: pick the share up again once the room
            // has settled, unless one runs already or the role moved on meanwhile.
            QTimer::singleShot(1000, this, [this, userId] {
                if (manager()->IsAsRunning() || userId != m_myUserId)
                    return;
                // Looked up again after the wait, since the child room or its sharing window may
                // have gone meanwhile. The timer is tied to the room, so it does not fire once the
                // room is destroyed.
                ChildRoomViewController *again = childRoom();
                if (again && again->tabbarView()->startSharingWindow())
                    again->tabbarView()->startSharingWindow()->startAsRunning();
            });
        } else if (userId != m_myUserId) {
            tool->stopAs();
        }
    }
    // Cleared after each presenter change, whichever branch ran, so one lost connection starts the
    // share again at most once; the waiting timer does not read it.
    m_isReNetworkAS = false;
    if (m_videoPrewviewWindow && m_videoPrewviewWindow->isVisible()
        && m_videoPrewviewWindow->previewId() == userId)
        m_videoPrewviewWindow->setUserInfo(userId);
}

void RoomViewController::OnRoomNeedSetPresentor()
{
    m_isNeedSetPresentor = true;
}

void RoomViewController::resetPresentorEndAsBroswer(int64_t /*unused*/)
{
    if (m_collaborativeMode == 0)
        return;
    // Null while there is no collaborative window; the hiding below tests for that, and
    // removeCollaborativeTabs is called either way.
    CollaborativeWebView *teacherBrowser
        = m_collaborativeWebWindow ? m_collaborativeWebWindow->collaborativeWebView() : nullptr;
    if (!m_collaborativeTitleView->isHidden()) {
        qInfo().noquote() << QStringLiteral("退出");
        m_collaborativeTitleView->hide();
        if (teacherBrowser)
            teacherBrowser->hide();
        removeCollaborativeTabs(teacherBrowser);
    }
    // Only mode 1 writes to the room's data; another non-zero mode is wound down on this client
    // alone.
    if (m_collaborativeMode == 1)
        manager()->RoomSetData(RoomDataKeys::CoBrowseMode, 0);
    // Only a share owned by this client is stopped, and only through a child room; one that
    // somebody else runs goes on.
    if (manager()->IsAsRunning() && m_asView->asOwnerId() == m_myUserId) {
        if (ChildRoomViewController *child = childRoom()) {
            child->tabbarView()->clickStopAs();
            manager()->ClearAsLodRunning();
            child->tabbarView()->setIsStartAS(false);
        }
    }
}
