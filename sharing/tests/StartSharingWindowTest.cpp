#include "platform/ScreenCapturePermission.h"
#include "platform/ScreenCaptureSynthetic.h"
#include "sharing/AsAnnoToolbarView.h"
#include "sharing/DesktopAsWindow.h"
#include "sharing/StartSharingHost.h"
#include "sharing/StartSharingWindow.h"
#include "ui/PictureButton.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Calls done before requestPermission() returns, so a test needs no event loop to get the answer.
class GrantedPermission : public ScreenCaptureBackend
{
public:
    bool canRecordScreen() override { return true; }
    void requestPermission(std::function<void(bool)> done) override { done(true); }
};

class RefusedPermission : public ScreenCaptureBackend
{
public:
    bool canRecordScreen() override { return false; }
    void requestPermission(std::function<void(bool)> done) override { done(false); }
};

// Keeps the dialog's calls in order. Each setAsRect() call appends to rects, windows and kinds
// together, so the same index in the three describes one call, while anno holds only the window of
// the latest call and is not owned here.
class RecordingTabBar : public AsSelectDelegate
{
public:
    void selectWindowAs(uint32_t windowId) override { selected.push_back(windowId); }
    void setAsRect(const QRectF &rect,
                   bool asWindow,
                   const QString &selectStatus,
                   AsAnnoWindow *asAnnoWindow) override
    {
        rects.push_back(rect);
        windows.push_back(asWindow);
        kinds.push_back(selectStatus);
        anno = asAnnoWindow;
    }
    std::vector<uint32_t> selected;
    std::vector<QRectF> rects;
    std::vector<bool> windows;
    std::vector<QString> kinds;
    AsAnnoWindow *anno = nullptr;
};

// Hands back whatever status the test has set and counts closeWindow() calls, which is how tests
// tell a start that went ahead from a refused one.
class ScriptedRoom : public StartSharingHost
{
public:
    QString lodStatus() const override { return status; }
    void closeWindow() override { ++closed; }
    QString status;
    int closed = 0;
};

// A screen with seven windows to offer, one of this program's own and one too narrow to offer.
class StartSharingWindowTest : public ::testing::Test
{
public:
    // The dialog member is already constructed when this runs, so it is built before the synthetic
    // screen is in place; tests therefore call changeDesktopOrWindowImage() to read the windows.
    void SetUp() override
    {
        ScreenCapturePermission::setBackend(std::make_shared<GrantedPermission>());
        QImage desktop(1440, 900, QImage::Format_RGB32);
        desktop.fill(Qt::darkGray);
        screen = std::make_shared<ScreenCaptureSynthetic>(desktop);
        // This process's own id is what makes the window count as the program's own; its size is
        // ordinary.
        screen->addWindow(
            {90, "own", "Orvandale", QCoreApplication::applicationPid(), {0, 0, 300, 200}},
            QColor(Qt::white));
        // Belongs to another process, so only its width of 10 can keep it out of the list.
        screen->addWindow({91, "narrow", "bar", 5, {0, 0, 10, 400}}, QColor(Qt::white));
        for (uint32_t i = 0; i < 7; ++i) {
            // Only window 100 has a name, and it holds markup to show whether a label would
            // interpret it. Windows 101 to 106 are nameless and fall back to their owner, app1 to
            // app6.
            const QString name = i == 0 ? QStringLiteral("<b>report</b>") : QString();
            screen->addWindow({100 + i,
                               name,
                               QStringLiteral("app%1").arg(i),
                               1000 + i,
                               {int(40 * i), 30, 400, 300}},
                              QColor(Qt::blue));
        }
        ScreenCapture::setSource(screen);
        dialog.setSelectAsDel(&tabBar);
        dialog.setStartSharingHost(&room);
    }
    // Runs while the dialog still exists, and keeps the global source and back end from leaking
    // into the next test.
    void TearDown() override
    {
        ScreenCapture::setSource(nullptr);
        ScreenCapturePermission::setBackend(nullptr);
    }

    // Declaration order matters: members are destroyed in reverse, so the dialog goes first, while
    // the tab bar and the room it was given pointers to are still alive.
    std::shared_ptr<ScreenCaptureSynthetic> screen;
    RecordingTabBar tabBar;
    ScriptedRoom room;
    StartSharingWindow dialog;
};

} // namespace

TEST_F(StartSharingWindowTest, TheListOffersOtherProgramsWindowsInThreeColumns)
{
    // Nine windows are on the screen; the own one and the narrow one drop out, leaving seven
    // buttons in three rows.
    dialog.changeDesktopOrWindowImage();
    ASSERT_EQ(dialog.windowButtons().size(), 7);
    EXPECT_EQ(dialog.documentView()->height(), 430);
    // y 75 from the bottom of the 560-high content, 300 high.
    EXPECT_EQ(dialog.windowAsScroll()->geometry().y(), 560 - 75 - 300);
    // The list's order is front to back: the last window added is the first button.
    EXPECT_EQ(dialog.windowListArray().front().number, 106u);
    // Without any selection, the desktop is what would be shared.
    EXPECT_EQ(dialog.selectStatus(), "Desktop");

    // Removes 100 to 105, so only 106 remains and the list shrinks to its one-row height and
    // place.
    screen->removeWindow(100);
    for (uint32_t i = 101; i < 106; ++i)
        screen->removeWindow(i);
    dialog.changeDesktopOrWindowImage();
    EXPECT_EQ(dialog.windowButtons().size(), 1);
    EXPECT_EQ(dialog.documentView()->height(), 150);
    EXPECT_EQ(dialog.windowAsScroll()->geometry().y(), 560 - 131 - 300);
}

TEST_F(StartSharingWindowTest, AWindowNameShowsAsPlainTextAndANamelessWindowByItsOwner)
{
    dialog.changeDesktopOrWindowImage();
    QStringList names;
    for (QAbstractButton *button : dialog.windowButtons()) {
        auto *label = button->findChild<QLabel *>("windowName");
        ASSERT_TRUE(label);
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        // Asks about visibility relative to the dialog, so the result does not depend on the
        // dialog itself being on screen.
        EXPECT_TRUE(label->isVisibleTo(&dialog));
        names << label->text();
        auto *thumbnail = button->findChild<QLabel *>("thumbnail");
        EXPECT_FALSE(thumbnail->pixmap().isNull());
        EXPECT_TRUE(thumbnail->isVisibleTo(&dialog));
    }
    // The list runs front to back, so window 100, added first of the seven, is last, and 106 is
    // first.
    EXPECT_EQ(names.back(), "<b>report</b>");
    EXPECT_EQ(names.front(), "app6");
}

TEST_F(StartSharingWindowTest, ChoosingAWindowTellsTheTabBarAndLaysTheAnnotationWindowOver)
{
    dialog.changeDesktopOrWindowImage();
    // The argument is an index into the list, not a window id: 0 is 106, 1 is 105 and 2 is 104.
    dialog.selectWindowAs(2);
    EXPECT_EQ(tabBar.selected, std::vector<uint32_t>{104});
    ASSERT_EQ(tabBar.kinds.size(), 1u);
    EXPECT_EQ(tabBar.kinds[0], "window");
    EXPECT_TRUE(tabBar.windows[0]);
    ASSERT_TRUE(dialog.asAnnoWindow());
    EXPECT_EQ(tabBar.anno, dialog.asAnnoWindow());
    EXPECT_EQ(dialog.asAnnoWindow()->geometry(), QGuiApplication::primaryScreen()->geometry());
    EXPECT_FALSE(dialog.selectImage()->isVisibleTo(&dialog));
    // A new annotation window starts with the tool off.
    EXPECT_EQ(dialog.asAnnoWindow()->cursorStatus(), AsAnnoCode::Off);
}

TEST_F(StartSharingWindowTest, APlayingOrPausedMediaFileRefusesTheStart)
{
    // The room reports the panel's own words; the chooser takes them in any case.
    for (const char *status : {"Start", "Pause", "start", "pause"}) {
        room.status = QString::fromLatin1(status);
        dialog.changeDesktopOrWindowImage();
        dialog.startAs();
        auto *alert = dialog.findChild<QMessageBox *>("startAsAlert");
        ASSERT_TRUE(alert) << status;
        EXPECT_TRUE(alert->isVisible());
        EXPECT_EQ(alert->textFormat(), Qt::PlainText);
        EXPECT_EQ(room.closed, 0);
        EXPECT_TRUE(tabBar.kinds.empty());
        EXPECT_FALSE(dialog.desktopAsWindow()->isVisible());
        // The timer may not exist yet, so the pointer is tested before its state.
        EXPECT_FALSE(dialog.keyFrameTimer() && dialog.keyFrameTimer()->isActive());
        EXPECT_TRUE(dialog.isVisible());
        // The alert is looked up by name among the dialog's children, so it must go before the
        // next round, or findChild() could return the old one.
        delete alert;
    }
}

// Where no screen source can give the share its pictures (a Wayland desktop, which grants the
// permission but hands over no frames, or a refused permission), the start is refused with an
// alert the user sees and nothing of the share starts.
TEST_F(StartSharingWindowTest, WithoutAScreenSourceTheStartIsRefusedVisibly)
{
    struct Case
    {
        const char *name;
        std::shared_ptr<ScreenCaptureBackend> permission;
    };
    const Case cases[] = {
        {"granted, no pictures", std::make_shared<GrantedPermission>()},
        {"refused", std::make_shared<RefusedPermission>()},
    };
    // A status that does not refuse the start, so the missing source is what stops it.
    room.status = "Stop";
    dialog.changeDesktopOrWindowImage();
    for (const Case &c : cases) {
        // The desktop's own source: none on this platform, as on a Wayland desktop.
        ScreenCapture::setSource(nullptr);
        ScreenCapturePermission::setBackend(c.permission);
        dialog.show();
        dialog.startAs();
        auto *alert = dialog.findChild<QMessageBox *>("asUnavailableAlert");
        ASSERT_TRUE(alert) << c.name;
        EXPECT_TRUE(alert->isVisible()) << c.name;
        EXPECT_EQ(alert->textFormat(), Qt::PlainText);
        EXPECT_FALSE(alert->text().isEmpty());
        EXPECT_EQ(room.closed, 0) << c.name;
        EXPECT_TRUE(tabBar.kinds.empty()) << c.name;
        EXPECT_FALSE(dialog.desktopAsWindow()->isVisible()) << c.name;
        // Expects no timer at all, not just a stopped one. This holds only while no start has
        // succeeded, so the successful start has to come after the loop.
        EXPECT_FALSE(dialog.keyFrameTimer()) << c.name;
        EXPECT_TRUE(dialog.isVisible()) << c.name;
        delete alert;
    }
    // With a source the same start goes ahead.
    ScreenCapturePermission::setBackend(std::make_shared<GrantedPermission>());
    ScreenCapture::setSource(screen);
    dialog.startAs();
    EXPECT_FALSE(dialog.findChild<QMessageBox *>("asUnavailableAlert"));
    EXPECT_EQ(room.closed, 1);
    EXPECT_TRUE(dialog.desktopAsWindow()->isVisible());
    // Ends the share so that it is not still running when the fixture is taken down.
    dialog.desktopAsWindow()->stopAs();
}

TEST_F(StartSharingWindowTest, StartingTheDesktopSharesBelowTheToolWindowUntilItStops)
{
    room.status = "Stop";
    dialog.changeDesktopOrWindowImage();
    dialog.startAs();
    DesktopAsWindow *tool = dialog.desktopAsWindow();
    EXPECT_EQ(room.closed, 1);
    EXPECT_TRUE(tool->isVisible());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(tool->geometry(), QGuiApplication::primaryScreen()->geometry());
    // A desktop share reports the tool window's own number as the selected window, the one whose
    // underlying screen is captured.
    EXPECT_EQ(tabBar.selected, std::vector<uint32_t>{tool->windowNumber()});
    ASSERT_EQ(tabBar.kinds.size(), 1u);
    EXPECT_EQ(tabBar.kinds[0], "Desktop");
    EXPECT_EQ(tabBar.rects[0], QRectF(tool->geometry()));
    EXPECT_FALSE(tabBar.windows[0]);

    // The key-frame timer ticks at once, then every 0.1 s; every 87th tick asks for a key frame.
    ASSERT_TRUE(dialog.keyFrameTimer());
    EXPECT_TRUE(dialog.keyFrameTimer()->isActive());
    EXPECT_EQ(dialog.keyFrameTimer()->interval(), 100);
    // The start itself has made the first tick. No event loop runs in the loop below, so the count
    // moves only by the direct calls: 1 + 85 = 86, and the next call, the 87th tick, wraps it to
    // 0.
    EXPECT_EQ(dialog.count(), 1);
    for (int i = 0; i < 85; ++i)
        dialog.refresTimes();
    EXPECT_EQ(dialog.count(), 86);
    dialog.refresTimes();
    EXPECT_EQ(dialog.count(), 0);

    // The tool window's tool bar drives the share's annotation window.
    tool->operView()->penButton()->click();
    EXPECT_EQ(dialog.asAnnoWindow()->cursorStatus(), AsAnnoCode::Pen);

    tool->stopAs();
    // Stopping through the tool window also stops the dialog's timer, which stays allocated.
    EXPECT_FALSE(dialog.keyFrameTimer()->isActive());
}

TEST_F(StartSharingWindowTest, StartingAWindowShareNamesItsOwnerInTheCaption)
{
    dialog.changeDesktopOrWindowImage();
    // Index 0 is the front window, 106, owned by app6. It has no name, so the caption can only
    // start with the owner.
    dialog.selectWindowAs(0);
    dialog.startAs();
    EXPECT_TRUE(dialog.desktopAsWindow()->asWindowName()->text().startsWith("app6"));
    EXPECT_EQ(tabBar.kinds.back(), "window");
    EXPECT_TRUE(tabBar.windows.back());
}

// Hidden by a start, the dialog keeps the last area for the next area share; closed, it forgets it.
TEST_F(StartSharingWindowTest, AnAreaShareStartedAgainGetsTheLastAreaBackUntilTheDialogCloses)
{
    dialog.changeDesktopOrWindowImage();
    dialog.selectAreaSharing();
    dialog.startAs();
    AreaAsWindow *area = dialog.areaAsWindow();
    ASSERT_TRUE(area);
    EXPECT_TRUE(area->isVisible());
    // Picks a kind other than Custom, which the last part of the test expects from a dialog that
    // remembers nothing.
    area->selectAreaKind(AreaAsGeometry::Smooth);
    // A point halfway across the frame and 10 inside its edge of largest y, where the drag takes
    // hold.
    const QPointF press(area->frameRect().center().x(),
                        area->frameRect().y() + area->frameRect().height() - 10);
    area->pressAt(press);
    area->dragTo(press + QPointF(-60, -30));
    // A copy, so it can still be compared after the first area window has been given up.
    const QRectF shared = area->areaRect();
    EXPECT_EQ(tabBar.kinds.back(), "Area");
    const QRectF screenFrame(QGuiApplication::primaryScreen()->geometry());
    const QRectF inner = AreaAsGeometry::innerRect(shared);
    // The tab bar gets the inner rectangle with y counted from the opposite screen edge. On a
    // 900-high screen, an inner y of 100 and height of 300 become 900 - 100 - 300 = 500.
    EXPECT_EQ(tabBar.rects.back(),
              QRectF(inner.x(),
                     screenFrame.height() - inner.y() - inner.height(),
                     inner.width(),
                     inner.height()));

    // What the tab bar does when the share stops.
    dialog.desktopAsWindow()->stopAs();
    area->hide();
    dialog.setAreaAsWindow(nullptr);

    dialog.show();
    dialog.selectAreaSharing();
    dialog.startAs();
    ASSERT_TRUE(dialog.areaAsWindow());
    // Compares addresses only: the second share must have its own window, with area and kind
    // carried over from the first.
    EXPECT_NE(dialog.areaAsWindow(), area);
    EXPECT_EQ(dialog.areaAsWindow()->areaRect(), shared);
    EXPECT_EQ(dialog.areaAsWindow()->kindTag(), AreaAsGeometry::Smooth);
    EXPECT_FALSE(dialog.areaAsWindow()->canScale());

    dialog.desktopAsWindow()->stopAs();
    dialog.areaAsWindow()->hide();
    dialog.setAreaAsWindow(nullptr);
    dialog.show();
    dialog.close();
    dialog.show();
    dialog.selectAreaSharing();
    dialog.startAs();
    ASSERT_TRUE(dialog.areaAsWindow());
    // Back to Custom instead of the remembered Smooth, which shows that close() dropped what the
    // earlier hide had kept.
    EXPECT_EQ(dialog.areaAsWindow()->kindTag(), AreaAsGeometry::Custom);
}
