#include "ui/CustomButton.h"
#include "ui/CustomWindowController.h"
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
