// The collaborative mode between two clients of one class: this program's room and a peer. The
// browsers load pages from a test server on the loopback address in the web engine, which
// composes through OpenGL: these tests need a display and run in the display run (xvfb-run with
// software OpenGL; as root in CI with --no-sandbox, set by the shared test main).

#include "bridge/RoomManager.h"
#include "collab/CollaborativeModeWindow.h"
#include "collab/CollaborativeTitleView.h"
#include "collab/CollaborativeWebView.h"
#include "collab/CollaborativeWebWindow.h"
#include "collab/ExitCollaborativeModeWindow.h"
#include "collab/StuCollabrativeWebView.h"
#include "participants/HandRaiseStuViewController.h"
#include "platform/UserDefaults.h"
#include "room/tests/RoomTestWorld.h"
#include "testsupport/TestHttpServer.h"

namespace {

class RoomCollaborativeTest : public RoomTest
{
protected:
    void SetUp() override
    {
        RoomTest::SetUp();
        for (const char *title : {"One", "Two"}) {
            server.setResponse(QString("/") + QString(title).toLower(),
                               {200,
                                QByteArray("<!doctype html><title>") + title + "</title>",
                                TestHttpServer::Delivery::Whole,
                                "Content-Type: text/html\r\n"});
        }
        UserDefaults::standardUserDefaults().setObject("collaborativeStartPage",
                                                       server.url("/one").toString());
    }
    void TearDown() override
    {
        UserDefaults::standardUserDefaults().removeObjectForKey("collaborativeStartPage");
        RoomTest::TearDown();
    }

    std::string address(const char *path) const
    {
        return server.url(path).toString().toStdString();
    }

    TestHttpServer server;
};

TEST_F(RoomCollaborativeTest, AStudentFollowsThePresentersPagesInInteractiveMode)
{
    RoomPeer &teacher = openPeer(1, "王老师", "teacher");
    enter(7, "小明", "student");
    window->show();
    ASSERT_TRUE(teacher.client->RoomSetPresentor(1));
    StuCollabrativeWebView *view = room->stuCollabrativeWebView();

    ASSERT_TRUE(teacher.client->RoomSetData("co.browse.mode", 1));
    ASSERT_TRUE(waitFor([&] { return room->collaborativeMode() == 1; }));
    ASSERT_TRUE(teacher.client->Navigate(address("/one")));
    ASSERT_TRUE(waitFor([&] { return view->isVisible() && view->namelabel()->text() == "One"; }));
    WebPage *page = view->page();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->url(), server.url("/one"));

    // The room's controls stay over the page: its window leaves the child view's hand button out
    // of its shape, and the chat panel while it shows.
    QWidget *pageWindow = view->pageWindow();
    const auto placeIn = [&](QWidget *control) {
        return QRegion(QRect(pageWindow->mapFromGlobal(control->mapToGlobal(QPoint(0, 0))),
                             control->size()))
               & pageWindow->rect();
    };
    ASSERT_FALSE(placeIn(child->handRaiseButton()).isEmpty());
    EXPECT_TRUE(waitFor([&] {
        return !pageWindow->mask().isEmpty()
               && !pageWindow->mask().intersects(placeIn(child->handRaiseButton()));
    }));
    QWidget *chat = child->chatView();
    ASSERT_FALSE(placeIn(chat).isEmpty());
    EXPECT_TRUE(pageWindow->mask().intersects(placeIn(chat)));
    chat->show();
    EXPECT_FALSE(pageWindow->mask().intersects(placeIn(chat)));
    chat->hide();
    EXPECT_TRUE(pageWindow->mask().intersects(placeIn(chat)));
    ASSERT_TRUE(teacher.client->Navigate(address("/two")));
    ASSERT_TRUE(waitFor([&] { return view->namelabel()->text() == "Two"; }));
    EXPECT_EQ(view->page(), page);

    // A student's address reaches no one.
    EXPECT_FALSE(RoomManager::shareRoomManager()->Navigate(address("/one")));
    settle();
    EXPECT_EQ(view->page()->url(), server.url("/two"));

    // Sharing mode: the students watch the share instead; the page goes.
    ASSERT_TRUE(teacher.client->RoomSetData("co.browse.mode", 2));
    ASSERT_TRUE(waitFor([&] { return !view->isVisible() && !view->wkWebView(); }));
    // Back to interactive: a new page on the last address.
    ASSERT_TRUE(teacher.client->RoomSetData("co.browse.mode", 1));
    ASSERT_TRUE(waitFor([&] {
        return view->isVisible() && view->page() && view->page()->url() == server.url("/two");
    }));
    // The mode ends: nothing of it stays.
    ASSERT_TRUE(teacher.client->RoomSetData("co.browse.mode", 0));
    ASSERT_TRUE(waitFor([&] { return !view->isVisible() && !view->wkWebView(); }));
}

TEST_F(RoomCollaborativeTest, ThePresentersModeReachesTheClassInBothForms)
{
    RoomPeer &student = openPeer(7, "小明", "student");
    enter(1, "王老师", "teacher");
    RoomManager *manager = RoomManager::shareRoomManager();
    ASSERT_TRUE(manager->RoomSetPresentor(1));
    ASSERT_TRUE(waitFor([&] { return manager->RoomGetPresentor() == 1; }));
    // As the application delegate makes it: an overlay of the room window.
    auto *webWindow = new CollaborativeWebWindow;
    webWindow->setParent(window->contentView(), Qt::Widget);
    webWindow->setGeometry(room->geometry());
    webWindow->show();
    room->setCollaborativeWebWindow(webWindow);
    window->show();

    room->showCollaborativeModeWindow();
    ASSERT_TRUE(room->collaborativeModeWindow());
    room->collaborativeModeWindow()->configureBtn()->click();
    CollaborativeTitleView *bar = room->collaborativeTitleView();
    EXPECT_TRUE(bar->isVisible());
    ASSERT_TRUE(waitFor([&] {
        return student.events.has("OnRoomData co.browse.mode=1")
               && student.events.has("OnRoomNavigate " + address("/one"));
    }));
    EXPECT_EQ(room->collaborativeMode(), 1);
    EXPECT_EQ(webWindow->collaborativeWebView()->pageCount(), 1);

    // The raised hands' list opened from the hand button shows over the pages: their window
    // leaves its place out of its shape, and takes it back when the list closes.
    QWidget *pageWindow = webWindow->collaborativeWebView()->pageWindow();
    ASSERT_TRUE(waitFor([&] { return pageWindow->isVisible() && !pageWindow->mask().isEmpty(); }));
    room->pointerEnteredHandArea();
    QWidget *list = room->handupStuViewCol(); // no hand raised: the list's empty form
    ASSERT_TRUE(list && list->isVisible());
    const QRegion listPlace
        = QRegion(QRect(pageWindow->mapFromGlobal(list->mapToGlobal(QPoint(0, 0))), list->size()))
          & pageWindow->rect();
    ASSERT_FALSE(listPlace.isEmpty());
    EXPECT_TRUE(waitFor([&] { return !pageWindow->mask().intersects(listPlace); }));
    room->pointerLeftHandArea();
    EXPECT_TRUE(waitFor([&] { return pageWindow->mask().intersects(listPlace); }));

    // Sharing: the browser's window is shared.
    bar->switchCollaborativeMode();
    ASSERT_TRUE(waitFor([&] { return student.events.has("OnRoomData co.browse.mode=2"); }));
    EXPECT_TRUE(room->isWebSharing());
    EXPECT_TRUE(manager->IsAsRunning());
    EXPECT_TRUE(webWindow->collaborativeWebView()->isKeyFrameTimerActive());

    // The stop button and its confirm end the mode and the share.
    bar->hoverButtonmouseDown(CollaborativeTitleView::StopTag);
    ASSERT_TRUE(bar->exitCollaborativeModeWindow());
    bar->exitCollaborativeModeWindow()->configureBtn()->click();
    ASSERT_TRUE(waitFor([&] { return student.events.has("OnRoomData co.browse.mode=0"); }));
    ASSERT_TRUE(waitFor([&] { return !manager->IsAsRunning(); }));
    EXPECT_FALSE(room->isWebSharing());
    EXPECT_FALSE(webWindow->collaborativeWebView()->isKeyFrameTimerActive());
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(webWindow->collaborativeWebView()->pageCount(), 0);
    room->setCollaborativeWebWindow(nullptr);
    delete webWindow;
}

} // namespace
