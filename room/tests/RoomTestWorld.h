#pragma once

#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"
#include "frameworks/libPramoxOSX/testing/EventRecorder.h"
#include "room/ChildRoomViewController.h"
#include "room/CustomTitleView.h"
#include "room/RoomViewController.h"
#include "testsupport/TestWait.h"

#include <QPointer>
#include <QStringList>
#include <QToolButton>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// The room window as the room reaches it: the content view that the room and its child view lie
// in, the title view along its top, and the window's close, zoom and minimise buttons under the
// names the room looks them up by. The program's own window belongs to the application and is
// tested with it.
class TestRoomWindow : public QWidget
{
public:
    TestRoomWindow();

    QWidget *contentView() const { return m_contentView; }
    void createTitleBarView(QWidget *titleView);
    QToolButton *closeButton() const { return m_closeButton; }
    QToolButton *zoomButton() const { return m_zoomButton; }
    QToolButton *miniaturizeButton() const { return m_miniaturizeButton; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<QWidget> m_contentView;
    QPointer<QToolButton> m_closeButton;
    QPointer<QToolButton> m_zoomButton;
    QPointer<QToolButton> m_miniaturizeButton;
};

// Another participant of the class, played by the test through a peer of the embedded class
// service, and what it heard.
struct RoomPeer
{
    std::unique_ptr<pramox::Peer> client;
    EventRecorder events;
    int64_t id = 0;

    std::vector<std::string> heard(const std::string &prefix) const
    {
        return events.matching(prefix);
    }
};

// A fresh class for one test: an empty embedded service, empty user defaults and stores, a room
// window with the room controller and its child view, a reachable network, and helpers to enter
// the class and to let peers in.
class RoomTest : public ::testing::Test
{
protected:
    static constexpr int64_t ClassId = 1001;

    void SetUp() override;
    void TearDown() override;

    static std::string launchCode(int64_t userId, const std::string &name, const std::string &role);
    // Starts the room with the launch code, ends the device check and waits for the join.
    void enter(int64_t userId, const std::string &name, const std::string &role);
    // enter() with the automatic seat turned on, as the class service's site setting turns it on
    // after the join. The seat timer is stopped at once, before it can tick: its ticks then come
    // only from the test's calls of refreshStageData, never from the wall clock.
    void enterWithAutomaticSeat(int64_t userId, const std::string &name, const std::string &role);
    // Lets a peer into the class and delivers its welcome.
    RoomPeer &openPeer(int64_t userId, const std::string &name, const std::string &role);
    // Runs the event loop (and so the room's heart beat) and the peers' heart beats until the
    // condition holds or the deadline passes.
    bool waitFor(const std::function<bool()> &condition, int timeoutMs = TestWait::deadlineMs());
    // Runs the event loop and the heart beats until everything on its way has arrived: the class
    // service delivers synchronously into each client's queue, so once neither the room's client
    // (while the room pumps it) nor any peer has an event left to deliver, twice in a row with
    // the event loop run in between, whatever was sent before has been heard and handled. A check
    // that something did NOT happen follows this.
    void settle();

    // The prompts, in order, posted as "AddBroadcastMsg" during the test.
    QStringList broadcasts;
    int terminated = 0;
    std::unique_ptr<TestRoomWindow> window;
    ChildRoomViewController *child = nullptr;
    RoomViewController *room = nullptr;
    CustomTitleView *titleView = nullptr;
    std::vector<std::unique_ptr<RoomPeer>> peers;
};
