#include "DeviceDetection/VideoPreviewWindow.h"
#include "bridge/RoomManager.h"
#include "bridge/UserInfoBits.h"
#include "documents/DocView.h"
#include "documents/NoteView.h"
#include "platform/Localized.h"
#include "room/ChildRoomViewController.h"
#include "room/CustomTitleView.h"
#include "room/RoomToolWindows.h"
#include "room/RoomViewController.h"
#include "room/TabBarView.h"
#include "sharing/AsView.h"
#include "stage/StageController.h"
#include "stage/VideoOperationView.h"
#include "tools/AnswerStuCardWindowController.h"
#include "tools/AnswerStuResWindowController.h"
#include "tools/LotteryStuResultWindowController.h"
#include "tools/LotteryStuWindowController.h"
#include "tools/ReCountDownWindow.h"
#include "tools/RollCallStuWindowController.h"
#include "tools/SelectStuWindowController.h"
#include "ui/ProgressHUD.h"
#include "votes/VoteStuAnsWindowController.h"
#include "votes/VoteStuResultWindowController.h"

#include <QDebug>
#include <QTimer>

namespace {

constexpr int ReminderTickMs = 1000;

} // namespace

QString RoomViewController::leaveNoticeText(int32_t reason)
{
    switch (reason) {
    case 1:
        return QStringLiteral("您被老师请出了课堂");
    case 3:
        return QStringLiteral("课堂已结束，请关闭客户端");
    case 5:
        return QStringLiteral("您的账号在另一地点登录，您被迫下线！");
    default:
        return {};
    }
}

void RoomViewController::OnRoomLeave(int32_t reason)
{
    if (m_videoPrewviewWindow && m_videoPrewviewWindow->isVisible())
        m_videoPrewviewWindow->close();
    closeEjectUserWindow();

    if (reason == 0) {
        if (m_closeWindowTerminateCallBack)
            m_closeWindowTerminateCallBack();
        return;
    }
    const QString notice = leaveNoticeText(reason);
    if (notice.isEmpty())
        return;
    qInfo().noquote() << QStringLiteral("room left, reason %1").arg(reason);
    if (m_leaveNoticeHandler)
        m_leaveNoticeHandler(notice);
}

void RoomViewController::OnRoomReconnecting()
{
    if (m_myUser) {
        m_isOpenAudio = UserInfoBits::hasStatus(*m_myUser, UserInfoBits::MicrophoneOpen);
        m_isOpenCamera = UserInfoBits::hasStatus(*m_myUser, UserInfoBits::CameraOpen);
    }
    m_isReconnect = true;
    m_isReNetworkAS = true;

    ChildRoomViewController *child = childRoom();
    if (child)
        child->tabbarView()->networkReconnect();
    if (m_noteView)
        m_noteView->clear();
    if (m_asView)
        m_asView->networkReconnect();
    if (m_docView)
        m_docView->networkReconnect();
    if (child && child->lodView())
        child->lodView()->hide();
    if (m_stageController)
        m_stageController->onRoomReconnecting();
    // The first frame after the rejoin fits the floating window again.
    if (m_videoPrewviewWindow)
        m_videoPrewviewWindow->setVideoSize(QSizeF());

    if (m_myUser) {
        if (iAmTeacherSide())
            m_handupNum = 0;
        updateHandup();
    }

    if (child) {
        // A second loss before the rejoin replaces the overlay: two stacked ones would leave one
        // over the room for good once the rejoin hides the other.
        if (ProgressHUD *previous = child->offlineView())
            previous->hideProgressHUD();
        auto *hud = ProgressHUD::HUDWithParentViewMessageTopTitle(
            child,
            Localized::string(QStringLiteral("正在尝试重新连接课堂")),
            Localized::string(QStringLiteral("网络不可用，请检查网络设置")));
        // Until the rejoin only the overlay's picture moves: the tiles get no frames (the seat
        // coordinator holds them, above), and the turning picture draws what lies under it itself,
        // so that no tile under it is drawn again with each step.
        hud->freezeBackdrop();
        child->setOfflineView(hud);
    }
    offlineCloseTools();
}

void RoomViewController::OnRoomPublish(STATE &state)
{
    m_roomState = state;
}

void RoomViewController::OnSetRecordRemindInfo(bool /*result*/, bool bShow, uint32_t dwLastTime)
{
    m_dwLastTime = dwLastTime;
    if (!bShow) {
        if (m_recordType == 0) {
            m_count = 0;
            if (m_timerRecord)
                m_timerRecord->stop();
        } else if (m_timerRecord) {
            m_timerRecord->stop();
            m_timerRecord->deleteLater();
            m_timerRecord = nullptr;
        }
        return;
    }
    // Server times in milliseconds; the difference is taken in 32 bits without sign, so a last
    // time later than the server's gives a large interval, as the library's own reminder does.
    const uint32_t difference = manager()->RoomGetSvrTime() - dwLastTime;
    m_timeInterval = static_cast<uint32_t>(difference * 0.001);
    if (int64_t(m_timeInterval) > int64_t(m_recordRemindTime) * 60 && m_myUser
        && (m_myUser->m_role & 0x1))
        return;
    m_count = 0;
    if (m_timerRecord) {
        m_timerRecord->start(ReminderTickMs);
        QTimer::singleShot(0, m_timerRecord, [this] { showRecordView(); });
        return;
    }
    m_timerRecord = new QTimer(this);
    m_timerRecord->setInterval(ReminderTickMs);
    connect(m_timerRecord, &QTimer::timeout, this, &RoomViewController::showRecordView);
    m_timerRecord->start();
}

void RoomViewController::showRecordView()
{
    const int32_t before = m_count++;
    if (int64_t(before) < int64_t(m_recordRemindTime) * 60)
        return;
    m_count = 0;
    if (m_timerRecord)
        m_timerRecord->stop();
    if (m_titleView)
        m_titleView->showRecordTipView(m_recordType != 1 ? 1 : 0);
}

void RoomViewController::offlineCloseTools()
{
    RoomToolWindows::closeAndDrop(m_reCountDownWindow);
    if (ChildRoomViewController *child = childRoom())
        child->stuResponderView()->hide();
    RoomToolWindows::closeAndDrop(m_stuRollWindow);
    RoomToolWindows::closeAndDrop(m_stuCardWindow);
    RoomToolWindows::closeAndDrop(m_stuResWindow);
    RoomToolWindows::closeAndDrop(m_lotteryStuWindow);
    RoomToolWindows::closeAndDrop(m_lotteryStuResultWindow);
    RoomToolWindows::closeAndDrop(m_selectStuWindow);
    RoomToolWindows::closeAndDrop(m_voteStuWindow);
    RoomToolWindows::closeAndDrop(m_voteStuResultWindow);
}
