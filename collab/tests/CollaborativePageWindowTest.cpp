#include "collab/CollaborativePageWindow.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The area of a region, overlaps counted once.
int area(const QRegion &region)
{
    int total = 0;
    for (const QRect &rect : region)
        total += rect.width() * rect.height();
    return total;
}

TEST(CollaborativePageWindow, TheShapeLeavesOutWhatCoversTheWindow)
{
    // A page window over a 1280 × 720 room view's lower part, the room's controls in global
    // coordinates: the side bar 10 from the right edge, the tool box left of it, the hand button.
    const QRect frame(100, 300, 1280, 519);
    const QRect sideBar(1310, 410, 60, 240);
    const QRect toolBox(980, 410, 320, 200);
    const QRect handButton(1310, 706, 48, 64);
    const struct
    {
        const char *name;
        QRegion covers;
        int hidden;
        QRect sample;
        bool sampleShows;
    } cases[] = {
        {"nothing covers", QRegion(), 0, QRect(1230, 200, 1, 1), true},
        {"a cover beside the window", QRegion(0, 0, 90, 900), 0, QRect(0, 0, 1, 1), true},
        {"the side bar", QRegion(sideBar), 60 * 240, QRect(1230, 200, 1, 1), false},
        {"the bar, the box and the button",
         QRegion(sideBar) + toolBox + handButton,
         60 * 240 + 320 * 200 + 48 * 64,
         QRect(900, 200, 1, 1),
         false},
        // Only the part over the window is left out: the title bar above it keeps its own.
        {"a cover across the window's top edge",
         QRegion(100, 250, 200, 100),
         200 * 50,
         QRect(0, 0, 1, 1),
         false},
        {"the window and more", QRegion(0, 0, 2000, 2000), 1280 * 519, QRect(0, 0, 1, 1), false},
    };
    for (const auto &c : cases) {
        const QRegion visible = CollaborativePageWindow::visibleRegion(frame, c.covers);
        EXPECT_EQ(area(visible), 1280 * 519 - c.hidden) << c.name;
        // In the window's own coordinates, within it.
        EXPECT_TRUE((visible - QRect(QPoint(0, 0), frame.size())).isEmpty()) << c.name;
        EXPECT_EQ(visible.contains(c.sample), c.sampleShows) << c.name;
    }
    EXPECT_TRUE(CollaborativePageWindow::visibleRegion(frame, QRegion(0, 0, 2000, 2000)).isEmpty());
}

// The window follows its covers as they come and go: shaped around them, whole without them, and
// hidden while they take all of it.
TEST(CollaborativePageWindow, TheWindowsShapeFollowsItsCovers)
{
    QWidget room;
    room.resize(800, 600);
    auto *anchor = new QWidget(&room);
    anchor->setGeometry(0, 100, 800, 500);
    room.show();
    CollaborativePageWindow pages(anchor, QStringLiteral("pages"));
    QWidget *window = pages.window();
    new QWidget(window);
    QRegion covers;
    pages.setCovers([&] { return covers; });
    pages.place(true);
    const QPoint origin = anchor->mapToGlobal(QPoint(0, 0));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->mask().isEmpty());

    covers = QRegion(QRect(origin + QPoint(730, 100), QSize(60, 240)));
    pages.coversChanged();
    EXPECT_EQ(window->mask(), QRegion(0, 0, 800, 500) - QRect(730, 100, 60, 240));
    EXPECT_TRUE(window->isVisible());

    // The room window moves: the covers move with it, and so does the window.
    room.move(room.pos() + QPoint(40, 30));
    covers = QRegion(QRect(anchor->mapToGlobal(QPoint(730, 100)), QSize(60, 240)));
    pages.coversChanged();
    EXPECT_EQ(window->geometry().topLeft(), anchor->mapToGlobal(QPoint(0, 0)));
    EXPECT_EQ(window->mask(), QRegion(0, 0, 800, 500) - QRect(730, 100, 60, 240));

    covers = QRegion(QRect(anchor->mapToGlobal(QPoint(-5, -5)), QSize(900, 600)));
    pages.coversChanged();
    EXPECT_FALSE(window->isVisible());

    covers = QRegion();
    pages.coversChanged();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->mask().isEmpty());
}

} // namespace
