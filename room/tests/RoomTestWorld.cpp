/*
 * Supplies the room that the tests run in and keeps its events moving. SetUp clears the shared
 * state first, then builds the window, the room, its child view and the title view over it;
 * TearDown takes them apart and resets the service again. A test enters the class through enter(),
 * which fills in the launch code and skips the device check, and lets others in through
 * openPeer(). Events move only when a client is pumped, so waitFor() pumps the peers until a
 * condition holds, while settle() pumps until nobody has anything left to hear.
 */
#include "room/tests/RoomTestWorld.h"

#include "DeviceDetection/DeviceTestWindowController.h"
#include "chat/ChatDataManager.h"
#include "frameworks/libPramoxOSX/include/PramoxOSX.h"
#include "platform/NetworkConnect.h"
#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"
#include "platform/UserDefaults.h"
#include "roomstate/ClassSettings.h"
#include "tools/ToolBoxDataManager.h"

#include <QTimer>

namespace {

// Answers with the bare Reachable flag, so that a test does not depend on the network of the
// machine it runs on.
struct ReachableNetwork : NetworkReachability
{
    std::optional<uint32_t> reachabilityFlags() override { return Reachable; }
};

// The strip above the room that carries the title view.
constexpr int TitleStripHeight = 30;

} // namespace

TestRoomWindow::TestRoomWindow()
{
    resize(1280, 720 + TitleStripHeight);
    m_contentView = new QWidget(this);
    m_contentView->setObjectName("contentView");
    m_contentView->setGeometry(rect());
    int x = 8;
    // Places the buttons in a row: x is 8, 28 and 48, and at 14 pixels wide each leaves a gap of 6
    // to the next.
    for (auto [button, name] : {std::pair{&m_closeButton, "standardCloseButton"},
                                std::pair{&m_zoomButton, "standardZoomButton"},
                                std::pair{&m_miniaturizeButton, "standardMiniaturizeButton"}}) {
        *button = new QToolButton(this);
        (*button)->setObjectName(QString::fromLatin1(name));
        (*button)->setGeometry(x, 8, 14, 14);
        x += 20;
    }
}

void TestRoomWindow::resizeEvent(QResizeEvent *event)
{
    // No layout manages the content view, so it has to follow the window's size here.
    m_contentView->setGeometry(rect());
    QWidget::resizeEvent(event);
}

void TestRoomWindow::createTitleBarView(QWidget *titleView)
{
    titleView->setParent(this);
    titleView->setGeometry(0, 0, width(), TitleStripHeight);
    // setParent() hides a widget, hence the show(). It also puts the title view above its new
    // siblings, where it would cover the buttons and take their clicks, so they are raised again
    // afterwards.
    titleView->show();
    for (QToolButton *button : {m_closeButton, m_zoomButton, m_miniaturizeButton})
        button->raise();
}

void RoomTest::SetUp()
{
    pramox::resetService();
    NetworkConnect::setBackend(std::make_shared<ReachableNetwork>());
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    // The loop follows the settings table, so a row added there is cleared here too.
    for (const ClassSettingRow &row : ClassSettings::rows())
        defaults.removeObjectForKey(QString::fromLatin1(row.defaultsKey));
    defaults.removeObjectForKey("hasGuide");
    ToolBoxDataManager::sharedInstance()->setUserList({});
    ChatDataManager::sharedInstanced()->setPriUserBean(nullptr);
    ChatDataManager::sharedInstanced()->setIsAllowAllStuChat(true);

    // As the application delegate builds them: the room view and the child view over it in the
    // room window, and the title view in its strip.
    window = std::make_unique<TestRoomWindow>();
    // The room is 1280 by 720 at (20, 30): that leaves 20 pixels free on its left and right and
    // the title strip above it. The resize comes before createTitleBarView(), which reads the
    // window's width once.
    window->resize(1280 + 40, 720 + 30);
    room = new RoomViewController("RoomViewController", window->contentView());
    room->setGeometry(20, 30, 1280, 720);
    child = new ChildRoomViewController("ChildRoomViewController", window->contentView());
    child->setGeometry(room->geometry());
    titleView = new CustomTitleView(QRect(0, 0, 1280, 30));
    window->createTitleBarView(titleView);
    room->setTitleView(titleView);
    room->setCloseWindowTerminateCallBack([this] { ++terminated; });
    room->resetWindowView();
    NotificationCenter::defaultCenter().addObserver(
        room, NotificationNames::AddBroadcastMsg, [this](const QVariantMap &userInfo) {
            broadcasts.append(userInfo.value("msg").toString());
        });
}

void RoomTest::TearDown()
{
    // The room before its child view, as the program would end.
    delete room;
    room = nullptr;
    window.reset();
    // The peers leave after the room is gone, so their leaving reaches no handler of it, and
    // before the service they are connected to is reset.
    peers.clear();
    pramox::resetService();
    NetworkConnect::setBackend(nullptr);
}

std::string RoomTest::launchCode(int64_t userId, const std::string &name, const std::string &role)
{
    return pramox::makeLaunchCode(ClassId, userId, name, role);
}

void RoomTest::enter(int64_t userId, const std::string &name, const std::string &role)
{
    room->launcherWithParam(QString::fromStdString(launchCode(userId, name, role)));
    // A failed ASSERT leaves only this helper, not the test that called it: the test goes on with
    // a room that has not joined.
    ASSERT_TRUE(room->deviceWc());
    room->deviceWc()->skipButtonClick();
    ASSERT_TRUE(waitFor([this] { return room->joinSucess(); })) << name;
    settle();
}

void RoomTest::enterWithAutomaticSeat(int64_t userId,
                                      const std::string &name,
                                      const std::string &role)
{
    enter(userId, name, role);
    ASSERT_FALSE(room->stageTimer());
    room->OnSettingSet("orvandale.auto.upseat", 1);
    QTimer *seatTimer = room->stageTimer();
    ASSERT_TRUE(seatTimer);
    EXPECT_TRUE(seatTimer->isActive());
    EXPECT_EQ(seatTimer->interval(), 1000);
    seatTimer->stop();
}

RoomPeer &RoomTest::openPeer(int64_t userId, const std::string &name, const std::string &role)
{
    auto peer = std::make_unique<RoomPeer>();
    peer->client = pramox::openPeer();
    peer->id = userId;
    // The recorder is attached before Init() and Join(), so that it misses nothing the peer hears
    // while entering.
    peer->events.attach(*peer->client);
    // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
    EXPECT_TRUE(peer->client->Init(launchCode(userId, name, role)));
    peer->client->HeartBeat();
    EXPECT_TRUE(peer->client->Join()) << name;
    peers.push_back(std::move(peer));
    settle();
    // The reference stays good while further peers are added, since the vector holds pointers; it
    // ends when the peer is erased or peers is cleared.
    return *peers.back();
}

bool RoomTest::waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    return TestWait::until(
        [&] {
            for (auto &peer : peers)
                peer->client->HeartBeat();
            return condition();
        },
        timeoutMs);
}

void RoomTest::settle()
{
    // The room's own client is pumped here only once the room pumps it itself: before its launch
    // nothing may take the events meant for it.
    const bool roomPumps = room && room->freshTimer();
    int quietPasses = 0;
    const bool quiet = TestWait::until([&] {
        int delivered = roomPumps ? VxHeartBeat() : 0;
        for (auto &peer : peers)
            delivered += peer->client->HeartBeat();
        // One delivery starts the count again: passes that deliver 3, 0, 1, 0, 0 events give 0, 1,
        // 0, 1, 2, and the wait ends with the fifth.
        quietPasses = delivered == 0 ? quietPasses + 1 : 0;
        return quietPasses >= 2;
    });
    EXPECT_TRUE(quiet) << "the class service never ran out of events to deliver";
}
