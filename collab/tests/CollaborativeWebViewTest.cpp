// The presenter's browser against pages of a test server on the loopback address. These tests run
// the web engine, which composes its pages through OpenGL: they need a display and are labelled
// for the display run (xvfb-run with software OpenGL). As root in CI the engine's sandbox refuses
// to start, hence --no-sandbox (set by the shared test main).

#include "collab/CollaborativeTitleView.h"
#include "collab/CollaborativeWebEngine.h"
#include "collab/CollaborativeWebView.h"
#include "collab/CollaborativeWebWindow.h"
#include "collab/tests/RecordingWebHost.h"
#include "testsupport/LogLines.h"
#include "testsupport/TestHttpServer.h"
#include "testsupport/TestWait.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <csignal>
#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

QT_BEGIN_NAMESPACE
// Failures name the address.
inline void PrintTo(const QUrl &url, std::ostream *os)
{
    *os << url.toString().toStdString();
}
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

QByteArray htmlPage(const QByteArray &title, const QByteArray &body = {})
{
    return "<!doctype html><html><head><title>" + title + "</title></head><body style='margin:0'>"
           + body + "</body></html>";
}

TestHttpServer::Response html(const QByteArray &title, const QByteArray &body = {})
{
    return {200,
            htmlPage(title, body),
            TestHttpServer::Delivery::Whole,
            "Content-Type: text/html; charset=utf-8\r\n"};
}

// A link filling the top of the page, easy to hit with the pointer.
QByteArray pageLink(const QByteArray &href, const QByteArray &target = {})
{
    return "<a id='link' href='" + href + "'" + (target.isEmpty() ? "" : " target='" + target + "'")
           + " style='display:block;width:300px;height:100px;background:#39f'>go</a>";
}

class CollaborativeBrowser : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server.setResponse("/start", html("Start", pageLink("/second")));
        server.setResponse("/second", html("Second", pageLink("/third")));
        server.setResponse("/third", html("Third"));
        room.resize(900, 640);
        titleView = new CollaborativeTitleView(&room);
        titleView->setGeometry(0, 0, 900, 40);
        titleView->show();
        browser = new CollaborativeWebView(&room);
        browser->setGeometry(0, 40, 900, 600);
        browser->setHost(&host);
        browser->setTitleView(titleView);
        room.show();
        browser->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&room));
    }

    // Opens a tab on the path and waits until its page has been announced.
    WebPage *openTab(const QString &path)
    {
        const QUrl url = server.url(path);
        const int before = host.announced(url);
        browser->addWKWebView(url.toString());
        WebPage *page = browser->getCurrentWKWbView(titleView->currentUUID());
        EXPECT_TRUE(page);
        EXPECT_TRUE(TestWait::until([&] { return host.announced(url) > before; }));
        return page;
    }

    bool waitForUrl(WebPage *page, const QString &path)
    {
        return TestWait::until(
            [&] { return page->url() == server.url(path) && !page->isLoading(); });
    }

    // Clicks the element with the pointer, as a user does.
    bool click(WebPage *page, const QString &selector)
    {
        QVariant rect;
        bool done = false;
        const QString script
            = QString("(function(){var r=document.querySelector('%1').getBoundingClientRect();"
                      "return [r.left+r.width/2, r.top+r.height/2];})()")
                  .arg(selector);
        page->runJavaScript(script, [&](const QVariant &result) {
            rect = result;
            done = true;
        });
        if (!TestWait::until([&] { return done; }))
            return false;
        const QVariantList centre = rect.toList();
        QWidget *input
            = page->widget()->focusProxy() ? page->widget()->focusProxy() : page->widget();
        const QPoint at(centre.value(0).toInt(), centre.value(1).toInt());
        QTest::mouseMove(input, at);
        QTest::mouseClick(input, Qt::LeftButton, {}, at);
        return true;
    }

    TestHttpServer server;
    RecordingWebHost host;
    QWidget room;
    CollaborativeTitleView *titleView = nullptr;
    CollaborativeWebView *browser = nullptr;
};

TEST_F(CollaborativeBrowser, AClickedLinkStaysInItsTabAndIsAnnouncedOnce)
{
    const struct
    {
        const char *name;
        QByteArray target;
    } cases[] = {{"same frame", {}}, {"new window", "_blank"}, {"named window", "other"}};
    for (const auto &c : cases) {
        const QString start = QString("/links-%1").arg(c.name).replace(' ', '-');
        server.setResponse(start, html("Links", pageLink("/second", c.target)));
        WebPage *page = openTab(start);
        ASSERT_TRUE(click(page, "#link")) << c.name;
        ASSERT_TRUE(TestWait::until([&] { return host.announced(server.url("/second")) == 1; }))
            << c.name;
        // A new window is announced as it is asked for, before its page has loaded; the address
        // field shows the page once it has.
        EXPECT_TRUE(TestWait::until([&] {
            return titleView->inputURLlTF()->text() == server.url("/second").toString();
        })) << c.name;
        EXPECT_EQ(page->url(), server.url("/second")) << c.name;
        EXPECT_EQ(browser->pageCount(), 1) << c.name;
        EXPECT_EQ(titleView->btnViewArray().size(), 1) << c.name;
        TestWait::quietFor(300);
        EXPECT_EQ(host.announced(server.url("/second")), 1) << c.name;
        browser->removeAllWebView();
        titleView->btnViewArray().clear();
        host.navigations.clear();
    }
}

TEST_F(CollaborativeBrowser, APageFinishingInABackgroundTabRetitlesItAndAnnouncesNothing)
{
    WebPage *first = openTab("/start");
    WebPage *second = openTab("/second");
    ASSERT_NE(first, second);
    ASSERT_EQ(titleView->currentUUID(), second->identifier());
    browser->jumpWebView(first->identifier(), server.url("/third").toString());
    ASSERT_TRUE(TestWait::until([&] {
        return CollaborativeTitleView::tabTitle(titleView->tabView(first->identifier())) == "Third";
    }));
    TestWait::quietFor(300);
    EXPECT_EQ(host.announced(server.url("/third")), 0);
    EXPECT_EQ(titleView->inputURLlTF()->text(), server.url("/second").toString());
    EXPECT_EQ(titleView->currentUUID(), second->identifier());

    // Shown again, the tab announces its page.
    browser->changeShowWebView(first->identifier());
    EXPECT_EQ(host.announced(server.url("/third")), 1);
    EXPECT_EQ(titleView->inputURLlTF()->text(), server.url("/third").toString());
}

TEST_F(CollaborativeBrowser, ResponsesOtherThanHtmlAreNotShownNorAnnounced)
{
    const struct
    {
        const char *name;
        QByteArray type;
        QByteArray body;
    } cases[] = {
        {"plain text", "text/plain", "just text"},
        {"picture",
         "image/svg+xml",
         "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'/>"},
        {"document", "application/pdf", "%PDF-1.4\n%%EOF\n"},
        {"download", "application/octet-stream", QByteArray(4096, 'x')},
    };
    WebPage *page = openTab("/start");
    for (const auto &c : cases) {
        const QString path = QString("/file-%1").arg(c.name).replace(' ', '-');
        server.setResponse(
            path,
            {200, c.body, TestHttpServer::Delivery::Whole, "Content-Type: " + c.type + "\r\n"});
        browser->jumpWebView(page->identifier(), server.url(path).toString());
        // The page starts its load some time after it is asked to; once the server has the
        // request the load has begun, and the page is back once it is at rest on the start page.
        ASSERT_TRUE(TestWait::until([&] { return server.requestCount(path) == 1; })) << c.name;
        EXPECT_TRUE(waitForUrl(page, "/start")) << c.name;
        TestWait::quietFor(300);
        EXPECT_EQ(page->url(), server.url("/start")) << c.name;
        EXPECT_EQ(host.announced(server.url(path)), 0) << c.name;
    }
}

// A tab closed just as its page finished loading, before the page has told what its document is:
// the closing page gives no answer, which says nothing of its document, and it is sent nowhere.
TEST_F(CollaborativeBrowser, ATabClosedBeforeItsPageToldItsDocumentIsNotSentBack)
{
    WebPage *page = openTab("/start");
    browser->jumpWebView(page->identifier(), server.url("/second").toString());
    // The engine's page, a child of the view, tells of its load; its render process is held then,
    // so that no answer can come before the tab closes.
    QObject *enginePage = nullptr;
    for (QObject *child : page->widget()->children()) {
        if (child->metaObject()->indexOfSignal("loadFinished(bool)") >= 0)
            enginePage = child;
    }
    ASSERT_TRUE(enginePage);
    qint64 held = 0;
    QAction holdRenderer;
    QObject::connect(&holdRenderer, &QAction::triggered, [&] {
        // Never 0 here: a signal to process 0 would stop the whole process group.
        const qint64 pid = page->renderProcessPid();
        if (pid > 0 && ::kill(pid_t(pid), SIGSTOP) == 0)
            held = pid;
    });
    ASSERT_TRUE(
        QObject::connect(enginePage, SIGNAL(loadFinished(bool)), &holdRenderer, SLOT(trigger())));
    ASSERT_TRUE(TestWait::until([&] { return held > 0; }));

    LogLines::g_lines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(LogLines::collect);
    browser->removeWebView(page->identifier());
    ::kill(pid_t(held), SIGCONT);
    TestWait::quietFor(300);
    qInstallMessageHandler(previous);
    const QString logged = LogLines::g_lines.join('\n');
    EXPECT_FALSE(logged.contains("page left")) << logged.toStdString();
    EXPECT_EQ(host.announced(server.url("/second")), 0);
}

TEST_F(CollaborativeBrowser, ScriptsOpenNoWindowsAndNewWindowsOpenOnlyWebAddresses)
{
    // Fifty windows asked for on load, without a user's action: none opens, nothing loads.
    QByteArray opener = "<script>for (var i = 0; i < 50; ++i) window.open('/second');</script>";
    server.setResponse("/opener",
                       html("Opener", opener + pageLink("file:///etc/passwd", "_blank")));
    WebPage *page = openTab("/opener");
    TestWait::quietFor(300);
    EXPECT_EQ(page->url(), server.url("/opener"));
    EXPECT_EQ(browser->pageCount(), 1);
    EXPECT_EQ(host.announced(server.url("/second")), 0);

    // A user's click on a new-window link to a file opens nothing either.
    ASSERT_TRUE(click(page, "#link"));
    TestWait::quietFor(500);
    EXPECT_EQ(page->url(), server.url("/opener"));
    EXPECT_EQ(browser->pageCount(), 1);
    EXPECT_EQ(host.navigations.size(), 1u);
}

// A page asked for in a new window is announced as soon as it is asked for: the class does not
// wait for it to load, here for a page that never finishes.
TEST_F(CollaborativeBrowser, ANewWindowIsAnnouncedAtOnceNotWhenItsPageFinishes)
{
    const struct
    {
        const char *name;
        const char *path;
        QByteArray link;
    } cases[] = {
        {"link to a new window", "/never-link", pageLink("/never-link", "_blank")},
        {"window a script opens on a click",
         "/never-script",
         "<a id='link' href='#' onclick=\"window.open('/never-script');return false\" "
         "style='display:block;width:300px;height:100px;background:#39f'>go</a>"},
    };
    for (const auto &c : cases) {
        const QString start = QString("/opener-%1").arg(c.name).replace(' ', '-');
        server.setResponse(start, html("Opener", c.link));
        server.setResponse(c.path,
                           {200,
                            htmlPage("Never", QByteArray(64 * 1024, ' ')),
                            TestHttpServer::Delivery::Stall,
                            "Content-Type: text/html; charset=utf-8\r\n"});
        WebPage *page = openTab(start);
        ASSERT_TRUE(click(page, "#link")) << c.name;
        ASSERT_TRUE(TestWait::until([&] { return host.announced(server.url(c.path)) == 1; }))
            << c.name;
        EXPECT_TRUE(TestWait::until([&] { return page->isLoading(); })) << c.name;
        EXPECT_EQ(browser->pageCount(), 1) << c.name;
        TestWait::quietFor(300);
        EXPECT_TRUE(page->isLoading()) << c.name;
        EXPECT_EQ(host.announced(server.url(c.path)), 1) << c.name;
        browser->removeAllWebView();
        titleView->btnViewArray().clear();
        host.navigations.clear();
    }
}

TEST_F(CollaborativeBrowser, RefusedAddressesLoadNothingAndTheTabStaysUsable)
{
    server.setResponse(
        "/to-file", {302, {}, TestHttpServer::Delivery::Whole, "Location: file:///etc/passwd\r\n"});
    server.setResponse(
        "/to-ftp", {302, {}, TestHttpServer::Delivery::Whole, "Location: ftp://127.0.0.1/x\r\n"});
    WebPage *page = openTab("/start");
    const QString typed[] = {
        "",
        "   ",
        server.url("/start").toString(), // unchanged
        "javascript:location='/second'",
        "file:///etc/passwd",
        "data:text/html,<title>x</title>",
        "http:",
        "http://" + QString(100 * 1024, 'a') + ".example/",
        "http://127.0.0.1/\x01/second",
    };
    for (const QString &text : typed)
        browser->jumpWebView(page->identifier(), text);
    TestWait::quietFor(300);
    EXPECT_EQ(page->url(), server.url("/start"));
    EXPECT_TRUE(page->backUrls().isEmpty());

    // A redirect to another scheme is not followed; the tab may show the failed load.
    for (const char *redirect : {"/to-file", "/to-ftp"}) {
        browser->jumpWebView(page->identifier(), server.url(redirect).toString());
        ASSERT_TRUE(TestWait::until([&] { return server.requestCount(redirect) == 1; }))
            << redirect;
        TestWait::quietFor(300);
        ASSERT_TRUE(TestWait::until([&] { return !page->isLoading(); })) << redirect;
        EXPECT_EQ(page->url().scheme(), "http") << redirect;
        EXPECT_EQ(host.announced(server.url(redirect)), 0) << redirect;
    }

    browser->jumpWebView(page->identifier(), server.url("/second").toString());
    ASSERT_TRUE(TestWait::until([&] { return host.announced(server.url("/second")) == 1; }));
    EXPECT_EQ(page->backUrls().value(0), server.url("/start"));
    for (const std::string &address : host.navigations)
        EXPECT_TRUE(address.rfind("http://127.0.0.1:", 0) == 0) << address;
}

TEST_F(CollaborativeBrowser, HomeGoesBackThroughTheHistoryOrLoadsTheStartPage)
{
    const QString home = server.url("/start").toString();
    WebPage *page = openTab("/start");
    browser->jumpWebView(page->identifier(), server.url("/second").toString());
    ASSERT_TRUE(waitForUrl(page, "/second"));
    browser->jumpWebView(page->identifier(), server.url("/third").toString());
    ASSERT_TRUE(waitForUrl(page, "/third"));
    const int announcedBefore = host.announced(server.url("/start"));

    browser->showDefaultWKWebView(page->identifier(), home);
    EXPECT_EQ(host.announced(server.url("/start")), announcedBefore + 1);
    EXPECT_EQ(titleView->inputURLlTF()->text(), home);
    ASSERT_TRUE(waitForUrl(page, "/start"));
    EXPECT_TRUE(page->backUrls().isEmpty());
    EXPECT_EQ(page->forwardUrls().size(), 2);

    // A tab that opened elsewhere loads the start page afresh.
    WebPage *other = openTab("/third");
    browser->showDefaultWKWebView(other->identifier(), home);
    ASSERT_TRUE(waitForUrl(other, "/start"));
    EXPECT_EQ(other->backUrls(), QList<QUrl>{server.url("/third")});
}

TEST_F(CollaborativeBrowser, ForwardIsEnabledOnlyWhileMorePagesLieAhead)
{
    WebPage *page = openTab("/start");
    for (const char *path : {"/second", "/third"}) {
        browser->jumpWebView(page->identifier(), server.url(path).toString());
        ASSERT_TRUE(waitForUrl(page, path));
    }
    for (const char *path : {"/second", "/start"}) {
        browser->goBackWbView(page->identifier());
        ASSERT_TRUE(waitForUrl(page, path));
    }
    EXPECT_FALSE(browser->isCanGoBack(page->identifier()));
    EXPECT_TRUE(browser->isCanGoForward(page->identifier()));

    browser->goForwardWebView(page->identifier());
    EXPECT_TRUE(titleView->nextBtn()->isEnabled());
    ASSERT_TRUE(waitForUrl(page, "/second"));
    browser->goForwardWebView(page->identifier());
    EXPECT_FALSE(titleView->nextBtn()->isEnabled());
    ASSERT_TRUE(waitForUrl(page, "/third"));
    EXPECT_FALSE(browser->isCanGoForward(page->identifier()));
    EXPECT_FALSE(browser->isCanGoForward("no such tab"));
}

TEST_F(CollaborativeBrowser, RefreshTwiceReloadsThenStopsAndAnnouncesEachTime)
{
    WebPage *page = openTab("/start");
    const QUrl url = server.url("/start");
    const int before = host.announced(url);
    browser->refreshCurrentWebView(page->identifier());
    EXPECT_TRUE(browser->isRefresh());
    EXPECT_EQ(host.announced(url), before + 1);
    browser->refreshCurrentWebView(page->identifier());
    EXPECT_FALSE(browser->isRefresh());
    EXPECT_EQ(host.announced(url), before + 2);

    // A reload that runs to its end clears the flag.
    const int served = server.requestCount("/start");
    browser->refreshCurrentWebView(page->identifier());
    ASSERT_TRUE(TestWait::until(
        [&] { return server.requestCount("/start") > served && !browser->isRefresh(); }));
}

TEST_F(CollaborativeBrowser, AnEndedRenderProcessReloadsThePage)
{
    WebPage *page = openTab("/start");
    ASSERT_TRUE(TestWait::until([&] { return page->renderProcessPid() > 0; }));
    const qint64 ended = page->renderProcessPid();
    const int announced = host.announced(server.url("/start"));
    ASSERT_EQ(::kill(pid_t(ended), SIGKILL), 0);
    ASSERT_TRUE(TestWait::until([&] { return host.announced(server.url("/start")) > announced; }));
    EXPECT_NE(page->renderProcessPid(), ended);
    EXPECT_EQ(page->url(), server.url("/start"));
}

TEST_F(CollaborativeBrowser, PagesLiveInAWindowOfTheirOwnAndTheRoomWindowStaysRaster)
{
    server.setResponse("/red",
                       html("Red", "<div style='width:100vw;height:100vh;background:#f00'>"));
    WebPage *page = openTab("/red");
    QWidget *pageWindow = browser->pageWindow();
    ASSERT_TRUE(pageWindow->isWindow());
    EXPECT_TRUE(page->widget()->window() == pageWindow);
    EXPECT_TRUE(TestWait::until([&] { return pageWindow->isVisible(); }));
    // The page shows on the screen, over the browser view.
    const QPoint centre = browser->mapToGlobal(browser->rect().center());
    EXPECT_TRUE(TestWait::until([&] {
        const QImage pixel
            = pageWindow->screen()->grabWindow(0, centre.x(), centre.y(), 1, 1).toImage();
        return !pixel.isNull() && pixel.pixelColor(0, 0) == QColor(255, 0, 0);
    }));
    EXPECT_EQ(pageWindow->geometry(), QRect(browser->mapToGlobal(QPoint(0, 0)), browser->size()));
    EXPECT_EQ(room.windowHandle()->surfaceType(), QSurface::RasterSurface);
    // Transient for the room window, which a window manager then keeps it above.
    EXPECT_EQ(pageWindow->windowHandle()->transientParent(), room.windowHandle());

    browser->setGeometry(10, 50, 700, 500);
    EXPECT_EQ(pageWindow->geometry(), QRect(browser->mapToGlobal(QPoint(0, 0)), browser->size()));
    browser->hide();
    EXPECT_FALSE(pageWindow->isVisible());
    browser->show();
    EXPECT_TRUE(pageWindow->isVisible());
    browser->removeAllWebView();
    EXPECT_FALSE(pageWindow->isVisible());
}

// The room's controls over the pages (here one green panel at the browser's right, as the side bar
// stands) show through the page window and the page shows around them; a control that hides gives
// its place back to the page.
TEST_F(CollaborativeBrowser, TheRoomsControlsShowThroughThePageWindow)
{
    server.setResponse("/red",
                       html("Red", "<div style='width:100vw;height:100vh;background:#f00'>"));
    auto *control = new QWidget(&room);
    control->setAttribute(Qt::WA_StyledBackground);
    control->setStyleSheet("background: #0f0");
    control->setGeometry(820, 200, 60, 240);
    control->show();
    host.controls = QRegion(QRect(control->mapToGlobal(QPoint(0, 0)), control->size()));
    browser->roomControlsChanged();
    openTab("/red");
    QWidget *pageWindow = browser->pageWindow();
    ASSERT_TRUE(TestWait::until([&] { return pageWindow->isVisible(); }));
    const auto screenColour = [&](QPoint at) {
        const QImage pixel = pageWindow->screen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage();
        return pixel.isNull() ? QColor() : pixel.pixelColor(0, 0);
    };
    const QPoint onControl = control->mapToGlobal(control->rect().center());
    const QPoint onPage = browser->mapToGlobal(browser->rect().center());
    EXPECT_TRUE(TestWait::until([&] { return screenColour(onPage) == QColor(255, 0, 0); }));
    EXPECT_TRUE(TestWait::until([&] { return screenColour(onControl) == QColor(0, 255, 0); }));

    control->hide();
    host.controls = QRegion();
    browser->roomControlsChanged();
    EXPECT_TRUE(TestWait::until([&] { return screenColour(onControl) == QColor(255, 0, 0); }));
}

// The resident memory of a process, in MiB; 0 when it cannot be read.
double residentMiB(qint64 pid)
{
    QFile status(QString("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

// The longest time the main thread went without running its timers, from start() on.
class MainThreadGaps
{
public:
    MainThreadGaps()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_sinceTick.restart());
        });
    }
    void start()
    {
        m_longest = 0;
        m_sinceTick.start();
        m_timer.start();
    }
    qint64 longestMs() const { return m_longest; }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    qint64 m_longest = 0;
};

// A page that never finishes keeps its tab loading, and only its tab: the tab keeps the title of
// the page it showed, the refresh button reloads and then stops it, another tab loads meanwhile,
// nothing is announced for it but what the refresh button announces, and the tab then loads
// another page as before.
TEST_F(CollaborativeBrowser, APageThatNeverFinishesCanBeStoppedAndTheRoomStaysUsable)
{
    titleView->setBrowser(browser);
    const struct
    {
        const char *name;
        TestHttpServer::Delivery delivery;
    } cases[] = {{"stalled after a few bytes", TestHttpServer::Delivery::Stall},
                 {"trickled a byte at a time", TestHttpServer::Delivery::Trickle}};
    for (const auto &c : cases) {
        const QString path = QString("/never-%1").arg(c.name).replace(' ', '-');
        server.setResponse(path,
                           {200,
                            htmlPage("Never", QByteArray(64 * 1024, ' ')),
                            c.delivery,
                            "Content-Type: text/html; charset=utf-8\r\n"});
        WebPage *page = openTab("/start");
        MainThreadGaps gaps;
        gaps.start();
        browser->jumpWebView(page->identifier(), server.url(path).toString());
        ASSERT_TRUE(TestWait::until([&] { return server.requestCount(path) == 1; })) << c.name;
        TestWait::quietFor(500);
        EXPECT_TRUE(page->isLoading()) << c.name;
        EXPECT_EQ(CollaborativeTitleView::tabTitle(titleView->tabView(page->identifier())), "Start")
            << c.name;

        // Another tab loads and is announced while this one waits.
        WebPage *other = openTab("/second");
        EXPECT_EQ(CollaborativeTitleView::tabTitle(titleView->tabView(other->identifier())),
                  "Second")
            << c.name;
        titleView->changeWebView(page->identifier());
        ASSERT_EQ(titleView->currentUUID(), page->identifier());

        // The refresh button: a reload, then its stop.
        browser->refreshCurrentWebView(page->identifier());
        EXPECT_TRUE(browser->isRefresh()) << c.name;
        browser->refreshCurrentWebView(page->identifier());
        EXPECT_FALSE(browser->isRefresh()) << c.name;
        ASSERT_TRUE(TestWait::until([&] { return !page->isLoading(); })) << c.name;
        EXPECT_EQ(CollaborativeTitleView::tabTitle(titleView->tabView(page->identifier())), "Start")
            << c.name;
        // Shown again, and each press of the refresh button: three announcements, no more.
        TestWait::quietFor(300);
        EXPECT_EQ(host.announced(server.url(path)), 3) << c.name;

        browser->jumpWebView(page->identifier(), server.url("/third").toString());
        ASSERT_TRUE(TestWait::until([&] { return host.announced(server.url("/third")) == 1; }))
            << c.name;
        EXPECT_EQ(CollaborativeTitleView::tabTitle(titleView->tabView(page->identifier())), "Third")
            << c.name;
        // The room's main thread ran on all along (a generous bound: a hang is far longer).
        EXPECT_LT(gaps.longestMs(), 5000) << c.name;
        browser->removeAllWebView();
        titleView->removeAllTabs();
        host.navigations.clear();
    }
}

// A page of a hundred megabytes: the engine would give its render process several gigabytes while
// it lays the page out, and the page would not finish for minutes. The page is left once its
// render process outgrows its bound and the tab returns to the page before; the client's own
// memory stays as it was, the room's main thread runs on, nothing is announced for the large page
// and the tab loads the next page as before.
TEST_F(CollaborativeBrowser, AHundredMegabytePageIsLeftBeforeItsRenderProcessOutgrowsItsBound)
{
    constexpr double BoundMiB = 1024;
    QByteArray body;
    body.reserve(101 * 1024 * 1024);
    const QByteArray line = "<p>" + QByteArray(92, 'x') + "</p>\n";
    while (body.size() < 100 * 1024 * 1024)
        body += line;
    server.setResponse("/large",
                       {200,
                        htmlPage("Large", body),
                        TestHttpServer::Delivery::Paced,
                        "Content-Type: text/html; charset=utf-8\r\n"});
    body = QByteArray();
    WebPage *page = openTab("/start");
    const double clientBefore = residentMiB(QCoreApplication::applicationPid());
    const int startAnnounced = host.announced(server.url("/start"));
    MainThreadGaps gaps;
    gaps.start();
    browser->jumpWebView(page->identifier(), server.url("/large").toString());
    double clientMost = clientBefore;
    double rendererMost = 0;
    // Back on the page before, announced again once it has finished.
    ASSERT_TRUE(TestWait::until(
        [&] {
            clientMost = std::max(clientMost, residentMiB(QCoreApplication::applicationPid()));
            rendererMost = std::max(rendererMost, residentMiB(page->renderProcessPid()));
            return host.announced(server.url("/start")) > startAnnounced;
        },
        3 * TestWait::deadlineMs()));
    std::cout << "large page: " << server.bodySent() / (1024 * 1024)
              << " MiB taken; render process at most " << rendererMost << " MiB; client "
              << clientBefore << " -> " << clientMost << " MiB; longest main-thread gap "
              << gaps.longestMs() << " ms" << std::endl;
    EXPECT_EQ(page->url(), server.url("/start"));
    EXPECT_EQ(host.announced(server.url("/large")), 0);
    EXPECT_EQ(CollaborativeTitleView::tabTitle(titleView->tabView(page->identifier())), "Start");
    // Read every pass of the loop: the process is ended within a few reads of its bound.
    EXPECT_LT(rendererMost, BoundMiB + 512);
    EXPECT_LT(clientMost - clientBefore, 64);
    EXPECT_LT(gaps.longestMs(), 5000);
    EXPECT_LT(server.bodySent(), qint64(100) * 1024 * 1024);

    browser->jumpWebView(page->identifier(), server.url("/second").toString());
    ASSERT_TRUE(TestWait::until([&] { return host.announced(server.url("/second")) == 1; }));
    EXPECT_EQ(CollaborativeTitleView::tabTitle(titleView->tabView(page->identifier())), "Second");
}

TEST(CollaborativeKeyFrames, OneTimerRunsWithTheShareAndStopsWithIt)
{
    RecordingWebHost host;
    CollaborativeWebView browser;
    browser.setHost(&host);
    browser.setCount(80);
    browser.webViewStartSharing(QString(), 1);
    browser.webViewStartSharing(QString(), 1);
    EXPECT_EQ(host.sharedWindows.size(), 2u);
    EXPECT_EQ(host.sharedWindows.front(), browser.pageWindow());
    EXPECT_TRUE(browser.isKeyFrameTimerActive());
    // The 87th tick asks for a key frame and starts counting again.
    ASSERT_TRUE(TestWait::until([&] { return host.keyFrames == 1; }));
    EXPECT_LT(browser.count(), 20);

    browser.webViewStartSharing(QString(), 0);
    EXPECT_FALSE(browser.isKeyFrameTimerActive());
    EXPECT_EQ(host.stops, 1);
    const int64_t stoppedAt = browser.count();
    TestWait::quietFor(300);
    EXPECT_EQ(browser.count(), stoppedAt);
    EXPECT_EQ(host.keyFrames, 1);

    // Leaving the mode stops a running timer too.
    browser.webViewStartSharing(QString(), 1);
    browser.removeAllWebView();
    EXPECT_FALSE(browser.isKeyFrameTimerActive());
}

bool webEngineMapped()
{
    QFile maps("/proc/self/maps");
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

TEST(CollaborativeWebEngineLoading, TheEngineLoadsOnlyWhenTheFirstTabOpens)
{
    if (CollaborativeWebEngine::isLoaded())
        GTEST_SKIP() << "an earlier test of this process opened a page; CTest runs this alone";
    TestHttpServer server;
    server.setResponse("/start", html("Start"));
    CollaborativeWebWindow window;
    window.resize(640, 480);
    window.show();
    window.collaborativeWebView()->webViewStartSharing(QString(), 0);
    EXPECT_FALSE(webEngineMapped());
    EXPECT_FALSE(CollaborativeWebEngine::isLoaded());

    window.collaborativeWebView()->addWKWebView(server.url("/start").toString());
    EXPECT_TRUE(CollaborativeWebEngine::isLoaded());
    EXPECT_TRUE(webEngineMapped());
    EXPECT_EQ(window.collaborativeWebView()->pageCount(), 1);
}

TEST(CollaborativeWebEngineFlags, AsRootTheEngineStartsWithoutItsSandbox)
{
    const struct
    {
        bool asRoot;
        QByteArray flags;
        QByteArray expected;
    } cases[] = {
        {true, "", "--no-sandbox"},
        {true, "--disable-gpu", "--disable-gpu --no-sandbox"},
        {true, "--no-sandbox", "--no-sandbox"},
        {true, "--disable-gpu --no-sandbox", "--disable-gpu --no-sandbox"},
        {false, "", ""},
        {false, "--disable-gpu", "--disable-gpu"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CollaborativeWebEngine::engineFlags(c.asRoot, c.flags), c.expected)
            << c.asRoot << " " << c.flags.constData();
}

} // namespace
