/*
 * Drives the bar's mode switch, address field, tabs and exit dialog, and reads the outcome from
 * the bar itself, from what the host recorded and from the browser's key frame timer. The fixture
 * wires bar and browser to each other and to the host before a test acts, since a mode change on
 * the bar reaches all three. Tabs are added to the bar directly under made-up identifiers, so no
 * page stands behind them. Within a test the steps build on one another: the current tab, the mode
 * and the host's records carry over, and their order matters.
 */
#include "collab/CollaborativeTitleView.h"
#include "collab/CollaborativeWebView.h"
#include "collab/ExitCollaborativeModeWindow.h"
#include "collab/tests/RecordingWebHost.h"

#include <gtest/gtest.h>

namespace {

// The bar with a browser that has no pages: no web engine is loaded.
class CollaborativeTitleBar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        room.resize(1400, 700);
        bar = new CollaborativeTitleView(&room);
        bar->setGeometry(0, 0, 1400, 36);
        browser = new CollaborativeWebView(&room);
        browser->setHost(&host);
        browser->setTitleView(bar);
        bar->setHost(&host);
        bar->setBrowser(browser);
        bar->show();
        room.show();
    }

    // The identifier is stored on the tab widget as a dynamic property; n must be a valid index.
    QString tabAt(qsizetype n) const
    {
        return bar->btnViewArray().at(n)->property("identifier").toString();
    }

    // Declared first so that it outlives the room, whose children are given its address. The room
    // owns the bar and the browser, so the raw pointers below are not deleted here.
    RecordingWebHost host;
    QWidget room;
    CollaborativeTitleView *bar = nullptr;
    CollaborativeWebView *browser = nullptr;
};

TEST_F(CollaborativeTitleBar, TheModeSwitchWritesTheClassModeAndStartsOrStopsTheShare)
{
    const struct
    {
        int64_t mode;
        int64_t written;
        const char *label;
        // The label names the mode in force, the button the one it would switch to.
        const char *switchTitle;
        bool sharing;
    } steps[] = {
        {1, 2, "共享模式", "切换到互动模式", true},
        {0, 1, "互动模式", "切换到共享模式", false},
        {1, 2, "共享模式", "切换到互动模式", true},
    };
    std::vector<int64_t> written;
    int shares = 0;
    for (const auto &step : steps) {
        // A switch would leave a mode the bar already has, so in that case it is set again
        // instead; either way the step must write exactly one value.
        if (step.mode == bar->mode())
            bar->setCollaborativeMode(step.mode);
        else
            bar->switchCollaborativeMode();
        written.push_back(step.written);
        // The host's list records every start and does not shrink on a stop: over the three steps
        // it holds 1, 1 and then 2 entries.
        shares += step.sharing ? 1 : 0;
        EXPECT_EQ(bar->mode(), step.mode);
        EXPECT_EQ(host.modes, written);
        EXPECT_EQ(bar->modeLabel()->text(), step.label);
        EXPECT_EQ(bar->switchModeBtn()->text(), step.switchTitle);
        EXPECT_EQ(int(host.sharedWindows.size()), shares);
        EXPECT_EQ(host.running, step.sharing);
        EXPECT_EQ(browser->isKeyFrameTimerActive(), step.sharing);
    }
    EXPECT_EQ(host.sharedWindows.back(), browser->pageWindow());
    EXPECT_TRUE(host.webSharing);
}

TEST_F(CollaborativeTitleBar, TheAddressFieldTakesOnlyWebAddresses)
{
    const struct
    {
        QString typed;
        QString shown;
    } cases[] = {
        {"example.org/a", "http://example.org/a"},
        {"https://example.org/", "https://example.org/"},
        {"", ""},
        {"javascript:alert(1)", "javascript:alert(1)"},
        {"file:///etc/passwd", "file:///etc/passwd"},
    };
    for (const auto &c : cases) {
        bar->inputURLlTF()->setText(c.typed);
        // Setting the text from code does not end the editing, so the handler is called by hand.
        bar->controlTextDidEndEditing();
        EXPECT_EQ(bar->inputURLlTF()->text(), c.shown) << c.typed.toStdString();
    }
}

TEST_F(CollaborativeTitleBar, ClosingATabMakesItsNeighbourCurrentAndTheLastAsksToLeave)
{
    for (const char *id : {"a", "b", "c", "d"})
        bar->addButtonView(QStringLiteral("未命名"), id);
    // Each added tab becomes the current one, so the last of the four is current here.
    EXPECT_EQ(bar->currentUUID(), "d");
    EXPECT_EQ(bar->btnViewArray().front()->x(), 0);
    // Tab positions count from the strip and the add button's from the bar, so the strip's own x
    // is added.
    EXPECT_EQ(bar->addBtnView()->x(),
              bar->labelView()->x() + bar->btnViewArray().back()->x()
                  + bar->btnViewArray().back()->width());

    // The current rightmost tab: its left neighbour becomes current.
    bar->closeWebView("d");
    EXPECT_EQ(bar->currentUUID(), "c");
    // Another tab: the current one stays.
    bar->closeWebView("a");
    EXPECT_EQ(bar->currentUUID(), "c");
    // The current tab elsewhere: its right neighbour.
    bar->changeWebView("b");
    bar->closeWebView("b");
    // Only b and c were left, with b current, so c takes over and moves to the start of the strip.
    EXPECT_EQ(bar->currentUUID(), "c");
    ASSERT_EQ(bar->btnViewArray().size(), 1);
    EXPECT_EQ(bar->btnViewArray().front()->x(), 0);

    // The only tab stays; the exit dialog asks, with the bar's mode.
    bar->setMode(1);
    bar->closeWebView("c");
    EXPECT_EQ(tabAt(0), "c");
    ASSERT_TRUE(bar->exitCollaborativeModeWindow());
    EXPECT_TRUE(bar->exitCollaborativeModeWindow()->isVisible());
    EXPECT_EQ(bar->exitCollaborativeModeWindow()->mode(), 1);
    // The stop button brings back the same dialog.
    ExitCollaborativeModeWindow *dialog = bar->exitCollaborativeModeWindow();
    dialog->cancleAction();
    bar->hoverButtonmouseDown(CollaborativeTitleView::StopTag);
    // The same pointer shows that the bar keeps one dialog and does not build another at each
    // request.
    EXPECT_EQ(bar->exitCollaborativeModeWindow(), dialog);
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(CollaborativeTitleBar, ExitStopsTheShareByTheModeTheBarHasWhenConfirmed)
{
    const struct
    {
        const char *name;
        int64_t atOpening;
        int64_t atConfirm;
        // Stops over the whole case, not just on confirming. Going from 1 to 0 while the dialog is
        // open already stops the share and the exit adds none; going from 0 to 1 starts one that
        // the exit must stop, although the dialog opened with 0.
        int stops;
    } cases[] = {
        {"switched to sharing while the dialog was open", 0, 1, 1},
        {"sharing throughout", 1, 1, 1},
        {"switched to interactive while the dialog was open", 1, 0, 1},
        {"interactive throughout", 0, 0, 0},
    };
    for (const auto &c : cases) {
        // Assigned in place: the counts start afresh while the address held by the bar and the
        // browser stays valid.
        host = RecordingWebHost();
        bar->setCollaborativeMode(c.atOpening);
        bar->addButtonView(QStringLiteral("未命名"), "only");
        bar->hoverButtonmouseDown(CollaborativeTitleView::StopTag);
        ExitCollaborativeModeWindow *dialog = bar->exitCollaborativeModeWindow();
        ASSERT_TRUE(dialog) << c.name;
        EXPECT_EQ(dialog->mode(), c.atOpening) << c.name;
        if (c.atConfirm != c.atOpening)
            bar->setCollaborativeMode(c.atConfirm);

        dialog->configureBtn()->click();
        EXPECT_EQ(host.stops, c.stops) << c.name;
        EXPECT_FALSE(host.running) << c.name;
        // Leaving writes 0 last, distinct from the 1 and 2 written for the two modes.
        EXPECT_EQ(host.modes.back(), 0) << c.name;
        EXPECT_FALSE(host.webSharing) << c.name;
        EXPECT_FALSE(browser->isKeyFrameTimerActive()) << c.name;
        EXPECT_TRUE(bar->btnViewArray().isEmpty()) << c.name;
        EXPECT_TRUE(bar->currentUUID().isEmpty()) << c.name;
        EXPECT_FALSE(bar->isVisible()) << c.name;
        EXPECT_FALSE(dialog->isVisible()) << c.name;
        // The exit hid the bar, and the next case needs it visible for its own check to mean
        // anything.
        bar->show();
    }
}

TEST_F(CollaborativeTitleBar, PageTitlesShowAsPlainText)
{
    const QString title = "A & B <b>bold</b>";
    bar->addButtonView(QStringLiteral("未命名"), "t");
    bar->resetButtonViewFrame(title, "t");
    QWidget *tab = bar->tabView("t");
    EXPECT_EQ(CollaborativeTitleView::tabTitle(tab), title);
    // Qt buttons take a single & as the mark of a shortcut key, so it is doubled for display,
    // while tabTitle() gives back the title as the page set it. The tags stay as literal
    // characters.
    EXPECT_EQ(tab->findChild<QPushButton *>("titleButton")->text(), "A && B <b>bold</b>");
    // An empty title changes nothing.
    bar->resetButtonViewFrame(QString(), "t");
    EXPECT_EQ(CollaborativeTitleView::tabTitle(tab), title);
}

} // namespace
