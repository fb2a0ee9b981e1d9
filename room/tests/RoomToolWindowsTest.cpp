/*
 * Checks the windows that the room controller opens for its tools: that a running tool is not
 * opened twice, how one window leads to the next, and when opening is refused. The tests enter as
 * a teacher, call the room's show methods or click the windows' own buttons, and read the result
 * from the room's window getters. Whether a tool runs is kept as a flag in the shared
 * ToolBoxDataManager, which outlives a single test and is therefore reset before each one. Where
 * the class service takes part, a student peer joins, and the test waits for the event before it
 * checks.
 */
#include "bridge/RoomManager.h"
#include "chat/SendMessageWindowController.h"
#include "collab/CollaborativeModeWindow.h"
#include "collab/CollaborativeTipsWindow.h"
#include "room/tests/RoomTestWorld.h"
#include "tools/AnswerCardWindowController.h"
#include "tools/AnswerTimerWindowController.h"
#include "tools/CountDownWindow.h"
#include "tools/LotteryMainWindowController.h"
#include "tools/LotteryResultWindowController.h"
#include "tools/ReCountDownWindow.h"
#include "tools/RollCallTimeWindowController.h"
#include "tools/RollCallWindowController.h"
#include "tools/SelectMainWindowController.h"
#include "tools/SelectResultWindowController.h"
#include "tools/ToolBoxDataManager.h"

namespace {

// Adds a clean set of tool flags to the room fixture. The flags live in a shared instance, so a
// tool left running by one test would otherwise count as running in the next.
class RoomToolWindowsTest : public RoomTest
{
protected:
    void SetUp() override
    {
        RoomTest::SetUp();
        ToolBoxDataManager *store = ToolBoxDataManager::sharedInstance();
        store->setCardStarted(false);
        store->setRollCallStart(false);
        store->setLotteryStarted(false);
        store->setSelectSrarted(false);
    }

    ToolBoxDataManager *store() const { return ToolBoxDataManager::sharedInstance(); }
};

// Builds a draw result from JSON text, in the form the room receives one: an array of objects with
// a name and an id, as in the one-entry array below, which gives a resultCount() of 1.
std::shared_ptr<LotteryDataModel> drawn(const char *json)
{
    auto model = std::make_shared<LotteryDataModel>();
    model->resultDataFromInfo(QString::fromUtf8(json));
    return model;
}

} // namespace

// Each tool once per client: a second open while it runs keeps the window it has.
TEST_F(RoomToolWindowsTest, EachToolRunsOnce)
{
    enter(1, "王老师", "teacher");
    room->showRollCallWindowController();
    room->showAnsCardWindowController();
    room->showLotteryWindowController();
    room->showSelectWindowController();
    RollCallWindowController *rollCall = room->rollCallWindow();
    AnswerCardWindowController *card = room->ansCardWindow();
    LotteryMainWindowController *lottery = room->lotteryWindow();
    SelectMainWindowController *pick = room->selectWindow();
    // Needed before the comparisons below: if a window had not opened, null would equal null and
    // the test would pass for nothing.
    ASSERT_TRUE(rollCall && card && lottery && pick);
    EXPECT_TRUE(store()->rollCallStart() && store()->cardStarted() && store()->lotteryStarted()
                && store()->selectSrarted());

    // The flags are set by now, so this second round must return the same four pointers as the
    // first.
    room->showRollCallWindowController();
    room->showAnsCardWindowController();
    room->showLotteryWindowController();
    room->showSelectWindowController();
    EXPECT_EQ(room->rollCallWindow(), rollCall);
    EXPECT_EQ(room->ansCardWindow(), card);
    EXPECT_EQ(room->lotteryWindow(), lottery);
    EXPECT_EQ(room->selectWindow(), pick);
    EXPECT_TRUE(lottery->isVisible());
}

// The roll call chains its running window; closing it with YES starts afresh, with NO it only
// clears the flag. Students who sign in are counted once each.
TEST_F(RoomToolWindowsTest, TheRollCallChainsAndCountsTheSignedIn)
{
    enter(1, "王老师", "teacher");
    RoomPeer &student = openPeer(12, "小明", "student");
    // The roll call counts from the user list, so both the teacher and the student have to be in
    // it before the window opens.
    ASSERT_TRUE(
        waitFor([] { return ToolBoxDataManager::sharedInstance()->userList().size() == 2; }));
    room->showRollCallWindowController();
    // The choice of 30 seconds is followed to both ends: the running window starts at 30 and the
    // student's client hears the same number.
    room->rollCallWindow()->thirtySButton()->click();
    room->rollCallWindow()->startButton()->click();
    RollCallTimeWindowController *running = room->rollCallTimeWindow();
    ASSERT_TRUE(running);
    EXPECT_EQ(running->currentSec(), 30);
    ASSERT_TRUE(waitFor([&] { return student.events.has("OnRoomRollcall 30"); }));
    // Two answers from one student. The wait below can already succeed on the first, so only the
    // size checked after settle() shows that the second added nobody.
    student.client->RoomRollcallAck();
    student.client->RoomRollcallAck();
    ASSERT_TRUE(waitFor([&] { return running->dataModel()->askUserList().size() == 1; }));
    settle();
    EXPECT_EQ(running->dataModel()->askUserList().size(), 1);
    // The user list holds two people, but the label says 1/1: the teacher who calls the roll is
    // not counted.
    EXPECT_EQ(running->signInNumLabel()->text(), "1/1");

    // The result is shown by hand instead of waiting out the 30 seconds. Calling again from it
    // keeps the flag set and brings the first window back.
    running->showResultView();
    running->reCallButton()->click();
    EXPECT_TRUE(store()->rollCallStart());
    ASSERT_TRUE(room->rollCallWindow());
    EXPECT_TRUE(room->rollCallWindow()->isVisible());

    // Closing without starting ends the tool, so the flag must fall and a later roll call can
    // open.
    room->rollCallWindow()->close();
    EXPECT_FALSE(store()->rollCallStart());
}

// A draw begun in the class replaces the local windows even while the tool runs; closing the
// result with YES opens a fresh main window, with NO it only clears the flag.
TEST_F(RoomToolWindowsTest, DrawWindowsChainThroughTheirResult)
{
    enter(1, "王老师", "teacher");
    room->showLotteryWindowController();
    LotteryMainWindowController *first = room->lotteryWindow();
    // The flag is already set by the first window, and a plain second open would keep that one.
    // With a model passed in, the room makes a new window that carries the result.
    room->showLotteryWindowControllerDataModel(true, drawn(R"([{"name":"小明","id":"12"}])"));
    ASSERT_TRUE(room->lotteryWindow());
    EXPECT_NE(room->lotteryWindow(), first);
    ASSERT_TRUE(room->lotteryWindow()->model());
    EXPECT_EQ(room->lotteryWindow()->model()->resultCount(), 1);

    // Stopping trades the main window for the result window; the room's pointer to the main one
    // must be empty afterwards.
    room->lotteryWindow()->stopButtonClick();
    EXPECT_FALSE(room->lotteryWindow());
    ASSERT_TRUE(room->lotteryResWindow());
    room->lotteryResWindow()->againButton()->click();
    EXPECT_TRUE(store()->lotteryStarted());
    ASSERT_TRUE(room->lotteryWindow());

    // Opening a result directly also takes the place of the main window that againButton() has
    // just opened, so after the close neither the flag nor a main window is left.
    room->showLotteryResWindowController(drawn("[]"));
    room->lotteryResWindow()->close();
    EXPECT_FALSE(store()->lotteryStarted());
    EXPECT_FALSE(room->lotteryWindow());
}

// A whole lottery and a whole pick run by the teacher through the class service.
TEST_F(RoomToolWindowsTest, ATeacherDrawsThroughTheClass)
{
    enter(1, "王老师", "teacher");
    RoomPeer &student = openPeer(12, "小明", "student");
    ASSERT_TRUE(
        waitFor([] { return ToolBoxDataManager::sharedInstance()->userList().size() == 2; }));
    room->showSelectWindowController();
    room->selectWindow()->startButton()->click();
    ASSERT_TRUE(waitFor([&] { return !student.heard("OnRandomSelect 1").empty(); }));
    // The window is looked up anew on each pass and tested before its model, because the draw
    // coming back from the class may replace the window that was clicked.
    ASSERT_TRUE(waitFor([this] { return room->selectWindow() && room->selectWindow()->model(); }));
    room->selectWindow()->stopButton()->click();
    ASSERT_TRUE(waitFor([this] { return room->selectResWindow(); }));
    ASSERT_TRUE(room->selectResWindow()->model());
    // The student is the only one who can be picked, which makes the random result predictable.
    // value(0) gives an empty entry instead of crashing if the list is empty.
    EXPECT_EQ(room->selectResWindow()->model()->resultArray().value(0).name, "小明");
}

// A hidden count-down opens at the default 60 s; one that runs is left alone.
TEST_F(RoomToolWindowsTest, TheCountDownOpensAtSixtySecondsOnceHidden)
{
    enter(1, "王老师", "teacher");
    room->showCountDownWindow();
    CountDownWindow *countDownWindow = room->countDownWindow();
    ASSERT_TRUE(countDownWindow);
    // With status 2 and 25 seconds the visible window keeps its 25 when opened again. Once hidden,
    // the same call starts it over at 60, in the same window object.
    countDownWindow->settimerStatus(2, 25);
    room->showCountDownWindow();
    EXPECT_EQ(countDownWindow->timeCount(), 25);
    countDownWindow->hide();
    room->showCountDownWindow();
    EXPECT_EQ(room->countDownWindow(), countDownWindow);
    EXPECT_EQ(countDownWindow->timeCount(), 60);

    // Status 1 is the running one: although hidden, the window is neither shown again nor set
    // back, so 40 stays 40.
    countDownWindow->settimerStatus(1, 40);
    countDownWindow->hide();
    room->showCountDownWindow();
    EXPECT_FALSE(countDownWindow->isVisible());
    EXPECT_EQ(countDownWindow->timeCount(), 40);
}

TEST_F(RoomToolWindowsTest, TheComposerStartsEmptyEachTime)
{
    enter(1, "王老师", "teacher");
    room->showMsgWindow();
    // A QPointer turns null when its object is deleted, which is how the end of the test sees that
    // the replaced window is really gone. The deletion may need the event loop, hence the wait.
    QPointer<SendMessageWindowController> first = room->sendMsgWindow();
    ASSERT_TRUE(first);
    first->messageText()->setPlainText("上课了");
    room->showMsgWindow();
    ASSERT_TRUE(room->sendMsgWindow());
    EXPECT_TRUE(room->sendMsgWindow()->messageText()->toPlainText().isEmpty());
    EXPECT_TRUE(waitFor([&] { return first.isNull(); }));
}

// The collaborative mode needs the presenter right and no running share.
TEST_F(RoomToolWindowsTest, TheCollaborativeModeRefusesWithoutTheRight)
{
    enter(1, "王老师", "teacher");
    // Being the teacher is not enough: nobody has made this user the presenter yet, so the room
    // only shows a tip.
    room->showCollaborativeModeWindow();
    EXPECT_FALSE(room->collaborativeModeWindow());
    EXPECT_EQ(child->tipsLabel()->text(), "需要获取演示权才可操作");

    ASSERT_TRUE(RoomManager::shareRoomManager()->RoomSetPresentor(1));
    // The call above only sends the request; the right counts once the room manager reports user 1
    // as presenter.
    ASSERT_TRUE(waitFor([] { return RoomManager::shareRoomManager()->RoomGetPresentor() == 1; }));
    // While the presenter's screen share runs, the tips window says why instead.
    ASSERT_TRUE(RoomManager::shareRoomManager()->SetAsRunning());
    room->showCollaborativeModeWindow();
    EXPECT_FALSE(room->collaborativeModeWindow());
    ASSERT_TRUE(room->collaborativeTipsWindow());
    EXPECT_EQ(room->collaborativeTipsWindow()->tipsLabel()->text(),
              "您正在使用桌面共享，暂时还不能使用协同浏览器");
    RoomManager::shareRoomManager()->ClearAsLodRunning();
    // The share has to be reported as ended first, or the next call would be refused for the same
    // reason again.
    ASSERT_TRUE(waitFor([] { return !RoomManager::shareRoomManager()->IsAsRunning(); }));
    room->showCollaborativeModeWindow();
    ASSERT_TRUE(room->collaborativeModeWindow());
    EXPECT_TRUE(room->collaborativeModeWindow()->isVisible());
}

// A paper's answer time replaces the teacher's count-down with the display, counting from the
// time the caller left in the command record.
TEST_F(RoomToolWindowsTest, APapersTimeUsesTheDisplay)
{
    enter(1, "王老师", "teacher");
    room->showCountDownWindow();
    ASSERT_TRUE(room->countDownWindow());
    // The time is handed over as text in the shared command record and must be there before the
    // call: "45" becomes 45 remaining seconds.
    room->cmdDic()["Ctime"] = "45";
    room->showReCountDownWindow();
    EXPECT_FALSE(room->countDownWindow());
    ASSERT_TRUE(room->reCountDownWindow());
    EXPECT_EQ(room->reCountDownWindow()->remaining(), 45);
    EXPECT_TRUE(room->reCountDownWindow()->running());
}
