#include "bridge/RoomManager.h"
#include "frameworks/libPramoxOSX/include/PramoxOSX.h"
#include "room/tests/RoomTestWorld.h"
#include "stage/StageController.h"
#include "stage/StageView.h"
#include "stage/StageWallView.h"
#include "stage/VideoOperationView.h"
#include "testsupport/PaintWatch.h"
#include "ui/ProgressHUD.h"

#include <QEvent>
#include <QPointer>

#include <memory>
#include <string>
#include <vector>

namespace {

class RoomStageTest : public RoomTest
{
protected:
    // The teacher (me, id 1) in class with the student peer 7 seated on an interactive seat.
    RoomPeer &seatStudent()
    {
        RoomPeer &student = openPeer(7, "小明", "student");
        enter(1, "王老师", "teacher");
        EXPECT_TRUE(waitFor([this] { return manager()->getUserFromId(7) != nullptr; }));
        room->userGoRostrumOrAskView(manager()->getUserFromId(7));
        EXPECT_TRUE(waitFor([this] {
            return room->askerIdStr() == "7" && room->stageView()->getAskView(7)
                   && room->stageWallView()->getAskView(7);
        }));
        return student;
    }
    static RoomManager *manager() { return RoomManager::shareRoomManager(); }

    // Waits for the tile's frame view to show two different pictures in turn.
    bool showsMovingVideo(CustomAskerView *tile)
    {
        QImage first;
        if (!waitFor([&] {
                ShowVideoView *view = tile->openGLView();
                if (!view || view->videoRect().isEmpty())
                    return false;
                first = view->picture().copy();
                return !first.isNull();
            }))
            return false;
        return waitFor([&] { return tile->openGLView()->picture() != first; });
    }
};

} // namespace

// While the line to the class is lost, only the reconnecting overlay's picture moves: a tile
// right under it is not drawn again with each of its steps, and a frame that still comes reaches
// no tile. Back in the class, the tile takes frames and draws them again.
TEST_F(RoomStageTest, AfterTheLineIsLostOnlyTheOverlaysPictureMoves)
{
    window->show();
    seatStudent();
    for (int64_t id : {8, 9, 10}) {
        openPeer(id, "同学" + std::to_string(id), "student");
        ASSERT_TRUE(waitFor([&] { return manager()->getUserFromId(id) != nullptr; }));
        room->userGoRostrumOrAskView(manager()->getUserFromId(id));
        ASSERT_TRUE(waitFor([&] { return room->stageWallView()->getAskView(id) != nullptr; }));
    }
    // On the wall the students' tiles fill the middle of the room, where the overlay's picture
    // will turn: the test watches a tile under it.
    room->OnRoomData("video.layout.switch", 1);
    const QRect pictureArea = ProgressHUD::layoutFor(child->size()).imageView;
    CustomAskerView *tile = nullptr;
    RoomPeer *student = nullptr;
    for (const std::unique_ptr<RoomPeer> &peer : peers) {
        CustomAskerView *candidate = room->stageWallView()->getAskView(peer->id);
        if (!candidate)
            continue;
        const QRect area(child->mapFromGlobal(candidate->mapToGlobal(QPoint())), candidate->size());
        if (area.intersects(pictureArea)) {
            tile = candidate;
            student = peer.get();
        }
    }
    ASSERT_TRUE(tile && student) << pictureArea.x() << "," << pictureArea.y();
    student->client->VideoOpenCamera();
    ASSERT_TRUE(showsMovingVideo(tile));

    struct LineBack
    {
        ~LineBack() { pramox::letBack(RoutineInstance(0)); }
    } lineBack;
    ASSERT_TRUE(pramox::cutOff(RoutineInstance(0)));
    ASSERT_TRUE(waitFor([this] { return child->offlineView() != nullptr; }));
    QPointer<ProgressHUD> overlay = child->offlineView();
    QWidget *picture = overlay->imageView();
    ASSERT_EQ(picture->geometry(), pictureArea);
    ASSERT_TRUE(overlay->isTurning());

    PaintWatch tilePaints(tile, PaintWatch::Children::Counted);
    PaintWatch picturePaints(picture, PaintWatch::Children::Counted);
    const QRectF shown = tile->openGLView()->videoRect();
    // A frame that comes now, as one still on its way would.
    StageController *coordinator = room->stageController();
    const std::vector<uint8_t> frame(8 * 4 * 2, 90);
    coordinator->OnVideoData4Render(
        student->id, 8, 4, 0, 2.0f, frame.data(), int32_t(frame.size()));
    coordinator->deliverFrames();
    // The overlay's first drawing draws what lies under it once; from then on only its picture.
    ASSERT_TRUE(waitFor([&] { return picturePaints.paints >= 1; }));
    tilePaints.paints = 0;
    picturePaints.paints = 0;
    ASSERT_TRUE(waitFor([&] { return picturePaints.paints >= 6; }));
    EXPECT_EQ(tilePaints.paints, 0);
    EXPECT_EQ(tile->openGLView()->videoRect(), shown);
    EXPECT_TRUE(coordinator->framesHeld());

    ASSERT_TRUE(pramox::letBack(RoutineInstance(0)));
    ASSERT_TRUE(waitFor([&] { return overlay.isNull() || overlay->isHidden(); }));
    ASSERT_TRUE(waitFor([&] { return room->stageWallView()->getAskView(student->id) != nullptr; }));
    CustomAskerView *back = room->stageWallView()->getAskView(student->id);
    PaintWatch backPaints(back, PaintWatch::Children::Counted);
    EXPECT_FALSE(coordinator->framesHeld());
    EXPECT_TRUE(showsMovingVideo(back));
    EXPECT_GT(backPaints.paints, 0);
}

// A student seated by the teacher opens the camera on its own client: the teacher's stage shows
// the student's moving video on the interactive tile, in the row and then on the wall.
TEST_F(RoomStageTest, ASeatedStudentsCameraShowsMovingVideoInBothLayouts)
{
    RoomPeer &student = seatStudent();
    student.client->VideoOpenCamera();

    CustomAskerView *row = room->stageView()->getAskView(7);
    ASSERT_TRUE(row);
    EXPECT_TRUE(showsMovingVideo(row)) << "row layout";

    room->OnRoomData("video.layout.switch", 1);
    ASSERT_TRUE(room->mainView()->isHidden());
    CustomAskerView *wall = room->stageWallView()->getAskView(7);
    ASSERT_TRUE(wall);
    EXPECT_TRUE(showsMovingVideo(wall)) << "wall layout";
}

// A student may put only its own id on or off the interactive seats: a write naming another
// student is refused by the service and changes nothing on any client.
TEST_F(RoomStageTest, AStudentsSeatWriteNamingAnotherStudentChangesNothingAnywhere)
{
    RoomPeer &student = seatStudent();
    RoomPeer &other = openPeer(8, "小红", "student");
    ASSERT_TRUE(waitFor([this] { return manager()->getUserFromId(8) != nullptr; }));

    student.client->RoomSetDataKey("attende_video_seat", "7,8");
    other.client->RoomSetDataKey("teacher_video_seat", "8");
    settle();
    EXPECT_EQ(room->askerIdStr(), "7");
    EXPECT_EQ(room->stageView()->getAskView(8), nullptr);
    EXPECT_EQ(room->stageWallView()->getAskView(8), nullptr);
    EXPECT_EQ(room->stageView()->getRostrumView(8), nullptr);
    EXPECT_TRUE(other.heard("OnRoomDataKey attende_video_seat=7,8").empty());
    EXPECT_TRUE(student.heard("OnRoomDataKey teacher_video_seat=8").empty());
}

// The seat entries reach both layouts and keep the menu off a tile whose user left.
TEST_F(RoomStageTest, LeavingTheSeatTakesTheTileOffBothLayoutsAndHidesItsMenu)
{
    seatStudent();
    room->showViewOperaView(7, QRectF(100, 100, 120, 70));
    ASSERT_FALSE(room->videoOperaView()->isHidden());
    room->userGoOffAkser(7);
    EXPECT_EQ(room->stageView()->getAskView(7), nullptr);
    EXPECT_EQ(room->stageWallView()->getAskView(7), nullptr);
    EXPECT_TRUE(room->videoOperaView()->isHidden());
}

// My microphone's tips: opened and closed; the speaker opening shows none.
TEST_F(RoomStageTest, MyMicrophoneOpeningAndClosingShowTips)
{
    enter(1, "王老师", "teacher");
    room->userAudioMicOpened(-1);
    EXPECT_TRUE(room->tipsArray().isEmpty() && child->tipsView()->isHidden());
    room->userAudioMicOpened(1);
    EXPECT_EQ(child->tipsLabel()->text(), "您的麦克风已被开启");
    room->hidenTipsLabel();
    room->userAudioMicClosed();
    EXPECT_EQ(child->tipsLabel()->text(), "您的麦克风已被关闭");
}

// A frame takes its user's role as it is handed on and goes to the layout shown when it is
// delivered; the media stream and unknown users reach no tile.
TEST_F(RoomStageTest, FramesGoToTheLayoutShownAtDelivery)
{
    seatStudent();
    StageController *coordinator = room->stageController();
    const std::vector<uint8_t> frame(4 * 2 * 2, 128);
    coordinator->OnVideoData4Render(7, 4, 2, 0, 2.0f, frame.data(), int32_t(frame.size()));
    coordinator->OnVideoData4Render(
        RoomViewController::AuxiliaryStreamUserId, 4, 2, 0, 2.0f, frame.data(), 16);
    coordinator->OnVideoData4Render(99, 4, 2, 0, 2.0f, frame.data(), int32_t(frame.size()));
    EXPECT_EQ(coordinator->shownLayout(), room->stageView());
    room->OnRoomData("video.layout.switch", 1);
    EXPECT_EQ(coordinator->shownLayout(), room->stageWallView());
    coordinator->deliverFrames();
    EXPECT_EQ(room->stageWallView()->getAskView(7)->openGLView()->videoRect(), QRectF(0, 0, 4, 2));
    EXPECT_TRUE(room->stageView()->getAskView(7)->openGLView()->videoRect().isEmpty());
}

// Another user takes a seat while the menu is open over the third interactive tile: the menu
// moves to that tile's place in the row.
TEST_F(RoomStageTest, ASeatChangeMovesTheOpenMenuToItsTilesNewPlace)
{
    RoomPeer &a = openPeer(7, "甲", "student");
    RoomPeer &b = openPeer(8, "乙", "student");
    RoomPeer &c = openPeer(9, "丙", "student");
    (void) a, (void) b, (void) c;
    enter(1, "王老师", "teacher");
    ASSERT_TRUE(waitFor([this] { return manager()->getUserFromId(9) != nullptr; }));
    for (int64_t id : {7, 8, 9}) {
        room->userGoRostrumOrAskView(manager()->getUserFromId(id));
        ASSERT_TRUE(waitFor([&] { return room->stageView()->getAskView(id) != nullptr; }));
    }
    CustomAskerView *third = room->stageView()->getAskView(9);
    room->showViewOperaView(9, QRectF(third->mapTo(room->window(), QPoint(0, 0)), third->size()));
    ASSERT_FALSE(room->videoOperaView()->isHidden());

    room->userGoOnRostrum(1);
    const qreal w = third->width();
    const qreal menuWidth = room->videoOperaView()->width();
    const qreal expected = 2 * w + room->stageView()->askBackView()->x() + (w - menuWidth) / 2;
    EXPECT_NEAR(room->videoOperaView()->x(), expected, 1.0);
}
