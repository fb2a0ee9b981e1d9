/*
 * Tests the start of the program as a user meets it: launch codes and links, the version prompt,
 * the building of the room, a second start that hands over to the first, and the document area's
 * transfers. Tests on the fixture mostly call versionChecked directly, in place of a real version
 * answer, and then look at the delegate's windows and room. Links travel through the process-wide
 * UrlEvents handler, first to the shared DummyApp and later perhaps to the delegate. That state,
 * like the shared HttpRequest, outlives a test, so it is put back afterwards.
 */
#include "DeviceDetection/DeviceTestWindowController.h"
#include "app/AppDelegate.h"
#include "app/CustomMainWindow.h"
#include "app/DummyApp.h"
#include "app/HttpRequest.h"
#include "app/UpdateWindowController.h"
#include "app/UrlEvents.h"
#include "app/tests/LogTestSupport.h"
#include "documents/DocView.h"
#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"
#include "platform/LinkHandOff.h"
#include "platform/StandardFolders.h"
#include "testsupport/TestHttpServer.h"
#include "testsupport/TestWait.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <future>

#include <gtest/gtest.h>

namespace {

const QString Code = "vantixorva?class=1001&user=1&name=T&role=teacher";

class AppStartUpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The service and the DummyApp are shared by the whole process, so a code left from an
        // earlier test would count as this one's launch link.
        pramox::resetService();
        DummyApp::sharedDummyApp()->setCode(std::nullopt);
        // As the entry function leaves it: links go to the DummyApp.
        UrlEvents::setHandler(
            [](const QString &link) { DummyApp::sharedDummyApp()->handleURLEvent(link); });
        delegate = std::make_unique<AppDelegate>(world.environment);
        delegate->setLaunchArguments({"orvandale"});
    }

    void TearDown() override
    {
        // The delegate may have become the handler, so it goes before the handler is cleared and
        // before the shared state it used is reset.
        delegate.reset();
        UrlEvents::setHandler(nullptr);
        DummyApp::sharedDummyApp()->setCode(std::nullopt);
        CrashReporter::disableCrashReporter();
        pramox::resetService();
    }

    // Declared first so that it is destroyed last: the delegate is built on its environment.
    LogWorld world;
    std::unique_ptr<AppDelegate> delegate;
};

// Closes a window the way the window manager does.
void closeFromTitleBar(QWidget *window)
{
    // Sent to the QWindow rather than calling close() on the widget. windowHandle() is null until
    // a native window exists, so the window must have been shown.
    QCloseEvent close;
    QCoreApplication::sendEvent(window->windowHandle(), &close);
}

// The program that already runs, listening on a thread of its own, so that a second start can
// wait for its answer on this one. What it receives arrives here.
class RunningProgram
{
public:
    RunningProgram()
    {
        // The connections below use m_here as context, which lives on the test's thread. The
        // signals therefore come over queued, and links and raises change on the test's thread
        // while its event loop runs, so they need no lock.
        m_handOff->moveToThread(&m_thread);
        QObject::connect(m_handOff,
                         &LinkHandOff::linkReceived,
                         &m_here,
                         [this](const QString &link) { links.append(link); });
        QObject::connect(m_handOff, &LinkHandOff::raiseRequested, &m_here, [this] { ++raises; });
        m_thread.start();
        // The thread must already run, or this blocking call would wait forever. Blocking also
        // means m_listening is written before the constructor returns.
        QMetaObject::invokeMethod(
            m_handOff, [this] { m_listening = m_handOff->listen(); }, Qt::BlockingQueuedConnection);
    }

    ~RunningProgram()
    {
        // deleteLater leaves the deletion to the thread the object lives on. wait() is needed
        // because a QThread must not be destroyed while it runs.
        m_handOff->deleteLater();
        m_thread.quit();
        m_thread.wait();
    }

    bool listening() const { return m_listening; }
    // Lets what was sent arrive: hands over a marker link and waits for it. This program serves
    // one request after the other and reports each before it takes the next, so once the marker
    // is here, whatever was sent before it is here too. The marker is taken out again.
    bool settle()
    {
        const QString marker = QStringLiteral("vantixt://marker");
        if (LinkHandOff::sendToRunning(marker, TestWait::deadlineMs()) != LinkHandOff::Reply::Taken)
            return false;
        if (!TestWait::until([&] { return links.contains(marker); }))
            return false;
        links.removeAll(marker);
        return true;
    }

    QStringList links;
    int raises = 0;

private:
    QThread m_thread;
    QObject m_here;
    LinkHandOff *m_handOff = new LinkHandOff;
    bool m_listening = false;
};

} // namespace

// The last "//" counts, so "x//abc" gives "abc", and a text without one is the code itself.
// Percent escapes stay as they are: "a%2Fb" is not decoded.
TEST(LaunchCodeTest, TheCodeIsTheTextAfterTheLastDoubleSlash)
{
    const struct
    {
        const char *link;
        const char *code;
    } cases[] = {
        {"vantixt://abc", "abc"},
        {"vantixt://x//abc", "abc"},
        {"abc", "abc"},
        {"vantixt://", ""},
        {"vantixt://vantixorva?class=1&name=a%2Fb", "vantixorva?class=1&name=a%2Fb"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DummyApp::launchCodeFromLink(QString::fromUtf8(c.link)),
                  QString::fromUtf8(c.code))
            << c.link;
}

TEST(LaunchCodeTest, TheDummyAppKeepsTheLastLink)
{
    DummyApp *app = DummyApp::sharedDummyApp();
    app->setCode(std::nullopt);
    EXPECT_FALSE(app->launchCode());
    app->handleURLEvent("vantixt://first");
    app->handleURLEvent("vantixt://second");
    EXPECT_EQ(app->launchCode(), QString("second"));
    // A link ending in "//" still brings a code: an empty one.
    app->handleURLEvent("vantixt://");
    ASSERT_TRUE(app->code());
    EXPECT_TRUE(app->code()->isEmpty());
    app->setCode(std::nullopt);
}

TEST_F(AppStartUpTest, ALinkCaughtBeforeStartUpWinsAndLaterLinksOnlyReplaceIt)
{
    // The delegate has not taken over yet, so SetUp's handler stores this in the DummyApp. The
    // argument set next names class 9, which lets the check on param tell the two sources apart.
    UrlEvents::deliver("vantixt://" + Code);
    delegate->setLaunchArguments({"orvandale", "vantixorva?class=9&user=9&name=X&role=student"});

    delegate->versionChecked({});

    RoomViewController *room = delegate->roomViewController();
    ASSERT_TRUE(room);
    EXPECT_EQ(room->param(), Code);
    EXPECT_TRUE(room->deviceWc()->isVisible());

    // The DummyApp stays the handler: a later link starts nothing.
    UrlEvents::deliver("vantixt://vantixorva?class=2&user=2&name=Y&role=teacher");
    EXPECT_EQ(DummyApp::sharedDummyApp()->launchCode(),
              QString("vantixorva?class=2&user=2&name=Y&role=teacher"));
    EXPECT_EQ(room->param(), Code);
}

TEST_F(AppStartUpTest, WithoutALinkTheLastArgumentServesWhenItIsALaunchCode)
{
    delegate->setLaunchArguments({"orvandale", "--verbose", Code});
    delegate->versionChecked({});
    ASSERT_TRUE(delegate->roomViewController());
    EXPECT_EQ(delegate->roomViewController()->param(), Code);

    // From now on the delegate takes the links, and hands each to the room.
    const QString next = "vantixorva?class=1001&user=5&name=Z&role=teacher";
    UrlEvents::deliver("vantixt://" + next);
    EXPECT_EQ(delegate->roomViewController()->param(), next);
    // The link after start-up went to the delegate, so the DummyApp holds none. This is the
    // difference from a start by link, where the DummyApp stays the handler.
    EXPECT_FALSE(DummyApp::sharedDummyApp()->launchCode());
}

TEST_F(AppStartUpTest, AnArgumentThatIsNoLaunchCodeStartsNoClass)
{
    // The launch code word stands inside the argument, not at its start, so it does not count. The
    // room is built and shown all the same, just without a class or a device check.
    delegate->setLaunchArguments({"orvandale", "xvantixorva?class=1"});
    delegate->versionChecked({});
    RoomViewController *room = delegate->roomViewController();
    ASSERT_TRUE(room);
    EXPECT_FALSE(room->freshTimer());
    EXPECT_FALSE(room->deviceWc());
    EXPECT_TRUE(delegate->window()->isVisible());
}

// The room holds the buttons of its window while the device check runs.
TEST_F(AppStartUpTest, TheRoomWindowCannotBeClosedUntilTheDeviceCheckEnds)
{
    delegate->setLaunchArguments({"orvandale", Code});
    delegate->versionChecked({});
    RoomViewController *room = delegate->roomViewController();
    ASSERT_TRUE(room);
    ASSERT_TRUE(room->deviceWc());
    CustomMainWindow *window = delegate->window();
    const QList<QToolButton *> buttons
        = {window->closeButton(), window->zoomButton(), window->miniaturizeButton()};
    for (QToolButton *button : buttons)
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();

    room->deviceWc()->skipButtonClick();
    for (QToolButton *button : buttons)
        EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
}

TEST_F(AppStartUpTest, TheRoomIsBuiltUnderTheTitleStrip)
{
    delegate->setLaunchArguments({"orvandale", Code});
    delegate->applicationDidFinishLaunching();
    // The minimal version check answers "nothing to offer" on the main queue.
    ASSERT_TRUE(TestWait::until([this] { return delegate->roomViewController() != nullptr; }));

    CustomMainWindow *window = delegate->window();
    RoomViewController *room = delegate->roomViewController();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(delegate->teminateStatus(), "teminateCancel");
    EXPECT_EQ(room->parentWidget(), window->contentView());
    EXPECT_GE(room->y(), CustomMainWindow::TitleStripHeight);
    // QRect::bottom() is the last row inside the rectangle, y + height - 1, so this puts the room
    // flush with the lower edge of the content view.
    EXPECT_EQ(room->geometry().bottom(), window->contentView()->height() - 1);
    // 16 / 9 is about 1.778; the tolerance takes in the rounding to whole pixels.
    EXPECT_NEAR(double(room->width()) / room->height(), 16.0 / 9.0, 0.01);
    ASSERT_TRUE(delegate->childRoomViewController());
    // The child view lies over the room view, one point higher with its overlay.
    EXPECT_EQ(delegate->childRoomViewController()->geometry(), room->geometry().translated(0, -1));
    EXPECT_EQ(room->titleView(), delegate->titleView());
    EXPECT_EQ(delegate->titleView()->parentWidget()->parentWidget(), window);
    EXPECT_TRUE(QFileInfo(StandardFolders::applicationDataFolder("Orvandale")).isDir());
    EXPECT_EQ(world.reopened.size(), 1);

    // Only once per process.
    delegate->versionChecked({});
    EXPECT_EQ(delegate->roomViewController(), room);
}

TEST_F(AppStartUpTest, AnOfferedVersionKeepsTheRoomHiddenUntilSkipped)
{
    delegate->setLaunchArguments({"orvandale", Code});
    // Shown beforehand, so the later check proves that the offer hides it.
    delegate->window()->show();
    delegate->versionChecked({{"version", "2.0.0"}, {"isForce", false}, {"appUrl", "https://x"}});

    ASSERT_TRUE(delegate->updateWindow());
    EXPECT_TRUE(delegate->updateWindow()->isVisible());
    EXPECT_FALSE(delegate->window()->isVisible());
    EXPECT_FALSE(delegate->roomViewController());

    delegate->updateWindow()->skipButtonClick();

    EXPECT_FALSE(delegate->updateWindow());
    EXPECT_TRUE(delegate->window()->isVisible());
    ASSERT_TRUE(delegate->roomViewController());
    EXPECT_EQ(delegate->roomViewController()->param(), Code);
}

TEST_F(AppStartUpTest, AForcedUpdateCannotBeSkipped)
{
    delegate->versionChecked({{"version", "2.0.0"}, {"isForce", true}, {"appUrl", "https://x"}});
    ASSERT_TRUE(delegate->updateWindow());
    // isVisibleTo asks about the button's own hidden state, apart from whether the prompt is on
    // screen.
    EXPECT_FALSE(delegate->updateWindow()->skipButton()->isVisibleTo(delegate->updateWindow()));
    // Called directly, past the hidden button: the forced prompt must refuse the skip itself.
    delegate->updateWindow()->skipButtonClick();
    EXPECT_TRUE(delegate->updateWindow());
    EXPECT_FALSE(delegate->roomViewController());
}

TEST_F(AppStartUpTest, ClosingAPromptThatCanBeSkippedGoesOnWithTheStart)
{
    delegate->setLaunchArguments({"orvandale", Code});
    delegate->window()->show();
    delegate->versionChecked({{"version", "2.0.0"}, {"isForce", false}, {"appUrl", "https://x"}});
    ASSERT_TRUE(delegate->updateWindow());

    // Closing has to act like skipButtonClick: the prompt goes and the room is built. The status
    // checked at the end stays "teminateCancel", so this close does not count as quitting.
    closeFromTitleBar(delegate->updateWindow());

    EXPECT_FALSE(delegate->updateWindow());
    EXPECT_TRUE(delegate->window()->isVisible());
    ASSERT_TRUE(delegate->roomViewController());
    EXPECT_EQ(delegate->roomViewController()->param(), Code);
    EXPECT_EQ(delegate->teminateStatus(), "teminateCancel");
}

TEST_F(AppStartUpTest, ClosingAForcedPromptQuits)
{
    delegate->setLaunchArguments({"orvandale", Code});
    delegate->window()->show();
    delegate->versionChecked({{"version", "2.0.0"}, {"isForce", true}, {"appUrl", "https://x"}});
    ASSERT_TRUE(delegate->updateWindow());

    closeFromTitleBar(delegate->updateWindow());

    // The opposite of the prompt that can be skipped: the status turns to "teminate", and neither
    // the room nor its window appears.
    EXPECT_EQ(delegate->teminateStatus(), "teminate");
    EXPECT_FALSE(delegate->roomViewController());
    EXPECT_FALSE(delegate->window()->isVisible());
}

TEST_F(AppStartUpTest, ASecondStartWithoutALinkBringsThePromptOrTheRoomWindowForward)
{
    delegate->setLaunchArguments({"orvandale", Code});
    delegate->window()->show();
    delegate->versionChecked({{"version", "2.0.0"}, {"isForce", true}, {"appUrl", "https://x"}});
    delegate->updateWindow()->showMinimized();

    // The prompt stands before the room, which stays hidden.
    delegate->bringToFront();
    EXPECT_FALSE(delegate->updateWindow()->isMinimized());
    EXPECT_TRUE(delegate->updateWindow()->isVisible());
    EXPECT_FALSE(delegate->window()->isVisible());

    // The new delegate is built before the assignment destroys the old one, so for a moment both
    // exist on the same world. With no offer the room window, not a prompt, is the one to raise.
    delegate = std::make_unique<AppDelegate>(world.environment);
    delegate->setLaunchArguments({"orvandale", Code});
    delegate->versionChecked({});
    delegate->window()->showMinimized();
    delegate->bringToFront();
    EXPECT_FALSE(delegate->window()->isMinimized());
    EXPECT_TRUE(delegate->window()->isVisible());
}

TEST(SecondStartTest, TheLinkIsTheLastClassLinkElseALaunchCodeAtTheEnd)
{
    const struct
    {
        QStringList arguments;
        QString link;
    } cases[] = {
        {{"orvandale"}, ""},
        {{"orvandale", "vantixt://abc"}, "vantixt://abc"},
        {{"orvandale", "vantixt://a", "--verbose", "VANTIXT://b", "-x"}, "VANTIXT://b"},
        {{"orvandale", Code}, Code},
        {{"orvandale", Code, "--verbose"}, ""},
        {{"orvandale", "xvantixorva"}, ""},
        {{"vantixt://program-name-is-no-link"}, ""},
    };
    // Three rules show in the table: the last class link wins, in capitals too and with options
    // after it; a bare launch code counts just as the last argument; the program name at index 0
    // is skipped.
    for (const auto &c : cases)
        EXPECT_EQ(UrlEvents::linkFromArguments(c.arguments), c.link)
            << qPrintable(c.arguments.join(' '));
}

TEST(SecondStartTest, ASecondStartHandsOverToTheRunningProgramAndEnds)
{
    RunningProgram running;
    ASSERT_TRUE(running.listening());
    const QString refusedLink = "vantixt://a\nb";
    const struct
    {
        const char *what;
        QString link;
        int exitCode;
        QStringList links;
        int raises;
    } cases[] = {
        {"a class link", "vantixt://" + Code, 0, {"vantixt://" + Code}, 0},
        {"a launch code", Code, 0, {Code}, 0},
        {"no link", "", 0, {}, 1},
        {"a link the running program refuses", refusedLink, 1, {}, 0},
        {"a link too long to take",
         "vantixt://" + QString(LinkHandOff::MaximumLinkBytes, 'x'),
         1,
         {},
         0},
    };
    for (const auto &c : cases) {
        running.links.clear();
        running.raises = 0;
        LinkHandOff second;

        const UrlEvents::StartDecision start
            = UrlEvents::decideStart(second, c.link, TestWait::deadlineMs());

        EXPECT_FALSE(start.startHere) << c.what;
        EXPECT_FALSE(second.isListening()) << c.what;
        EXPECT_EQ(start.exitCode, c.exitCode) << c.what;
        // Only a refusal has something to say, and it never quotes the link.
        EXPECT_EQ(start.message.isEmpty(), c.exitCode == 0) << c.what;
        // The guard is needed because contains() is true for an empty string.
        EXPECT_FALSE(!c.link.isEmpty() && start.message.contains(c.link)) << c.what;
        // Must come before the two checks below: an empty list proves a refusal only once whatever
        // was sent has had time to arrive.
        ASSERT_TRUE(running.settle()) << c.what;
        EXPECT_EQ(running.links, c.links) << c.what;
        EXPECT_EQ(running.raises, c.raises) << c.what;
    }
}

TEST(SecondStartTest, WithNobodyRunningTheStartRunsAndLaterStartsReachIt)
{
    LinkHandOff first;
    // Finding nobody to hand over to, decideStart makes first listen, so this object is the
    // running program for the rest of the test.
    const UrlEvents::StartDecision start
        = UrlEvents::decideStart(first, "vantixt://abc", TestWait::deadlineMs());
    EXPECT_TRUE(start.startHere);
    EXPECT_TRUE(first.isListening());

    QSignalSpy received(&first, &LinkHandOff::linkReceived);
    // The later start waits for the answer of this thread's event loop.
    auto later = std::async(std::launch::async, [] {
        LinkHandOff second;
        return UrlEvents::decideStart(second, "vantixt://later", TestWait::deadlineMs());
    });
    // Waiting in get() at once would block the thread that has to answer, and the later start
    // would run into its deadline. until() keeps events moving; once it succeeds the result is
    // ready and get() returns without waiting.
    ASSERT_TRUE(TestWait::until(
        [&] { return later.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_FALSE(later.get().startHere);
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.at(0).at(0).toString(), "vantixt://later");
}

// The room's document area fetches page thumbnails through the HTTP helper from the picture
// server.
TEST_F(AppStartUpTest, TheDocumentAreaDownloadsThroughTheHttpHelper)
{
    delegate->setLaunchArguments({"orvandale", Code});
    delegate->versionChecked({});
    RoomViewController *room = delegate->roomViewController();
    ASSERT_TRUE(room && room->docView());

    TestHttpServer server;
    const QByteArray jpeg = QByteArray("\xff\xd8\xff\xe0", 4) + QByteArray(60, '\0');
    server.setResponse("/info/download/doc?imageKey=1_0_k",
                       {200, jpeg, TestHttpServer::Delivery::Whole, {}});
    HttpRequest::sharedInstanced()->setBaseUrlProvider(
        [&server] { return server.url("").toString(); });
    const QString file = DocView::thumbnailFile("1_0_k");
    // A file left by an earlier run would end the wait below without a download.
    QFile::remove(file);

    room->docView()->downloadThumbnailImage("/info/download/doc", "1_0_k");
    const bool fetched = TestWait::until([&] { return QFileInfo::exists(file); });
    // Put back before the assertion, because a failed ASSERT_TRUE leaves the test at once and the
    // shared helper would keep a provider that refers to the destroyed local server.
    HttpRequest::sharedInstanced()->setBaseUrlProvider([] {
        RoomViewController *shared = RoomViewController::shareRoomUI();
        return shared ? shared->baseURL() : QString();
    });
    ASSERT_TRUE(fetched);
    EXPECT_EQ(server.requestCount(), 1);
    QFile stored(file);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), jpeg);
    stored.remove();
}

// A picture the teacher chooses for the page is sent to the picture server through the HTTP
// helper, under its own file name.
TEST_F(AppStartUpTest, TheDocumentAreaSendsPicturesThroughTheHttpHelper)
{
    delegate->setLaunchArguments({"orvandale", Code});
    delegate->versionChecked({});
    RoomViewController *room = delegate->roomViewController();
    ASSERT_TRUE(room && room->docView());

    TestHttpServer server;
    server.setResponse("/info/upload/doc",
                       {200, R"({"code":0})", TestHttpServer::Delivery::Whole, {}});
    HttpRequest::sharedInstanced()->setBaseUrlProvider(
        [&server] { return server.url("").toString(); });
    QTemporaryDir folder;
    const QString picture = folder.filePath("chosen.png");
    QImage(4, 4, QImage::Format_RGB32).save(picture);
    // Answers with the picture at once in place of a file dialog, which would wait for a user.
    room->docView()->setFileChooser(
        [picture](QWidget *, const QString &, const QStringList &, auto done) { done({picture}); });

    room->docView()->uploadLocalImage();
    // Waits for the request alone, since the test checks what was sent and not the reply's effect.
    const bool sent = TestWait::until([&] { return server.requestCount() > 0; });
    HttpRequest::sharedInstanced()->setBaseUrlProvider([] {
        RoomViewController *shared = RoomViewController::shareRoomUI();
        return shared ? shared->baseURL() : QString();
    });
    ASSERT_TRUE(sent);
    EXPECT_TRUE(server.requests().first().startsWith("POST /info/upload/doc"));
    EXPECT_TRUE(server.requests().first().contains("chosen.png"));
}
