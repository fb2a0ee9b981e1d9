/*
 * Runs two draw tools through matching sets of functions, lottery first and random pick after it.
 * A draw reaches the teacher side from two directions: a local show call, which the run flag in
 * the tool store can refuse, and a draw event from the room, which goes past that flag and sets it
 * again. The draw window hands its model to a result window, whose close block clears the flag and
 * may start over. On a student's client the same events only open and replace a rolling window and
 * a result window.
 */
#include "room/RoomToolWindows.h"
#include "room/RoomViewController.h"
#include "tools/LotteryMainWindowController.h"
#include "tools/LotteryResultWindowController.h"
#include "tools/LotteryStuResultWindowController.h"
#include "tools/LotteryStuWindowController.h"
#include "tools/SelectMainWindowController.h"
#include "tools/SelectResultWindowController.h"
#include "tools/SelectStuResultWindowController.h"
#include "tools/SelectStuWindowController.h"
#include "tools/ToolBoxDataManager.h"

#include <QPointer>

// The lottery and the random pick as the room runs them: the teacher's draw and result windows
// (each tool once per client), and every client's answer to the class's draw events. Windows the
// room replaces are ordered out, so that they send nothing as they go.

using DrawWindows::orderOutAndDrop;

namespace {

// Draw events: 1 a draw began, 2 it has its result, 3 it ended.
constexpr uint8_t DrawBegan = 1;
constexpr uint8_t DrawResult = 2;
constexpr uint8_t DrawEnded = 3;

// The begin event this client's own rolling window sent: the window keeps rolling with the
// winners it drew instead of being replaced by a copy of itself.
template<typename MainWindow, typename Model>
bool isOwnBegin(MainWindow *window, const Model &received)
{
    if (!window || !window->isDrawing())
        return false;
    const auto own = window->model();
    // Equal winner lists are not enough: a window without a real result of its own cannot have
    // sent the event, so two lists that match only because both are empty do not pass as its own.
    return !own->realResult().isEmpty() && own->stuResultList() == received.stuResultList();
}

// A student's windows of one draw tool on a begin or result event.
template<typename Model, typename StuWindow, typename StuResultWindow>
void studentDrawEvent(uint8_t code,
                      const std::shared_ptr<Model> &model,
                      const char *stuName,
                      const char *stuResultName,
                      StuWindow *&stuWindow,
                      StuResultWindow *&stuResultWindow,
                      QWidget *owner)
{
    // The window pointers come in by reference, so the new window lands in the room's own member.
    // A begin also removes the result of the draw before, so that a student sees one window of the
    // tool at a time.
    if (code == DrawBegan) {
        orderOutAndDrop(stuResultWindow);
        orderOutAndDrop(stuWindow);
        stuWindow = new StuWindow(stuName, model, owner);
        stuWindow->showWindow();
    } else if (code == DrawResult) {
        // Needs no earlier begin: the result window is built from the received model alone, and a
        // repeated result event just replaces the window.
        orderOutAndDrop(stuWindow);
        orderOutAndDrop(stuResultWindow);
        stuResultWindow = new StuResultWindow(stuResultName, model, owner);
        stuResultWindow->showWindow();
    }
}

} // namespace

void RoomViewController::showLotteryWindowController()
{
    showLotteryWindowControllerDataModel(false, nullptr);
}

void RoomViewController::showLotteryWindowControllerDataModel(
    bool started, std::shared_ptr<LotteryDataModel> model)
{
    ToolBoxDataManager *store = ToolBoxDataManager::sharedInstance();
    // Only a local opening is refused while the tool runs. A draw begun in the room arrives with
    // started true and must replace what is open here.
    if (!started && store->lotteryStarted())
        return;
    orderOutAndDrop(m_lotteryWindow);
    // A local opening leaves the result window alone: it may come from that window's own close
    // block, which is still running then. A begin event has no such caller and clears the old
    // result away.
    if (started)
        orderOutAndDrop(m_lotteryResWindow);
    m_lotteryWindow = new LotteryMainWindowController("LotteryMainWindowController", this);
    if (started)
        m_lotteryWindow->startLotteryWithModel(std::move(model));
    store->setLotteryStarted(true);
    QPointer<RoomViewController> self(this);
    m_lotteryWindow->setResultCallBack([self](std::shared_ptr<LotteryDataModel> result) {
        if (self)
            self->showLotteryResWindowController(std::move(result));
    });
    m_lotteryWindow->showWindow();
}

void RoomViewController::showLotteryResWindowController(std::shared_ptr<LotteryDataModel> model)
{
    // Reached from the draw window's result block and from a result event. Both windows are
    // dropped each time, and the flag is set again because an event can arrive where no draw
    // window was open.
    orderOutAndDrop(m_lotteryWindow);
    orderOutAndDrop(m_lotteryResWindow);
    ToolBoxDataManager::sharedInstance()->setLotteryStarted(true);
    m_lotteryResWindow = new LotteryResultWindowController(
        "LotteryResultWindowController", std::move(model), this);
    QPointer<RoomViewController> self(this);
    m_lotteryResWindow->setWindowCloseCallBack([self](bool again) {
        // Clearing comes first: with again true, the opener would otherwise meet the set flag and
        // return without a window.
        ToolBoxDataManager::sharedInstance()->setLotteryStarted(false);
        if (self && again)
            self->showLotteryWindowController();
    });
    m_lotteryResWindow->showWindow();
}

void RoomViewController::showSelectWindowController()
{
    showSelectWindowControllerDataModel(false, nullptr);
}

void RoomViewController::showSelectWindowControllerDataModel(bool started,
                                                             std::shared_ptr<SelectDataModel> model)
{
    ToolBoxDataManager *store = ToolBoxDataManager::sharedInstance();
    if (!started && store->selectSrarted())
        return;
    orderOutAndDrop(m_selectWindow);
    if (started)
        orderOutAndDrop(m_selectResWindow);
    m_selectWindow = new SelectMainWindowController("SelectMainWindowController", this);
    // The received model is used only here; a local opening passes a null one and leaves the
    // window unstarted.
    if (started)
        m_selectWindow->startSelectWithModel(std::move(model));
    store->setSelectSrarted(true);
    QPointer<RoomViewController> self(this);
    m_selectWindow->setResultCallBack([self](std::shared_ptr<SelectDataModel> result) {
        if (self)
            self->showSelectResWindowController(std::move(result));
    });
    m_selectWindow->showWindow();
}

void RoomViewController::showSelectResWindowController(std::shared_ptr<SelectDataModel> model)
{
    orderOutAndDrop(m_selectWindow);
    orderOutAndDrop(m_selectResWindow);
    ToolBoxDataManager::sharedInstance()->setSelectSrarted(true);
    m_selectResWindow
        = new SelectResultWindowController("SelectResultWindowController", std::move(model), this);
    QPointer<RoomViewController> self(this);
    m_selectResWindow->setWindowCloseCallBack([self](bool again) {
        ToolBoxDataManager::sharedInstance()->setSelectSrarted(false);
        if (self && again)
            self->showSelectWindowController();
    });
    m_selectResWindow->showWindow();
}

void RoomViewController::OnLottery(uint8_t code, const std::string &userList)
{
    auto model = std::make_shared<LotteryDataModel>();
    model->resultDataFromInfo(QString::fromStdString(userList));
    // Handled before the sides part, since a client of either side may hold windows of the draw
    // that ended.
    if (code == DrawEnded) {
        // A draw window that has not started belongs to no draw (the teacher asked to draw
        // again, and the cancel of the last draw comes back after it opened): it stays, and the
        // tool stays running with it.
        const bool idleDrawWindow
            = m_lotteryWindow && !m_lotteryWindow->isDrawing() && !m_lotteryWindow->drawContinue();
        ToolBoxDataManager::sharedInstance()->setLotteryStarted(idleDrawWindow);
        if (!idleDrawWindow)
            orderOutAndDrop(m_lotteryWindow);
        orderOutAndDrop(m_lotteryResWindow);
        orderOutAndDrop(m_lotteryStuWindow);
        orderOutAndDrop(m_lotteryStuResultWindow);
        return;
    }
    if (code != DrawBegan && code != DrawResult)
        return;
    if (iAmTeacherSide()) {
        if (code == DrawBegan) {
            if (!isOwnBegin(m_lotteryWindow, *model))
                showLotteryWindowControllerDataModel(true, model);
        } else {
            showLotteryResWindowController(model);
        }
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
        const bool idleDrawWindow
            = m_selectWindow && !m_selectWindow->isDrawing() && !m_selectWindow->drawContinue();
        // The flag follows the window's fate: an unstarted pick window stays and keeps it true,
        // while a drawing one, or none at all, leaves it false and the tool free to open again.
        ToolBoxDataManager::sharedInstance()->setSelectSrarted(idleDrawWindow);
        if (!idleDrawWindow)
            orderOutAndDrop(m_selectWindow);
        orderOutAndDrop(m_selectResWindow);
        orderOutAndDrop(m_selectStuWindow);
        orderOutAndDrop(m_selectStuResultWindow);
        return;
    }
    // A code other than 1, 2 and 3 ends here with the windows and the flag left as they are.
    if (code != DrawBegan && code != DrawResult)
        return;
    if (iAmTeacherSide()) {
        if (code == DrawBegan) {
            // A begin from another teacher-side client fails the own-begin test, so a window
            // already open here gives way to one that is started with the received model.
            if (!isOwnBegin(m_selectWindow, *model))
                showSelectWindowControllerDataModel(true, model);
        } else {
            showSelectResWindowController(model);
        }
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
