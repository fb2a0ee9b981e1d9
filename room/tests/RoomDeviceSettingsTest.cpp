#include "DeviceDetection/DeviceHost.h"
#include "DeviceDetection/VideoSettingWindow.h"
#include "frameworks/libPramoxOSX/include/MediaDevices.h"
#include "room/tests/RoomTestWorld.h"
#include "stage/StageController.h"

#include <QPointer>

#include <functional>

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

// While the room exists its device host is in force and lands each change the device windows ask
// for in the room's own state (the mirror also where the capture thread reads it); once the room
// has gone, the changes go nowhere again.
TEST_F(RoomDeviceSettingsTest, TheRoomsDeviceHostLandsChangesInTheRoomsState)
{
    const struct
    {
        const char *what;
        std::function<void(DeviceHost &)> ask;
        std::function<bool()> landed;
    } cases[] = {
        {"microphone",
         [](DeviceHost &host) { host.chooseDevice(DeviceType::Microphone, 1); },
         [this] { return room->micIndex() == 1; }},
        {"speaker",
         [](DeviceHost &host) { host.chooseDevice(DeviceType::Speaker, 1); },
         [this] { return room->speakerIndex() == 1; }},
        {"camera",
         [](DeviceHost &host) { host.chooseDevice(DeviceType::Camera, 1); },
         [this] { return room->cameraIndex() == 1; }},
        {"speaker names",
         [](DeviceHost &host) {
             host.setDeviceNames(DeviceType::Speaker, {"左声道", "右声道"});
         },
         [this] {
             return room->speakArray() == QStringList{"左声道", "右声道"};
         }},
        {"camera unique name",
         [](DeviceHost &host) { host.setCameraUniqueName("cam-b"); },
         [this] { return room->strUniqueName() == "cam-b"; }},
        {"mirror",
         [](DeviceHost &host) { host.setClassSetting(ClassSetting::EnableMirror, 1); },
         [this] { return room->enableMirror() && RoomState::frameMirrored(); }},
        {"automatic gain",
         [](DeviceHost &host) { host.setClassSetting(ClassSetting::AutomaticGain, 1); },
         [this] { return room->automaticGain(); }},
        {"end-of-class minutes",
         [](DeviceHost &host) { host.chooseEndClassTime(6, 30); },
         [this] { return room->timeIndex() == 6 && room->endClassTime() == 30u; }},
    };
    for (const auto &c : cases) {
        EXPECT_FALSE(c.landed()) << c.what;
        c.ask(DeviceHost::current());
        EXPECT_TRUE(c.landed()) << c.what;
    }
    DeviceHost::current().setClassSetting(ClassSetting::EnableMirror, 0);

    DeviceHost *roomsHost = &DeviceHost::current();
    delete room;
    room = nullptr;
    EXPECT_NE(&DeviceHost::current(), roomsHost);
    EXPECT_FALSE(RoomState::shareRoomState());
    DeviceHost::current().chooseDevice(DeviceType::Microphone, 0);
}
