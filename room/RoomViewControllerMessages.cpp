/*
 * Turns reports from the room service into changes of the room window: broadcast text, the
 * student's roll call, a log request, network readings and the address of the shared web page.
 * Most handlers check my role or that the target exists, then pass the value on. The page handler
 * keeps the last accepted address in m_collaborativeStr, which applyCollaborativeMode loads when
 * the mode is reported later. The reverse order works too, because a new address is loaded at once
 * while m_collaborativeMode is already 1.
 */
#include "bridge/RoomManager.h"
#include "collab/CollaborativeTitleView.h"
#include "collab/CollaborativeWebView.h"
#include "collab/CollaborativeWebWindow.h"
#include "collab/StuCollabrativeWebView.h"
#include "collab/WebAddressRules.h"
#include "platform/Localized.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "room/CustomTitleView.h"
#include "room/RoomToolWindows.h"
#include "room/RoomViewController.h"
#include "roomstate/RoomDataKeys.h"
#include "tools/RollCallStuWindowController.h"
#include "tools/ToolBoxDataManager.h"

#include <QDebug>
#include <QUrl>

namespace {

// The collaborative browsers' own rule: http or https with a host, bounded, no control characters.
bool isWebAddress(const QString &text)
{
    return WebAddressRules::isWebAddress(text);
}

} // namespace

// Both parts go through one two-argument arg call, which substitutes in a single pass, so a
// message that itself contains "%1" or "%2" comes out unchanged.
void RoomViewController::OnRoomBroadcastMsg(const std::string &msg)
{
    // Plain text of any length: the strip shows it as text, never as markup.
    const QString text = QStringLiteral("%1:%2").arg(
        Localized::string(QStringLiteral("user.broadcast.msg")), QString::fromStdString(msg));
    showPromptWindowWithMsg(text);
    NotificationCenter::defaultCenter().postNotificationName(NotificationNames::AddBroadcastMsg,
                                                             {{"msg", text}});
}

void RoomViewController::OnRoomRollcall(int32_t value)
{
    // Only students sign in.
    if (iAmTeacherSide())
        return;
    ToolBoxDataManager *store = ToolBoxDataManager::sharedInstance();
    // While the flag is up, a second report is dropped and the window already open keeps its model
    // and duration.
    if (store->stuRollCalling())
        return;
    store->setStuRollCalling(true);
    auto model = std::make_shared<RollCallDataModel>();
    model->setDuration(value);
    if (m_stuRollWindow)
        m_stuRollWindow->clearSubwindows();
    // The previous window goes before the pointer is overwritten; its subwindows are cleared
    // first, while it can still be reached.
    RoomToolWindows::closeAndDrop(m_stuRollWindow);
    m_stuRollWindow = new RollCallStuWindowController("RollCallStuWindowController", model, this);
}

void RoomViewController::OnRoomRollcallAck(int64_t userId)
{
    NotificationCenter::defaultCenter().postNotificationName(
        NotificationNames::receiveRollCallNotification, {{"userId", qlonglong(userId)}});
}

void RoomViewController::OnRoomSendLog()
{
    if (!m_postService)
        return;
    // The flag is set before getSendData so that the gathering already runs as a server request.
    // The ids, names and addresses in m_postService come from OnSettingSet.
    m_postService->setServerRequest(true);
    m_postService->getSendData();
}

void RoomViewController::OnNetworkReport(uint8_t code)
{
    if (m_titleView)
        m_titleView->setCurrentNetWorkImage(code);
}

void RoomViewController::OnNetworkBandwidth(uint32_t bpsSend, uint32_t bpsRecv)
{
    if (!m_titleView)
        return;
    m_titleView->setBpsSend(int32_t(bpsSend));
    m_titleView->setBpsRecv(int32_t(bpsRecv));
    m_titleView->setnetWorkData(float(bpsSend), float(bpsRecv));
}

void RoomViewController::OnRoomNavigate(const std::string &url)
{
    wireCollaborative();
    const QString address = QString::fromStdString(url);
    const bool web = isWebAddress(address);
    // A rejected address leaves the last good one stored, so a later change to mode 1 still has a
    // page to load.
    if (web)
        m_collaborativeStr = address;
    else
        qWarning().noquote() << "collaborative page dropped: not an http or https address";

    auto removeStudentBrowser = [this] {
        if (!m_stuCollabrativeWebView)
            return;
        m_stuCollabrativeWebView->hide();
        // Dropping the page takes its widget with it.
        m_stuCollabrativeWebView->setWkWebView(nullptr);
    };

    if (m_collaborativeMode == 1 && iAmTeacherSide()
        && manager()->RoomGetPresentor() == m_myUserId) {
        static bool started = false;
        // Only a presenter whose mode is not open here (after a reconnection) opens it again; the
        // echo of the mode dialog's own first page finds it open.
        const bool open = m_collaborativeTitleView && !m_collaborativeTitleView->isHidden();
        if (!started && !open) {
            started = true;
            if (m_collaborativeTitleView)
                m_collaborativeTitleView->show();
            if (m_collaborativeWebWindow) {
                if (QWidget *browser = m_collaborativeWebWindow->collaborativeWebView())
                    browser->show();
                m_collaborativeWebWindow->showWebViewAndTitle(false);
            }
            // Interactive mode again, written as room data, without a share.
            if (m_collaborativeTitleView)
                m_collaborativeTitleView->setCollaborativeMode(0);
        }
        removeStudentBrowser();
        // The presenter leaves here in any case: the address has been stored, but it is not loaded
        // into the presenter's own browser.
        return;
    }
    if (m_collaborativeMode == 1) {
        // With a rejected address the student's page stays as it is, neither shown nor reloaded.
        if (!web || !m_stuCollabrativeWebView)
            return;
        m_stuCollabrativeWebView->show();
        m_stuCollabrativeWebView->reloadWebViewForUrl(address);
        return;
    }
    // In any mode but 1 the student page goes, though the address stored above remains for the
    // next time mode 1 is reported.
    removeStudentBrowser();
}
