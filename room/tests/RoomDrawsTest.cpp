/*
 * Plays lottery and random-pick draws between this program's room and peer clients in the same
 * class, with this program as the teacher in three tests and as a student in one. A draw is driven
 * through the buttons of the room's windows or through a peer's client, then followed in the
 * events the peers hear: the number after the event name is 1 for begin, 2 for end and 3 for
 * cancel. Windows are read again from the room after each step, since a step may close or replace
 * them. Whether a lottery or a pick is running is kept in the shared ToolBoxDataManager, beside
 * the windows.
 */
#include "bridge/RoomManager.h"
#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"
#include "platform/Localized.h"
#include "room/ChildRoomViewController.h"
#include "room/tests/RoomTestWorld.h"
#include "tools/LotteryMainWindowController.h"
#include "tools/LotteryResultWindowController.h"
#include "tools/LotteryStuResultWindowController.h"
#include "tools/LotteryStuWindowController.h"
#include "tools/SelectMainWindowController.h"
#include "tools/SelectResultWindowController.h"
#include "tools/ToolBoxDataManager.h"
#include "tools/ToolBoxView.h"
#include "ui/CustomButton.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

class RoomDrawsTest : public RoomTest
{
protected:
    void SetUp() override
    {
        // The started flags live in a shared instance that outlasts a test, and some tests end
        // with a lottery still started. Clearing both here keeps that from reaching the next test.
        RoomTest::SetUp();
        ToolBoxDataManager::sharedInstance()->setLotteryStarted(false);
        ToolBoxDataManager::sharedInstance()->setSelectSrarted(false);
    }

    // Counts everyone in the class, the teacher too: a teacher with two students is 3. The draw
    // windows are opened only after this holds, so that their tiles cover all the students.
    bool classHas(qsizetype users)
    {
        return waitFor(
            [users] { return ToolBoxDataManager::sharedInstance()->userList().size() == users; });
    }

    // The payload of the last event a peer heard with this prefix, as JSON.
    static QJsonArray payloadOf(const RoomPeer &peer, const std::string &prefix)
    {
        // The prefix is cut off by length, so "OnLottery 1 " drops 12 characters and leaves the
        // JSON text. No such event, or text that is not a JSON array, gives an empty array, which
        // looks the same as a draw without winners.
        const std::vector<std::string> heard = peer.heard(prefix);
        if (heard.empty())
            return {};
        return QJsonDocument::fromJson(
                   QByteArray::fromStdString(heard.back().substr(prefix.size())))
            .array();
    }

    // A null window gives an empty list, so a missing window shows up as a failed comparison
    // instead of a crash.
    static QStringList tileNames(const DrawWindowBase *window)
    {
        QStringList names;
        if (window)
            for (LotteryUserView *tile : window->userViews())
                names.append(tile->name());
        return names;
    }
};

// Records what the pick's all-to-seats asks of the room, then lets the room seat the user.
class SeatRecorder : public ToolBoxHost
{
public:
    explicit SeatRecorder(RoomViewController *room)
        : m_room(room)
    {}
    // The tests open windows on the room directly, so these requests can stay empty while the
    // recorder is the host.
    void showAnsCardWindowController() override {}
    void showRollCallWindowController() override {}
    void showResponderView() override {}
    void showCountDownWindow() override {}
    void showSelectWindowController() override {}
    void showLotteryWindowController() override {}
    void showMsgWindow() override {}
    void showCollaborativeModeWindow() override {}
    void userGoRostrumOrAskView(const UserInfo *user) override
    {
        // Noted before the room is asked, so the list holds each request in order, whatever the
        // room makes of it.
        seated.append(user->m_userId);
        m_room->userGoRostrumOrAskView(user);
    }
    QList<int64_t> seated;

private:
    RoomViewController *m_room;
};

} // namespace

// A lottery of 3 asked from 2 students draws both: the count stops at 2, the teacher's window
// keeps rolling when its own begin comes back, stop shows the winners drawn at start, and the
// end payload equals the begin payload.
TEST_F(RoomDrawsTest, TheTeacherDrawsEveryStudentWhenAskingForMore)
{
    enter(1, "王老师", "teacher");
    RoomPeer &ming = openPeer(12, "小明", "student");
    RoomPeer &hong = openPeer(13, "小红", "student");
    ASSERT_TRUE(classHas(3));
    room->showLotteryWindowController();
    LotteryMainWindowController *window = room->lotteryWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(tileNames(window), (QStringList{"小明", "小红"}));
    // One press more than there are students, to run into the upper limit.
    for (int press = 0; press < 3; ++press)
        window->addButtonClick();
    EXPECT_EQ(window->model()->lotteryNum(), 2);
    EXPECT_FALSE(window->addButton()->isEnabled());

    window->startButton()->click();
    EXPECT_TRUE(window->startButton()->isHidden());
    EXPECT_FALSE(window->stopButton()->isHidden());
    ASSERT_TRUE(waitFor([&] { return !ming.heard("OnLottery 1").empty(); }));
    const QJsonArray begun = payloadOf(ming, "OnLottery 1 ");
    // Two entries here also make the later comparison with the end payload meaningful: two empty
    // arrays would be equal as well.
    EXPECT_EQ(begun.size(), 2);
    // Leaves time for the teacher's own begin to come back. The same window pointer afterwards
    // shows that the echo did not open a second window over the rolling one.
    settle();
    EXPECT_EQ(room->lotteryWindow(), window);
    EXPECT_TRUE(window->isDrawing());
    EXPECT_TRUE(window->timer()->isActive());
    EXPECT_EQ(window->timer()->interval(), 70);

    window->stopButton()->click();
    // Checked without waiting: the teacher's result window opens on the click itself, not on the
    // returning end event.
    ASSERT_TRUE(room->lotteryResWindow());
    EXPECT_EQ(tileNames(room->lotteryResWindow()).size(), 2);
    ASSERT_TRUE(waitFor([&] { return !hong.heard("OnLottery 2").empty(); }));
    // Array equality covers order too, so the winners are the ones fixed at the start and stopping
    // draws nothing new.
    EXPECT_EQ(payloadOf(hong, "OnLottery 2 "), begun);
    settle();
    ASSERT_TRUE(room->lotteryResWindow());
    QStringList winners;
    for (const QJsonValue &entry : begun)
        winners.append(entry.toObject().value("name").toString());
    EXPECT_EQ(tileNames(room->lotteryResWindow()), winners);
    // The lottery counts as started while its result is on show, not just while it rolls.
    EXPECT_TRUE(ToolBoxDataManager::sharedInstance()->lotteryStarted());
}

// Closing the draw window while it rolls cancels the draw for everyone; closing it before the
// start sends nothing; the result window's draw-again opens a fresh window that the returning
// cancel leaves open.
TEST_F(RoomDrawsTest, CloseCancelsAndDrawAgainOpensAFreshWindow)
{
    enter(1, "王老师", "teacher");
    RoomPeer &ming = openPeer(12, "小明", "student");
    ASSERT_TRUE(classHas(2));
    room->showLotteryWindowController();
    room->lotteryWindow()->close();
    // An event that must not come cannot be waited for, so the class is left to settle first. The
    // bare prefix then covers begin, end and cancel alike.
    settle();
    EXPECT_TRUE(ming.heard("OnLottery").empty());
    EXPECT_FALSE(ToolBoxDataManager::sharedInstance()->lotteryStarted());

    room->showLotteryWindowController();
    room->lotteryWindow()->startButton()->click();
    ASSERT_TRUE(waitFor([&] { return !ming.heard("OnLottery 1").empty(); }));
    room->lotteryWindow()->close();
    ASSERT_TRUE(waitFor([&] { return !ming.heard("OnLottery 3").empty(); }));
    settle();
    EXPECT_FALSE(room->lotteryWindow());
    EXPECT_FALSE(ToolBoxDataManager::sharedInstance()->lotteryStarted());

    room->showLotteryWindowController();
    room->lotteryWindow()->startButton()->click();
    room->lotteryWindow()->stopButton()->click();
    ASSERT_TRUE(waitFor([&] { return !ming.heard("OnLottery 2").empty(); }));
    settle();
    ASSERT_TRUE(room->lotteryResWindow());
    room->lotteryResWindow()->againButton()->click();
    // A peer's events add up over the whole test: the first cancel came from closing the rolling
    // window, the second comes from draw-again.
    ASSERT_TRUE(waitFor([&] { return ming.heard("OnLottery 3").size() == 2; }));
    settle();
    ASSERT_TRUE(room->lotteryWindow());
    EXPECT_TRUE(room->lotteryWindow()->isVisible());
    EXPECT_FALSE(room->lotteryResWindow());
    EXPECT_TRUE(ToolBoxDataManager::sharedInstance()->lotteryStarted());
    room->lotteryWindow()->startButton()->click();
    // The third begin, after the cancelled draw and the finished one, shows that the window opened
    // by draw-again really can draw.
    ASSERT_TRUE(waitFor([&] { return ming.heard("OnLottery 1").size() == 3; }));
}

// A student watches: the rolling window never names the winners, the result window tells him
// whether he won; a cancel closes both; after a lost connection the next lottery works.
TEST_F(RoomDrawsTest, AStudentWatchesAndLearnsWhetherHeWon)
{
    enter(12, "小明", "student");
    RoomPeer &teacher = openPeer(1, "王老师", "teacher");
    openPeer(13, "小红", "student");
    ASSERT_TRUE(classHas(3));
    // The three outcomes for user 12: he is drawn, someone else is drawn, nobody is drawn.
    struct
    {
        const char *payload;
        const char *message;
        QColor colour;
    } rounds[] = {
        {R"([{"name":"小明","id":"12"}])", "恭喜您，中奖啦！", QColor(254, 111, 80)},
        {R"([{"name":"小红","id":"13"}])", "很遗憾，未中奖", Qt::white},
        {"[]", "很遗憾，未中奖", Qt::white},
    };
    for (const auto &round : rounds) {
        ASSERT_TRUE(teacher.client->LotteryBegin(round.payload));
        ASSERT_TRUE(waitFor([this] { return room->lotteryStuWindow(); }));
        LotteryStuWindowController *rolling = room->lotteryStuWindow();
        // Both students are listed in every round, whoever the payload names, so the tiles give
        // nothing away.
        EXPECT_EQ(tileNames(rolling), (QStringList{"小明", "小红"}));
        EXPECT_TRUE(rolling->timer()->isActive());
        EXPECT_FALSE(rolling->findChild<QLabel *>("remindLabel"));

        ASSERT_TRUE(teacher.client->LotteryEnd(""));
        ASSERT_TRUE(waitFor([this] { return room->lotteryStuResultWindow(); }));
        EXPECT_FALSE(room->lotteryStuWindow());
        QLabel *message = room->lotteryStuResultWindow()->remindLabel();
        EXPECT_EQ(message->text(), Localized::string(round.message)) << round.payload;
        EXPECT_EQ(message->palette().color(QPalette::WindowText), round.colour) << round.payload;

        ASSERT_TRUE(teacher.client->LotteryCancel());
        // The old result window has to be gone before the next round, or the wait for that round's
        // result would be met at once by this one.
        ASSERT_TRUE(waitFor([this] { return !room->lotteryStuResultWindow(); }));
    }

    ASSERT_TRUE(teacher.client->LotteryBegin(rounds[0].payload));
    ASSERT_TRUE(waitFor([this] { return room->lotteryStuWindow(); }));
    // The lost connection may delete the window, so it is held by a QPointer; the check below
    // accepts a deleted window or one whose timer has stopped.
    QPointer<LotteryStuWindowController> cut = room->lotteryStuWindow();
    ASSERT_TRUE(pramox::cutOff(RoutineInstance(0)));
    ASSERT_TRUE(waitFor([this] { return child->offlineView() != nullptr; }));
    EXPECT_FALSE(room->lotteryStuWindow());
    EXPECT_TRUE(!cut || !cut->timer()->isActive());
    ASSERT_TRUE(pramox::letBack(RoutineInstance(0)));
    ASSERT_TRUE(waitFor([this] { return !child->offlineView(); }));
    // The teacher was not cut off and his lottery is still open, so he cancels it before beginning
    // another. The student has no rolling window at that point, and the next begin must still open
    // one.
    ASSERT_TRUE(teacher.client->LotteryCancel());
    ASSERT_TRUE(teacher.client->LotteryBegin(rounds[1].payload));
    ASSERT_TRUE(waitFor([this] { return room->lotteryStuWindow(); }));
    EXPECT_TRUE(room->lotteryStuWindow()->timer()->isActive());
}

// The pick's all-to-seats seats only the picked students without a seat, and a lottery runs
// beside a pick: closing the pick's result leaves the lottery rolling.
TEST_F(RoomDrawsTest, AllToSeatsSkipsTheSeatedAndThePickRunsBesideTheLottery)
{
    enter(1, "王老师", "teacher");
    RoomPeer &ming = openPeer(12, "小明", "student");
    openPeer(13, "小红", "student");
    ASSERT_TRUE(classHas(3));
    // Seated through the room before the recorder becomes host, so 12 does not appear among the
    // recorded requests.
    room->userGoRostrumOrAskView(RoomManager::shareRoomManager()->getUserFromId(12));
    ASSERT_TRUE(waitFor([this] { return room->askerIdStr().contains("12"); }));
    QObject lifetime;
    SeatRecorder recorder(room);
    ToolBoxView::setToolBoxHost(&recorder, &lifetime);

    room->showLotteryWindowController();
    room->lotteryWindow()->startButton()->click();
    room->showSelectWindowController();
    SelectMainWindowController *pick = room->selectWindow();
    ASSERT_TRUE(pick);
    EXPECT_TRUE(pick->userViews().at(0)->button()->isHidden());
    // Both students must be picked for the expected {13} to be certain: with a single pick, chance
    // could draw only 12, who already has a seat.
    pick->addButtonClick();
    pick->startButton()->click();
    pick->stopButton()->click();
    ASSERT_TRUE(waitFor([&] { return !ming.heard("OnRandomSelect 2").empty(); }));
    settle();
    ASSERT_TRUE(room->selectResWindow());
    room->selectResWindow()->allSeatButton()->click();
    EXPECT_EQ(recorder.seated, QList<int64_t>{13});
    EXPECT_TRUE(room->selectResWindow()->isVisible());
    EXPECT_TRUE(room->selectResWindow()->allSeatButton()->isEnabled());
    // The recorder passes the request on, so 13 really takes a seat in the room.
    ASSERT_TRUE(waitFor([this] { return room->askerIdStr().contains("13"); }));

    room->selectResWindow()->close();
    ASSERT_TRUE(waitFor([&] { return !ming.heard("OnRandomSelect 3").empty(); }));
    settle();
    EXPECT_FALSE(room->selectResWindow());
    // The pick and the lottery have separate flags and events: ending the pick clears its own
    // flag, while the lottery stays started and no lottery cancel goes out.
    EXPECT_FALSE(ToolBoxDataManager::sharedInstance()->selectSrarted());
    ASSERT_TRUE(room->lotteryWindow());
    EXPECT_TRUE(room->lotteryWindow()->isDrawing());
    EXPECT_TRUE(ToolBoxDataManager::sharedInstance()->lotteryStarted());
    EXPECT_TRUE(ming.heard("OnLottery 3").empty());
    // The recorder is local to this test, so the room becomes the host again before it goes out of
    // scope.
    ToolBoxView::setToolBoxHost(room, room);
}
