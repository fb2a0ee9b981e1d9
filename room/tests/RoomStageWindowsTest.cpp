#include "DeviceDetection/VideoPreviewWindow.h"
#include "bridge/RoomManager.h"
#include "participants/EjectUserWindow.h"
#include "room/ChildRoomViewController.h"
#include "room/TabBarView.h"
#include "room/tests/RoomTestWorld.h"
#include "sharing/DesktopAsWindow.h"
#include "sharing/StartSharingWindow.h"
#include "stage/StageController.h"
#include "stage/StageGeometry.h"
#include "stage/StageHost.h"
#include "stage/StageView.h"
#include "stage/VideoOperationView.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QImage>

namespace {

// The room's stage windows: the floating video window, the tile menu, the eject dialog and the
// sharer's tool window, driven through the room with peers of the embedded class service.
class RoomStageWindowsTest : public RoomTest
{
protected:
    static RoomManager *manager() { return RoomManager::shareRoomManager(); }

    // The teacher (me, id 1) with the student peer 7 seated on an interactive seat, its camera on.
    RoomPeer &seatStudentWithCamera()
    {
        RoomPeer &student = openPeer(7, "小明", "student");
        enter(1, "王老师", "teacher");
        EXPECT_TRUE(waitFor([this] { return manager()->getUserFromId(7) != nullptr; }));
        room->userGoRostrumOrAskView(manager()->getUserFromId(7));
        EXPECT_TRUE(waitFor([this] { return room->stageView()->getAskView(7) != nullptr; }));
        student.client->VideoOpenCamera();
        return student;
    }

    // Waits for the frame view to show two different pictures in turn.
    bool drawsMovingVideo(const std::function<ShowVideoView *()> &view)
    {
        QImage first;
        if (!waitFor([&] {
                ShowVideoView *shown = view();
                if (!shown || shown->videoRect().isEmpty())
                    return false;
                first = shown->picture().copy();
                return !first.isNull();
            }))
            return false;
        return waitFor([&] { return view() && view()->picture() != first; });
    }

    // My desktop share running, its tool window shown with the room's stage docked.
    DesktopAsWindow *shareMyDesktop()
    {
        manager()->RoomSetPresentor(1);
        TabBarView *bar = child->tabbarView();
        auto *dialog = new StartSharingWindow(bar);
        bar->setStartSharingWindow(dialog);
        dialog->startAsRunning();
        bar->onAsSharing();
        DesktopAsWindow *tool = dialog->desktopAsWindow();
        tool->setGeometry(0, 0, 1440, 900);
        tool->show();
        return tool;
    }
};

} // namespace

// A tile floats: its frame view moves into the floating window with the count text, keeps drawing
// the user's video there, and docking gives the same view back to the tile, where it draws on.
TEST_F(RoomStageWindowsTest, ATileFloatsAndDocksWithItsFrameViewDrawingThroughout)
{
    seatStudentWithCamera();
    CustomAskerView *tile = room->stageView()->getAskView(7);
    ASSERT_TRUE(drawsMovingVideo([tile] { return tile->openGLView(); }));
    ShowVideoView *view = tile->openGLView();

    room->showViewPrewviewWindow(7, "3");
    VideoPreviewWindow *floating = room->videoPrewviewWindow();
    ASSERT_TRUE(floating);
    EXPECT_TRUE(floating->isVisible());
    EXPECT_EQ(floating->previewId(), 7);
    EXPECT_EQ(room->stageController()->observedUser(floating), 7);
    EXPECT_EQ(floating->openGLView(), view);
    EXPECT_EQ(tile->openGLView(), nullptr);
    EXPECT_EQ(floating->favourNumber()->text(), "3");
    EXPECT_TRUE(room->videoOperaView()->isHidden());
    EXPECT_TRUE(drawsMovingVideo([floating] { return floating->openGLView(); }))
        << "frames reach the floating window";

    // A double click on the video docks it through the window's handler.
    floating->mouseDown(QPointF(10, 10), 2);
    EXPECT_FALSE(floating->isVisible());
    EXPECT_EQ(floating->previewId(), 0);
    EXPECT_EQ(room->stageController()->observedUser(floating), 0);
    EXPECT_EQ(tile->openGLView(), view);
    EXPECT_TRUE(drawsMovingVideo([tile] { return tile->openGLView(); })) << "back on the tile";
}

// The menu over a student's tile takes the width of the panel it shows, and its button takes the
// student off the seat at the service: every client's stage loses the tile.
TEST_F(RoomStageWindowsTest, TheMenuOverATileHasItsPanelsWidthAndItsClickReachesTheService)
{
    RoomPeer &student = seatStudentWithCamera();
    manager()->RoomSetPresentor(1);
    ASSERT_TRUE(waitFor([] { return manager()->RoomGetPresentor() == 1; }));
    CustomAskerView *tile = room->stageView()->getAskView(7);
    room->showViewOperaView(7, QRectF(tile->mapTo(room->window(), QPoint(0, 0)), tile->size()));
    VideoOperationView *menu = room->videoOperaView();
    ASSERT_FALSE(menu->isHidden());
    ASSERT_EQ(menu->visiblePanel(), StageGeometry::MenuPanel::OtherStudent);
    EXPECT_EQ(menu->width(), StageGeometry::menuWidth(StageGeometry::MenuPanel::OtherStudent, 0));

    // The presenting teacher's fourth button over a seated student takes it off.
    menu->clickButton(3);
    EXPECT_TRUE(waitFor([&] {
        return room->askerIdStr().isEmpty() && room->stageView()->getAskView(7) == nullptr
               && !student.heard("OnRoomDataKey attende_video_seat=").empty();
    }));
}

// Leaving the teacher seat while presenting shows the room's eject dialog with the notice type
// for my own user; leaving the class, for any reason, closes it and the floating window.
TEST_F(RoomStageWindowsTest, ThePresenterNoticeShowsAndLeavingClosesItAndTheFloatingWindow)
{
    seatStudentWithCamera();
    manager()->RoomSetPresentor(1);
    ASSERT_TRUE(waitFor([] { return manager()->RoomGetPresentor() == 1; }));
    room->userGoOnRostrum(1);
    room->userGoOffRostrum(1);
    EjectUserWindow *notice = room->ejectUserWindow();
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->tipType(), 7);
    EXPECT_EQ(notice->userId(), 1);

    for (int32_t reason : {2, 3, 0}) {
        SCOPED_TRACE(reason);
        notice->showWindow();
        room->showViewPrewviewWindow(7, QString());
        ASSERT_TRUE(room->videoPrewviewWindow()->isVisible());
        room->OnRoomLeave(reason);
        EXPECT_FALSE(notice->isVisible());
        EXPECT_FALSE(room->videoPrewviewWindow()->isVisible());
    }
}

// The menu's presenter button asks in the room's confirmation window, over the menu's window:
// cancelling changes nothing, confirming hands the right to the student for the class and says so
// in the prompt strip. The menus share that window, and leaving the class closes an open question
// with a no.
TEST_F(RoomStageWindowsTest, TheMenusPresenterQuestionShowsInTheRoomsWindowAndActs)
{
    seatStudentWithCamera();
    manager()->RoomSetPresentor(1);
    ASSERT_TRUE(waitFor([] { return manager()->RoomGetPresentor() == 1; }));
    CustomAskerView *tile = room->stageView()->getAskView(7);
    room->showViewOperaView(7, QRectF(tile->mapTo(room->window(), QPoint(0, 0)), tile->size()));
    VideoOperationView *menu = room->videoOperaView();
    ASSERT_EQ(menu->visiblePanel(), StageGeometry::MenuPanel::OtherStudent);
    const auto shownQuestion = [this]() -> EjectUserWindow * {
        for (auto *dialog : room->window()->findChildren<EjectUserWindow *>()) {
            if (dialog->isVisible())
                return dialog;
        }
        return nullptr;
    };

    menu->clickButton(0);
    EjectUserWindow *confirm = shownQuestion();
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->tipType(), 5);
    EXPECT_EQ(confirm->userId(), 7);
    EXPECT_EQ(confirm->parentWidget(), menu->window());
    confirm->cancleBtn()->click();
    EXPECT_FALSE(confirm->isVisible());
    settle();
    EXPECT_EQ(manager()->RoomGetPresentor(), 1) << "cancelled: nothing changes";

    menu->clickButton(0);
    ASSERT_EQ(shownQuestion(), confirm);
    confirm->configureBtn()->click();
    EXPECT_TRUE(waitFor([] { return manager()->RoomGetPresentor() == 7; }));
    EXPECT_TRUE(waitFor(
        [this] { return child->tipsLabel()->text() == QStringLiteral("演示权已移交给小明"); }));

    std::vector<bool> answers;
    StageHost::current().confirmPresenterChange(
        6, 1, menu, [&answers](bool yes) { answers.push_back(yes); });
    ASSERT_EQ(shownQuestion(), confirm);
    EXPECT_EQ(confirm->tipType(), 6);
    room->OnRoomLeave(3);
    EXPECT_FALSE(confirm->isVisible());
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(manager()->RoomGetPresentor(), 7);
}

// During my share the stage docked in the tool window is the room's: over the seated student's
// tile the window takes the room's menu in, the room telling it the tile's user.
TEST_F(RoomStageWindowsTest, TheToolWindowTakesTheRoomsMenuInOverAStudentsTile)
{
    seatStudentWithCamera();
    DesktopAsWindow *tool = shareMyDesktop();
    tool->isShowImageBorder(true);
    ASSERT_EQ(tool->stageView(), static_cast<QWidget *>(room->stageView()));
    CustomAskerView *tile = room->stageView()->getAskView(7);
    ASSERT_TRUE(tile && tile->isVisible());

    tool->mouseMovedAt(QRectF(tile->mapTo(tool, QPoint(0, 0)), QSizeF(tile->size())).center());
    EXPECT_GE(tool->askIndex(), 0);
    EXPECT_EQ(tool->videoOperationView(), static_cast<QWidget *>(room->videoOperaView()));
    EXPECT_EQ(room->videoOperaView()->parentWidget(), tool);
    tool->stopAs();
}

// A lost connection clears the floating window's video size, so the first frame after the
// rejoin fits the window again.
TEST_F(RoomStageWindowsTest, AReconnectClearsTheFloatingWindowsVideoSize)
{
    seatStudentWithCamera();
    room->showViewPrewviewWindow(7, QString());
    room->videoPrewviewWindow()->setVideoSize(QSizeF(640, 360));
    room->OnRoomReconnecting();
    EXPECT_TRUE(room->videoPrewviewWindow()->videoSize().isEmpty());
}

// My share gives the sharer's tool window a menu that asks the room; stopping from that window
// stops the share through the tab bar; its shown raised-hands pane keeps the stage's menu away.
TEST_F(RoomStageWindowsTest, MyShareGivesTheToolWindowItsMenuAndItsStopEndsTheShare)
{
    enter(1, "王老师", "teacher");
    manager()->RoomSetPresentor(1);
    TabBarView *bar = child->tabbarView();
    auto *dialog = new StartSharingWindow(bar);
    bar->setStartSharingWindow(dialog);
    dialog->startAsRunning();
    bar->onAsSharing();
    DesktopAsWindow *tool = dialog->desktopAsWindow();
    auto *own = qobject_cast<VideoOperationView *>(tool->ownOperationView());
    ASSERT_TRUE(own) << "the room makes the window's menu";
    EXPECT_EQ(tool->videoOperationView(), own);
    EXPECT_EQ(own->operations().host(), static_cast<TileOperationHost *>(room));
    EXPECT_EQ(own->visiblePanel(), StageGeometry::MenuPanel::None);

    tool->show();
    EXPECT_FALSE(StageHost::current().shareShowsRaisedHands());
    tool->handupViewCol()->show();
    EXPECT_TRUE(StageHost::current().shareShowsRaisedHands());

    ASSERT_TRUE(manager()->IsAsRunning());
    tool->stopAs();
    EXPECT_FALSE(manager()->IsAsRunning());
}

// The pointer entering the room: while the floating window has borrowed the menu, a pointer on the
// menu keeps it there and a pointer elsewhere makes the window give it back.
TEST_F(RoomStageWindowsTest, ThePointerEnteringTheRoomDecidesTheFloatingWindowsMenu)
{
    seatStudentWithCamera();
    room->showViewPrewviewWindow(7, "0");
    VideoPreviewWindow *floating = room->videoPrewviewWindow();
    ASSERT_TRUE(floating);
    floating->mouseMoved({250, 170});
    ASSERT_TRUE(floating->menuBorrowed());
    EXPECT_EQ(room->videoOperaView()->operationId(), 7) << "laid out by the room for the user";

    VideoOperationView *menu = room->videoOperaView();
    const auto enterRoomAt = [this](const QPoint &global) {
        QCursor::setPos(global);
        QEnterEvent enter{QPointF(), QPointF(), QPointF(global)};
        QCoreApplication::sendEvent(room, &enter);
    };
    if (QCursor::pos() != QPoint(3, 3)) {
        QCursor::setPos(QPoint(3, 3));
        if (QCursor::pos() != QPoint(3, 3))
            GTEST_SKIP() << "this platform does not let a test place the pointer";
    }
    enterRoomAt(menu->mapToGlobal(menu->rect().center()));
    EXPECT_TRUE(floating->isInOperationView());
    EXPECT_TRUE(floating->menuBorrowed());

    enterRoomAt(menu->mapToGlobal(QPoint(-400, -400)));
    EXPECT_FALSE(floating->menuBorrowed());
}

// The floating window's first showing puts the sharer's tool window's borders back (with its stage
// docked); later showings leave them as they are.
TEST_F(RoomStageWindowsTest, OnlyTheFirstFloatingWindowPutsTheToolWindowsBordersBack)
{
    seatStudentWithCamera();
    DesktopAsWindow *tool = shareMyDesktop();
    tool->isShowImageBorder(true);
    ASSERT_TRUE(tool->isShowStageView());

    room->showViewPrewviewWindow(7, "0");
    EXPECT_FALSE(tool->bordersHidden());

    room->hiddenVideoPreViewWindow(7);
    tool->isShowImageBorder(true);
    room->showViewPrewviewWindow(7, "0");
    EXPECT_TRUE(tool->bordersHidden());
    tool->stopAs();
}

// Closing the floating window hides the menu in the sharer's tool window as well as the room's.
TEST_F(RoomStageWindowsTest, ClosingTheFloatingWindowHidesTheToolWindowsMenu)
{
    seatStudentWithCamera();
    DesktopAsWindow *tool = shareMyDesktop();
    room->showViewPrewviewWindow(7, "0");
    ASSERT_TRUE(tool->videoOperationView());
    tool->videoOperationView()->show();

    room->hiddenVideoPreViewWindow(7);
    EXPECT_TRUE(tool->videoOperationView()->isHidden());
    EXPECT_TRUE(room->videoOperaView()->isHidden());
    tool->stopAs();
}

// The menu stays over the tile of a user only while that user is in the class: once the user has
// left, the next seat change hides it instead of placing it over a tile of nobody.
TEST_F(RoomStageWindowsTest, TheMenuOfAUserWhoLeftHidesAtTheNextSeatChange)
{
    seatStudentWithCamera();
    RoomPeer &other = openPeer(8, "小红", "student");
    ASSERT_TRUE(waitFor([] { return manager()->getUserFromId(8) != nullptr; }));
    room->userGoRostrumOrAskView(manager()->getUserFromId(8));
    ASSERT_TRUE(waitFor([this] { return room->stageView()->getAskView(8) != nullptr; }));
    CustomAskerView *tile = room->stageView()->getAskView(8);
    room->showViewOperaView(8, QRectF(tile->mapTo(room->window(), QPoint(0, 0)), tile->size()));
    VideoOperationView *menu = room->videoOperaView();
    ASSERT_FALSE(menu->isHidden());

    other.client->Leave(true);
    ASSERT_TRUE(waitFor([] { return manager()->getUserFromId(8) == nullptr; }));
    ASSERT_EQ(menu->operationId(), 8);
    menu->show();

    room->userGoOffAkser(7);
    EXPECT_TRUE(menu->isHidden());
    menu->show();
    room->userGoOffRostrum(7);
    EXPECT_TRUE(menu->isHidden());
    menu->show();
    room->userGoOnAkser(7);
    EXPECT_FALSE(menu->isHidden()) << "going on a seat leaves a menu of nobody where it is";
    EXPECT_EQ(menu->operationId(), 8);
}
