/*
 * Checks the calls that the page view and the manager make on a player, using the recording player
 * so that completions can come early, late or never. An open gets a number from the manager, and
 * the sink turns a completion with that number back into a page id for the view's callback. A step
 * given with an open waits until the page is complete. The sink also starts and stops the view's
 * clock. Reports go to the view registered last, so creating a second view on the same manager
 * redirects them.
 */
#include "documents/DocOpenGLView.h"
#include "documents/SwfPlayerManager.h"
#include "documents/SwfPlayerSinkOSX.h"
#include "documents/tests/RecordingSwfPlayer.h"
#include "frameworks/libPramoxOSX/include/DocRecords.h"
#include "testsupport/TestEnvironment.h"
#include "testsupport/TestWait.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Calls = std::vector<std::string>;

// The default data is 8 bytes of SWF, including a zero byte, and 7 bytes of XML; these are the
// sizes in the recorded open lines.
RtPage page(uint32_t id, std::string swf = std::string("FWS\0page", 8), std::string xml = "<page/>")
{
    RtPage p;
    p.m_pageId = id;
    p.m_swf = std::move(swf);
    p.m_xml = std::move(xml);
    return p;
}

// The manager owns the player and the bare pointer only reads its record. The view is declared
// after the manager, so it is destroyed first.
struct Fixture
{
    RecordingSwfPlayer *player = new RecordingSwfPlayer;
    SwfPlayerManager manager{std::unique_ptr<SwfPlayerBase>(player)};
    DocOpenGLView view{nullptr, &manager};
    std::vector<int32_t> completed;

    Fixture()
    {
        view.setDocOpenFinishCallBack([this](int32_t value) { completed.push_back(value); });
    }
    // Plays the part of a player that finishes loading later, for the most recent open.
    void complete() { player->sink->OnOpenComplete(0, int32_t(player->lastOpenId)); }
};

} // namespace

TEST(SwfPlayerTest, AStepGivenWithAnOpenIsAppliedOnceWhenBothHaveHappened)
{
    // A positive step is animated and a negative one is not, which is the last number in the goto
    // line. Step 0 sends nothing. When the completion comes from inside the open, the goto has
    // already been sent when openSwfFile returns.
    const struct
    {
        int32_t step;
        bool completeInside;
        Calls gotosAfterOpen; // before any completion from outside
        Calls gotosAfterComplete;
    } cases[] = {
        {0, true, {}, {}},
        {0, false, {}, {}},
        {3, true, {"goto 3 1"}, {"goto 3 1"}},
        {3, false, {}, {"goto 3 1"}},
        {-2, false, {}, {"goto -2 0"}},
    };
    for (const auto &c : cases) {
        Fixture f;
        f.player->completeInsideOpen = c.completeInside;
        const RtPage p = page(4);
        f.view.openSwfFile(&p, c.step);
        EXPECT_EQ(f.player->matching("goto"), c.gotosAfterOpen) << c.step << c.completeInside;
        if (!c.completeInside)
            f.complete();
        EXPECT_EQ(f.player->matching("goto"), c.gotosAfterComplete) << c.step << c.completeInside;
        // A further completion finds nothing pending.
        f.complete();
        EXPECT_EQ(f.player->matching("goto"), c.gotosAfterComplete) << c.step << c.completeInside;
        EXPECT_FALSE(f.view.stepValueGet());
    }
}

TEST(SwfPlayerTest, OpensCountUpAndCompletionsReportThePageTheyWereFor)
{
    Fixture f;
    const RtPage seven = page(7);
    const RtPage two = page(2);
    f.view.openSwfFile(&seven, 0);
    // Kept because the second open overwrites the number, and the first completion is sent after
    // it.
    const uint32_t firstOpen = f.player->lastOpenId;
    f.view.openSwfFile(&two, 0);
    EXPECT_EQ(f.player->matching("open"), (Calls{"open 1 swf 8 xml 7", "open 2 swf 8 xml 7"}));

    // The second open completes first, then the first one late.
    f.complete();
    f.player->sink->OnOpenComplete(0, int32_t(firstOpen));
    // An id no open had never passes for a page.
    f.player->sink->OnOpenComplete(0, 99);
    // Completions are matched by open number and not by order, so page 2 is reported before page
    // 7. The unknown number 99 gives -1.
    EXPECT_EQ(f.completed, (std::vector<int32_t>{2, 7, -1}));
}

TEST(SwfPlayerTest, APageWithoutSwfDataClosesWritesNothingAndShows)
{
    Fixture f;
    const QString folder = DocOpenGLView::pageCopyFolder();
    ASSERT_FALSE(folder.isEmpty());
    // Copies left by an earlier test would make the checks below fail, so they are removed first.
    QFile::remove(QDir(folder).filePath("temp.swf"));
    QFile::remove(QDir(folder).filePath("temp.txt"));
    const RtPage empty = page(0, "", "<page/>");
    ASSERT_TRUE(f.view.isHidden());
    f.view.openSwfFile(&empty, 2);
    // The whole record is compared: no open was sent, and the step of 2 led to no goto.
    EXPECT_EQ(f.player->calls, (Calls{"close"}));
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath("temp.swf")));
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath("temp.txt")));
    EXPECT_FALSE(f.view.isHidden());
}

TEST(SwfPlayerTest, TheLastOpenedPageIsCopiedWholeIntoThePrivateFolder)
{
    Fixture f;
    // Both texts contain a zero byte. A copy that stopped there would hold 3 bytes instead of 6
    // and 8.
    const std::string swf("FWS\0\x01\x02", 6);
    const std::string xml("<p>\0</p>", 8);
    const RtPage p = page(1, swf, xml);
    f.view.openSwfFile(&p, 0);
    const QString folder = DocOpenGLView::pageCopyFolder();
    // The private folder, never a shared one: this test's runtime folder.
    EXPECT_TRUE(folder.startsWith(TestEnvironment::root() + "/")) << folder.toStdString();
    QFile swfCopy(QDir(folder).filePath("temp.swf"));
    QFile xmlCopy(QDir(folder).filePath("temp.txt"));
    ASSERT_TRUE(swfCopy.open(QIODevice::ReadOnly));
    ASSERT_TRUE(xmlCopy.open(QIODevice::ReadOnly));
    EXPECT_EQ(swfCopy.readAll().toStdString(), swf);
    EXPECT_EQ(xmlCopy.readAll().toStdString(), xml);
    // Neither the group nor other users may read the folder, whatever the permissions of the files
    // in it.
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
}

TEST(SwfPlayerTest, ScaleSetsTheViewPortToTheRectanglesSize)
{
    Fixture f;
    f.view.changeDocScale(QRectF(10, 20, 800, 450));
    // The rectangle's position is dropped: the player always gets an origin of 0, 0 here, and the
    // size of 800 by 450.
    EXPECT_EQ(f.player->calls, (Calls{"viewport 0 0 800 450"}));
}

TEST(SwfPlayerTest, OneClockRunsAtATimeAndStopsWhenKilled)
{
    Fixture f;
    f.player->sink->OnSetTimer();
    // A QPointer turns null when its timer is deleted, so the check below holds whether the old
    // timer was stopped or destroyed.
    QPointer<QTimer> first = f.view.timer();
    f.player->sink->OnSetTimer();
    ASSERT_TRUE(f.view.timer());
    EXPECT_TRUE(!first || !first->isActive());
    // Starting the clock twice must not leave two timers, or the player would be ticked twice as
    // often.
    EXPECT_EQ(f.view.findChildren<QTimer *>().size(), 1);
    EXPECT_EQ(f.view.timer()->interval(), 100);
    EXPECT_TRUE(f.view.timer()->isActive());

    // Each tick of the clock reaches the player once.
    for (int tick = 0; tick < 3; ++tick)
        emit f.view.timer()->timeout({});
    EXPECT_EQ(f.player->matching("tick").size(), 3u);

    // Killed, the clock is gone: no timer is left to tick.
    f.player->sink->OnKillTimer();
    EXPECT_FALSE(f.view.timer());
    EXPECT_TRUE(f.view.findChildren<QTimer *>().isEmpty());
    EXPECT_EQ(f.player->matching("tick").size(), 3u);
    // A kill with no clock running does nothing.
    f.player->sink->OnKillTimer();
}

TEST(SwfPlayerTest, ReportsGoToTheLastRegisteredViewAndNowhereWithoutOne)
{
    Fixture f;
    SwfPlayerSink *firstSink = f.player->sink;
    {
        DocOpenGLView second(nullptr, &f.manager);
        std::vector<int32_t> seen;
        second.setDocOpenFinishCallBack([&seen](int32_t value) { seen.push_back(value); });
        EXPECT_NE(f.player->sink, firstSink);
        firstSink->OnOpenComplete(0, 5); // an earlier sink still reaches the current view
        // This manager has opened nothing, so number 5 belongs to no page and is reported as -1.
        EXPECT_EQ(seen, (std::vector<int32_t>{-1}));
        EXPECT_TRUE(f.completed.empty());
    }
    // The view that was told last is gone: reports reach no one.
    EXPECT_EQ(f.manager.swfPlayerDel(), nullptr);
    f.player->sink->NeedDraw();
    f.player->sink->OnSetTimer();
    // The first view would have a timer now if the request had reached it.
    EXPECT_FALSE(f.view.timer());
}

TEST(SwfPlayerTest, WithoutAPlayerEveryOperationIsANoOp)
{
    SwfPlayerManager manager(nullptr);
    EXPECT_FALSE(manager.isFileOpened());
    EXPECT_FALSE(manager.OpenFile("x", 1, "y", 1, 3));
    EXPECT_FALSE(manager.OpenFile("/nonexistent"));
    EXPECT_EQ(manager.GetFrameCount(), 0);
    // Without a player the answer is 0, whereas the real player gives -1 when no page is open.
    EXPECT_EQ(manager.nextAnimation(), 0);
    EXPECT_EQ(manager.getVersion(), 0);
    EXPECT_FALSE(manager.IsBitmapFontEnable());
    manager.CloseFile();
    manager.Draw();
    manager.callOnTimer();

    DocOpenGLView view(nullptr, &manager);
    const RtPage p = page(1);
    view.openSwfFile(&p, 3);
    EXPECT_FALSE(view.isHidden());
    // The view still shows itself, but no completion can arrive, so the step of 3 stays pending.
    EXPECT_TRUE(view.stepValueGet());
}

TEST(SwfPlayerTest, WithoutOpenGLTheViewPaintsBackgroundAndBorderInAShownWindow)
{
    auto *player = new RecordingSwfPlayer;
    SwfPlayerManager manager{std::unique_ptr<SwfPlayerBase>(player)};
    QWidget window;
    window.resize(40, 30);
    // The window owns the view and is declared after the manager, so the view is gone before the
    // manager it uses.
    auto *view = new DocOpenGLView(&window, &manager);
    view->setGeometry(0, 0, 40, 30);
    const RtPage p = page(1);
    view->openSwfFile(&p, 0);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, TestWait::deadlineMs()));
    // grab() renders the widget itself, so the check does not depend on what else is on the
    // screen.
    const QImage image = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(QColor(image.pixel(20, 15)), QColor(37, 42, 51));
    EXPECT_EQ(QColor(image.pixel(0, 15)), QColor(57, 59, 64));
    // The player is never asked to draw without a context.
    EXPECT_TRUE(player->matching("draw").empty());
}
