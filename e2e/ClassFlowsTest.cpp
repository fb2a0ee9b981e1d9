// Whole classes as their users run them: the class service and one client process per user, each
// client on an X screen of its own with a window manager, driven through the X test extension and
// read back from the screens (which windows are mapped, what colours show where) and from the
// processes (running, exited, exit code). Nothing reaches into a client: no Qt event is sent from
// here and no hook is read.
#include "e2e/ClassFlow.h"

namespace {

using namespace ClassFlows;

// Three clients join and pass the device check (each skips it with 跳过); each shows its room with
// the whiteboard page, the teacher's with the teacher's 上课 button and the students' without it.
TEST_F(ClassFlow, joinTeacherAndTwoStudents)
{
    startClass(2);
    joinAll();
    const auto classButton = [this](ClientProcess &client) {
        return tree(client).find(AccessibleRoles::Button, QStringLiteral("上课")).has_value();
    };
    for (const auto &client : m_clients)
        EXPECT_TRUE(TestWait::until([&] { return pageShows(*client); }))
            << client->name().toStdString() << ": no whiteboard page in the room";
    EXPECT_TRUE(TestWait::until([&] { return classButton(teacher()); }))
        << "the teacher's room has no 上课 button";
    for (int n = 1; n <= 2; ++n)
        EXPECT_FALSE(classButton(student(n)))
            << student(n).name().toStdString() << ": a student's room offers 上课";
    // A seat shows on the teacher's stage: the teacher's own placeholder, its 上互动席.
    const QRect stage = stageRowOf(roomView(teacher()));
    EXPECT_TRUE(TestWait::until([&] {
        const auto seat = tree(teacher()).find(AccessibleRoles::Button, QStringLiteral("上互动席"));
        return seat && stage.contains(seat->centre());
    })) << "the teacher's stage shows no seat";
}

// Every client publishes its controls on the accessibility bus, each where it is drawn: the
// teacher's 上课 is a button whose place in the tree is the blue pill on the teacher's screen, and
// each student's side bar offers its 聊天 button inside the student's room window.
TEST_F(ClassFlow, theTreeShowsEachControlWhereTheScreenDrawsIt)
{
    startClass(2);
    joinAll();
    std::optional<AccessibleControl> start;
    ASSERT_TRUE(TestWait::until([&] {
        start = tree(teacher()).find(AccessibleRoles::Button, QStringLiteral("上课"));
        return start && !start->extents.isEmpty();
    })) << "the teacher's tree has no 上课 button";
    const QRect strip = titleStrip(teacher());
    QList<QRect> pills;
    ASSERT_TRUE(TestWait::until([&] {
        pills = ScreenReading::rectanglesOf(teacher().screen().grab(strip), Blue, QSize(30, 10));
        return !pills.isEmpty();
    })) << "no blue pill on the teacher's title strip";
    const auto pill = std::find_if(pills.begin(), pills.end(), [&](const QRect &box) {
        return box.translated(strip.topLeft()).contains(start->centre());
    });
    ASSERT_NE(pill, pills.end()) << "上课 lies at " << start->extents.x() << ","
                                 << start->extents.y() << ", on no blue pill";
    // The pill fills the button's width; its rounded ends leave only its middle rows whole, centred
    // on the button.
    const QRect drawn = pill->translated(strip.topLeft());
    EXPECT_TRUE(start->extents.adjusted(-2, -2, 2, 2).contains(drawn))
        << "the pill reaches outside the button's place";
    EXPECT_LE(std::abs(drawn.width() - start->extents.width()), 2)
        << "the pill is " << drawn.width() << " wide, the button " << start->extents.width();
    EXPECT_LE((drawn.center() - start->extents.center()).manhattanLength(), 3)
        << "the pill's middle lies off the button's";
    for (int n = 1; n <= 2; ++n) {
        const QRect room = roomFrame(student(n));
        std::optional<AccessibleControl> chat;
        EXPECT_TRUE(TestWait::until([&] {
            chat = tree(student(n)).find(AccessibleRoles::Button, QStringLiteral("聊天"));
            return chat && room.contains(chat->extents);
        })) << student(n).name().toStdString()
            << ": no 聊天 button inside the room window";
    }
}

// The teacher starts the class; a student raises a hand; the teacher seats the student; the
// student's moving picture shows on the teacher's stage and on the student's own; once the teacher
// presents, the wall shows both pictures; a double click floats the student's.
TEST_F(ClassFlow, seatRaisedHandAndWatchTheVideo)
{
    startClass(1);
    joinAll();
    startLesson();
    raiseHandAndSeat(1);
    // The teacher's placeholder and the student: two tiles, the student's showing the camera's
    // moving pattern (its frame counter and bars change).
    QList<QRect> tiles;
    ASSERT_TRUE(TestWait::until([&] {
        tiles = stageTiles(teacher(), 2);
        return tileShowsVideo(teacher(), tiles[1]);
    })) << "the seated student's picture does not show on the teacher's stage";
    const QImage first = teacher().screen().grab(tiles[1]);
    EXPECT_TRUE(TestWait::until([&] {
        return ScreenReading::changedShare(first, teacher().screen().grab(tiles[1])) > 0.01;
    })) << "the student's picture on the teacher's stage stands still";
    EXPECT_EQ(videoOutside(teacher(), tiles), 0) << "a picture shows outside the seated tiles";
    // The student's own stage shows the student's own tile.
    EXPECT_TRUE(TestWait::until([&] {
        const QList<QRect> own = stageTiles(student(1), 1);
        return tileShowsVideo(student(1), own[0]);
    })) << "the student does not see the student's own picture on the stage";
    // The wall: once the teacher presents, the title strip offers the layouts; the second shows
    // every seat large, three by three over the room view, the student's moving picture among them.
    takePresenterSeat(2);
    const QRect strip = titleStrip(teacher());
    const QPoint mainLayout(strip.center().x() - 96, strip.center().y());
    const QPoint wallLayout(strip.center().x() - 64, strip.center().y());
    const auto wallCellsWithVideo = [&] {
        const QRect wall = roomView(teacher());
        int cells = 0;
        for (int i = 0; i < 9; ++i) {
            const QRect cell(wall.x() + (i % 3) * wall.width() / 3,
                             wall.y() + (i / 3) * wall.height() / 3,
                             wall.width() / 3,
                             wall.height() / 3);
            cells += showsTestPattern(teacher().screen().grab(cell.adjusted(4, 4, -4, -4)), 200)
                         ? 1
                         : 0;
        }
        return cells;
    };
    teacher().screen().click(wallLayout);
    EXPECT_TRUE(TestWait::until([&] { return wallCellsWithVideo() == 2; }))
        << "the wall does not show the teacher's and the student's pictures";
    teacher().screen().click(mainLayout);
    ASSERT_TRUE(TestWait::until([&] { return tileShowsVideo(teacher(), tiles[1]); }))
        << "the student's tile does not come back with the main layout";
    // A double click on the student's tile floats the picture in a window of its own.
    const QRect view = roomView(teacher());
    const QRect belowStage(view.x(),
                           stageRowOf(view).bottom() + 1,
                           view.width(),
                           view.bottom() - stageRowOf(view).bottom());
    const auto floats = [&] {
        for (const XScreen::Window &window : teacher().smallWindows()) {
            if (showsTestPattern(teacher().screen().grab(window.frame), 30))
                return true;
        }
        return showsTestPattern(teacher().screen().grab(belowStage), 30);
    };
    teacher().screen().doubleClick(tiles[1].center());
    const bool floated = TestWait::until(floats);
    EXPECT_TRUE(floated) << "a double click on the student's tile floats no picture";
}

// The class ends: 下课 asks in front of the room window and starts the end-of-class count-down; the
// teacher then closes the room window choosing to end the class for everybody; the student sees
// the notice, 确定 ends its process (exit code 0), and a later class link starts a fresh client
// instead of vanishing into the old one.
TEST_F(ClassFlow, classEndsAndTheStudentsClientEnds)
{
    startClass(1);
    joinAll();
    startLesson();
    // 下课 asks first.
    ASSERT_TRUE(pressButton(teacher(), QStringLiteral("下课"))) << "no 下课 button";
    ASSERT_TRUE(TestWait::until([this] { return confirmButton(teacher()).has_value(); }))
        << "下课 asks nothing";
    teacher().screen().click(confirmButton(teacher())->center());
    ASSERT_TRUE(TestWait::until([this] { return !confirmButton(teacher()).has_value(); }))
        << "the question stays after 确定";
    // The room window's close button, the last of the title strip, asks how to leave.
    ASSERT_NO_FATAL_FAILURE(endTheClassByClosing());
    // The student's notice 课堂已结束 with its 确定.
    ASSERT_TRUE(TestWait::until([this] { return confirmButton(student(1)).has_value(); }))
        << "the student sees no notice with 确定";
    student(1).screen().click(confirmButton(student(1))->center());
    const std::optional<int> exitCode = student(1).waitForExit();
    ASSERT_TRUE(exitCode.has_value()) << "确定 leaves the student's client running (room window "
                                      << (student(1).roomWindow() ? "mapped" : "unmapped") << ")";
    EXPECT_EQ(*exitCode, 0);
    // A later class link, opened the way the desktop opens it, starts a fresh client that shows
    // its windows (the device check first).
    std::unique_ptr<QProcess> later = student(1).startAnother(m_service->codeLine(2));
    ASSERT_TRUE(TestWait::until([&] {
        return !student(1).smallWindows().isEmpty() || student(1).roomWindow().has_value()
               || later->state() == QProcess::NotRunning;
    }));
    EXPECT_NE(later->state(), QProcess::NotRunning)
        << "the later class link started no client (exit code " << later->exitCode() << ")";
    later->terminate();
    later->waitForFinished(15000);
}

// The service stops and starts again with its kept key on the same port: each client covers the
// room with its reconnecting notice, then comes back into the fresh class by itself.
TEST_F(ClassFlow, serviceRestartsAndClientsRejoin)
{
    startClass(1);
    joinAll();
    for (const auto &client : m_clients)
        ASSERT_TRUE(TestWait::until([&] { return pageShows(*client); }))
            << client->name().toStdString() << ": no page in the room";
    ASSERT_TRUE(m_service->stop());
    for (const auto &client : m_clients)
        ASSERT_TRUE(TestWait::until([&] { return !pageShows(*client); }))
            << client->name().toStdString() << ": says nothing of the service being gone";
    ASSERT_TRUE(m_service->start(1, m_service->port())) << m_service->why().toStdString();
    for (const auto &client : m_clients) {
        ASSERT_TRUE(TestWait::until([&] { return pageShows(*client); }))
            << client->name().toStdString() << ": does not come back";
        EXPECT_TRUE(client->running());
    }
    // The fresh class can begin.
    startLesson();
}

// The service goes silent and comes back (frozen and thawed, as a cut cable and its repair look
// to the client): the student's next call runs out of time, the reconnecting notice covers the
// room, and once the line is back the class is as it was: the student's picture once on the
// teacher's stage and the student's own. A silent service is noticed only when a call passes its
// 15 s deadline; a frozen service still accepts connections, so the line comes back at once and
// the client asks to join again without waiting for the answer, leaving the window free to show
// the notice until the service answers.
TEST_F(ClassFlow, cutLineComesBack)
{
    startClass(1);
    joinAll();
    startLesson();
    raiseHandAndSeat(1);
    ASSERT_TRUE(TestWait::until([&] {
        return tileShowsVideo(teacher(), stageTiles(teacher(), 2)[1]);
    })) << "the seated student's picture does not show on the teacher's stage";
    // An idle line stays up while the service is silent; the student's next call runs out of
    // time. Raising the hand is one, once the hand is down again (a click on a raised hand only
    // restarts its count-down here).
    const QRect handArea(handButton(student(1)) - QPoint(24, 32), QSize(48, 64));
    ASSERT_TRUE(TestWait::until([&] {
        return yellowPixels(student(1).screen().grab(handArea)) <= 10;
    })) << "the student's hand stays up";
    m_service->freeze();
    student(1).screen().click(handButton(student(1)));
    const bool noticed = TestWait::until([&] { return !pageShows(student(1)); });
    m_service->thaw();
    ASSERT_TRUE(noticed) << "the student's client shows nothing of the silent line";
    ASSERT_TRUE(TestWait::until([&] { return pageShows(student(1)); }))
        << "the student's room does not come back";
    ASSERT_TRUE(TestWait::until([&] {
        const QList<QRect> tiles = stageTiles(teacher(), 2);
        return tileShowsVideo(teacher(), tiles[1]) && videoOutside(teacher(), tiles) == 0;
    })) << "the student's picture is not once on the teacher's stage after the line came back";
    EXPECT_TRUE(TestWait::until([&] {
        return tileShowsVideo(student(1), stageTiles(student(1), 1)[0]);
    })) << "the student's own picture is gone after the line came back";
}

// The tile menu follows the pointer from one seated student's tile to the next, stays while the
// pointer is on it, and hides once the pointer has left both tile and menu.
TEST_F(ClassFlow, tileMenuFollowsThePointer)
{
    startClass(2);
    joinAll();
    startLesson();
    raiseHand(student(1));
    raiseHand(student(2));
    seatRaisedHands({studentName(1), studentName(2)});
    QList<QRect> tiles;
    ASSERT_TRUE(TestWait::until([&] {
        tiles = stageTiles(teacher(), 3);
        return tileShowsVideo(teacher(), tiles[1]) && tileShowsVideo(teacher(), tiles[2]);
    })) << "the two seated students' pictures do not show on the teacher's stage";
    // The menu opens in the band under a tile; what the band shows without it is kept first.
    const QRect row = stageRowOf(roomView(teacher()));
    const auto band
        = [&](int i) { return QRect(tiles[i].left(), row.bottom() + 3, tiles[i].width(), 30); };
    teacher().screen().glide(roomView(teacher()).center());
    const QImage plain1 = teacher().screen().grab(band(1));
    const QImage plain2 = teacher().screen().grab(band(2));
    const auto menuUnder = [&](int i) {
        return ScreenReading::changedShare(i == 1 ? plain1 : plain2,
                                           teacher().screen().grab(band(i)))
               > 0.2;
    };
    teacher().screen().glide(tiles[1].center());
    ASSERT_TRUE(TestWait::until([&] { return menuUnder(1); }))
        << "no menu under the first student's tile";
    teacher().screen().glide(tiles[2].center());
    EXPECT_TRUE(TestWait::until([&] { return menuUnder(2) && !menuUnder(1); }))
        << "the menu does not follow the pointer to the next tile";
    // Onto the menu itself: it stays, also once the button's tip has come up under the resting
    // pointer.
    teacher().screen().glide(band(2).center());
    TestWait::quietFor(3000);
    EXPECT_TRUE(menuUnder(2)) << "the menu hides while the pointer is on it";
    // Away from tile and menu: it hides.
    teacher().screen().glide(roomView(teacher()).center());
    EXPECT_TRUE(TestWait::until([&] { return !menuUnder(1) && !menuUnder(2); }))
        << "the menu stays after the pointer left the stage";
}

// The teacher shares the desk: the student's viewer follows a window of another program as it
// moves and drops it once it is closed; the green borders that mark the share stay out of the
// frames; the teacher annotates with the pointer over the desk and the student sees the ink;
// stopping the share brings the teacher's room window back, mapped and focused. Run on a bare
// X server and once more under a compositing manager, which changes how the annotation window
// gets its input and how the desk below it is read.
class DesktopShareFlow
    : public ClassFlow
    , public ::testing::WithParamInterface<bool>
{};

TEST_P(DesktopShareFlow, studentFollowsTheDeskAndTheInk)
{
    startClass(1);
    if (GetParam()) {
        ASSERT_TRUE(m_screens.front()->startCompositor()) << "no compositing manager";
    }
    joinAll();
    startLesson();
    takePresenterSeat();
    const uint32_t room = teacher().roomWindow()->id;
    const uint32_t probe
        = teacher().screen().openWindow(QRect(120, 460, 300, 150), Orange, "probe");
    ASSERT_FALSE(openShareChooser().isEmpty()) << "the share button opens no chooser";
    // 桌面 is chosen to begin with.
    teacher().screen().click(confirmButton(teacher())->center());
    ASSERT_TRUE(TestWait::until([&] { return shareToolBar().has_value(); }))
        << "no share tool bar on the teacher's screen";
    std::optional<QRect> seen;
    ASSERT_TRUE(TestWait::until([&] {
        seen = boxOf(studentsViewer(), Orange, 8, 300);
        return seen.has_value();
    })) << "the student's viewer does not show the window on the teacher's desk";
    teacher().screen().moveWindow(probe, QPoint(720, 460));
    EXPECT_TRUE(TestWait::until([&] {
        const std::optional<QRect> now = boxOf(studentsViewer(), Orange, 8, 300);
        return now && now->left() > seen->left() + 150;
    })) << "the student's viewer does not follow the window as it moves";
    EXPECT_EQ(ScreenReading::countNear(studentsViewer(), ShareGreen, 10), 0)
        << "the green share borders show in the shared frames";
    teacher().screen().closeWindow(probe);
    EXPECT_TRUE(TestWait::until([&] {
        return ScreenReading::countNear(studentsViewer(), Orange, 8) < 20;
    })) << "the closed window stays in the student's viewer";
    // The pen, the tool bar's first button, then a stroke across the bare desk once the pen shows
    // chosen (in blue): only then does the client take the pointer over the desk, and a stroke
    // begun before goes to the desk below.
    const QRect bar = *shareToolBar();
    const QPoint pen(bar.left() + 17, bar.center().y());
    teacher().screen().click(pen);
    ASSERT_TRUE(TestWait::until([&] {
        const QImage button = teacher().screen().grab(QRect(pen - QPoint(14, 14), QSize(28, 28)));
        return ScreenReading::countNear(button, Blue, 40) > 10;
    })) << "the share tool bar's pen does not show chosen";
    teacher().screen().glide(QPoint(400, 600));
    // The desk reaches the student as coded video scaled into the viewer, where the pen's
    // one-pixel red line keeps its hue but not its strength.
    const auto sharedInk = [](const QImage &image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                count += qRed(p) >= 0x40 && qRed(p) >= 2 * qGreen(p) + 0x20
                         && qRed(p) >= 2 * qBlue(p) + 0x20;
            }
        }
        return count;
    };
    const int before = sharedInk(studentsViewer());
    teacher().screen().drag(
        {QPoint(400, 600), QPoint(500, 660), QPoint(600, 600), QPoint(700, 660), QPoint(800, 600)});
    EXPECT_TRUE(TestWait::until([&] { return sharedInk(studentsViewer()) > before + 40; }))
        << "the teacher's stroke over the desk does not reach the student";
    // 结束共享, the tool bar's last button.
    teacher().screen().click(QPoint(bar.right() - 26, bar.center().y()));
    EXPECT_TRUE(TestWait::until([&] {
        const std::optional<XScreen::Window> back = teacher().roomWindow();
        return back && back->id == room && teacher().screen().focusedWindow() == room;
    })) << "stopping the share leaves the room window "
        << (teacher().roomWindow() ? "unfocused" : "unmapped");
}

INSTANTIATE_TEST_SUITE_P(ClassFlow,
                         DesktopShareFlow,
                         ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? "underACompositor" : "onABareServer";
                         });

// The teacher shares one window of another program, chosen in the chooser by its picture: the
// student's viewer shows that window and keeps showing it as it moves across the desk.
TEST_F(ClassFlow, windowShareFollowsTheWindow)
{
    startClass(1);
    joinAll();
    startLesson();
    takePresenterSeat();
    const uint32_t probe
        = teacher().screen().openWindow(QRect(120, 460, 300, 150), Orange, "probe");
    const QRect chooser = openShareChooser();
    ASSERT_FALSE(chooser.isEmpty()) << "the share button opens no chooser";
    std::optional<QRect> picture;
    ASSERT_TRUE(TestWait::until([&] {
        picture = boxOf(teacher().screen().grab(chooser), Orange, 8, 300);
        return picture.has_value();
    })) << "the chooser lists no picture of the window";
    teacher().screen().click(picture->translated(chooser.topLeft()).center());
    teacher().screen().click(confirmButton(teacher())->center());
    int shown = 0;
    ASSERT_TRUE(TestWait::until([&] {
        shown = ScreenReading::countNear(studentsViewer(), Orange, 8);
        return shown > 5000;
    })) << "the student's viewer does not show the shared window";
    teacher().screen().moveWindow(probe, QPoint(700, 200));
    TestWait::until([&] {
        const QImage at = teacher().screen().grab(QRect(700, 200, 300, 150));
        return ScreenReading::countNear(at, Orange, 8) > 20000;
    });
    // The window has moved on the teacher's desk; the viewer shows it as before.
    TestWait::quietFor(2000);
    EXPECT_GT(ScreenReading::countNear(studentsViewer(), Orange, 8), shown / 2)
        << "the student's viewer loses the window once it moves";
    const std::optional<QRect> bar = shareToolBar();
    ASSERT_TRUE(bar) << "no share tool bar on the teacher's screen";
    teacher().screen().click(QPoint(bar->right() - 26, bar->center().y()));
    EXPECT_TRUE(TestWait::until([&] { return teacher().roomWindow().has_value(); }))
        << "stopping the window share leaves the room window unmapped";
}

// A window of another program comes to the front beside the room, as a user's mail or browser
// does; the teacher's first press on the room's side bar is taken: 桌面共享 opens the chooser.
TEST_F(ClassFlow, theFirstPressAfterAnotherWindowCameToTheFrontIsTaken)
{
    startClass(0);
    joinAll();
    startLesson();
    takePresenterSeat();
    const uint32_t probe = teacher().screen().openWindow(QRect(60, 400, 300, 150), Orange, "probe");
    ASSERT_TRUE(TestWait::until([&] { return teacher().screen().focusedWindow() == probe; }))
        << "the other window did not come first";
    EXPECT_FALSE(openShareChooser().isEmpty()) << "the first press on 桌面共享 opens no chooser";
}

// The teacher shares an area of the desk: the student's viewer shows what lies inside the area's
// frame, and once the teacher drags the frame over a window of another program, that window.
TEST_F(ClassFlow, areaShareFollowsTheFrame)
{
    startClass(1);
    joinAll();
    startLesson();
    takePresenterSeat();
    teacher().screen().openWindow(QRect(60, 400, 300, 150), Orange, "probe");
    const QRect chooser = openShareChooser();
    ASSERT_FALSE(chooser.isEmpty()) << "the share button opens no chooser";
    // 区域, the chooser's second choice beside 桌面.
    teacher().screen().click(QPoint(chooser.left() + 380, chooser.top() + 95));
    teacher().screen().click(confirmButton(teacher())->center());
    // The area's frame: the teacher's window that is neither the whole screen nor a bar.
    QRect area;
    ASSERT_TRUE(TestWait::until([&] {
        for (const XScreen::Window &window : teacher().smallWindows()) {
            if (window.frame.width() >= 400 && window.frame.height() >= 300
                && window.frame.width() < teacher().screen().size().width())
                area = window.frame;
        }
        return !area.isEmpty();
    })) << "no area frame on the teacher's screen";
    ASSERT_TRUE(TestWait::until([&] { return shareToolBar().has_value(); }))
        << "no share tool bar on the teacher's screen";
    const auto orangeSeen = [&] { return ScreenReading::countNear(studentsViewer(), Orange, 8); };
    // Only the part of the window inside the frame shows; the frame is then dragged by its top
    // band to the left, over the whole window.
    const int before = orangeSeen();
    const QPoint grip(area.center().x(), area.top() + 12);
    const int shift = area.left() - 40;
    teacher().screen().drag({grip, grip - QPoint(shift / 2, 0), grip - QPoint(shift, 0)});
    EXPECT_TRUE(TestWait::until([&] { return orangeSeen() > before * 3 / 2 + 2000; }))
        << "the student's viewer does not follow the frame (" << before << " orange pixels before, "
        << orangeSeen() << " after)";
    const std::optional<QRect> bar = shareToolBar();
    ASSERT_TRUE(bar);
    teacher().screen().click(QPoint(bar->right() - 26, bar->center().y()));
    EXPECT_TRUE(TestWait::until([&] { return teacher().roomWindow().has_value(); }))
        << "stopping the area share leaves the room window unmapped";
}

// The page's tool bar over the top centre of the page, under the stage, in screen coordinates. A
// student's bar holds the pen only once the seat's annotation right has arrived, so it is wider
// then.
std::optional<QRect> pageToolBar(ClientProcess &client, const QRect &roomView)
{
    const QRect row = stageRowOf(roomView);
    const QRect under(roomView.x(), row.bottom() + 1, roomView.width() - 80, 100);
    const std::optional<QRect> bar = boxOf(client.screen().grab(under), ToolBarGrey, 2, 1500);
    if (!bar || bar->width() < 120)
        return std::nullopt;
    return bar->translated(under.topLeft());
}

int inked(const QImage &image)
{
    return image.width() * image.height() - ScreenReading::countNear(image, Qt::white, 8);
}

// Whether a tool bar button shows chosen (blue).
bool toolChosen(ClientProcess &client, QPoint button)
{
    return ScreenReading::countNear(
               client.screen().grab(QRect(button - QPoint(14, 14), QSize(28, 28))), Blue, 40)
           > 10;
}
// Waits until the page's tool bar offers the tool of this name (showing and enabled in the
// client's tree), moves to it as a hand does and presses it once; its place once it shows chosen,
// nothing when it does not.
std::optional<QPoint> chooseTool(ClientProcess &client, const QString &name)
{
    std::optional<AccessibleControl> tool;
    TestWait::until([&] {
        tool = AccessibilityTree(client.pid()).find(AccessibleRoles::Button, name);
        return tool && tool->enabled && !tool->extents.isEmpty();
    });
    if (!tool || !tool->enabled || tool->extents.isEmpty())
        return std::nullopt;
    const QPoint at = tool->centre();
    client.screen().glide(at);
    client.screen().click(at);
    if (!TestWait::until([&] { return toolChosen(client, at); }))
        return std::nullopt;
    return at;
}

// Strokes, a shape and a text drawn with the pointer reach every page: the seated student (given
// the pen by the seat) takes the pen, keeps it while the teacher takes a seat and the presenter's
// role, and draws a stroke, the presenting teacher a rectangle and a text with descenders; the
// teacher's eraser takes the stroke off both pages and the teacher's clear empties them. The text
// shows whole on the other client: the descenders of g, j, p, q and y reach below the H.
TEST_F(ClassFlow, strokesShapesAndTextReachEveryPage)
{
    startClass(1);
    joinAll();
    startLesson();
    raiseHandAndSeat(1);
    // The raised hands' list closes once the teacher's pointer has left it.
    teacher().screen().glide(roomView(teacher()).center());
    std::optional<QRect> page;
    std::optional<QRect> studentBar;
    ASSERT_TRUE(TestWait::until([&] {
        page = whitePage(student(1));
        studentBar = pageToolBar(student(1), roomView(student(1)));
        return studentBar && studentBar->width() > 250;
    })) << "the seated student's page offers no pen";
    const QRect band(page->left() + page->width() / 4,
                     page->top() + page->height() * 2 / 5,
                     page->width() / 2,
                     page->height() / 5);
    const auto inkedOnBoth = [&](const QRect &area, int least) {
        return inked(student(1).screen().grab(area)) >= least
               && inked(teacher().screen().grab(area)) >= least;
    };
    const auto clearOnBoth = [&](const QRect &area) {
        return inked(student(1).screen().grab(area)) < 5
               && inked(teacher().screen().grab(area)) < 5;
    };
    // The student's pen, taken once: the bar offers it once the seat's annotation right has
    // arrived. The teacher then takes the teacher's seat and the presenter's role; neither takes
    // the student's right away, and the student's pen stays on through both. Its drop-down opens
    // under it, and the stroke begins below that.
    const std::optional<QPoint> studentsPen = chooseTool(student(1), QStringLiteral("画笔"));
    ASSERT_TRUE(studentsPen) << "the student's pen does not turn on";
    student(1).screen().glide(*studentsPen + QPoint(0, 190));
    takePresenterSeat(2);
    std::optional<QRect> teacherBar;
    ASSERT_TRUE(TestWait::until([&] {
        teacherBar = pageToolBar(teacher(), roomView(teacher()));
        return teacherBar && teacherBar->width() > 400;
    })) << "the presenting teacher's page offers no drawing tools";
    EXPECT_TRUE(toolChosen(student(1), *studentsPen))
        << "the teacher's seat and presenter change turn the student's pen off";
    student(1).screen().drag({QPoint(band.left() + 20, band.center().y() - 20),
                              QPoint(band.center().x(), band.center().y() + 20),
                              QPoint(band.right() - 20, band.center().y() - 20)});
    ASSERT_TRUE(TestWait::until([&] { return inkedOnBoth(band, 100); }))
        << "the student's stroke does not show on both pages";
    // The teacher's rectangle, from the drop-down that opens while the pointer rests on the pen.
    const QRect shapeArea(
        page->left() + 40, band.bottom() + 20, page->width() / 4, page->height() / 6);
    const std::optional<QPoint> teachersPen = chooseTool(teacher(), QStringLiteral("画笔"));
    ASSERT_TRUE(teachersPen) << "the teacher's pen does not turn on";
    // Chosen, the rectangle's filled square (a darker blue) replaces the pen on its button.
    const auto rectangleChosen = [&] {
        return ScreenReading::countNear(
                   teacher().screen().grab(QRect(*teachersPen - QPoint(14, 14), QSize(28, 28))),
                   QColor(0x35, 0x6E, 0xA6),
                   16)
               > 150;
    };
    const std::optional<AccessibleControl> rectangle
        = tree(teacher()).waitFor(AccessibleRoles::Button, QStringLiteral("矩形"));
    ASSERT_TRUE(rectangle && !rectangle->extents.isEmpty())
        << "resting on the pen opens no drop-down with 矩形";
    // Down into the drop-down first, then along it: a slant would cross the text button, whose
    // own drop-down then takes the place.
    teacher().screen().glide(QPoint(teachersPen->x(), rectangle->centre().y()));
    teacher().screen().glide(rectangle->centre());
    teacher().screen().click(rectangle->centre());
    ASSERT_TRUE(TestWait::until(rectangleChosen)) << "the teacher's rectangle does not turn on";
    teacher().screen().glide(shapeArea.topLeft() + QPoint(10, 10));
    teacher().screen().drag({shapeArea.topLeft() + QPoint(10, 10),
                             shapeArea.center(),
                             shapeArea.bottomRight() - QPoint(10, 10)});
    // A rectangle, not a line: ink at its top right corner too.
    const QRect corner(shapeArea.right() - 10 - 6, shapeArea.top() + 10 - 6, 12, 12);
    EXPECT_TRUE(TestWait::until([&] {
        return inkedOnBoth(shapeArea, 150) && inkedOnBoth(corner, 6);
    })) << "the teacher's rectangle does not show on both pages";
    // The teacher's text, typed into a box opened by a click with the text tool.
    const QPoint textAt(page->left() + 60, page->top() + 80);
    const QRect textArea(textAt - QPoint(10, 10), QSize(200, 60));
    ASSERT_TRUE(chooseTool(teacher(), QStringLiteral("文字")))
        << "the teacher's text tool does not turn on";
    teacher().screen().glide(textAt);
    teacher().screen().click(textAt);
    // The box opens framed under the pointer; the teacher types once it shows.
    ASSERT_TRUE(TestWait::until([&] { return inked(teacher().screen().grab(textArea)) > 40; }))
        << "the text tool opens no box";
    teacher().screen().type("Hgjpqy");
    ASSERT_TRUE(TestWait::until([&] {
        return ScreenReading::countNear(
                   teacher().screen().grab(textArea), QColor(0xF0, 0x40, 0x40), 0x50)
               > 30;
    })) << "the typed text does not show in the teacher's box";
    // A click on the page outside the box commits the text (another tool would drop it).
    teacher().screen().glide(textAt + QPoint(300, 0));
    teacher().screen().click(textAt + QPoint(300, 0));
    std::optional<QRect> text;
    ASSERT_TRUE(TestWait::until([&] {
        text = ScreenReading::boxOf(
            student(1).screen().grab(textArea), QColor(0xF0, 0x40, 0x40), 0x50, 30);
        return text && text->width() > 30;
    })) << "the teacher's text does not reach the student";
    {
        // The H's left stem is the text's first inked column; the descenders go below its foot.
        const QImage image = student(1).screen().grab(textArea);
        int stemFoot = -1;
        for (int y = 0; y < image.height(); ++y) {
            if (ScreenReading::countNear(
                    image.copy(text->left(), y, 2, 1), QColor(0xF0, 0x40, 0x40), 0x50)
                > 0)
                stemFoot = y;
        }
        EXPECT_GE(text->bottom() - stemFoot, 2)
            << "the text's descenders are cut off on the student's page";
    }
    // The teacher's eraser takes what a dragged rectangle encloses: one round the stroke.
    ASSERT_TRUE(chooseTool(teacher(), QStringLiteral("橡皮")))
        << "the teacher's eraser does not turn on";
    const QPoint enclosingFrom(band.left() + 5, band.center().y() - 40);
    const QPoint enclosingTo(band.right() - 5, band.center().y() + 40);
    teacher().screen().glide(enclosingFrom);
    teacher().screen().drag({enclosingFrom, band.center(), enclosingTo});
    // The pointer leaves the band (a screen shows the pointer too).
    teacher().screen().glide(QPoint(band.center().x(), band.top() - 60));
    ASSERT_TRUE(TestWait::until([&] { return clearOnBoth(band); }))
        << "the erased stroke stays on a page";
    // The teacher's clear, confirmed with 确定, empties both pages.
    const std::optional<AccessibleControl> clear
        = tree(teacher()).waitFor(AccessibleRoles::Button, QStringLiteral("清屏"));
    ASSERT_TRUE(clear && !clear->extents.isEmpty()) << "the teacher's bar offers no 清屏";
    teacher().screen().glide(clear->centre());
    teacher().screen().click(clear->centre());
    ASSERT_TRUE(TestWait::until([this] { return confirmButton(teacher()).has_value(); }))
        << "clearing asks nothing";
    teacher().screen().click(confirmButton(teacher())->center());
    EXPECT_TRUE(TestWait::until([&] { return clearOnBoth(shapeArea) && clearOnBoth(textArea); }))
        << "clearing leaves ink on a page";
}

// The README's second client: the same desktop user starts a student's client beside the running
// teacher's, with a runtime folder of its own. It must run as the student, not hand its link to
// the teacher's client (which would then rejoin as the student).
TEST_F(ClassFlow, secondClientOfTheSameUserRunsItsOwn)
{
    startClass(1);
    skipDeviceCheck(teacher());
    ASSERT_TRUE(TestWait::until([this] { return teacher().roomWindow().has_value(); }));
    // The teacher's title strip carries the 上课 pill; a student's has none.
    const auto teacherPill = [this] {
        return tree(teacher()).find(AccessibleRoles::Button, QStringLiteral("上课")).has_value();
    };
    ASSERT_TRUE(TestWait::until(teacherPill)) << "the teacher's room shows no 上课";
    std::unique_ptr<QProcess> second
        = teacher().startBeside(m_service->codeLine(2), m_folder.path() + "/second-runtime");
    // The second program shows windows of its own (its device check) and keeps running.
    ASSERT_TRUE(TestWait::until([&] {
        return teacher().smallWindows().size() >= 1 || second->state() == QProcess::NotRunning;
    }));
    EXPECT_NE(second->state(), QProcess::NotRunning)
        << "the second client ended at once (exit code " << second->exitCode()
        << "): it handed its link to the teacher's client";
    EXPECT_TRUE(teacher().running());
    EXPECT_TRUE(teacherPill()) << "the teacher's client no longer shows the teacher's controls";
    second->terminate();
    second->waitForFinished(15000);
}

// Before the class starts, a teacher who takes the presenter's seat is shown the first-use guide
// beside 上课: a blue ring that keeps pulsing over the stage row's own dark ground, with no box of
// another colour around it, and 上课 above it untouched.
TEST_F(ClassFlow, theGuidePulsesBesideTheClassButton)
{
    startClass(0);
    joinAll();
    takePresenterSeat();
    std::optional<QRect> pill;
    const std::optional<AccessibleControl> start
        = tree(teacher()).waitFor(AccessibleRoles::Button, QStringLiteral("上课"));
    ASSERT_TRUE(start && !start->extents.isEmpty()) << "the teacher's room has no 上课 button";
    pill = start->extents;
    // The guide hangs under the button, cut by the room view's top edge (inside the stage row's
    // dark frame).
    const QRect guide(pill->center().x() - 80, roomView(teacher()).top() + 4, 160, 90);
    ASSERT_TRUE(TestWait::until([&] {
        const QImage image = teacher().screen().grab(guide);
        return ScreenReading::countNear(image, Blue, 40) > 40
               && ScreenReading::countNear(image, Qt::black, 8) == 0;
    })) << "no guide beside 上课";
    const QImage first = teacher().screen().grab(guide);
    EXPECT_TRUE(TestWait::until([&] {
        return ScreenReading::changedShare(first, teacher().screen().grab(guide)) > 0.01;
    })) << "the guide does not move";
    // Around the ring, the ground the room shows beside the guide; no box of another colour.
    const QImage shown = teacher().screen().grab(guide);
    const QRgb ground
        = teacher()
              .screen()
              .grab(QRect(guide.topLeft() - QPoint(20, -guide.height() + 1), QSize(1, 1)))
              .pixel(0, 0);
    EXPECT_GT(ScreenReading::countNear(shown, QColor(ground), 6),
              guide.width() * guide.height() / 3);
    EXPECT_EQ(ScreenReading::countNear(shown, Qt::black, 8), 0);
    EXPECT_FALSE(ScreenReading::rectanglesOf(
                     teacher().screen().grab(titleStrip(teacher())), Blue, QSize(30, 10))
                     .isEmpty())
        << "the guide drew over 上课";
}

} // namespace
