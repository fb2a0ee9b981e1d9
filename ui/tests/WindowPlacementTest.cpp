#include "ui/CustomButton.h"
#include "ui/CustomWindowController.h"
#include "ui/TitleBar.h"
#include "ui/ToolWindow.h"
#include "ui/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

// A shown room window over part of the screen, registered as the one dialogs open over.
class WindowPlacementTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        screenArea = QGuiApplication::primaryScreen()->availableGeometry();
        room.setGeometry(screenArea.x() + 40, screenArea.y() + 30, 500, 400);
        room.show();
        WindowPlacement::setRoomWindow(&room);
    }
    void TearDown() override { WindowPlacement::setRoomWindow(nullptr); }

    static QPoint centreOf(const QWidget &window) { return window.frameGeometry().center(); }
    // How far a window's middle may be off the middle of its anchor: a window is placed before it
    // is shown, when its frame is not known yet.
    static int slack(const QWidget &window)
    {
        const QSize frame = window.frameGeometry().size() - window.size();
        return frame.width() + frame.height() + 2;
    }

    QRect screenArea;
    QWidget room;
};

} // namespace

TEST(WindowPlacementRule, CentredOnTheAnchorAndKeptOnTheScreen)
{
    const QRect area(0, 0, 800, 600);
    const struct
    {
        QSize size;
        QRect anchor;
        QPoint origin;
    } cases[] = {
        {{200, 100}, {100, 100, 400, 300}, {200, 200}},
        // Near an edge the window stays inside the area.
        {{300, 200}, {600, 450, 200, 100}, {500, 400}},
        {{300, 200}, {-200, -100, 200, 100}, {0, 0}},
        // Larger than the area: its top-left corner stays in sight.
        {{900, 700}, {0, 0, 800, 600}, {0, 0}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WindowPlacement::centredOrigin(c.size, c.anchor, area), c.origin)
            << c.size.width() << "x" << c.size.height();
}

// A window placed beside another stays clear of it and on the screen: right, left, below,
// above, in that order; where nothing fits, it covers as little of the other as it can.
TEST(WindowPlacementRule, BesideAnotherWindowClearOfIt)
{
    const QRect area(0, 0, 1000, 800);
    const struct
    {
        const char *name;
        QSize size;
        QRect other;
        QPoint origin;
    } cases[] = {
        {"right", {200, 100}, {300, 300, 300, 200}, {608, 350}},
        {"left", {200, 100}, {700, 300, 280, 200}, {492, 350}},
        {"below", {300, 100}, {100, 100, 800, 300}, {350, 408}},
        {"above", {300, 100}, {100, 300, 800, 450}, {350, 192}},
        {"nothing fits: least covered", {900, 700}, {50, 50, 900, 700}, {50, 100}},
    };
    for (const auto &c : cases) {
        const QPoint origin = WindowPlacement::besideOrigin(c.size, c.other, area);
        EXPECT_EQ(origin, c.origin) << c.name;
        EXPECT_TRUE(area.contains(QRect(origin, c.size))) << c.name;
    }
}

// A dialog nobody placed opens over the middle of the room window, not at the screen's corner.
TEST_F(WindowPlacementTest, AnUnplacedDialogOpensOverTheRoomWindow)
{
    CustomWindowController notice("CustomWindowController", QStringLiteral("网络已断开"));
    ToolWindow tool("RollCallWindowController", QSize(240, 160));
    for (QWidget *dialog : {static_cast<QWidget *>(&notice), static_cast<QWidget *>(&tool)}) {
        if (dialog == &notice)
            notice.showWindow();
        else
            tool.showWindow();
        ASSERT_TRUE(dialog->isVisible());
        EXPECT_LE((centreOf(*dialog) - centreOf(room)).manhattanLength(), slack(*dialog))
            << qPrintable(dialog->objectName());
        EXPECT_TRUE(room.frameGeometry().contains(dialog->frameGeometry()))
            << qPrintable(dialog->objectName());
    }
}

// A window its title strip shows at once (one made and shown in one go) opens over the middle of
// the room window too; one the program placed first stays there.
TEST_F(WindowPlacementTest, AWindowShownByItsTitleStripOpensOverTheRoomWindow)
{
    QWidget shownByStrip(nullptr, Qt::Tool);
    shownByStrip.resize(300, 200);
    TitleBar::resetTitleBarWithTitle(&shownByStrip, QStringLiteral("文档管理"));
    ASSERT_TRUE(shownByStrip.isVisible());
    EXPECT_LE((centreOf(shownByStrip) - centreOf(room)).manhattanLength(), slack(shownByStrip));

    QWidget placed(nullptr, Qt::Tool);
    placed.resize(200, 100);
    const QPoint where = screenArea.topLeft() + QPoint(5, 6);
    placed.move(where);
    TitleBar::resetTitleBarWithTitle(&placed, QStringLiteral("提示"));
    EXPECT_EQ(placed.pos(), where);
}

// Where the program or the user put a window, it opens again.
TEST_F(WindowPlacementTest, APlacedWindowKeepsItsPlace)
{
    CustomWindowController notice("CustomWindowController", QStringLiteral("网络已断开"));
    notice.showWindow();
    notice.hide();
    const QPoint moved = screenArea.topLeft() + QPoint(20, 30);
    notice.move(moved);
    notice.showWindow();
    EXPECT_EQ(notice.pos(), moved);
}

// A window with a parent opens over its parent's window; with no room window on screen, a
// window opens in the middle of the screen.
TEST_F(WindowPlacementTest, AnchorsInTheirOrder)
{
    QWidget other;
    other.setGeometry(screenArea.x() + 20, screenArea.y() + 40, 300, 260);
    other.show();
    ToolWindow child("ToolBoxWindow", QSize(120, 80), &other);
    child.showWindow();
    EXPECT_LE((centreOf(child) - centreOf(other)).manhattanLength(), slack(child));

    room.hide();
    ToolWindow alone("CountDownWindow", QSize(120, 80));
    alone.showWindow();
    EXPECT_LE((centreOf(alone) - screenArea.center()).manhattanLength(), slack(alone));
}
