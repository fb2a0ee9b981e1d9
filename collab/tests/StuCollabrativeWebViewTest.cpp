// The students' following view loads pages in the web engine: display run (see
// CollaborativeWebViewTest.cpp).

#include "collab/StuCollabrativeWebView.h"
#include "testsupport/TestHttpServer.h"
#include "testsupport/TestWait.h"

#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

TestHttpServer::Response titled(const QByteArray &title, TestHttpServer::Delivery delivery)
{
    // Title and paragraph carry the same word, so the title a test waits for tells which of the
    // pages has loaded.
    return {200,
            "<!doctype html><title>" + title + "</title><p>" + title,
            delivery,
            "Content-Type: text/html\r\n"};
}

class StudentFollowingView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server.setResponse("/one", titled("One", TestHttpServer::Delivery::Whole));
        server.setResponse("/two", titled("Two", TestHttpServer::Delivery::Whole));
        server.setResponse("/slow", titled("Slow", TestHttpServer::Delivery::Trickle));
        room.resize(800, 600);
        view = new StuCollabrativeWebView(&room);
        view->setGeometry(0, 0, 800, 600);
        room.show();
        view->show();
        // A fatal failure here keeps the test body from running, so no test goes on with a room
        // that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&room));
    }

    bool showsTitle(const QString &title)
    {
        // Titles arrive through the event loop some time after the load is asked for, so the label
        // is polled, not read once.
        return TestWait::until([&] { return view->namelabel()->text() == title; });
    }

    // Members are destroyed in reverse order: the room goes first and deletes its child view, and
    // only then does the server end.
    TestHttpServer server;
    QWidget room;
    StuCollabrativeWebView *view = nullptr;
};

TEST_F(StudentFollowingView, AddressesInARowLoadInOnePageWithNoTitleBetween)
{
    view->reloadWebViewForUrl(server.url("/one").toString());
    WebPage *page = view->page();
    ASSERT_TRUE(page);
    ASSERT_TRUE(showsTitle("One"));

    view->reloadWebViewForUrl(server.url("/slow").toString());
    EXPECT_EQ(view->page(), page);
    // Checked before the test waits for anything: the placeholder must replace "One" during the
    // call itself, not when the next title comes.
    EXPECT_EQ(view->namelabel()->text(), "未命名");
    // Once the page reports the new address, the old title must still not have come back.
    ASSERT_TRUE(TestWait::until([&] { return page->url() == server.url("/slow"); }));
    EXPECT_EQ(view->namelabel()->text(), "未命名");

    view->reloadWebViewForUrl(server.url("/two").toString());
    ASSERT_TRUE(showsTitle("Two"));
    EXPECT_EQ(view->page(), page);
    // The earlier address in the back list shows that the same page moved on and kept its history.
    EXPECT_TRUE(page->backUrls().contains(server.url("/one")));
}

TEST_F(StudentFollowingView, AddressesThatAreNotWebAddressesLoadNothing)
{
    // Covers other schemes, a missing host, an overlong host and a trailing newline after an
    // otherwise good address.
    const QString refused[] = {
        "javascript:alert(1)",
        "file:///etc/passwd",
        "data:text/html,<title>x</title>",
        "http:",
        "http://" + QString(100 * 1024, 'a') + ".example/",
        "http://example.org/\n",
    };
    for (const QString &address : refused) {
        view->reloadWebViewForUrl(address);
        // A null page means that the refused address did not even cause one to be created. Only 40
        // characters are printed, which keeps the overlong row readable.
        EXPECT_FALSE(view->page()) << address.left(40).toStdString();
        EXPECT_EQ(view->namelabel()->text(), "未命名");
    }
    view->reloadWebViewForUrl(server.url("/one").toString());
    ASSERT_TRUE(showsTitle("One"));
    const QUrl shown = view->page()->url();
    view->reloadWebViewForUrl("file:///etc/passwd");
    // A refusal gives no signal to wait for, so time is left for a wrongly started load to change
    // the address.
    TestWait::quietFor(300);
    EXPECT_EQ(view->page()->url(), shown);
}

TEST_F(StudentFollowingView, ADroppedPageIsReplacedByANewOneForTheNextAddress)
{
    view->reloadWebViewForUrl(server.url("/one").toString());
    ASSERT_TRUE(showsTitle("One"));
    QPointer<QWidget> first = view->wkWebView();
    view->setWkWebView(nullptr);
    // The guarded pointer turns null only when the widget is destroyed, so dropping the page must
    // delete it, not merely hide it.
    EXPECT_TRUE(first.isNull());
    EXPECT_FALSE(view->pageWindow()->isVisible());

    view->reloadWebViewForUrl(server.url("/two").toString());
    ASSERT_TRUE(showsTitle("Two"));
    // The new page starts without history: "/one" belonged to the dropped page.
    EXPECT_TRUE(view->page()->backUrls().isEmpty());
    // The page lives in its own window over the view, below the title strip; the room stays a
    // raster window.
    QWidget *window = view->pageWindow();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->geometry().topLeft(),
              view->mapToGlobal(QPoint(0, StuCollabrativeWebView::TitleStripHeight)));
    EXPECT_EQ(window->height(), view->height() - StuCollabrativeWebView::TitleStripHeight);
    EXPECT_EQ(room.windowHandle()->surfaceType(), QSurface::RasterSurface);
}

} // namespace
