/*
 * Drives the two update windows without a web browser: most cases build a window from a version
 * file given as a map, show it, call its click handlers directly and read the widgets back. Pages
 * that would open are caught by OpenedPages, which takes over the DownloadPage opener for as long
 * as it lives. The last test runs a SiteServer instead and points the version file setting at it,
 * so its checks end later and are waited for with TestWait.
 */
#include "app/HttpRequest.h"
#include "app/UpdateWindowController.h"
#include "app/VersionUpdateWindowController.h"
#include "frameworks/site/src/SiteServer.h"
#include "platform/AppVersion.h"
#include "platform/UserDefaults.h"
#include "testsupport/TestWait.h"

#include <gtest/gtest.h>

namespace {

// Pages the windows open, instead of the web browser.
struct OpenedPages
{
    OpenedPages()
    {
        DownloadPage::setOpener([this](const QUrl &url) {
            pages.append(url);
            return true;
        });
    }
    // Puts an empty opener back, because the one set above holds this and would append to a
    // destroyed list.
    ~OpenedPages() { DownloadPage::setOpener({}); }
    QList<QUrl> pages;
};

} // namespace

TEST(UpdateWindowControllerTest, ForcedHidesSkipAndCentresUpdate)
{
    for (const bool force : {true, false}) {
        UpdateWindowController prompt(
            "UpdateWindowController",
            {{"version", "2.0.0"}, {"isForce", force}, {"appUrl", "https://x/"}});
        prompt.showWindow();
        EXPECT_EQ(prompt.skipButton()->isVisible(), !force);
        const int x = prompt.updateButton()->x();
        // Without the skip button, the update button takes half of the width left beside it: in a
        // window 400 wide, a button 100 wide would start at 150.
        EXPECT_EQ(x, force ? (prompt.width() - prompt.updateButton()->width()) / 2 : 30);
        EXPECT_EQ(prompt.versionLabel()->text(),
                  QStringLiteral("发现版本V2.0.0，建议您升级到最新版本"));
        // The version comes from the file, so any markup in it must show as typed and not be
        // rendered.
        EXPECT_EQ(prompt.versionLabel()->textFormat(), Qt::PlainText);
    }
}

TEST(UpdateWindowControllerTest, PagesOpenOnlyAsWebAddresses)
{
    const struct
    {
        const char *appUrl;
        const char *opened; // empty: the update button is disabled with a tip
    } cases[] = {
        {"https://example.org/get", "https://example.org/get"},
        {"http://example.org/get", "http://example.org/get"},
        {"example.org/get", "http://example.org/get"},
        {"", ""},
        {"httpx://example.org", ""},
        {"javascript:alert(1)", ""},
        {"file:///etc/passwd", ""},
    };
    for (const auto &c : cases) {
        // Made anew for each row, so the list compared below holds this row's pages only.
        OpenedPages opened;
        UpdateWindowController prompt(
            "UpdateWindowController",
            {{"version", "2.0.0"}, {"isForce", false}, {"appUrl", c.appUrl}});
        prompt.showWindow();
        const bool hasPage = *c.opened != 0;
        EXPECT_EQ(prompt.updateButton()->isEnabled(), hasPage) << c.appUrl;
        EXPECT_EQ(prompt.updateButton()->toolTip().isEmpty(), hasPage) << c.appUrl;
        // Calls the handler itself, which a disabled button would not do, so the handler too must
        // refuse an address that is not a web page.
        prompt.updateButtonClick();
        EXPECT_EQ(opened.pages, hasPage ? QList<QUrl>{QUrl(c.opened)} : QList<QUrl>{}) << c.appUrl;
        EXPECT_TRUE(prompt.isVisible());
    }
}

TEST(VersionUpdateWindowControllerTest, MessageAndButtonsFollowTheFile)
{
    // Read at run time, so the expected texts follow the build; 0.0.1 and 999.0.0 are meant to lie
    // on either side of it.
    const QString installed = AppVersion::bundleVersion();
    const struct
    {
        const char *why;
        QVariantMap file;
        // Tells apart two cases with the same empty map: true means the site offers nothing newer,
        // false means the check failed.
        bool fetched;
        QString message;
        bool newer;
    } cases[] = {
        {"empty file", {}, true, VersionUpdateWindowController::upToDateText(installed), false},
        {"failed check", {}, false, VersionUpdateWindowController::checkFailedText(), false},
        {"older offer",
         {{"version", "0.0.1"}},
         true,
         VersionUpdateWindowController::upToDateText(installed),
         false},
        {"newer offer",
         {{"version", "999.0.0"}, {"appUrl", "https://x/"}},
         true,
         VersionUpdateWindowController::newerText("999.0.0", installed),
         true},
    };
    for (const auto &c : cases) {
        VersionUpdateWindowController window("VersionUpdateWindowController", c.file, c.fetched);
        window.showWindow();
        EXPECT_EQ(window.updateTipsTF()->text(), c.message) << c.why;
        // The single button and the upgrade and check pair exclude each other.
        EXPECT_EQ(window.button()->isVisible(), !c.newer) << c.why;
        EXPECT_EQ(window.upgradeButton()->isVisible(), c.newer) << c.why;
        EXPECT_EQ(window.checkButton()->isVisible(), c.newer) << c.why;
    }
}

TEST(VersionUpdateWindowControllerTest, UpgradeWithoutAPageIsDisabled)
{
    OpenedPages opened;
    // A newer version is offered but without appUrl, so there is an upgrade to announce and no
    // page to open.
    VersionUpdateWindowController window("VersionUpdateWindowController", {{"version", "999.0.0"}});
    window.showWindow();
    EXPECT_FALSE(window.upgradeButton()->isEnabled());
    EXPECT_FALSE(window.upgradeButton()->toolTip().isEmpty());
    window.upgradeButtonClick();
    EXPECT_TRUE(opened.pages.isEmpty());
}

TEST(VersionUpdateWindowControllerTest, CheckingAgainAsksTheSite)
{
    SiteServer site;
    ASSERT_TRUE(site.listen());
    UserDefaults::standardUserDefaults().setObject(HttpRequest::VersionFileSetting,
                                                   site.versionFileUrl().toString());
    // Starts as a failed check, so the up-to-date text expected below can only come from the new
    // check.
    VersionUpdateWindowController window("VersionUpdateWindowController", {}, false);
    window.showWindow();

    window.buttonClick();
    // The click only starts the check; the answer arrives while the wait below runs.
    EXPECT_TRUE(window.isChecking());
    ASSERT_TRUE(TestWait::until([&] { return !window.isChecking(); }));
    EXPECT_EQ(window.updateTipsTF()->text(),
              VersionUpdateWindowController::upToDateText(AppVersion::bundleVersion()));

    // Changed between two clicks on the same window, so the second check must fetch the file again
    // to see 999.1.0.
    site.setVersionFile({{"version", "999.1.0"}, {"appUrl", "https://example.org/get"}});
    window.buttonClick();
    ASSERT_TRUE(TestWait::until([&] { return !window.isChecking(); }));
    EXPECT_TRUE(window.upgradeButton()->isVisible());
    EXPECT_TRUE(window.upgradeButton()->isEnabled());

    // The site goes away: the check says it failed.
    UserDefaults::standardUserDefaults().setObject(HttpRequest::VersionFileSetting,
                                                   "http://127.0.0.1:1/mac.ver");
    window.buttonClick();
    ASSERT_TRUE(TestWait::until([&] { return !window.isChecking(); }));
    EXPECT_EQ(window.updateTipsTF()->text(), VersionUpdateWindowController::checkFailedText());
    // The window was offering an upgrade before this check, so failing must also bring the single
    // button back.
    EXPECT_TRUE(window.button()->isVisible());
    // The defaults are shared by the whole process, and a leftover entry would send later checks
    // to the dead address.
    UserDefaults::standardUserDefaults().removeObjectForKey(HttpRequest::VersionFileSetting);
}
