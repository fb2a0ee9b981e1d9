#include "DeviceDetection/VideoSettingWindow.h"
#include "room/tests/RoomTestWorld.h"
#include "stage/StageController.h"

#include <QPointer>

namespace {

class RoomDeviceSettingsTest : public RoomTest
{
protected:
    void closeRoomWindowWithSettingsOpen(bool seated)
    {
        window->show();
        enter(1, "王老师", "teacher");
        titleView->setBtnClick();
        QPointer<VideoSettingWindow> settings = titleView->videoSettingWindow();
        ASSERT_TRUE(settings);
        ASSERT_TRUE(settings->previewRunning());
        if (seated) {
            room->OnRoomDataKey("teacher_video_seat", "");
            room->userGoRostrumOrAskView(room->myUser());
            ASSERT_TRUE(waitFor([this] { return room->rostrumIdStr() == "1"; }));
        }
        window->close();
        EXPECT_FALSE(settings->isVisible());
        EXPECT_EQ(settings->previewRunning(), seated);
    }
};

} // namespace

// What the teacher chooses in the settings window reaches a student's client as room data, and
// comes back to the teacher's own room as the echo.
TEST_F(RoomDeviceSettingsTest, TheTeachersChoicesReachTheStudent)
{
    using W = VideoSettingWindow;
    RoomPeer &student = openPeer(7, "小明", "student");
    enter(1, "王老师", "teacher");
    ASSERT_TRUE(waitFor([&] { return student.events.has("OnRoomData class.config.force.top=0"); }));
    titleView->setBtnClick();
    QPointer<VideoSettingWindow> settings = titleView->videoSettingWindow();
    ASSERT_TRUE(settings);

    settings->checkBox(W::LockScreen)->click();
    settings->closeButton(W::EnablePraise)->click();
    settings->checkBox(W::AutoRinging)->click();
    settings->setClassEndTime(6);
    settings->setVideoFPSRate(2);
    ASSERT_TRUE(waitFor([&] {
        return student.events.has("OnRoomData class.config.force.top=1")
               && student.events.has("OnRoomData class.config.praise.enable=0")
               && student.events.has("OnRoomData class.config.auto.ring=1")
               && student.events.has("OnRoomData class.config.live.lapse.stop.mins=30")
               && student.events.has("OnRoomData video.fps.index=2");
    }));
    ASSERT_TRUE(waitFor([this] { return room->lockScreen() && !room->enablePraise(); }));
    EXPECT_TRUE(room->autoRinging());
    EXPECT_EQ(room->endClassTime(), 30u);
    // The open window shows the echoed values.
    EXPECT_TRUE(DeviceSettingsWindow::checkShown(settings->checkBox(W::LockScreen)));
    EXPECT_FALSE(DeviceSettingsWindow::checkShown(settings->checkBox(W::EnablePraise)));
}

// Closing the room window orders out the settings window; its camera preview ends with it unless
// my user is seated, when the camera serves the class.
TEST_F(RoomDeviceSettingsTest, ClosingTheRoomWindowEndsThePreviewOffSeat)
{
    closeRoomWindowWithSettingsOpen(false);
}

TEST_F(RoomDeviceSettingsTest, ClosingTheRoomWindowKeepsTheCameraOnSeat)
{
    closeRoomWindowWithSettingsOpen(true);
}

// A camera chosen in the settings window is the one the class captures from.
TEST_F(RoomDeviceSettingsTest, TheCameraChosenInTheSettingsWindowIsTheClassCamera)
{
    enter(1, "王老师", "teacher");
    titleView->setBtnClick();
    VideoSettingWindow *settings = titleView->videoSettingWindow();
    ASSERT_TRUE(settings);
    settings->setCameraArray({"前置摄像头", "外接摄像头"});
    settings->selectCamera(1);
    EXPECT_EQ(room->stageController()->cameraIndex(), 1);
    EXPECT_EQ(room->cameraIndex(), 1);
}
