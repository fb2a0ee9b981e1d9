#include "DeviceDetection/DeviceTestWindowController.h"
#include "documents/DocView.h"
#include "frameworks/libPramoxOSX/include/UserInfo.h"
#include "frameworks/pensdk/PenDeviceManager.h"
#include "frameworks/pensdk/PenDeviceSimulator.h"
#include "platform/Localized.h"
#include "platform/PropertyList.h"
#include "room/JoinErrorTipsWindow.h"
#include "room/UpdaterHandOver.h"
#include "room/tests/OwnClassService.h"
#include "room/tests/RoomTestWorld.h"
#include "stage/StageController.h"
#include "ui/LoopBeat.h"
#include "ui/ProgressHUD.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <string>

namespace {

const QString ExpiredLink = QStringLiteral("课堂链接已失效，请重新登录");

class RoomStartUpTest : public RoomTest
{};

// A class on a service of its own, which goes away after the room has let go of it.
class RoomServiceStartUpTest : public RoomStartUpTest
{
protected:
    void SetUp() override
    {
        RoomStartUpTest::SetUp();
        ASSERT_TRUE(service.start());
        teacherCode = QString::fromStdString(service.code(1, "王老师", UserRole::Teacher));
    }
    void TearDown() override
    {
        RoomStartUpTest::TearDown();
        service.stop();
    }

    // Waits for the room's next pause before asking again, checks it and ends it at once: the
    // test stands in for the clock.
    void nextRetry(int attempt)
    {
        ASSERT_TRUE(waitFor([this] {
            return room->initRetryTimer() && room->initRetryTimer()->isActive();
        })) << attempt;
        EXPECT_EQ(room->initRetryTimer()->interval(),
                  RoomViewController::InitRetryDelaysMs[attempt])
            << attempt;
        EXPECT_EQ(room->initRetries(), attempt);
        EXPECT_FALSE(room->joinErrorWindow()) << attempt;
        emit room->initRetryTimer()->timeout({});
    }

    OwnClassService service;
    QString teacherCode;
};

} // namespace

TEST_F(RoomStartUpTest, TheTeacherEntersOnceTheDeviceCheckEnds)
{
    room->launcherWithParam(QString::fromStdString(launchCode(1, "王老师", "teacher")));

    ASSERT_TRUE(room->freshTimer());
    EXPECT_EQ(room->freshTimer()->interval(), std::chrono::milliseconds(10));
    ASSERT_TRUE(room->deviceWc());
    EXPECT_TRUE(room->deviceWc()->isVisible());
    // While the check runs the room window cannot be closed, zoomed or minimised.
    EXPECT_FALSE(window->closeButton()->isEnabled());
    EXPECT_FALSE(window->zoomButton()->isEnabled());
    EXPECT_FALSE(window->miniaturizeButton()->isEnabled());
    EXPECT_FALSE(room->joinSucess());

    room->deviceWc()->completeButtonClick();
    ASSERT_TRUE(waitFor([this] { return room->joinSucess(); }));

    EXPECT_FALSE(room->deviceWc()->isVisible());
    EXPECT_TRUE(window->closeButton()->isEnabled());
    EXPECT_EQ(room->myUserId(), 1);
    ASSERT_TRUE(room->myUser());
    EXPECT_EQ(room->myUser()->m_name, "王老师");
    EXPECT_EQ(room->stageController()->myUserId(), 1);
    EXPECT_EQ(titleView->myUserId(), 1);
    EXPECT_EQ(room->postService()->myName(), QStringLiteral("王老师"));
    EXPECT_EQ(child->tabbarView()->height(), 240);
    EXPECT_FALSE(room->joinErrorWindow());
}

TEST_F(RoomStartUpTest, EndingTheCheckSetsThePenUpForTheDocumentView)
{
    // Every setting starts the other way, so that each is seen to be made.
    PenDeviceSimulator::reset();
    PenDeviceManager *pen = PenDeviceManager::sharedManager();
    pen->setPointProcessing({.raw = true, .optimize = false, .transform = true});
    pen->setSendRawWithOptimized(false);

    room->launcherWithParam(QString::fromStdString(launchCode(1, "王老师", "teacher")));
    EXPECT_EQ(pen->deviceMode(), PenDeviceMode::None);
    EXPECT_EQ(pen->delegate(), nullptr);
    room->deviceWc()->skipButtonClick();

    EXPECT_EQ(pen->deviceMode(), PenDeviceMode::Usb);
    ASSERT_TRUE(room->docView());
    EXPECT_EQ(pen->delegate(), static_cast<PenDeviceDelegate *>(room->docView()));
    EXPECT_FALSE(pen->pointProcessing().raw);
    EXPECT_TRUE(pen->pointProcessing().optimize);
    EXPECT_FALSE(pen->pointProcessing().transform);
    EXPECT_TRUE(pen->sendRawWithOptimized());

    // A pad plugged in now is connected by the document view.
    PenDeviceSimulator::deviceFound(PenDevice("usb-1", PenDevice::UsbPadModel, 148, 210));
    EXPECT_TRUE(waitFor([this] { return room->docView()->isConnectPen(); }));
    PenDeviceSimulator::reset();
}

TEST_F(RoomStartUpTest, AStudentsTabBarIsHalfAsHigh)
{
    // Whatever the bar's height was before, the role decides it.
    child->tabbarView()->resize(child->tabbarView()->width(), 333);
    const int bottom = child->tabbarView()->geometry().bottom();
    enter(7, "小明", "student");
    EXPECT_EQ(child->tabbarView()->height(), 120);
    EXPECT_EQ(child->tabbarView()->geometry().bottom(), bottom);
}

TEST_F(RoomStartUpTest, ALaunchAfterTheJoinChangesNothing)
{
    enter(1, "王老师", "teacher");
    LoopBeat *pump = room->freshTimer();
    const QString code = room->launchCode();

    room->launcherWithParam(QString::fromStdString(launchCode(2, "李老师", "teacher")));

    EXPECT_EQ(room->freshTimer(), pump);
    EXPECT_EQ(room->launchCode(), code);
    EXPECT_FALSE(room->deviceWc()->isVisible());
    EXPECT_EQ(room->myUserId(), 1);
}

TEST_F(RoomStartUpTest, ASecondLaunchBeforeTheJoinTakesTheNewCodeAndTheSameCheck)
{
    room->launcherWithParam(QString::fromStdString(launchCode(1, "王老师", "teacher")));
    DeviceTestWindowController *check = room->deviceWc();
    LoopBeat *pump = room->freshTimer();
    const QString second = QString::fromStdString(launchCode(3, "张老师", "teacher"));

    room->launcherWithParam(second);

    EXPECT_EQ(room->deviceWc(), check);
    EXPECT_EQ(room->freshTimer(), pump);
    EXPECT_EQ(room->param(), second);
    EXPECT_EQ(room->launchCode(), second);
    room->deviceWc()->skipButtonClick();
    ASSERT_TRUE(waitFor([this] { return room->joinSucess(); }));
    EXPECT_EQ(room->myUserId(), 3);
}

// A machine that starves the window's thread lets the wait for the library's answer to a good
// code run out before the answer is read: the refusal shown meanwhile goes away once the answer
// comes, and the class is entered.
TEST_F(RoomStartUpTest, AGoodCodeAnsweredAfterTheWaitRanOutStillEnters)
{
    room->launcherWithParam(QString::fromStdString(launchCode(1, "王老师", "teacher")));
    // Ended before a pass of the event loop has read the library's answer.
    room->deviceWc()->skipButtonClick();
    ASSERT_TRUE(room->initWaitTimer() && room->initWaitTimer()->isActive());
    emit room->initWaitTimer()->timeout({});
    ASSERT_TRUE(room->joinErrorWindow());
    EXPECT_TRUE(room->joinErrorWindow()->isVisible());

    ASSERT_TRUE(waitFor([this] { return room->joinSucess(); }));
    EXPECT_FALSE(room->joinErrorWindow());
    EXPECT_EQ(terminated, 0);
    EXPECT_EQ(room->myUserId(), 1);
}

TEST_F(RoomStartUpTest, AnEmptyCodeStillPumpsAndChecksThenTellsTheLinkExpired)
{
    room->launcherWithParam(QString());
    ASSERT_TRUE(room->freshTimer());
    EXPECT_TRUE(room->deviceWc()->isVisible());

    room->deviceWc()->skipButtonClick();

    ASSERT_TRUE(room->joinErrorWindow());
    EXPECT_TRUE(room->joinErrorWindow()->isVisible());
    EXPECT_EQ(room->joinErrorWindow()->tipsLabel()->text(), ExpiredLink);
    EXPECT_EQ(room->joinErrorWindow()->tipsLabel()->textFormat(), Qt::PlainText);
    settle();
    EXPECT_FALSE(room->joinSucess());

    // The window's only way out ends the program.
    QTest::mouseClick(room->joinErrorWindow()->tipBtn(), Qt::LeftButton);
    EXPECT_EQ(terminated, 1);
    EXPECT_FALSE(room->joinErrorWindow()->isVisible());
}

TEST_F(RoomStartUpTest, EveryWayOutOfTheJoinErrorWindowEndsTheProgram)
{
    const struct
    {
        const char *way;
        std::function<void(JoinErrorTipsWindow *)> leave;
    } ways[] = {
        {"its button",
         [](JoinErrorTipsWindow *tips) { QTest::mouseClick(tips->tipBtn(), Qt::LeftButton); }},
        {"the window manager's close",
         [](JoinErrorTipsWindow *tips) {
             QCloseEvent close;
             QCoreApplication::sendEvent(tips->windowHandle(), &close);
         }},
        {"close()", [](JoinErrorTipsWindow *tips) { tips->close(); }},
    };
    for (const auto &way : ways) {
        terminated = 0;
        room->OnRoomJoin(3, 0, false);
        JoinErrorTipsWindow *tips = room->joinErrorWindow();
        ASSERT_TRUE(tips && tips->isVisible()) << way.way;
        way.leave(tips);
        EXPECT_EQ(terminated, 1) << way.way;
        EXPECT_FALSE(tips->isVisible()) << way.way;
    }
}

TEST_F(RoomStartUpTest, TheRoomsWindowsAreMadeOnceAndGoWithTheRoom)
{
    const QWidgetList before = QApplication::topLevelWidgets();
    UserInfo teacher;
    teacher.m_userId = 1;
    teacher.m_role = UserRole::Teacher;
    UserInfo student;
    student.m_userId = 5;
    const UserInfo ninth = [] {
        UserInfo record;
        record.m_userId = 19;
        return record;
    }();
    room->setPopStuRepoder(true);
    room->OnRoomDataKey("teacher_video_seat", "");
    room->OnRoomDataKey("attende_video_seat", "11,12,13,14,15,16,17,18");
    const QVariantList twoMore{QVariantMap{{"userId", 20}}, QVariantMap{{"userId", 21}}};
    // The join error, the replacement dialog and the notice of a full stage, and the student's
    // class report.
    const auto openEach = [&] {
        room->OnRoomJoin(3, 0, false);
        room->setMyUser(&teacher);
        room->userGoRostrumOrAskView(&ninth);
        room->userListWantGoRostrumOrAskView(twoMore);
        room->setMyUser(&student);
        room->OnRoomData("quorvel_status", 2);
        room->setMyUser(nullptr);
        // The full-stage notice is made anew each time; the one it replaces goes later.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };

    openEach();
    ASSERT_TRUE(room->joinErrorWindow() && room->changeUserWindow() && room->allSeatsWindow()
                && room->studentReport());
    const qsizetype opened = QApplication::topLevelWidgets().size();
    openEach();
    openEach();
    EXPECT_EQ(QApplication::topLevelWidgets().size(), opened);

    delete room;
    room = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget *left : QApplication::topLevelWidgets())
        EXPECT_TRUE(before.contains(left)) << qPrintable(left->objectName());
}

TEST_F(RoomStartUpTest, ACheckEndedBeforeTheLibraryAnsweredWaitsForTheAnswer)
{
    room->launcherWithParam(QString::fromStdString(launchCode(1, "王老师", "teacher")));
    // No heart beat has run yet: the library has not answered its initialisation.
    ASSERT_FALSE(room->initSuccess());
    room->deviceWc()->skipButtonClick();

    EXPECT_FALSE(room->joinErrorWindow());
    ASSERT_TRUE(waitFor([this] { return room->joinSucess(); }));
    EXPECT_FALSE(room->joinErrorWindow());
}

TEST_F(RoomStartUpTest, ACodeTheLibraryRefusesEndsInTheExpiredLinkText)
{
    room->launcherWithParam("vantixorva?class=oops");
    room->deviceWc()->skipButtonClick();

    ASSERT_TRUE(waitFor([this] { return room->joinErrorWindow() != nullptr; }));
    EXPECT_EQ(room->joinErrorWindow()->tipsLabel()->text(), ExpiredLink);
    EXPECT_FALSE(room->initSuccess());
    EXPECT_FALSE(room->joinSucess());
}

TEST_F(RoomStartUpTest, EachRefusalHasItsText)
{
    const struct
    {
        int32_t result;
        QString text;
    } cases[] = {
        {1, ExpiredLink},
        {2, Localized::string("s.join.err.locked")},
        {3, Localized::string("s.join.err.host")},
        {4, ExpiredLink},
        {5, Localized::string("s.join.err.codec")},
        {6, ExpiredLink},
        {7, Localized::string("s.join.err.ipdeny")},
        {8, Localized::string("s.join.err.tooEarly")},
        {-1, ExpiredLink},
    };
    for (const auto &c : cases) {
        room->OnRoomJoin(c.result, 0, false);
        ASSERT_TRUE(room->joinErrorWindow());
        EXPECT_EQ(room->joinErrorWindow()->tipsLabel()->text(), c.text) << c.result;
        EXPECT_FALSE(room->joinSucess());
    }
    // The keys are the string table's, not shown raw.
    EXPECT_NE(Localized::string("s.join.err.locked"), "s.join.err.locked");
}

TEST_F(RoomStartUpTest, AFailoverRepublishesTheClassStateFromTheTeacherSide)
{
    enter(1, "王老师", "teacher");
    RoomPeer &student = openPeer(7, "小明", "student");
    room->setPreviewDoc(true);
    room->setIsStart(2);
    room->setAutoEndClass(true);
    student.events.clear();

    room->OnRoomJoin(0, 1, true);
    ASSERT_TRUE(waitFor([&] { return student.heard("OnRoomData").size() >= 5; }));

    EXPECT_EQ(student.heard("OnRoomData"),
              (std::vector<std::string>{"OnRoomData chat.mode=1",
                                        "OnRoomData class.config.preview.doc=1",
                                        "OnRoomData quorvel_status=2",
                                        "OnRoomData class.config.live.lapse.stop=1",
                                        "OnRoomData class.config.live.lapse.stop.mins=5"}));
    EXPECT_TRUE(room->failover());
}

TEST_F(RoomStartUpTest, AFailoverBeforeTheClassEndedLeavesTheEndOfClassSettingsAlone)
{
    enter(1, "王老师", "teacher");
    RoomPeer &student = openPeer(7, "小明", "student");
    room->setIsStart(1);
    student.events.clear();

    room->OnRoomJoin(0, 1, true);
    ASSERT_TRUE(waitFor([&] { return student.heard("OnRoomData").size() >= 3; }));
    settle();

    EXPECT_EQ(student.heard("OnRoomData"),
              (std::vector<std::string>{"OnRoomData chat.mode=1",
                                        "OnRoomData class.config.preview.doc=0",
                                        "OnRoomData quorvel_status=1"}));
}

TEST_F(RoomStartUpTest, AFailoverOnAStudentsSideRepublishesNothing)
{
    RoomPeer &teacher = openPeer(1, "王老师", "teacher");
    enter(7, "小明", "student");
    teacher.events.clear();

    room->OnRoomJoin(0, 7, true);
    settle();

    EXPECT_TRUE(teacher.heard("OnRoomData").empty());
}

TEST_F(RoomStartUpTest, ASecondJoinKeepsTheOneAutomaticSeatTimer)
{
    ASSERT_NO_FATAL_FAILURE(enterWithAutomaticSeat(1, "王老师", "teacher"));
    ASSERT_TRUE(room->isAutoGoState());
    QTimer *seatTimer = room->stageTimer();
    ASSERT_TRUE(seatTimer);
    EXPECT_EQ(seatTimer->interval(), 1000);

    room->OnRoomJoin(0, 1, false);

    EXPECT_EQ(room->stageTimer(), seatTimer);
}

TEST_F(RoomStartUpTest, WithoutSeatListsTheAutomaticSeatComesAtTheSecondTick)
{
    ASSERT_NO_FATAL_FAILURE(enterWithAutomaticSeat(1, "王老师", "teacher"));
    ASSERT_TRUE(room->rostrumIdStr().isNull());

    room->refreshStageData();
    EXPECT_TRUE(room->stageTimer());
    settle();
    EXPECT_TRUE(room->rostrumIdStr().isNull());

    room->refreshStageData();
    EXPECT_FALSE(room->stageTimer());
    ASSERT_TRUE(waitFor([this] { return room->rostrumIdStr() == "1"; }));
}

TEST_F(RoomStartUpTest, TheRoomHandsAnUpdateOverToTheUpdater)
{
    room->writePlistFileInLibrary(
        "https://example.invalid/orvandale.zip", "vantixorva?class=1001", "/opt/orvandale");
    bool ok = false;
    const QVariantMap written = PropertyList::read(UpdaterHandOver::instructionFilePath(), &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(written.value("downloadUrl").toString(), "https://example.invalid/orvandale.zip");
    EXPECT_EQ(written.value("productPath").toString(), "/opt/orvandale");
    EXPECT_TRUE(written.value("launchCode").toString().endsWith("vantixorva?class=1001"));
}

// A class service that is not listening yet is asked again after a pause; once it listens, the
// class is entered as usual, with no word of an expired link.
TEST_F(RoomServiceStartUpTest, AServiceThatStartsLateIsJoinedOnTheNextTry)
{
    service.stop();
    room->launcherWithParam(teacherCode);
    room->deviceWc()->skipButtonClick();
    ASSERT_NO_FATAL_FAILURE(nextRetry(0));
    ASSERT_NO_FATAL_FAILURE(nextRetry(1));
    ASSERT_TRUE(service.start());
    ASSERT_NO_FATAL_FAILURE(nextRetry(2));

    ASSERT_TRUE(waitFor([this] { return room->joinSucess(); }));
    EXPECT_FALSE(room->joinErrorWindow());
    EXPECT_EQ(room->myUserId(), 1);
    EXPECT_FALSE(room->initRetryTimer()->isActive());
}

// A service that never comes is asked again with growing pauses, a few times; then the user is
// told that the class service cannot be reached, which is not the expired-link text.
TEST_F(RoomServiceStartUpTest, AServiceThatNeverListensIsToldApartFromAnExpiredLink)
{
    service.stop();
    room->launcherWithParam(teacherCode);
    room->deviceWc()->skipButtonClick();
    const int attempts = int(std::size(RoomViewController::InitRetryDelaysMs));
    for (int attempt = 0; attempt < attempts; ++attempt)
        ASSERT_NO_FATAL_FAILURE(nextRetry(attempt));

    ASSERT_TRUE(waitFor([this] { return room->joinErrorWindow() != nullptr; }));
    const QString unreachable = Localized::string("s.join.err.unreachable");
    EXPECT_NE(unreachable, "s.join.err.unreachable");
    EXPECT_NE(unreachable, ExpiredLink);
    EXPECT_EQ(room->joinErrorWindow()->tipsLabel()->text(), unreachable);
    EXPECT_EQ(room->initRetries(), attempts);
    EXPECT_FALSE(room->initRetryTimer()->isActive());
    EXPECT_FALSE(room->joinSucess());
}

// A code the library refuses while its service listens is no good: no retry, the expired link.
TEST_F(RoomServiceStartUpTest, ABadCodeForAListeningServiceIsAnExpiredLink)
{
    const QString broken = teacherCode + QStringLiteral("&class=2");
    room->launcherWithParam(broken);
    room->deviceWc()->skipButtonClick();

    ASSERT_TRUE(waitFor([this] { return room->joinErrorWindow() != nullptr; }));
    EXPECT_EQ(room->joinErrorWindow()->tipsLabel()->text(), ExpiredLink);
    EXPECT_EQ(room->initRetries(), 0);
    EXPECT_FALSE(room->initRetryTimer() && room->initRetryTimer()->isActive());
}

// A first join the class service sent away is asked again by the library, which meanwhile tells
// the room that the client connects: the room covers itself with its connecting overlay. A join
// that then gets in hides it and says nothing of a restarted class; one that fails at last shows
// the link's message with no overlay left under it.
class RoomFirstJoinAskedAgainTest : public RoomStartUpTest
{
protected:
    void connecting()
    {
        room->launcherWithParam(QString::fromStdString(launchCode(1, "王老师", "teacher")));
        room->OnRoomReconnecting();
        ASSERT_TRUE(child->offlineView());
        EXPECT_EQ(child->offlineView()->textLabel()->text(),
                  Localized::string("正在尝试重新连接课堂"));
    }
    int overlaysShown() const
    {
        int shown = 0;
        for (ProgressHUD *hud : child->findChildren<ProgressHUD *>())
            shown += hud->isHidden() ? 0 : 1;
        return shown;
    }
};

TEST_F(RoomFirstJoinAskedAgainTest, GetsInWithoutARestartNotice)
{
    connecting();
    room->deviceWc()->skipButtonClick();
    ASSERT_TRUE(waitFor([this] { return room->joinSucess(); }));
    ASSERT_TRUE(waitFor([&] { return overlaysShown() == 0; }));
    settle();
    EXPECT_FALSE(room->messageArray().contains(Localized::string("class.restarted.notice")));
}

TEST_F(RoomFirstJoinAskedAgainTest, FailsWithTheLinksMessageAlone)
{
    connecting();
    room->OnRoomJoin(1, 0, false);
    ASSERT_TRUE(room->joinErrorWindow());
    EXPECT_TRUE(room->joinErrorWindow()->isVisible());
    EXPECT_EQ(room->joinErrorWindow()->tipsLabel()->text(), ExpiredLink);
    EXPECT_EQ(overlaysShown(), 0);
}
