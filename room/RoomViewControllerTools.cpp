/*
 * Opens the room's tool windows: count-down, responder, answer card, roll call, message and
 * collaborative browsing. The answer card and the roll call run in two steps: a first window's
 * completion block receives a shared model, and a second window is built around it. That second
 * window's close block clears the run flag in the tool store and, when asked to go again, calls
 * the opener once more. The flag has to be cleared before that call, because the opener returns at
 * once while it is set.
 */
#include "bridge/RoomManager.h"
#include "chat/SendMessageWindowController.h"
#include "collab/CollaborativeModeWindow.h"
#include "collab/CollaborativeTitleView.h"
#include "documents/DocView.h"
#include "room/ChildRoomViewController.h"
#include "room/RoomToolWindows.h"
#include "room/RoomViewController.h"
#include "tools/AnswerCardWindowController.h"
#include "tools/AnswerTimerWindowController.h"
#include "tools/CountDownCommand.h"
#include "tools/CountDownWindow.h"
#include "tools/ReCountDownWindow.h"
#include "tools/RollCallTimeWindowController.h"
#include "tools/RollCallWindowController.h"
#include "tools/ToolBoxDataManager.h"

#include <QPointer>

// Every tool runs at most once per client: the tool store's run flags are set when the first
// window is made and cleared by the close blocks. The blocks hold the controller weakly.

QPoint RoomViewController::countDownWindowPosition(const QWidget * /*countDown*/) const
{
    // Its top-left corner 10 inside the top-left corner of the document area, wherever the area
    // lies in the room window.
    if (m_docView)
        return m_docView->mapToGlobal(QPoint(10, 10));
    // Without a document area the window goes under the room window, 10 in from its left edge and
    // 10 below its bottom: a room at (100, 50) that is 600 high gives (110, 660).
    const QRect room = window()->geometry();
    return {room.x() + 10, room.y() + room.height() + 10};
}

bool RoomViewController::isCounting() const
{
    // Either source is enough: the room's own flag, or a count-down window that has been started.
    // Clearing the flag does not end the counting state while the window still reports a start.
    if (m_isCounting)
        return true;
    return m_countDownWindow && m_countDownWindow->isStart();
}

void RoomViewController::showCountDownWindow()
{
    if (isCounting())
        return;
    if (!m_countDownWindow) {
        m_countDownWindow = new CountDownWindow("CountDownWindow", this);
        // A count that ran out no longer counts: the tool box may start the next one.
        connect(
            m_countDownWindow, &CountDownWindow::ranOut, this, [this] { m_isCounting = false; });
    }
    m_countDownWindow->move(countDownWindowPosition(m_countDownWindow));
    // Tested before showWindow, which would make the window visible: a window coming back from
    // hidden gets its time reset, while one already on screen keeps the time it shows.
    if (!m_countDownWindow->isVisible())
        m_countDownWindow->resetTimeCount();
    m_countDownWindow->showWindow();
}

void RoomViewController::showReCountDownWindow()
{
    RoomToolWindows::closeAndDrop(m_countDownWindow);
    if (!m_reCountDownWindow)
        m_reCountDownWindow = new ReCountDownWindow("ReCountDownWindow", this);
    m_reCountDownWindow->move(countDownWindowPosition(m_reCountDownWindow));
    m_reCountDownWindow->showWindow();
    m_reCountDownWindow->setCountTimeView(
        CountDownCommand::integerValue(m_cmdDic.value("Ctime").toString()));
}

void RoomViewController::showResponderView()
{
    ChildRoomViewController *child = childRoom();
    if (!child)
        return;
    // Opens only when neither responder view is showing, so a second call does not restart the
    // progress of one in use.
    if (child->stuResponderView()->isHidden() && child->responderView()->isHidden()) {
        child->responderView()->show();
        child->responderView()->setProgressView();
    }
}

void RoomViewController::showAnsCardWindowController()
{
    ToolBoxDataManager *store = ToolBoxDataManager::sharedInstance();
    if (store->cardStarted())
        return;
    RoomToolWindows::closeAndDrop(m_ansCardWindow);
    m_ansCardWindow = new AnswerCardWindowController("AnswerCardWindowController", this);
    store->setCardStarted(true);
    QPointer<RoomViewController> self(this);
    m_ansCardWindow->setCompleteBlock([self](std::shared_ptr<CardDataConnectModel> model) {
        if (!self)
            return;
        RoomToolWindows::closeAndDrop(self->m_ansTimerWindow);
        self->m_ansTimerWindow
            = new AnswerTimerWindowController("AnswerTimerWindowController", self);
        // Set before the model is moved into the window. The model is shared and can outlive the
        // room; the block then answers false instead of reading a dead controller.
        model->setReconnecting([self] { return self && self->isReconnect(); });
        self->m_ansTimerWindow->setDataModel(std::move(model));
        self->m_ansTimerWindow->setWindowCloseCallBack([self](bool again) {
            // The store is a shared object, so the flag is cleared even when the room is already
            // gone; only the reopening needs the controller.
            ToolBoxDataManager::sharedInstance()->setCardStarted(false);
            if (self && again)
                self->showAnsCardWindowController();
        });
        self->m_ansTimerWindow->showWindow();
    });
    m_ansCardWindow->showWindow();
}

void RoomViewController::showRollCallWindowController()
{
    ToolBoxDataManager *store = ToolBoxDataManager::sharedInstance();
    if (store->rollCallStart())
        return;
    RoomToolWindows::closeAndDrop(m_rollCallWindow);
    m_rollCallWindow = new RollCallWindowController("RollCallWindowController", this);
    store->setRollCallStart(true);
    QPointer<RoomViewController> self(this);
    m_rollCallWindow->setCompleteCallBack([self](std::shared_ptr<RollCallDataModel> model) {
        if (!self)
            return;
        // A result row's chat button opens the private chat as the participant list does.
        model->setPrivateChat([self](const UserInfo &user) {
            if (self)
                self->participantsHost()->privateChatWithUser(&user);
        });
        // The replaced window's close must not end the roll call that starts now.
        if (self->m_rollCallTimeWindow)
            self->m_rollCallTimeWindow->setWindowCloseCallBack({});
        RoomToolWindows::closeAndDrop(self->m_rollCallTimeWindow);
        self->m_rollCallTimeWindow = new RollCallTimeWindowController(
            "RollCallTimeWindowController", std::move(model), self);
        self->m_rollCallTimeWindow->setWindowCloseCallBack([self](bool again) {
            ToolBoxDataManager::sharedInstance()->setRollCallStart(false);
            if (self && again)
                self->showRollCallWindowController();
        });
        self->m_rollCallTimeWindow->showWindow();
    });
    m_rollCallWindow->showWindow();
}

void RoomViewController::showMsgWindow()
{
    RoomToolWindows::closeAndDrop(m_sendMsgWindow);
    m_sendMsgWindow = new SendMessageWindowController("SendMessageWindowController", this);
}

void RoomViewController::showCollaborativeModeWindow()
{
    // A visible title view means collaborative browsing is already on, so the call ends without a
    // message. The two refusals after it do tell the user why: first a missing presenter role,
    // then a desktop share still running.
    if (m_collaborativeTitleView && !m_collaborativeTitleView->isHidden())
        return;
    if (manager()->RoomGetPresentor() != m_myUserId) {
        showTipsView(QStringLiteral("需要获取演示权才可操作"));
        return;
    }
    if (manager()->IsAsRunning()) {
        showCollaborativeTipsWindow(QStringLiteral("您正在使用桌面共享，暂时还不能使用协同浏览器"));
        return;
    }
    if (!m_collaborativeModeWindow)
        m_collaborativeModeWindow = new CollaborativeModeWindow("CollaborativeModeWindow", this);
    m_collaborativeModeWindow->showWindow();
}

void RoomViewController::closeWindow()
{
    // close() can be refused by the window's close event, so hide() follows to take it off the
    // screen in either case.
    window()->close();
    window()->hide();
}
