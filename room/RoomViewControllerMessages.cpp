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
#include "tools/LotteryMainWindowController.h"
#include "tools/LotteryResultWindowController.h"
#include "tools/LotteryStuResultWindowController.h"
#include "tools/LotteryStuWindowController.h"
#include "tools/RollCallStuWindowController.h"
#include "tools/SelectMainWindowController.h"
#include "tools/SelectResultWindowController.h"
#include "tools/SelectStuResultWindowController.h"
#include "tools/SelectStuWindowController.h"
#include "tools/ToolBoxDataManager.h"

#include <QDebug>
#include <QUrl>

namespace {

// Draw events: 1 a draw began, 2 it has its result, 3 it ended.
constexpr uint8_t DrawBegan = 1;
constexpr uint8_t DrawResult = 2;
constexpr uint8_t DrawEnded = 3;

// The collaborative browsers' own rule: http or https with a host, bounded, no control characters.
bool isWebAddress(const QString &text)
{
    return WebAddressRules::isWebAddress(text);
}

// The students' windows of one draw tool and the teacher's, as the draw events treat them.
template<typename Model, typename StuWindow, typename StuResultWindow>
void studentDrawEvent(uint8_t code,
                      const std::shared_ptr<Model> &model,
                      const char *stuName,
                      const char *stuResultName,
                      StuWindow *&stuWindow,
                      StuResultWindow *&stuResultWindow,
                      QWidget *owner)
{
    if (code == DrawBegan) {
        RoomToolWindows::closeAndDrop(stuResultWindow);
        RoomToolWindows::closeAndDrop(stuWindow);
        stuWindow = new StuWindow(stuName, model, owner);
    } else if (code == DrawResult) {
        RoomToolWindows::closeAndDrop(stuWindow);
        RoomToolWindows::closeAndDrop(stuResultWindow);
        stuResultWindow = new StuResultWindow(stuResultName, model, owner);
    }
}

} // namespace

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
    ToolBoxDataManager *store = ToolBoxDataManager::sharedInstance();
    if (store->stuRollCalling())
        return;
    store->setStuRollCalling(true);
    auto model = std::make_shared<RollCallDataModel>();
    model->setDuration(value);
    if (m_stuRollWindow)
        m_stuRollWindow->clearSubwindows();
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
    m_postService->setServerRequest(true);
    m_postService->getSendData();
}

void RoomViewController::OnLottery(uint8_t code, const std::string &userList)
{
    auto model = std::make_shared<LotteryDataModel>();
    model->resultDataFromInfo(QString::fromStdString(userList));
    if (code == DrawEnded) {
        ToolBoxDataManager::sharedInstance()->setLotteryStarted(false);
        RoomToolWindows::closeAndDrop(m_lotteryWindow);
        RoomToolWindows::closeAndDrop(m_lotteryResWindow);
        RoomToolWindows::closeAndDrop(m_lotteryStuWindow);
        RoomToolWindows::closeAndDrop(m_lotteryStuResultWindow);
        return;
    }
    if (code != DrawBegan && code != DrawResult)
        return;
    if (iAmTeacherSide()) {
        if (code == DrawBegan)
            showLotteryWindowControllerDataModel(true, model);
        else
            showLotteryResWindowController(model);
        return;
    }
    studentDrawEvent(code,
                     model,
                     "LotteryStuWindowController",
                     "LotteryStuResultWindowController",
                     m_lotteryStuWindow,
                     m_lotteryStuResultWindow,
                     this);
}

void RoomViewController::OnRandomSelect(uint8_t code, const std::string &userlist)
{
    auto model = std::make_shared<SelectDataModel>();
    model->resultDataFromInfo(QString::fromStdString(userlist));
    if (code == DrawEnded) {
        ToolBoxDataManager::sharedInstance()->setSelectSrarted(false);
        RoomToolWindows::closeAndDrop(m_selectWindow);
        RoomToolWindows::closeAndDrop(m_selectResWindow);
        RoomToolWindows::closeAndDrop(m_selectStuWindow);
        RoomToolWindows::closeAndDrop(m_selectStuResultWindow);
        return;
    }
    if (code != DrawBegan && code != DrawResult)
        return;
    if (iAmTeacherSide()) {
        if (code == DrawBegan)
            showSelectWindowControllerDataModel(true, model);
        else
            showSelectResWindowController(model);
        return;
    }
    studentDrawEvent(code,
                     model,
                     "SelectStuWindowController",
                     "SelectStuResultWindowController",
                     m_selectStuWindow,
                     m_selectStuResultWindow,
                     this);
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
        return;
    }
    if (m_collaborativeMode == 1) {
        if (!web || !m_stuCollabrativeWebView)
            return;
        m_stuCollabrativeWebView->show();
        m_stuCollabrativeWebView->reloadWebViewForUrl(address);
        return;
    }
    removeStudentBrowser();
}
