#include "bridge/PramoxLibrary.h"
#include "bridge/RoomManager.h"
#include "chat/ChatMainView.h"
#include "documents/LodView.h"
#include "frameworks/libPramoxOSX/testing/MediaFiles.h"
#include "participants/HandRaiseStuViewController.h"
#include "participants/HandRaiseViewController.h"
#include "platform/Localized.h"
#include "platform/ScreenCapturePermission.h"
#include "platform/ScreenCaptureSynthetic.h"
#include "room/TabBarView.h"
#include "room/tests/RoomTestWorld.h"
#include "sharing/AsAnnoDrawView.h"
#include "sharing/AsAnnoToolbar.h"
#include "sharing/AsAnnoToolbarView.h"
#include "sharing/AsAnnoWindow.h"
#include "sharing/AsFrameSupply.h"
#include "sharing/AsShareReceiver.h"
#include "sharing/AsView.h"
#include "sharing/DesktopAsWindow.h"
#include "sharing/StartSharingWindow.h"
#include "stage/StageView.h"
#include "ui/PictureButton.h"
#include "video/AsDrawView.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <atomic>

namespace {

constexpr uint32_t SharersToolWindow = 3;
// A window of another program on the synthetic screen, plain green.
constexpr uint32_t OtherWindow = 5;
const QRect OtherWindowBounds(100, 100, 400, 300);

class Allowed : public ScreenCaptureBackend
{
public:
    bool canRecordScreen() override { return true; }
    void requestPermission(std::function<void(bool)> done) override { done(true); }
};

// Passes every share event on to the room's receiver and counts the key-frame requests that
// reach the sharer.
class CountingReceiver : public asDelegate
{
public:
    explicit CountingReceiver(std::shared_ptr<asDelegate> inner)
        : m_inner(std::move(inner))
    {}
    void OnAsJoinConfirm(bool success) override { m_inner->OnAsJoinConfirm(success); }
    void OnAsBegin(int64_t userId) override { m_inner->OnAsBegin(userId); }
    void OnAsData(const uint8_t *data, uint32_t dataLen, int32_t width, int32_t height) override
    {
        m_inner->OnAsData(data, dataLen, width, height);
    }
    void OnAsEnd() override { m_inner->OnAsEnd(); }
    void OnDsBegin(int64_t userId) override { m_inner->OnDsBegin(userId); }
    void OnDsEnd() override { m_inner->OnDsEnd(); }
    bool OnAsCaptureData(std::string &data, int32_t *width, int32_t *height, void *sign) override
    {
        ++captures;
        return m_inner->OnAsCaptureData(data, width, height, sign);
    }
    bool OnAsPushModeForceKey(void *sign) override
    {
        ++keyFrames;
        return m_inner->OnAsPushModeForceKey(sign);
    }

    std::atomic<int> captures{0};
    std::atomic<int> keyFrames{0};

private:
    std::shared_ptr<asDelegate> m_inner;
};

// The share viewer of a student on another client: its own facade over the peer, the same
// receiver the room uses, registered with that facade.
struct PeerViewer
{
    std::unique_ptr<RoomManager> facade;
    std::unique_ptr<AsView> view;
    std::shared_ptr<AsShareReceiver> receiver;
    ReceiverRegistration registration;

    PeerViewer(RoomPeer &peer)
    {
        PramoxLibrary library = PramoxLibrary::linked();
        library.routine = peer.client.get();
        facade = std::make_unique<RoomManager>(library);
        view = std::make_unique<AsView>(nullptr, facade.get());
        view->setMyUserId(peer.id);
        view->setMyUser(facade->getUserFromId(peer.id));
        view->resize(800, 600);
        view->resetAsviewFrame();
        receiver = std::make_shared<AsShareReceiver>(nullptr, view->gate());
        registration = facade->setAsEvent(receiver);
    }
};

class RoomShareTest : public RoomTest
{
protected:
    void SetUp() override
    {
        RoomTest::SetUp();
        ScreenCapturePermission::setBackend(std::make_shared<Allowed>());
        QImage desktop(1440, 900, QImage::Format_RGB32);
        desktop.fill(qRgb(30, 120, 200));
        screen = std::make_shared<ScreenCaptureSynthetic>(desktop);
        screen->addWindow({SharersToolWindow, "", "me", 1, {0, 0, 1440, 900}}, QColor(0, 0, 0, 0));
        screen->addWindow({OtherWindow, "课件", "Viewer", 2, OtherWindowBounds}, QColor(0, 160, 0));
        ScreenCapture::setSource(screen);
    }
    void TearDown() override
    {
        RoomTest::TearDown();
        ScreenCapture::setSource(nullptr);
        ScreenCapturePermission::setBackend(nullptr);
    }

    // My user, the teacher, in the class and its presenter, with the chooser the tab bar makes.
    StartSharingWindow *enterAsPresenter()
    {
        enter(1, "王老师", "teacher");
        RoomManager *manager = RoomManager::shareRoomManager();
        if (!manager->RoomSetPresentor(1)
            || !waitFor([&] { return manager->RoomGetPresentor() == 1; }))
            return nullptr;
        child->tabbarView()->showStartSharingWindow();
        return child->tabbarView()->startSharingWindow();
    }

    std::shared_ptr<ScreenCaptureSynthetic> screen;
};

} // namespace

TEST_F(RoomShareTest, TheTabBarsChoiceReachesTheFrameSupply)
{
    enter(1, "王老师", "teacher");
    AsFrameSupply *supply = room->asFrameSupply();
    ASSERT_TRUE(supply);
    TabBarView *bar = child->tabbarView();
    bar->selectWindowAs(42);
    bar->setAsRect(QRectF(100, 50, 640, 480), true, "window", nullptr);
    AsShareChoice choice = supply->choice();
    EXPECT_EQ(choice.windowId, 42u);
    EXPECT_EQ(choice.asRect, QRect(100, 50, 640, 480));
    EXPECT_TRUE(choice.asWindow);
    EXPECT_EQ(choice.selectStatus, "window");
    EXPECT_FALSE(choice.isWebSharing);
    EXPECT_EQ(choice.roomOrigin, window->geometry().topLeft());

    room->setIsWebSharing(true);
    bar->selectWindowAs(43);
    EXPECT_TRUE(supply->choice().isWebSharing);
    EXPECT_EQ(supply->choice().windowId, 43u);
}

// The collaborative-browser flag changes the cursor's origin in the frames: the supply has it as
// soon as the room does, with no other change of the choice.
TEST_F(RoomShareTest, TheCollaborativeBrowserFlagReachesTheFrameSupplyAtOnce)
{
    enter(1, "王老师", "teacher");
    AsFrameSupply *supply = room->asFrameSupply();
    ASSERT_TRUE(supply);
    for (bool sharing : {true, false}) {
        room->setIsWebSharing(sharing);
        EXPECT_EQ(supply->choice().isWebSharing, sharing);
    }
}

// A teacher shares the desktop of the synthetic screen; a student on another client sees the
// frames in its viewer. The sharer asks for key frames until the share ends, which gives the
// media token back.
TEST_F(RoomShareTest, ATeachersDesktopShareReachesAStudentsViewer)
{
    RoomPeer &student = openPeer(7, "小明", "student");
    PeerViewer viewer(student);
    enter(1, "王老师", "teacher");
    RoomManager *manager = RoomManager::shareRoomManager();
    ASSERT_TRUE(manager->RoomSetPresentor(1));
    ASSERT_TRUE(waitFor([&] { return manager->RoomGetPresentor() == 1; }));

    auto counting = std::make_shared<CountingReceiver>(room->asShareReceiver());
    ReceiverRegistration registration = manager->setAsEvent(counting);
    room->asView()->forceKeyTimer()->setInterval(50);

    // The chooser's desktop choice, then its start.
    TabBarView *bar = child->tabbarView();
    bar->selectWindowAs(SharersToolWindow);
    bar->setAsRect(QRectF(0, 0, 1440, 900), false, "Desktop", nullptr);
    ASSERT_TRUE(manager->SetAsRunning());
    ASSERT_TRUE(manager->AsBegin());

    ASSERT_TRUE(waitFor([&] { return room->asView()->imOnAs(); }));
    EXPECT_FALSE(room->asView()->isVisible());
    EXPECT_TRUE(bar->isStartAS());
    ASSERT_TRUE(waitFor([&] { return viewer.view->dataSize() == QSize(1440, 896); }));
    EXPECT_EQ(viewer.view->asOwnerId(), 1);
    EXPECT_EQ(viewer.view->titleLabel()->text(), QStringLiteral("王老师(老师)正在桌面共享"));
    EXPECT_TRUE(viewer.view->asOpenglView()->isVisibleTo(viewer.view.get()));
    EXPECT_EQ(viewer.view->asOpenglView()->asRect(), QRect(0, 0, 1440, 896));
    EXPECT_GT(counting->captures.load(), 0);
    ASSERT_TRUE(waitFor([&] { return counting->keyFrames.load() >= 2; }));

    // The tool window's stop goes through the tab bar.
    bar->clickStopAs();
    ASSERT_TRUE(waitFor([&] { return !room->asView()->asBegin() && !viewer.view->asBegin(); }));
    EXPECT_FALSE(room->asView()->imOnAs());
    EXPECT_FALSE(room->asView()->forceKeyTimer()->isActive());
    EXPECT_FALSE(viewer.view->isVisible());
    EXPECT_FALSE(manager->IsAsRunning());
    // The requests on their way arrive; after that none comes while the timers run a while.
    settle();
    const int keyFrames = counting->keyFrames.load();
    TestWait::quietFor(200);
    settle();
    EXPECT_EQ(counting->keyFrames.load(), keyFrames);
}

// The service lets only the presenter share: a student's client cannot take the token nor begin,
// so nothing starts there or anywhere else.
TEST_F(RoomShareTest, AStudentCanNeitherTakeTheTokenNorBeginAShare)
{
    RoomPeer &teacher = openPeer(1, "王老师", "teacher");
    PeerViewer teacherViewer(teacher);
    enter(7, "小明", "student");
    RoomManager *manager = RoomManager::shareRoomManager();
    ASSERT_TRUE(teacherViewer.facade->RoomSetPresentor(1));
    ASSERT_TRUE(waitFor([&] { return manager->RoomGetPresentor() == 1; }));

    // The tab bar offers no chooser to a student.
    TabBarView *bar = child->tabbarView();
    bar->showStartSharingWindow();
    EXPECT_FALSE(bar->startSharingWindow());

    // Asked all the same, the service refuses both.
    EXPECT_FALSE(manager->SetAsRunning());
    EXPECT_FALSE(manager->AsBegin());
    settle();
    EXPECT_FALSE(room->asView()->asBegin());
    EXPECT_FALSE(room->asView()->imOnAs());
    EXPECT_FALSE(room->asView()->forceKeyTimer()->isActive());
    EXPECT_FALSE(bar->isStartAS());
    EXPECT_FALSE(teacherViewer.view->asBegin());
    EXPECT_FALSE(teacherViewer.view->isVisible());
    EXPECT_FALSE(manager->IsAsRunning());
}

// The chooser the tab bar makes asks the room: starting takes the room window out of full screen
// and out of sight, and the tool window docks the room's stage, knows my user is the teacher,
// makes the room's hand-raise panes, and opens and takes back the application's chat window.
TEST_F(RoomShareTest, TheChooserAndItsToolWindowAreAnsweredByTheRoom)
{
    int chatShown = 0;
    int chatHidden = 0;
    StartSharingWindow *chooser = enterAsPresenter();
    ASSERT_TRUE(chooser);
    room->setAsChatWindowHandlers([&] { ++chatShown; }, [&] { ++chatHidden; });
    window->showFullScreen();
    ASSERT_TRUE(window->isVisible());

    chooser->selectDesktopsharing();
    chooser->startAs();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->windowState().testFlag(Qt::WindowFullScreen));
    ASSERT_TRUE(waitFor([&] { return room->asView()->imOnAs(); }));

    DesktopAsWindow *tool = chooser->desktopAsWindow();
    ASSERT_TRUE(tool->isVisible());
    EXPECT_EQ(tool->stageView(), static_cast<QWidget *>(room->stageView()));
    EXPECT_EQ(room->stageView()->parentWidget(), tool->titleView());
    EXPECT_TRUE(child->chatView()->sharerToolWindowVisible())
        << "the chat panel's screen cut leaves the windows while I share";
    tool->updateHandUpNumber(0);
    EXPECT_TRUE(tool->handUpBtn()->isVisibleTo(tool));
    EXPECT_EQ(tool->handUpBtn()->text(), "0") << "no student's hand is raised";
    EXPECT_TRUE(qobject_cast<HandRaiseViewController *>(tool->handupViewCol()));
    EXPECT_TRUE(qobject_cast<HandRaiseStuViewController *>(tool->handupStuViewCol()));

    tool->operView()->operButton(AsAnnoToolbar::ChatSlot)->click();
    EXPECT_EQ(chatShown, 1);
    tool->clickStopAs();
    EXPECT_GE(chatHidden, 1);
    EXPECT_FALSE(child->chatView()->sharerToolWindowVisible());
    ASSERT_TRUE(waitFor([&] { return !room->asView()->asBegin(); }));
}

// Starting a share orders the room window out; however the share ran and however it stops, the
// room window comes back shown and active.
TEST_F(RoomShareTest, StoppingMyShareBringsTheRoomWindowBackActive)
{
    StartSharingWindow *chooser = enterAsPresenter();
    ASSERT_TRUE(chooser);
    DesktopAsWindow *tool = chooser->desktopAsWindow();
    const auto &windows = chooser->windowListArray();
    const auto other = std::find_if(windows.begin(), windows.end(), [](const CapturedWindow &w) {
        return w.number == OtherWindow;
    });
    ASSERT_NE(other, windows.end());
    const int otherIndex = int(other - windows.begin());
    const std::vector<std::pair<const char *, std::function<void()>>> kinds = {
        {"desktop", [&] { chooser->selectDesktopsharing(); }},
        {"window", [&] { chooser->selectWindowAs(otherIndex); }},
        {"area", [&] { chooser->selectAreaSharing(); }},
    };
    RoomManager *manager = RoomManager::shareRoomManager();
    openPeer(2, "李老师", "teacher");
    const std::vector<std::pair<const char *, std::function<void()>>> stops = {
        {"stop button", [&] { tool->operView()->operButton(AsAnnoToolbar::StopSlot)->click(); }},
        {"presenter right passed on", [&] { manager->RoomSetPresentor(2); }},
        {"leaving my seat or the class", [&] { room->clickStopAs(); }},
    };
    for (const auto &[kind, choose] : kinds) {
        for (const auto &[stopName, stop] : stops) {
            SCOPED_TRACE(std::string(kind) + ", " + stopName);
            if (manager->RoomGetPresentor() != 1) {
                manager->RoomSetPresentor(1);
                ASSERT_TRUE(waitFor([&] { return manager->RoomGetPresentor() == 1; }));
            }
            window->show();
            choose();
            chooser->startAs();
            ASSERT_TRUE(waitFor([&] { return room->asView()->imOnAs(); }));
            ASSERT_FALSE(window->isVisible());
            ASSERT_TRUE(tool->isVisible());

            stop();
            ASSERT_TRUE(waitFor([&] { return !room->asView()->asBegin(); }));
            EXPECT_TRUE(window->isVisible());
            EXPECT_FALSE(window->isMinimized());
            EXPECT_TRUE(waitFor([&] { return window->isActiveWindow(); }));
            EXPECT_FALSE(tool->isVisible());
        }
    }
}

// However my share ends, the chooser's key-frame requests end with it.
TEST_F(RoomShareTest, TheChoosersKeyFrameRequestsStopWhenTheShareEnds)
{
    StartSharingWindow *chooser = enterAsPresenter();
    ASSERT_TRUE(chooser);
    RoomManager *manager = RoomManager::shareRoomManager();
    const std::vector<std::pair<const char *, std::function<void()>>> ends = {
        {"the tool window's stop", [&] { chooser->desktopAsWindow()->clickStopAs(); }},
        {"the class service's end", [&] { manager->AsEnd(); }},
    };
    for (const auto &[name, end] : ends) {
        SCOPED_TRACE(name);
        chooser->selectDesktopsharing();
        chooser->startAs();
        ASSERT_TRUE(waitFor([&] { return room->asView()->imOnAs(); }));
        ASSERT_TRUE(chooser->keyFrameTimer()->isActive());
        end();
        ASSERT_TRUE(waitFor([&] { return !room->asView()->asBegin(); }));
        EXPECT_FALSE(chooser->keyFrameTimer()->isActive());
    }
}

// A teacher shares another program's window and draws a stroke over it: the student's viewer
// shows the stroke's colour where it was drawn, and the window's own colour once it is cleared.
TEST_F(RoomShareTest, AStrokeOverASharedWindowReachesAStudentsViewer)
{
    RoomPeer &student = openPeer(7, "小明", "student");
    PeerViewer viewer(student);
    StartSharingWindow *chooser = enterAsPresenter();
    ASSERT_TRUE(chooser);
    const auto &windows = chooser->windowListArray();
    const auto other = std::find_if(windows.begin(), windows.end(), [](const CapturedWindow &w) {
        return w.number == OtherWindow;
    });
    ASSERT_NE(other, windows.end());
    chooser->selectWindowAs(int(other - windows.begin()));
    chooser->startAs();
    ASSERT_TRUE(waitFor([&] { return room->asView()->imOnAs(); }));

    // A thick red stroke across the window, 150 below its top edge.
    AsAnnoWindow *anno = chooser->asAnnoWindow();
    ASSERT_TRUE(anno);
    anno->changeCursorStatus(AsAnnoCode::Pen);
    anno->changeAnnoColor(Qt::red, 8);
    QWidget *canvas = anno->annoDrawView();
    const int y = OtherWindowBounds.top() + 150;
    QTest::mousePress(canvas, Qt::LeftButton, {}, canvas->mapFromGlobal(QPoint(150, y)));
    for (int x : {250, 350, 450}) {
        const QPoint at = canvas->mapFromGlobal(QPoint(x, y));
        QMouseEvent move(QEvent::MouseMove,
                         QPointF(at),
                         canvas->mapToGlobal(QPointF(at)),
                         Qt::NoButton,
                         Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(canvas, &move);
    }
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, canvas->mapFromGlobal(QPoint(450, y)));
    ASSERT_EQ(anno->annoCount(), 1);

    // The stroke's middle in the frame: the window's top left is the frame's.
    const QPoint inFrame(300 - OtherWindowBounds.left(), 150);
    const auto colourNear = [&](auto matches) {
        const QImage picture = viewer.view->asOpenglView()->picture();
        for (int dy = -2; dy <= 2; ++dy) {
            const QPoint p = inFrame + QPoint(0, dy);
            if (picture.rect().contains(p) && matches(QColor(picture.pixel(p))))
                return true;
        }
        return false;
    };
    const auto red
        = [](const QColor &c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; };
    const auto green
        = [](const QColor &c) { return c.red() < 40 && c.green() > 120 && c.blue() < 40; };
    EXPECT_TRUE(waitFor([&] { return colourNear(red); }));

    anno->removeAllAnno();
    EXPECT_TRUE(waitFor([&] { return !colourNear(red) && colourNear(green); }));
    chooser->desktopAsWindow()->clickStopAs();
}

// A media file that I paused holds the media token: the chooser, asking the room, which reports
// the media-file panel's state, refuses to start and nothing is shared.
TEST_F(RoomShareTest, AMediaFilePausedInThePanelRefusesTheShare)
{
    ASSERT_TRUE(pramox::setMediaFolder(mediaFiles::classFolder()));
    StartSharingWindow *chooser = enterAsPresenter();
    ASSERT_TRUE(chooser);
    RoomManager *manager = RoomManager::shareRoomManager();
    LodView *panel = child->lodView();
    ASSERT_TRUE(manager->LodStart("lesson*1.mp4", 0, 0));
    ASSERT_TRUE(waitFor([&] { return panel->lodStatus() == QLatin1String("start"); }));
    ASSERT_TRUE(manager->LodPause("lesson*1.mp4"));
    ASSERT_TRUE(waitFor([&] { return panel->lodStatus() == QLatin1String("pause"); }));
    EXPECT_EQ(room->lodStatus(), QStringLiteral("pause"));
    window->show();

    chooser->selectDesktopsharing();
    chooser->startAs();
    auto *alert = chooser->findChild<QMessageBox *>("startAsAlert");
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->text(), Localized::string("start.as.info"));
    settle();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(chooser->desktopAsWindow() && chooser->desktopAsWindow()->isVisible());
    EXPECT_FALSE(room->asView()->imOnAs());
    EXPECT_FALSE(manager->IsAsRunning());
    delete alert;
}
