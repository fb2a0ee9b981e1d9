#include "stage/StageController.h"
#include "stage/StageView.h"
#include "stage/StageWallView.h"
#include "stage/tests/StageTestHost.h"
#include "testsupport/TestWait.h"
#include "ui/Geometry.h"

#include <QPushButton>
#include <QSet>
#include <QTest>

#include <optional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A stage of a given size in a window, with a class whose users 1 and 2 teach and 11… study.
template<typename Stage>
struct StageFixture
{
    StageTestHost host;
    QWidget window;
    Stage *stage;
    UserInfo me;

    explicit StageFixture(QSize size, int32_t myRole = 1)
    {
        window.resize(size.width() + 40, size.height() + 40);
        stage = new Stage(&window);
        stage->setGeometry(QRect(QPoint(20, 20), size));
        for (int64_t id : {1, 2})
            host.add(id, "T", 1, 0xF);
        for (int64_t id = 11; id < 30; ++id)
            host.add(id, "S", 8, 0xF);
        me.m_userId = host.me;
        me.m_role = myRole;
    }
    // Seats the lists as the room hands an echo on: the list first, then each id.
    void seatRostrum(const QString &list)
    {
        host.rostrumList = list;
        for (const QString &id : list.split(','))
            stage->userGoRostrumStage(id.toLongLong());
    }
    void seatAskers(const QString &list)
    {
        host.askerList = list;
        for (const QString &id : list.split(','))
            stage->userWhoGoAskerStage(id.toLongLong());
    }
    QRectF onStage(const QWidget *view) const
    {
        const QRect inStage(view->mapTo(stage, QPoint(0, 0)), view->size());
        return Geometry::toBottomLeft(inStage, stage->height());
    }
};

QString ids(const QList<QWidget *> &entries)
{
    QStringList out;
    for (const QWidget *entry : entries)
        out << StageBaseView::entryIdentifier(entry);
    return out.join(',');
}

} // namespace

TEST(StageViewTest, TheRowCentresFewTilesWithSeparatorsAndFillsTheStageFromSevenOn)
{
    StageFixture<StageView> three(QSize(712, 80), 8);
    three.seatRostrum("1");
    three.seatAskers("11,12");
    const QList<QWidget *> tiles{
        three.stage->getRostrumView(1), three.stage->getAskView(11), three.stage->getAskView(12)};
    const qreal xs[] = {204, 306, 408};
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(three.onStage(tiles[i]).x(), xs[i]);
        EXPECT_EQ(tiles[i]->width(), 100);
        EXPECT_DOUBLE_EQ(three.onStage(tiles[i]).y(), 0) << "tiles stand on the bottom edge";
    }
    QList<qreal> shown;
    for (const QWidget *separator : three.stage->separators()) {
        if (separator->isHidden())
            continue;
        shown << three.onStage(separator).x();
        // Between the tiles, no higher than they are: nothing of it above them in the band.
        EXPECT_DOUBLE_EQ(three.onStage(separator).y(), 0);
        EXPECT_EQ(separator->height(), tiles[0]->height());
    }
    EXPECT_EQ(shown, (QList<qreal>{304, 406}));

    StageFixture<StageView> eight(QSize(1000, 90), 8);
    eight.seatRostrum("1,2");
    eight.seatAskers("11,12,13,14,15,16");
    EXPECT_DOUBLE_EQ(eight.stage->tileWidth(), 123.25);
    EXPECT_EQ(eight.stage->getAskView(16)->height(), 90);
    EXPECT_DOUBLE_EQ(eight.onStage(eight.stage->getRostrumView(1)).x(), 0);

    StageFixture<StageView> one(QSize(712, 80), 8);
    one.seatRostrum("1");
    for (const QWidget *separator : one.stage->separators())
        EXPECT_TRUE(separator->isHidden()) << "one tile: no separator";
}

TEST(StageViewTest, AnEmptyTeacherListGivesATeacherThePlaceholderWhichSeatsMeWhenPressed)
{
    StageFixture<StageView> f(QSize(712, 80));
    f.stage->setMyUserInfo(&f.me);
    ASSERT_NE(f.stage->fastGoStageView(), nullptr);
    EXPECT_EQ(ids(f.stage->rostromViewArray()), "fastGoStage");

    f.stage->fastGoStageView()->button()->click();
    EXPECT_TRUE(f.stage->fastGoStageView()->isHidden());
    EXPECT_EQ(f.host.calls, (QStringList{"data teacher_video_seat=222", "report 222 222 1"}));

    f.host.calls.clear();
    f.seatRostrum("222");
    EXPECT_EQ(f.stage->fastGoStageView(), nullptr) << "a teacher seated: the placeholder goes";
    EXPECT_EQ(ids(f.stage->rostromViewArray()), "222");
    EXPECT_EQ(f.host.calls, QStringList{"praise favour 222"});

    // The seat list empties: the coordinator is asked to take the stale tile off.
    f.host.calls.clear();
    f.seatRostrum("");
    EXPECT_EQ(f.host.calls, (QStringList{"offRostrum 222", "offRostrum 0"}));
    f.stage->userOffRostrumStage(222);
    EXPECT_EQ(ids(f.stage->rostromViewArray()), "fastGoStage");

    StageFixture<StageView> student(QSize(712, 80), 8);
    student.stage->setMyUserInfo(&student.me);
    EXPECT_EQ(student.stage->fastGoStageView(), nullptr);
}

TEST(StageViewTest, StaleInteractiveTilesGoToTheCoordinatorWhenTheListShrinks)
{
    StageFixture<StageView> f(QSize(712, 80), 8);
    f.seatAskers("11,12,13");
    f.host.calls.clear();
    f.seatAskers("12"); // 11 and 13 left the list
    EXPECT_TRUE(f.host.calls.contains("offAsker 11"));
    EXPECT_TRUE(f.host.calls.contains("offAsker 13"));
    f.stage->userWhoOffAskerStage(11);
    f.stage->userWhoOffAskerStage(13);
    ASSERT_EQ(f.stage->askViewArray().size(), 1);
    EXPECT_EQ(f.stage->askViewArray().first()->identifier(), "12");

    // Junk, duplicates and over nine ids: no crash, one tile per distinct id.
    f.seatAskers("x,12,12,,13,14,15,16,17,18,19,20,21");
    EXPECT_EQ(f.stage->getAskView(0), nullptr);
    EXPECT_EQ(f.stage->askViewArray().size(), 10);
}

// The seat coordinator takes frames from a library thread to the tiles of the layout the room
// shows, by the seat list that holds the user: here a teacher's to the teacher tile, a student's
// to the interactive tile. A hidden tile takes none: the floating window that shows its
// user watches that user's frames instead. When the room shows the other layout, its tiles take
// the frames from then on.
TEST(StageViewTest, FramesFromALibraryThreadReachTheShownLayoutsTiles)
{
    StageFixture<StageView> f(QSize(712, 80), 8);
    auto *wall = new StageWallView(&f.window);
    wall->setGeometry(20, 20, 608, 338);
    f.seatRostrum("1");
    f.seatAskers("11,12");
    wall->userGoRostrumStage(1);
    for (const int64_t id : {11, 12})
        wall->userWhoGoAskerStage(id);
    f.stage->getAskView(12)->hide();

    StageController coordinator;
    coordinator.setRoleLookup([&host = f.host](int64_t id) -> std::optional<int32_t> {
        const UserInfo *user = host.user(id);
        return user ? std::optional<int32_t>(user->m_role) : std::nullopt;
    });
    coordinator.setShownLayout(f.stage);
    QObject floatingWindow;
    std::vector<int64_t> floated;
    coordinator.setFrameObserver(
        &floatingWindow, 12, [&](const StageFrame &frame) { floated.push_back(frame.userId); });
    // White frames of a width that tells the two rounds apart.
    const auto fromLibrary = [&](int32_t width) {
        std::vector<uint8_t> bytes(std::size_t(width) * 2 * 2, 128);
        for (std::size_t i = 0; i < bytes.size(); i += 2)
            bytes[i] = 235;
        std::thread library([&] {
            for (const int64_t id : {1, 11, 12})
                coordinator.OnVideoData4Render(
                    id, width, 2, 0, 2.0f, bytes.data(), int32_t(bytes.size()));
        });
        library.join();
    };
    const auto shows = [](StageTileView *tile, int32_t width) {
        return tile->openGLView()->videoRect() == QRectF(0, 0, width, 2);
    };

    fromLibrary(4);
    ASSERT_TRUE(TestWait::until([&] {
        return shows(f.stage->getRostrumView(1), 4) && shows(f.stage->getAskView(11), 4)
               && !floated.empty();
    }));
    EXPECT_GT(qGray(f.stage->getAskView(11)->openGLView()->picture().pixel(1, 1)), 240);
    EXPECT_TRUE(f.stage->getAskView(12)->openGLView()->videoRect().isEmpty());
    EXPECT_EQ(floated, std::vector<int64_t>{12});
    EXPECT_TRUE(wall->getRostrumView(1)->openGLView()->videoRect().isEmpty());
    EXPECT_TRUE(wall->getAskView(11)->openGLView()->videoRect().isEmpty());

    coordinator.setShownLayout(wall);
    fromLibrary(6);
    ASSERT_TRUE(TestWait::until([&] {
        return shows(wall->getRostrumView(1), 6) && shows(wall->getAskView(11), 6)
               && shows(wall->getAskView(12), 6);
    }));
    EXPECT_TRUE(shows(f.stage->getAskView(11), 4));
    EXPECT_EQ(floated, (std::vector<int64_t>{12, 12}));
}

// A user's frames go to the tile of the seat the user sits on, whatever the user's role: a student
// on a teacher seat shows on the teacher tile, a teacher on an interactive seat on the interactive
// tile, on the row stage and on the wall alike.
TEST(StageViewTest, FramesGoToTheTileOfTheSeatNotOfTheRole)
{
    StageFixture<StageView> f(QSize(712, 80), 1);
    auto *wall = new StageWallView(&f.window);
    wall->setGeometry(20, 20, 608, 338);
    f.seatRostrum("1,13");
    f.seatAskers("11,2");
    for (const int64_t id : {1, 13})
        wall->userGoRostrumStage(id);
    for (const int64_t id : {11, 2})
        wall->userWhoGoAskerStage(id);

    StageController coordinator;
    coordinator.setRoleLookup([&host = f.host](int64_t id) -> std::optional<int32_t> {
        const UserInfo *user = host.user(id);
        return user ? std::optional<int32_t>(user->m_role) : std::nullopt;
    });
    const std::vector<uint8_t> bytes(4 * 2 * 2, 128);
    const struct
    {
        int64_t id;
        bool teacherTile;
    } seats[] = {{1, true}, {13, true}, {11, false}, {2, false}};
    for (StageBaseView *layout : std::initializer_list<StageBaseView *>{f.stage, wall}) {
        coordinator.setShownLayout(layout);
        for (const auto &seat : seats)
            coordinator.OnVideoData4Render(
                seat.id, 4, 2, 0, 2.0f, bytes.data(), int32_t(bytes.size()));
        coordinator.deliverFrames();
        for (const auto &seat : seats) {
            StageTileView *tile
                = seat.teacherTile ? static_cast<StageTileView *>(layout->getRostrumView(seat.id))
                                   : layout->getAskView(seat.id);
            ASSERT_NE(tile, nullptr) << seat.id;
            EXPECT_EQ(tile->openGLView()->videoRect(), QRectF(0, 0, 4, 2))
                << "user " << seat.id << " on " << layout->metaObject()->className();
        }
    }
}

TEST(StageViewTest, TheHoverOpensTheMenuOverATileAndChecksAgainOnceThePointerLeft)
{
    StageFixture<StageView> f(QSize(712, 80), 8);
    f.seatRostrum("1");
    f.seatAskers("11");
    const QRect tile(f.stage->getAskView(11)->mapTo(&f.window, QPoint(0, 0)),
                     f.stage->getAskView(11)->size());
    f.stage->showOperaView(tile.center());
    EXPECT_EQ(f.host.calls.last(), QStringLiteral("menu 11 %1,%2").arg(tile.x()).arg(tile.y()));
    EXPECT_TRUE(f.stage->isContain());
    EXPECT_EQ(f.stage->askIndex(), 0);

    f.stage->showOperaView(QPoint(1, 1));
    EXPECT_FALSE(f.stage->isContain());
    ASSERT_TRUE(f.stage->hoverCheck()->isActive());
    EXPECT_EQ(f.stage->hoverCheck()->interval(), 100);
    emit f.stage->hoverCheck()->timeout({});
    EXPECT_EQ(f.host.calls.last(), "menu hidden");
}

namespace {

// The tile whose menu was opened last, from the room's record of calls.
int64_t lastMenuTile(const QStringList &calls)
{
    for (auto it = calls.crbegin(); it != calls.crend(); ++it) {
        if (it->startsWith(QStringLiteral("menu ")) && *it != QStringLiteral("menu hidden"))
            return it->section(QLatin1Char(' '), 1, 1).toLongLong();
    }
    return 0;
}

// Moves the platform's pointer as a user does, to a point of the window (or far outside it):
// the window system delivers the moves, enters and leaves to whatever widget lies there.
void movePointer(QWidget &window, QPoint windowPoint)
{
    QTest::mouseMove(&window, windowPoint);
}

// The centre of a tile's part in the window, checked to be where that part, not the tile or the
// stage, takes the pointer.
QPoint overPart(QWidget &window, const StageTileView *tile, const QWidget *part)
{
    const QPoint centre = part->mapTo(&window, part->rect().center());
    const QWidget *under = window.childAt(centre);
    EXPECT_TRUE(under && under != tile && tile->isAncestorOf(under))
        << "the pointer lands on " << (under ? under->metaObject()->className() : "nothing");
    return centre;
}

template<typename Stage>
void theMenuFollowsThePointer(StageFixture<Stage> &f)
{
    f.seatRostrum("1");
    f.seatAskers("11,12");
    f.window.move(0, 0);
    f.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.window));
    const QPoint outside(-400, -400);
    movePointer(f.window, outside);

    // Over parts of three tiles in turn: the menu opens over each tile under the pointer.
    StageTileView *teacher = f.stage->getRostrumView(1);
    StageTileView *first = f.stage->getAskView(11);
    StageTileView *second = f.stage->getAskView(12);
    ASSERT_TRUE(teacher && first && second);
    const struct
    {
        QPoint point;
        int64_t tile;
    } path[] = {
        {overPart(f.window, teacher, teacher->userNameLabel()), 1},
        {overPart(f.window, first, first->colorView()), 11},
        {overPart(f.window, second, second->userNameLabel()), 12},
        {overPart(f.window, teacher, teacher->colorView()), 1},
    };
    for (const auto &step : path) {
        movePointer(f.window, step.point);
        EXPECT_TRUE(TestWait::until([&] { return lastMenuTile(f.host.calls) == step.tile; }))
            << "menu over " << lastMenuTile(f.host.calls) << ", pointer over " << step.tile;
        EXPECT_FALSE(f.host.menuHidden);
    }

    // Off the stage into the window's margin, and straight out of the window: the menu hides.
    for (const QPoint away : {QPoint(5, 5), outside}) {
        movePointer(f.window, path[1].point);
        ASSERT_TRUE(TestWait::until([&] { return !f.host.menuHidden; }));
        movePointer(f.window, away);
        EXPECT_TRUE(TestWait::until([&] { return f.host.menuHidden; })) << away.x();
    }

    // Off the tile onto the menu: it stays once the check has run.
    movePointer(f.window, path[2].point);
    ASSERT_TRUE(TestWait::until([&] { return !f.host.menuHidden; }));
    f.host.pointerInMenu = true;
    movePointer(f.window, outside);
    ASSERT_TRUE(TestWait::until([&] { return !f.stage->hoverCheck()->isActive(); }));
    EXPECT_FALSE(f.host.menuHidden);
}

} // namespace

TEST(StageViewTest, TheMenuFollowsThePointerOverTilePartsOnTheRowAndHidesOnceItLeaves)
{
    StageFixture<StageView> f(QSize(712, 80), 8);
    theMenuFollowsThePointer(f);
}

TEST(StageViewTest, TheMenuFollowsThePointerOverTilePartsOnTheWallAndHidesOnceItLeaves)
{
    StageFixture<StageWallView> f(QSize(608, 338), 8);
    theMenuFollowsThePointer(f);
}

TEST(StageViewTest, TheWallIsAThreeByThreeGridThatAddsRowsPastNine)
{
    StageFixture<StageWallView> f(QSize(608, 338));
    f.stage->setMyUserInfo(&f.me);
    f.seatAskers("11");
    f.stage->resetView();
    ASSERT_EQ(ids(f.stage->viewArray()), "fastGoStage,11");
    EXPECT_EQ(f.onStage(f.stage->fastGoStageView()), QRectF(2, 226, 200, 110));
    EXPECT_EQ(f.onStage(f.stage->getAskView(11)), QRectF(204, 226, 200, 110));
    QList<qreal> vertical, horizontal;
    for (const QWidget *line : f.stage->verticalLines())
        vertical << f.onStage(line).x();
    for (const QWidget *line : f.stage->horizontalLines())
        horizontal << f.onStage(line).y();
    EXPECT_EQ(vertical, (QList<qreal>{0, 202, 404, 606}));
    EXPECT_EQ(horizontal, (QList<qreal>{0, 112, 224, 336}));

    // Twelve entries: four rows, none stacked on another or below the wall.
    f.seatAskers("11,12,13,14,15,16,17,18,19,20,21");
    ASSERT_EQ(f.stage->viewArray().size(), 12);
    QSet<QPair<int, int>> cells;
    for (const QWidget *entry : f.stage->viewArray()) {
        const QRectF cell = f.onStage(entry);
        EXPECT_GE(cell.y(), 0);
        cells.insert({int(cell.x()), int(cell.y())});
    }
    EXPECT_EQ(cells.size(), 12);
    EXPECT_EQ(f.stage->horizontalLines().size(), 5);
}

TEST(StageViewTest, TheWallFindsTilesByClassAndPrunesOnlyOnTheEmptyListsCall)
{
    StageFixture<StageWallView> f(QSize(608, 338), 8);
    f.seatAskers("11,12");
    f.seatRostrum("1");
    EXPECT_EQ(ids(f.stage->viewArray()), "1,11,12") << "teacher tiles first";
    EXPECT_EQ(f.stage->getRostrumView(11), nullptr);
    EXPECT_EQ(f.stage->getAskView(1), nullptr);
    EXPECT_EQ(f.onStage(f.stage->getRostrumView(1)).topLeft(), QPointF(2, 226))
        << "on a student client the first tile takes the top-left cell";

    f.host.calls.clear();
    f.host.askerList = "";
    f.stage->userWhoGoAskerStage(0);
    EXPECT_EQ(f.host.calls.filter("offAsker"), (QStringList{"offAsker 11", "offAsker 12"}));
    EXPECT_TRUE(f.host.calls.contains("praise medal 0"));
}
