#include "DeviceDetection/DeviceTestWindowController.h"
#include "app/AppDelegate.h"
#include "app/BugReportWindowController.h"
#include "app/DummyApp.h"
#include "app/UrlEvents.h"
#include "app/VersionUpdateWindowController.h"
#include "app/tests/LogTestSupport.h"
#include "bridge/RoomManager.h"
#include "chat/ChatMainView.h"
#include "collab/CollaborativeWebWindow.h"
#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"
#include "frameworks/libPramoxOSX/testing/EventRecorder.h"
#include "platform/AudioDeviceMonitor.h"
#include "room/LeavePage.h"
#include "testsupport/TestWait.h"
#include "ui/CustomButton.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A Qt message handler is a plain function pointer and cannot capture the fixture, hence a global
// list, emptied in SetUp.
QStringList g_messages;

void captureMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_messages.append(message);
}

// No sound server here: the start-up watches nothing.
struct SilentSound : AudioDeviceBackend
{
    // While this is null the reads are not recorded; a test that cares about their order points it
    // at its own list.
    QStringList *order = nullptr;
    bool start(Changed) override { return true; }
    std::optional<AudioDeviceState> defaultDevice(int kind) override
    {
        if (order)
            order->append(QStringLiteral("watch %1").arg(kind));
        return AudioDeviceState{"device", 0.5, "port"};
    }
};

class QuitTest : public ::testing::Test
{
protected:
    // The process-wide hooks are put in their starting state before the AppDelegate is built, so
    // that it meets nothing left by an earlier test. The message handler is installed last, which
    // keeps messages from the construction out of g_messages.
    void SetUp() override
    {
        pramox::resetService();
        DummyApp::sharedDummyApp()->setCode(std::nullopt);
        UrlEvents::setHandler(nullptr);
        AudioDeviceMonitor::shared().setBackend(sound);
        LeavePage::setOpener([this](const QUrl &address) { pages.append(address.toString()); });
        delegate = std::make_unique<AppDelegate>(world.environment);
        ended = 0;
        pages.clear();
        delegate->setTerminateApplication([this] { ++ended; });
        g_messages.clear();
        previousHandler = qInstallMessageHandler(captureMessage);
    }

    // The delegate goes while the sound backend and the page opener are still in place. Afterwards
    // the opener has to be removed, because its lambda points to this fixture.
    void TearDown() override
    {
        qInstallMessageHandler(previousHandler);
        delegate.reset();
        peers.clear();
        LeavePage::setOpener(nullptr);
        AudioDeviceMonitor::shared().setBackend(nullptr);
        UrlEvents::setHandler(nullptr);
        CrashReporter::disableCrashReporter();
        pramox::resetService();
    }

    // Starts the program into the class as that user and waits for the join.
    void enter(int64_t userId, const std::string &role)
    {
        // The launch code travels as the argument after the program name, as on a command line.
        // versionChecked() then carries the start-up on to the device check, and skipping that
        // check lets the join go ahead. A failed ASSERT here leaves this helper but not the test
        // that called it.
        delegate->setLaunchArguments(
            {"orvandale",
             QString::fromStdString(pramox::makeLaunchCode(1001, userId, "me", role))});
        delegate->versionChecked({});
        room = delegate->roomViewController();
        ASSERT_TRUE(room && room->deviceWc());
        room->deviceWc()->skipButtonClick();
        ASSERT_TRUE(waitFor([this] { return room->joinSucess(); }));
    }

    // The recorder is attached before Init and Join so that it also hears the events of the peer's
    // own entry. The returned reference stays valid when further peers are opened, since the
    // vector holds pointers and growing it does not move the clients.
    pramox::Peer &openPeer(int64_t userId, const std::string &role, EventRecorder &events)
    {
        peers.push_back(pramox::openPeer());
        pramox::Peer &peer = *peers.back();
        events.attach(peer);
        EXPECT_TRUE(peer.Init(pramox::makeLaunchCode(1001, userId, "peer", role)));
        peer.HeartBeat();
        EXPECT_TRUE(peer.Join());
        return peer;
    }

    // Waits for the condition while the peers keep beating.
    bool waitFor(const std::function<bool()> &condition, int timeoutMs = TestWait::deadlineMs())
    {
        // With no peers open the loop does nothing and this is a plain wait. The condition may run
        // many times, so it should have no effects of its own.
        return TestWait::until(
            [&] {
                for (auto &peer : peers)
                    peer->HeartBeat();
                return condition();
            },
            timeoutMs);
    }

    std::shared_ptr<SilentSound> sound = std::make_shared<SilentSound>();
    // Declared before the delegate, and so destroyed after it: the environment given to the
    // delegate points to the defaults and the reporter in here.
    LogWorld world;
    std::unique_ptr<AppDelegate> delegate;
    // Borrowed from the delegate and set by enter(); tests that do not call enter() must not use
    // it.
    RoomViewController *room = nullptr;
    std::vector<std::unique_ptr<pramox::Peer>> peers;
    QStringList pages;
    // Counts requests to end the program. It can pass 1, because the request does not stop the
    // test program and may be repeated.
    int ended = 0;
    QtMessageHandler previousHandler = nullptr;
};

} // namespace

// No launch code is given, so there is no class to leave and neither question may appear.
TEST_F(QuitTest, BeforeTheJoinQuittingEndsAtOnce)
{
    delegate->versionChecked({});
    delegate->window()->quitAction()->trigger();
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(delegate->quitWindow()->isVisible());
    EXPECT_FALSE(delegate->attendQuitWindow()->isVisible());
}

TEST_F(QuitTest, TheStartUpEndsByWatchingTheDevicesOnceTheRoomHasItsCode)
{
    QStringList order;
    sound->order = &order;
    delegate->setLaunchArguments({"orvandale", "vantixorva?class=1&user=1&name=a&role=teacher"});
    delegate->versionChecked({});
    RoomViewController *started = delegate->roomViewController();
    ASSERT_TRUE(started);
    // Input, then output, after the launch code reached the room and the window got its delegate.
    // The device check, opened by the launch code, reads both volumes before.
    const QStringList reads = order.filter("watch");
    // The device check adds reads of its own in front, so the test looks at the last two and not
    // at the total.
    ASSERT_GE(reads.size(), 2);
    EXPECT_EQ(reads.mid(reads.size() - 2), QStringList({"watch 0", "watch 1"}));
    EXPECT_TRUE(AudioDeviceMonitor::shared().isWatching(0));
    EXPECT_TRUE(AudioDeviceMonitor::shared().isWatching(1));
    EXPECT_EQ(started->param(), "vantixorva?class=1&user=1&name=a&role=teacher");
    EXPECT_EQ(delegate->window()->delegate(), delegate.get());
    // The quit windows wait hidden; the overlays lie over the room view, the child view on top.
    EXPECT_FALSE(delegate->quitWindow()->isVisible());
    // Qt paints sibling widgets in the order of the child list, so a higher index lies further up:
    // room view, web overlay, child view.
    const QObjectList layers = delegate->window()->contentView()->children();
    EXPECT_LT(layers.indexOf(started),
              layers.indexOf(static_cast<QObject *>(delegate->collaborativeWebWindow())));
    EXPECT_LT(layers.indexOf(static_cast<QObject *>(delegate->collaborativeWebWindow())),
              layers.indexOf(delegate->childRoomViewController()));

    // From now on a move of the window reaches the room.
    started->setMinX(-1);
    delegate->window()->move(delegate->window()->pos() + QPoint(7, 0));
    // Computed afresh at each poll, because the window system may carry out the move late or
    // adjust it.
    const auto roomX
        = [&] { return delegate->window()->x() + delegate->childRoomViewController()->x(); };
    EXPECT_TRUE(TestWait::until([&] { return started->minX() == roomX(); }));
    EXPECT_EQ(started->minX(), roomX());
}

TEST_F(QuitTest, TheTeachersConfirmationWaitsForAChoiceAndCancelAsksAgain)
{
    enter(1, "teacher");
    delegate->window()->quitAction()->trigger();
    EXPECT_EQ(ended, 0);
    ASSERT_TRUE(delegate->quitWindow()->isVisible());
    EXPECT_FALSE(delegate->confirmBtn()->isEnabled());
    EXPECT_EQ(delegate->endButton()->property("imageName"), "单选1");
    EXPECT_EQ(delegate->leaveButton()->property("imageName"), "单选1");

    // Both choices are clicked in turn to show that the later one replaces the earlier:
    // "teminateCancel" stands for leaving alone, "teminate" for ending the class.
    QTest::mouseClick(delegate->leaveButton(), Qt::LeftButton);
    EXPECT_TRUE(delegate->confirmBtn()->isEnabled());
    EXPECT_EQ(delegate->leaveButton()->property("imageName"), "单选4");
    EXPECT_EQ(delegate->teminateStatus(), "teminateCancel");
    QTest::mouseClick(delegate->endButton(), Qt::LeftButton);
    EXPECT_EQ(delegate->teminateStatus(), "teminate");

    QTest::mouseClick(delegate->quitCancelButton(), Qt::LeftButton);
    EXPECT_FALSE(delegate->quitWindow()->isVisible());
    EXPECT_EQ(delegate->teminateStatus(), "teminateCancel");
    // Closing the room window asks again, and the window stays.
    EXPECT_FALSE(delegate->window()->close());
    EXPECT_TRUE(delegate->quitWindow()->isVisible());
    EXPECT_FALSE(delegate->confirmBtn()->isEnabled());
    EXPECT_EQ(ended, 0);
}

TEST_F(QuitTest, OnlyTheChoiceToEndTheClassEndsItForEverybody)
{
    for (const bool endIt : {false, true}) {
        SCOPED_TRACE(endIt);
        // The framework has already called SetUp once, so each pass first takes that state down
        // and then builds a fresh program, service and counter.
        TearDown();
        SetUp();
        enter(1, "teacher");
        EventRecorder student;
        openPeer(7, "student", student);
        delegate->window()->quitAction()->trigger();
        QTest::mouseClick(endIt ? delegate->endButton() : delegate->leaveButton(), Qt::LeftButton);
        QTest::mouseClick(delegate->confirmBtn(), Qt::LeftButton);

        EXPECT_EQ(ended, 1);
        // After the confirmation the status reads "teminate" for both choices. What tells them
        // apart is the event the student receives.
        EXPECT_EQ(delegate->teminateStatus(), "teminate");
        EXPECT_TRUE(delegate->isTeminate());
        // Waits for either event, so that the pass in which the teacher merely leaves is judged
        // after news has arrived and not before.
        ASSERT_TRUE(waitFor([&] {
            return !student.matching("OnRoomLeave").empty()
                   || !student.matching("OnRoomUserLeave").empty();
        }));
        EXPECT_EQ(student.has("OnRoomLeave 3"), endIt);
    }
}

TEST_F(QuitTest, AStudentWhoseIdIsOnlyPartOfASeatLeavesAtOnceAndTheLeavePageOpensOnce)
{
    pramox::setSiteSetting("url.popup.before.leaving", "bye.example/after");
    enter(12, "student");
    // The seat list holds the ids 112 and 5. A plain text search would find "12" inside "112" and
    // take this student for seated, so whole ids have to be compared.
    room->OnRoomDataKey("attende_video_seat", "112,5");
    delegate->window()->quitAction()->trigger();
    ASSERT_TRUE(delegate->attendQuitWindow()->isVisible());

    QTest::mouseClick(delegate->attendQuitButton(), Qt::LeftButton);

    // An unseated student has no seat to give up, so there may be no timer at all, or one that is
    // not running.
    EXPECT_FALSE(delegate->leaveTimer() && delegate->leaveTimer()->isActive());
    EXPECT_EQ(ended, 1);
    // The program may be asked again on its way out (the room window closing): one page.
    delegate->requestTerminate();
    EXPECT_EQ(ended, 2);
    EXPECT_EQ(pages, QStringList{"http://bye.example/after"});
}

TEST_F(QuitTest, ASeatedStudentLeavesItsSeatFirstAndTheClassOnTheEcho)
{
    enter(12, "student");
    EventRecorder teacher;
    pramox::Peer &teacherClient = openPeer(1, "teacher", teacher);
    teacherClient.RoomSetDataKey("attende_video_seat", "5,12");
    // The student's own client must know of the seat before quitting, or the request would take
    // the path of an unseated student.
    ASSERT_TRUE(waitFor([this] { return room->askerIdStr() == "5,12"; }));

    delegate->window()->quitAction()->trigger();
    QTest::mouseClick(delegate->attendQuitButton(), Qt::LeftButton);
    // The click has just asked for the seat to be cleared. The end has to wait for the answer,
    // with the timer polling for it.
    EXPECT_EQ(ended, 0);
    ASSERT_TRUE(delegate->leaveTimer() && delegate->leaveTimer()->isActive());

    // The service's own leave answer (reason 0) asks the program once more to end.
    ASSERT_TRUE(waitFor([this] { return ended >= 1; }));
    // Removing 12 from "5,12" must leave the other student, 5, in the seat.
    EXPECT_EQ(room->askerIdStr(), "5");
    EXPECT_LT(delegate->refreshCount(), 1);
    EXPECT_FALSE(delegate->leaveTimer()->isActive());
    EXPECT_TRUE(g_messages.contains("rostrumId: askId:5"));
    EXPECT_TRUE(waitFor([&] { return teacher.has("OnRoomUserLeave 12"); }));
}

TEST_F(QuitTest, TheLeavePollGivesUpAfterThirtyTicks)
{
    enter(12, "student");
    // Handed straight to the room, so this client believes it is seated while the service knows
    // nothing of it.
    room->OnRoomDataKey("attende_video_seat", "12");
    // Without the event loop no echo arrives: the seat never changes.
    delegate->closeWindow(0);
    ASSERT_TRUE(delegate->leaveTimer());
    // The timer is stopped so that the calls made by hand are the only ticks counted.
    delegate->leaveTimer()->stop();
    // Runs 29 ticks, from 1 to 29, all without an end; the call after the loop is the thirtieth
    // and gives up.
    for (int tick = 1; tick < 30; ++tick)
        delegate->refreshLeaveSatatus();
    EXPECT_EQ(ended, 0);
    delegate->refreshLeaveSatatus();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(delegate->refreshCount(), 0);
    EXPECT_TRUE(g_messages.contains("退出超时"));
}

TEST_F(QuitTest, WhileReconnectingQuittingEndsAndConfirmingLeavesThroughTheExit)
{
    enter(7, "student");
    room->setIsReconnect(true);
    delegate->window()->quitAction()->trigger();
    // While reconnecting no question is asked, so the request counts at once.
    EXPECT_EQ(ended, 1);

    room->setIsReconnect(false);
    delegate->window()->quitAction()->trigger();
    ASSERT_TRUE(delegate->attendQuitWindow()->isVisible());
    // The connection is lost between the question and its answer. Confirming still ends the
    // program, bringing the count to 2, but isTeminate() stays false, unlike after a confirmation
    // while connected.
    room->setIsReconnect(true);
    QTest::mouseClick(delegate->attendQuitButton(), Qt::LeftButton);
    EXPECT_EQ(ended, 2);
    EXPECT_FALSE(delegate->isTeminate());
}

TEST_F(QuitTest, TheEjectNoticeClosesWithTheRoomWindow)
{
    enter(7, "student");
    // Text and window are set by hand, without an eject from the service, so this covers the
    // button alone.
    delegate->closeTipsTF()->setText("您被老师请出了课堂");
    delegate->attentEjectWindow()->show();
    QTest::mouseClick(delegate->ejectButton(), Qt::LeftButton);
    EXPECT_FALSE(delegate->attentEjectWindow()->isVisible());
    EXPECT_FALSE(delegate->window()->isVisible());
}

// Put out of the class, or the class over: the notice's 确定 ends the program the usual way, so
// that a later class link starts a fresh client rather than reaching one nobody sees.
namespace {

// One case of the test below: a name for the test's title, what the teacher's client does, and the
// notice the student must then read.
struct ClassLeftForGood
{
    const char *name;
    std::function<void(pramox::Peer &)> teacherDoes;
    QString notice;
};

// GoogleTest finds this through the parameter's namespace and prints the name; otherwise it would
// dump the bytes of the struct.
void PrintTo(const ClassLeftForGood &leftForGood, std::ostream *out)
{
    *out << leftForGood.name;
}

// Adds the parameter to QuitTest, so enter(), openPeer() and the counter work as in the other
// tests.
class QuitNoticeTest
    : public QuitTest
    , public ::testing::WithParamInterface<ClassLeftForGood>
{};

} // namespace

TEST_P(QuitNoticeTest, TheNoticeOfAClassLeftForGoodEndsTheProgram)
{
    enter(7, "student");
    EventRecorder events;
    pramox::Peer &teacher = openPeer(1, "teacher", events);
    // The student's client has to know the teacher, user 1, before the teacher acts, so that the
    // action meets a class both have fully entered.
    ASSERT_TRUE(waitFor([] { return RoomManager::shareRoomManager()->getUserFromId(1); }));
    GetParam().teacherDoes(teacher);
    ASSERT_TRUE(waitFor([this] { return delegate->attentEjectWindow()->isVisible(); }));
    EXPECT_EQ(delegate->closeTipsTF()->text(), GetParam().notice);
    // Window activation is granted by the window system some time after the window is shown, hence
    // a wait and not a direct check.
    EXPECT_TRUE(waitFor([this] { return delegate->attentEjectWindow()->isActiveWindow(); }))
        << "the notice comes up in front of the room window, with the keyboard";
    EXPECT_EQ(ended, 0) << "the notice waits for its button";

    QTest::mouseClick(delegate->ejectButton(), Qt::LeftButton);
    // Exactly one: closing the room window along with the notice must not lead to a second
    // request.
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(delegate->attentEjectWindow()->isVisible());
    EXPECT_FALSE(delegate->window()->isVisible());
    EXPECT_FALSE(delegate->quitWindow()->isVisible());
    EXPECT_FALSE(delegate->attendQuitWindow()->isVisible()) << "no question asked";
}

INSTANTIATE_TEST_SUITE_P(Notices,
                         QuitNoticeTest,
                         ::testing::Values(ClassLeftForGood{"PutOut",
                                                            [](pramox::Peer &teacher) {
                                                                // 7 is the id under which the test enters the class.
                                                                teacher.RoomEjectUser(7, false);
                                                            },
                                                            QStringLiteral("您被老师请出了课堂")},
                                           ClassLeftForGood{
                                               "ClassOver",
                                               [](pramox::Peer &teacher) { teacher.Leave(true); },
                                               QStringLiteral("课堂已结束，请关闭客户端")}),
                         [](const ::testing::TestParamInfo<ClassLeftForGood> &info) {
                             // The name becomes the last part of the test's title, as in
                             // ".../PutOut", and may hold only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

// The dialogs the room opens without a place of their own come up over the middle of the room
// window, not at the screen's top-left corner over its title strip: the menu's fault report and
// version window, the leave notice and the quit question.
TEST_F(QuitTest, DialogsOpenOverTheMiddleOfTheRoomWindow)
{
    enter(7, "student");
    CustomMainWindow *roomWindow = delegate->window();
    ASSERT_TRUE(roomWindow->isVisible());
    // Centres are whole pixels, so odd and even sizes cannot match exactly. An offset of (1, 1)
    // adds up to 2 and passes; (2, 1) gives 3 and fails.
    const auto overTheMiddle = [&](const QWidget *dialog) {
        return dialog->isVisible()
               && (dialog->frameGeometry().center() - roomWindow->frameGeometry().center())
                          .manhattanLength()
                      <= 2;
    };

    BugReportWindowController report("BugReportWindowController");
    report.showWindow();
    EXPECT_TRUE(overTheMiddle(&report));
    VersionUpdateWindowController version("VersionUpdateWindowController", {}, false);
    version.showWindow();
    EXPECT_TRUE(overTheMiddle(&version));

    room->OnRoomLeave(1);
    EXPECT_TRUE(overTheMiddle(delegate->attentEjectWindow()));
    delegate->attentEjectWindow()->hide();
    // The notice is hidden and the status put back to "teminateCancel", so that the quit request
    // below asks its question again.
    delegate->setTeminateStatus("teminateCancel");
    roomWindow->quitAction()->trigger();
    EXPECT_TRUE(overTheMiddle(delegate->attendQuitWindow()));
}

TEST_F(QuitTest, TheShareChatIsOneWindowAfterTwoCallsAndGoesBack)
{
    enter(1, "teacher");
    delegate->showAsChatWindow();
    delegate->showAsChatWindow();
    // Carries out pending deleteLater() calls at once. A window replaced by the second call would
    // otherwise still be counted below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int chats = 0;
    for (QWidget *top : QApplication::topLevelWidgets())
        chats += top->objectName() == "AsChatWindow";
    EXPECT_EQ(chats, 1);
    ChatMainView *chat = delegate->childRoomViewController()->chatView();
    // window() gives the top-level window around the chat, which shows that the one chat view was
    // moved there and not copied.
    EXPECT_EQ(chat->window(), delegate->asChatWindow());
    EXPECT_TRUE(delegate->asChatWindow()->windowFlags() & Qt::WindowStaysOnTopHint);

    delegate->hidenAsChatWindow();
    EXPECT_FALSE(delegate->asChatWindow());
    // The chat view returns to its old parent before anything else can use it, and it stays hidden
    // until it is asked for.
    EXPECT_EQ(chat->parentWidget(), delegate->childRoomViewController());
    EXPECT_TRUE(chat->isHidden());
}
