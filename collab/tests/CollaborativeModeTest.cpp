// The mode dialog starts the browser, which opens its first page in the web engine: these run in
// the display run (see CollaborativeWebViewTest.cpp).

#include "collab/CollaborativeModeWindow.h"
#include "collab/CollaborativeTitleView.h"
#include "collab/CollaborativeWebView.h"
#include "collab/CollaborativeWebWindow.h"
#include "collab/tests/RecordingWebHost.h"
#include "platform/UserDefaults.h"
#include "testsupport/ScreenPictures.h"
#include "testsupport/TestHttpServer.h"
#include "testsupport/TestWait.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Each case builds its own room, bar, browser and dialog, and one click on the confirm button
// drives everything that is checked: the host records the mode and the share, the browser is
// placed, and the first page loads from the local server.
TEST(CollaborativeModeDialog, TheConfirmWritesTheModeAndPlacesTheBrowserBelowTheBar)
{
    TestHttpServer server;
    server.setResponse("/start",
                       {200,
                        "<title>Start</title>",
                        TestHttpServer::Delivery::Whole,
                        "Content-Type: text/html\r\n"});
    // The server's address is known only at run time, so it is stored as the start page before the
    // confirm click, which opens that page.
    UserDefaults::standardUserDefaults().setObject("collaborativeStartPage",
                                                   server.url("/start").toString());
    const struct
    {
        const char *name;
        int roomWidth;
        bool sharing;
        // The recorder keeps repeats, so one confirm must write the mode exactly twice. The
        // written values are 2 for sharing and 1 for interactive, while the bar and the dialog use
        // 1 and 0.
        std::vector<int64_t> written;
        // In the room's coordinates. The bar ends at 140 + 36 = 176, which leaves 700 - 176 = 524
        // below it; at 1280 wide the frame starts 5 lower, at 181, and is 519 high. Both end at
        // the room's bottom edge.
        QRect frame;
    } cases[] = {
        {"sharing", 1000, true, {2, 2}, QRect(100, 176, 1000, 524)},
        {"interactive, 1280 wide", 1280, false, {1, 1}, QRect(100, 181, 1280, 519)},
    };
    for (const auto &c : cases) {
        // Declared before the room so that it is destroyed after it: the bar and the browser are
        // given its address and belong to the room.
        RecordingWebHost host;
        QWidget room;
        room.resize(c.roomWidth + 200, 700);
        auto *roomView = new QWidget(&room);
        roomView->setGeometry(100, 0, c.roomWidth, 700);
        auto *bar = new CollaborativeTitleView(roomView);
        bar->setGeometry(0, 140, c.roomWidth, 36);
        auto *webWindow = new CollaborativeWebWindow;
        // As a plain child widget it takes its geometry from the room and is deleted with it.
        // Changing the parent hides a widget, hence the show() further down.
        webWindow->setParent(&room, Qt::Widget);
        CollaborativeWebView *browser = webWindow->collaborativeWebView();
        browser->setHost(&host);
        browser->setTitleView(bar);
        bar->setHost(&host);
        bar->setBrowser(browser);
        room.show();
        webWindow->show();

        CollaborativeModeWindow dialog("CollaborativeModeWindow", &room);
        dialog.showWindow();
        // The interactive case selects nothing, so it also checks that a new dialog starts with
        // that choice.
        if (c.sharing)
            dialog.selectSharingType();
        dialog.configureBtn()->click();

        EXPECT_EQ(host.modes, c.written) << c.name;
        EXPECT_EQ(host.webSharing, c.sharing) << c.name;
        EXPECT_EQ(host.sharedWindows.size(), c.sharing ? 1u : 0u) << c.name;
        EXPECT_EQ(webWindow->geometry(), c.frame) << c.name;
        EXPECT_TRUE(bar->isVisible()) << c.name;
        EXPECT_FALSE(dialog.isVisible()) << c.name;
        EXPECT_EQ(bar->mode(), c.sharing ? 1 : 0) << c.name;
        EXPECT_EQ(bar->inputURLlTF()->text(), server.url("/start").toString()) << c.name;
        EXPECT_EQ(browser->pageCount(), 1) << c.name;
        EXPECT_EQ(bar->btnViewArray().size(), 1) << c.name;
        // The first page is announced once it has loaded, in either mode.
        EXPECT_TRUE(TestWait::until([&] { return host.announced(server.url("/start")) == 1; }))
            << c.name;
        // The choice stays for the next showing.
        EXPECT_EQ(dialog.type(), c.sharing ? 1 : 0) << c.name;
        // Closes the page while the host, the bar and the server still exist.
        browser->removeAllWebView();
    }
}

// The dialog opens over the middle of the room window with both choices, their names and their
// explanations on screen, legible on its dark background.
TEST(CollaborativeModeDialog, TheChoicesShowOverTheMiddleOfTheRoom)
{
    using namespace ScreenPictures;
    QWidget room;
    room.setGeometry(300, 200, 900, 600);
    room.show();
    // The checks read real screen pixels, so both windows must be exposed before the picture is
    // taken.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&room, TestWait::deadlineMs()));
    CollaborativeModeWindow dialog("CollaborativeModeWindow", &room);
    dialog.showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, TestWait::deadlineMs()));
    QCoreApplication::processEvents();
    // The distance adds both axes: 2 across and 2 down passes, 3 and 2 does not. The slack allows
    // for rounding and window frames.
    EXPECT_LE((dialog.frameGeometry().center() - room.frameGeometry().center()).manhattanLength(),
              4);
    const QImage screen = onScreen(dialog);
    for (QPushButton *radio : {dialog.interactiveBtn(), dialog.sharingBtn()}) {
        ASSERT_TRUE(radio);
        EXPECT_TRUE(radio->isVisible()) << radio->objectName().toStdString();
        EXPECT_GT(pixelsStandingOut(screen, areaIn(dialog, *radio), 48), 6)
            << radio->objectName().toStdString();
    }
    const QList<QLabel *> texts = dialog.findChildren<QLabel *>();
    int shown = 0;
    for (const QLabel *text : texts) {
        if (text->text().isEmpty() || !text->isVisible())
            continue;
        // Counted so that the loop cannot pass merely because it found no label to look at.
        ++shown;
        EXPECT_GT(pixelsStandingOut(screen, areaIn(dialog, *text)), 10)
            << text->text().toStdString();
    }
    // The title, two names and two explanations.
    EXPECT_GE(shown, 4);
}

} // namespace
