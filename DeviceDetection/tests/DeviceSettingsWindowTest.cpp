#include "DeviceDetection/DeviceEventRelay.h"
#include "DeviceDetection/PreviewCaptureResponder.h"
#include "DeviceDetection/StuVideoSettingWindow.h"
#include "DeviceDetection/VideoSettingWindow.h"
#include "DeviceDetection/tests/RecordingDeviceHost.h"
#include "DeviceDetection/tests/StoredSettingsKept.h"
#include "bridge/tests/RecordingWorld.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "roomstate/ClassSettings.h"
#include "roomstate/RoomState.h"
#include "testsupport/TestWait.h"
#include "ui/CommonTitleBarViewController.h"
#include "ui/CommonTitleView.h"
#include "ui/TitleBar.h"

#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

namespace {

// A room with two devices of each kind, the class video at 640*360 and 20 frames a second, and
// one settings window of the kind asked for, over a recording library. The window's changes to
// the room go to a recording device host, which lands them in the room's state; without the host
// they go nowhere.
struct SettingsWorld
{
    RecordingWorld world;
    RoomState room;
    std::optional<RecordingDeviceHost> host;
    std::unique_ptr<DeviceSettingsWindow> window;

    explicit SettingsWorld(bool student, bool hosted = true)
    {
        if (hosted)
            host.emplace(room);
        world.library.answer = 2;
        world.manager.InitMultimediaManagerSink(nullptr);
        world.manager.InitIAudioEngineSink(nullptr, 0);
        room.setMyUserId(7);
        room.setResolutionIndex(1);
        room.setFps(1);
        if (student)
            window = std::make_unique<StuVideoSettingWindow>();
        else
            window = std::make_unique<VideoSettingWindow>();
        window->setFacade(&world.manager);
        window->setVolumeReader([](int) { return 0.5f; });
        window->setMicArray({"mic 1", "mic 2"});
        window->setSpeakerArray({"speaker 1", "speaker 2"});
        window->setCameraArray({"camera 1", "camera 2"});
        window->setAudioAndVideoDelegate();
        window->setMicAndSpeakValue();
        window->show();
        world.library.clear();
    }
    ~SettingsWorld() { window.reset(); }

    // The calls whose names are among those given, names only, in order.
    std::vector<std::string> calls(std::initializer_list<const char *> names) const
    {
        std::vector<std::string> found;
        for (const std::string &call : world.library.calls) {
            const std::string name = call.substr(0, call.find('('));
            for (const char *wanted : names)
                if (name == wanted)
                    found.push_back(call);
        }
        return found;
    }
};

// A change a settings window makes to the room, and what it asks of the device host.
struct SettingsWrite
{
    const char *what;
    // Made in the teacher's window only.
    bool teacherOnly;
    std::function<void(DeviceSettingsWindow &)> act;
    std::vector<std::string> asked;
};

VideoSettingWindow &teacherWindow(DeviceSettingsWindow &window)
{
    return static_cast<VideoSettingWindow &>(window);
}

// Every path by which the settings windows change the room, with two that change nothing in it:
// a row past a list, and class automations that go out as room data only.
std::vector<SettingsWrite> settingsWrites()
{
    using W = VideoSettingWindow;
    return {
        {"microphone",
         false,
         [](DeviceSettingsWindow &w) { w.selectMic(1); },
         {"chooseDevice(microphone, 1)"}},
        {"speaker",
         false,
         [](DeviceSettingsWindow &w) { w.selectSpeaker(1); },
         {"chooseDevice(speaker, 1)"}},
        {"camera",
         false,
         [](DeviceSettingsWindow &w) { w.selectCamera(1); },
         {"chooseDevice(camera, 1)"}},
        {"row past the list", false, [](DeviceSettingsWindow &w) { w.selectMic(2); }, {}},
        {"automatic gain",
         false,
         [](DeviceSettingsWindow &w) { w.gainBox()->click(); },
         {"setClassSetting(automaticGain, 1)"}},
        {"mirror",
         false,
         [](DeviceSettingsWindow &w) { w.mirrorBox()->click(); },
         {"setClassSetting(enableMirror, 1)"}},
        {"flip",
         false,
         [](DeviceSettingsWindow &w) { w.flipBox()->click(); },
         {"setClassSetting(enableFlipp, 1)"}},
        {"video size",
         true,
         [](DeviceSettingsWindow &w) { teacherWindow(w).setVideoResolution(0); },
         {"setClassSetting(resolutionIndex, 0)"}},
        {"video rate",
         true,
         [](DeviceSettingsWindow &w) { teacherWindow(w).setVideoFPSRate(2); },
         {"setClassSetting(fps, 2)"}},
        {"end of class by itself",
         true,
         [](DeviceSettingsWindow &w) { teacherWindow(w).endClassBtn()->click(); },
         {"setClassSetting(autoEndClass, 1)"}},
        {"end-of-class minutes",
         true,
         [](DeviceSettingsWindow &w) { teacherWindow(w).setClassEndTime(6); },
         {"chooseEndClassTime(6, 30)"}},
        {"room data only",
         true,
         [](DeviceSettingsWindow &w) {
             teacherWindow(w).checkBox(W::AutoRinging)->click();
             teacherWindow(w).checkBox(W::LockScreen)->click();
         },
         {}},
    };
}

} // namespace

// Each change the settings windows make to the room is asked of the device host in force, once,
// in both windows where both make it.
TEST(DeviceSettingsWindowTest, ChangesToTheRoomAreAskedOfTheDeviceHost)
{
    const StoredSettingsKept stored;
    for (const SettingsWrite &write : settingsWrites()) {
        for (const bool student : {false, true}) {
            if (write.teacherOnly && student)
                continue;
            SettingsWorld w(student);
            w.host->calls.clear();
            write.act(*w.window);
            EXPECT_EQ(w.host->calls, write.asked) << write.what << (student ? " (student)" : "");
        }
    }
}

// Without a device host, as before the room exists, the windows follow their own choices and the
// changes go nowhere: a room state there is left as it was, and with none nothing breaks.
TEST(DeviceSettingsWindowTest, WithoutAHostTheChangesGoNowhere)
{
    const StoredSettingsKept stored;
    for (const SettingsWrite &write : settingsWrites()) {
        for (const bool student : {false, true}) {
            if (write.teacherOnly && student)
                continue;
            SettingsWorld w(student, false);
            const std::string before = deviceStateText(w.room);
            write.act(*w.window);
            EXPECT_EQ(deviceStateText(w.room), before)
                << write.what << (student ? " (student)" : "");
        }
    }
    ASSERT_FALSE(RoomState::shareRoomState());
    for (const bool student : {false, true}) {
        RecordingWorld world;
        world.library.answer = 2;
        std::unique_ptr<DeviceSettingsWindow> window;
        if (student)
            window = std::make_unique<StuVideoSettingWindow>();
        else
            window = std::make_unique<VideoSettingWindow>();
        window->setFacade(&world.manager);
        window->setVolumeReader([](int) { return 0.5f; });
        window->setMicArray({"mic 1", "mic 2"});
        window->setSpeakerArray({"speaker 1", "speaker 2"});
        window->setCameraArray({"camera 1", "camera 2"});
        window->setMicAndSpeakValue();
        for (const SettingsWrite &write : settingsWrites())
            if (!write.teacherOnly || !student)
                write.act(*window);
        EXPECT_EQ(window->micIndex(), 1) << student;
        EXPECT_EQ(window->speakerIndex(), 1) << student;
        EXPECT_EQ(window->cameraIndex(), 1) << student;
        EXPECT_TRUE(window->enableMirror()) << student;
    }
}

// Both windows end a silent microphone test alike at its third tick: the library's test stops,
// the button is ready again and the stored automatic gain is applied once more.
TEST(DeviceSettingsWindowTest, SilentMicrophoneTestEndsAtTheThirdTick)
{
    for (const bool student : {false, true}) {
        SettingsWorld w(student);
        w.window->setAutomaticGain(true);
        w.window->playTestMicAudio();
        EXPECT_FALSE(w.window->auditionBtn()->isEnabled());
        EXPECT_EQ(DeviceSettingsWindow::imageName(w.window->auditionBtn()), "检测按钮1");
        std::vector<std::string> start = w.calls({"SetAgcFlag", "TestMic", "StartMic"});
        for (std::string &call : start)
            call = call.substr(0, call.rfind("TestMic(", 0) == 0 ? 7 : call.size());
        EXPECT_EQ(start, (std::vector<std::string>{"StartMic()", "SetAgcFlag(false)", "TestMic"}))
            << student;
        w.world.library.clear();
        w.window->refreshMicLevel();
        w.window->refreshMicLevel();
        EXPECT_TRUE(w.window->micTestTiming());
        EXPECT_TRUE(w.world.library.calls.empty()) << student;
        w.window->refreshMicLevel();
        EXPECT_FALSE(w.window->micTestTiming()) << student;
        EXPECT_TRUE(w.window->auditionBtn()->isEnabled()) << student;
        EXPECT_EQ(DeviceSettingsWindow::imageName(w.window->auditionBtn()), "检测按钮2");
        EXPECT_EQ(w.world.library.calls,
                  (std::vector<std::string>{"StopTestMic()", "SetAgcFlag(true)"}))
            << student;
    }
}

// A sounding level drops the test timer and shows on the meter; a level of 0 shows too and,
// with no timer, starts a new one.
TEST(DeviceSettingsWindowTest, LevelsDriveTheMicrophoneTimer)
{
    SettingsWorld w(true);
    w.window->playTestMicAudio();
    w.window->micLevel(99);
    EXPECT_FALSE(w.window->micTestTiming());
    EXPECT_EQ(w.window->micMeter()->litCount(), 22);
    w.window->micLevel(0);
    EXPECT_TRUE(w.window->micTestTiming());
    EXPECT_EQ(w.window->micMeter()->litCount(), 0);
    w.window->speakerLevel(9);
    EXPECT_EQ(w.window->speakerMeter()->litCount(), 2);
}

// The speaker test ends on its 32nd tick of 0.1 s.
TEST(DeviceSettingsWindowTest, SpeakerTestEndsAtTheThirtySecondTick)
{
    for (const bool student : {false, true}) {
        SettingsWorld w(student);
        w.window->playTestApeakerAudio();
        EXPECT_FALSE(w.window->tryListenBtn()->isEnabled());
        for (int tick = 1; tick < 32; ++tick)
            w.window->refreshSpeakerLevel();
        EXPECT_TRUE(w.window->speakerTestTiming()) << student;
        w.world.library.clear();
        w.window->refreshSpeakerLevel();
        EXPECT_FALSE(w.window->speakerTestTiming()) << student;
        EXPECT_TRUE(w.window->tryListenBtn()->isEnabled()) << student;
        EXPECT_EQ(w.world.library.calls, std::vector<std::string>{"StopTestSpeaker()"}) << student;
    }
}

// The automatic-gain switch reaches the library when toggled, and is stored as "1" or "0".
TEST(DeviceSettingsWindowTest, AutomaticGainReachesTheLibrary)
{
    SettingsWorld w(false);
    w.window->automaticGainClick();
    const char *gainKey = ClassSettings::row(ClassSetting::AutomaticGain).defaultsKey;
    EXPECT_EQ(UserDefaults::standardUserDefaults().stringForKey(gainKey), "1");
    EXPECT_TRUE(w.room.automaticGain());
    w.window->automaticGainClick();
    EXPECT_EQ(UserDefaults::standardUserDefaults().stringForKey(gainKey), "0");
    EXPECT_EQ(w.world.library.calls,
              (std::vector<std::string>{"SetAgcFlag(true)", "SetAgcFlag(false)"}));
}

// Choosing the microphone already chosen leaves its test alone; another one stops it.
TEST(DeviceSettingsWindowTest, OnlyAnotherMicrophoneStopsTheTest)
{
    SettingsWorld w(false);
    w.window->playTestMicAudio();
    w.world.library.clear();
    w.window->selectMic(0);
    EXPECT_TRUE(w.calls({"StopTestMic"}).empty());
    EXPECT_TRUE(w.window->micTestTiming());
    w.window->selectMic(1);
    EXPECT_EQ(w.calls({"StopTestMic", "SetAgcFlag"}),
              (std::vector<std::string>{"StopTestMic()", "SetAgcFlag(false)"}));
    EXPECT_FALSE(w.window->micTestTiming());
    EXPECT_EQ(w.room.micIndex(), 1);
    EXPECT_EQ(w.window->deviceButton(1)->text(), "mic 2");
    // A row past the list chooses nothing.
    w.window->selectMic(2);
    EXPECT_EQ(w.window->micIndex(), 1);
}

// The teacher's size and rate go to the library and out as room data, the rate as its row.
TEST(DeviceSettingsWindowTest, TeacherVideoQualityIsPublished)
{
    SettingsWorld w(false);
    auto *teacher = static_cast<VideoSettingWindow *>(w.window.get());
    teacher->setVideoResolution(0);
    teacher->setVideoFPSRate(2);
    EXPECT_EQ(w.calls({"VideoSetParam", "RoomSetData"}),
              (std::vector<std::string>{"VideoSetParam(7, 320, 180, 20, 0)",
                                        "RoomSetData(\"video.resolution.index\", 0)",
                                        "VideoSetParam(7, 320, 180, 25, 0)",
                                        "RoomSetData(\"video.fps.index\", 2)"}));
    EXPECT_EQ(w.room.resolutionIndex(), 0);
    EXPECT_EQ(w.room.fps(), 2);
    EXPECT_EQ(teacher->fpsRateBtn()->text(), "25");
}

// A size index the tables do not have shows no choice and starts no preview at any size.
TEST(DeviceSettingsWindowTest, SizeIndexBeyondTheTableSendsNothing)
{
    for (const bool student : {false, true}) {
        SettingsWorld w(student);
        w.room.setResolutionIndex(2);
        w.window->setMicAndSpeakValue();
        EXPECT_TRUE(w.calls({"ApplyVideoDevice"}).empty()) << student;
        if (!student) {
            EXPECT_EQ(static_cast<VideoSettingWindow *>(w.window.get())->resolutionBtn()->text(),
                      "");
        }
    }
}

// Off seat the refresh starts the preview: the teacher registers the renderer first, the student
// applies the camera first. Hiding the window ends the preview, and the student's capture.
TEST(DeviceSettingsWindowTest, PreviewStartsOffSeatAndEndsWithTheWindow)
{
    const struct
    {
        bool student;
        std::vector<std::string> order;
    } cases[] = {
        {false, {"RunVideoPreview", "ApplyVideoDevice"}},
        {true, {"ApplyVideoDevice", "RunVideoPreview"}},
    };
    for (const auto &c : cases) {
        SettingsWorld w(c.student);
        w.window->setMicAndSpeakValue();
        std::vector<std::string> order;
        for (const std::string &call : w.calls({"RunVideoPreview", "ApplyVideoDevice"}))
            order.push_back(call.substr(0, call.find('(')));
        EXPECT_EQ(order, c.order) << c.student;
        EXPECT_TRUE(w.window->previewRunning());
        EXPECT_EQ(w.world.manager.rendererReceiver().get(),
                  static_cast<IRendererDelegate *>(w.window->relay().get()));
        if (c.student) {
            auto *student = static_cast<StuVideoSettingWindow *>(w.window.get());
            EXPECT_EQ(w.world.manager.videoPreviewSinkReceiver().get(),
                      student->captureResponder());
        }
        w.world.library.clear();
        w.window->hide();
        EXPECT_EQ(w.calls({"TermVideoPreview"}).size(), 1u) << c.student;
        EXPECT_FALSE(w.window->previewRunning());
        EXPECT_EQ(w.world.manager.rendererReceiver(), nullptr) << c.student;
    }
}

// Closing any window of the application stops both library tests.
TEST(DeviceSettingsWindowTest, AnyWindowClosingStopsTheTests)
{
    SettingsWorld w(true);
    QWidget other;
    other.show();
    w.world.library.clear();
    other.close();
    EXPECT_EQ(w.calls({"StopTestMic", "StopTestSpeaker"}),
              (std::vector<std::string>{"StopTestMic()", "StopTestSpeaker()"}));
    EXPECT_EQ(w.calls({"SetAgcFlag"}), std::vector<std::string>{"SetAgcFlag(false)"});
}

// Each device switch of the settings window is stored as "1" or "0" where the next start restores
// it from, and the room follows.
TEST(DeviceSettingsWindowTest, DeviceSwitchesAreStoredForTheNextStart)
{
    const struct
    {
        ClassSetting setting;
        void (DeviceSettingsWindow::*click)();
    } cases[] = {{ClassSetting::AutomaticGain, &DeviceSettingsWindow::automaticGainClick},
                 {ClassSetting::EnableMirror, &DeviceSettingsWindow::enableVideoMirroring},
                 {ClassSetting::EnableFlipp, &DeviceSettingsWindow::enableVideoFlipping}};
    const UserDefaults &defaults = UserDefaults::standardUserDefaults();
    SettingsWorld w(false);
    for (const auto &c : cases) {
        const char *key = ClassSettings::row(c.setting).defaultsKey;
        (w.window.get()->*c.click)();
        EXPECT_EQ(defaults.stringForKey(key), "1") << key;
        EXPECT_EQ(w.room.classSetting(c.setting), 1) << key;
        w.room.setClassSetting(c.setting, 0);
        w.room.initUserSetting();
        EXPECT_EQ(w.room.classSetting(c.setting), 1) << key;
        (w.window.get()->*c.click)();
        EXPECT_EQ(defaults.stringForKey(key), "0") << key;
        EXPECT_EQ(w.room.classSetting(c.setting), 0) << key;
    }
}

// Each class automation's box writes its key, 1 then 0, and shows what it wrote; the end-of-class
// box also sets the room's flag and stores "0" or "1" under its settings row.
TEST(DeviceSettingsWindowTest, TeacherCheckBoxesWriteTheirRoomData)
{
    using W = VideoSettingWindow;
    const struct
    {
        W::Flag flag;
        const char *key;
    } cases[] = {{W::AutoRecoder, "class.config.auto.record"},
                 {W::AutoRinging, "class.config.auto.ring"},
                 {W::AutoEndRecoder, "class.config.auto.stoprecord"},
                 {W::AutoEndRinging, "class.config.auto.endring"},
                 {W::PopStuRepoder, "class.config.auto.report"},
                 {W::AutoEndClass, "class.config.live.lapse.stop"}};
    SettingsWorld w(false);
    auto *teacher = static_cast<VideoSettingWindow *>(w.window.get());
    for (const auto &c : cases) {
        w.world.library.clear();
        EXPECT_FALSE(W::isPair(c.flag));
        teacher->checkBox(c.flag)->click();
        EXPECT_TRUE(DeviceSettingsWindow::checkShown(teacher->checkBox(c.flag))) << c.key;
        teacher->checkBox(c.flag)->click();
        EXPECT_FALSE(DeviceSettingsWindow::checkShown(teacher->checkBox(c.flag))) << c.key;
        EXPECT_EQ(DeviceSettingsWindow::imageName(teacher->checkBox(c.flag)), "选框1");
        const std::string call = "RoomSetData(\"" + std::string(c.key) + "\", ";
        EXPECT_EQ(w.calls({"RoomSetData"}), (std::vector<std::string>{call + "1)", call + "0)"}));
    }
    const char *endClassKey = ClassSettings::row(ClassSetting::AutoEndClass).defaultsKey;
    EXPECT_FALSE(w.room.autoEndClass());
    EXPECT_EQ(UserDefaults::standardUserDefaults().stringForKey(endClassKey), "0");
    teacher->endClassBtn()->click();
    EXPECT_TRUE(w.room.autoEndClass());
    EXPECT_EQ(UserDefaults::standardUserDefaults().stringForKey(endClassKey), "1");
}

// A pair's open button writes 1, its close button 0, and a click on the chosen button writes the
// same value again without changing a picture.
TEST(DeviceSettingsWindowTest, TeacherPairsWriteTheirRoomData)
{
    using W = VideoSettingWindow;
    const struct
    {
        W::Flag flag;
        const char *key;
    } cases[] = {{W::Anno, "class.config.anno.with.seat"},
                 {W::Responder, "class.config.seat.with.race"},
                 {W::HandUp, "class.config.seat.with.hand"},
                 {W::EnablePraise, "class.config.praise.enable"},
                 {W::PreviewDoc, "class.config.preview.doc"},
                 {W::LockScreen, "class.config.force.top"}};
    SettingsWorld w(false);
    auto *teacher = static_cast<VideoSettingWindow *>(w.window.get());
    const auto pictures = [teacher](W::Flag flag) {
        return std::pair{DeviceSettingsWindow::imageName(teacher->checkBox(flag)),
                         DeviceSettingsWindow::imageName(teacher->closeButton(flag))};
    };
    for (const auto &c : cases) {
        w.world.library.clear();
        ASSERT_TRUE(W::isPair(c.flag));
        teacher->closeButton(c.flag)->click();
        EXPECT_FALSE(teacher->flag(c.flag)) << c.key;
        EXPECT_EQ(pictures(c.flag), std::pair(QString("单选1"), QString("单选5"))) << c.key;
        teacher->checkBox(c.flag)->click();
        EXPECT_TRUE(teacher->flag(c.flag)) << c.key;
        EXPECT_EQ(pictures(c.flag), std::pair(QString("单选5"), QString("单选1"))) << c.key;
        teacher->checkBox(c.flag)->click();
        EXPECT_EQ(pictures(c.flag), std::pair(QString("单选5"), QString("单选1"))) << c.key;
        const std::string call = "RoomSetData(\"" + std::string(c.key) + "\", ";
        EXPECT_EQ(w.calls({"RoomSetData"}),
                  (std::vector<std::string>{call + "0)", call + "1)", call + "1)"}));
    }
    // Showing a value changes pictures only.
    w.world.library.clear();
    teacher->chageLockScreen(false);
    EXPECT_EQ(pictures(W::LockScreen), std::pair(QString("单选1"), QString("单选5")));
    EXPECT_TRUE(teacher->flag(W::LockScreen));
    EXPECT_TRUE(w.world.library.calls.empty());
}

// Choosing "30" minutes: the room's minutes and row, the button, the room data and the user
// default; a row past the list does nothing. The refresh finds the row from the button's text.
TEST(DeviceSettingsWindowTest, TeacherEndOfClassMinutes)
{
    SettingsWorld w(false);
    auto *teacher = static_cast<VideoSettingWindow *>(w.window.get());
    teacher->timeBtn()->click();
    EXPECT_TRUE(teacher->timeTableview()->isVisible());
    ASSERT_EQ(teacher->timeTableview()->count(), 7);
    QListWidgetItem *thirty = teacher->timeTableview()->item(6);
    EXPECT_EQ(thirty->text(), "30");
    emit teacher->timeTableview()->itemClicked(thirty);
    EXPECT_FALSE(teacher->timeTableview()->isVisible());
    EXPECT_EQ(teacher->timeBtn()->text(), "30");
    EXPECT_EQ(teacher->timeIndex(), 6);
    EXPECT_EQ(w.room.timeIndex(), 6);
    EXPECT_EQ(w.room.endClassTime(), 30u);
    EXPECT_EQ(UserDefaults::standardUserDefaults().stringForKey(
                  ClassSettings::row(ClassSetting::EndClassTime).defaultsKey),
              "30");
    EXPECT_EQ(w.calls({"RoomSetData"}),
              std::vector<std::string>{"RoomSetData(\"class.config.live.lapse.stop.mins\", 30)"});
    w.world.library.clear();
    teacher->setClassEndTime(7);
    EXPECT_TRUE(w.calls({"RoomSetData"}).empty());
    EXPECT_EQ(teacher->timeBtn()->text(), "30");

    teacher->timeBtn()->setText("10");
    teacher->setMicAndSpeakValue();
    EXPECT_EQ(teacher->timeIndex(), 2);
    teacher->timeBtn()->setText("7");
    teacher->setMicAndSpeakValue();
    EXPECT_EQ(teacher->timeIndex(), 2);
}

// The page: a tab's click scrolls its section into view and the tab stays chosen; scrolling by
// hand chooses the tab of the visible origin (bottom up: the page's height less the scroll value
// and the height in view).
TEST(DeviceSettingsWindowTest, TeacherTabsFollowTheScrollPosition)
{
    using T = DeviceCheckRules::SettingsTab;
    SettingsWorld w(false);
    auto *teacher = static_cast<VideoSettingWindow *>(w.window.get());
    QScrollBar *bar = teacher->scrollerView()->verticalScrollBar();
    ASSERT_EQ(teacher->scrollerView()->viewport()->height(), 420);
    const struct
    {
        T tab;
        int scrolled;
        int underline;
    } clicks[] = {{T::Class, 450, 130},
                  {T::Function, 730, 224},
                  {T::MicAndCamera, 1080, 320},
                  {T::Video, 0, 34}};
    for (const auto &c : clicks) {
        teacher->tabButton(c.tab)->click();
        EXPECT_EQ(bar->value(), c.scrolled) << int(c.tab);
        EXPECT_EQ(teacher->chosenTab(), c.tab) << int(c.tab);
        EXPECT_EQ(teacher->bottomImage()->x(), c.underline) << int(c.tab);
    }
    // Visible origins 880, 661, 660, 260, 259.
    const struct
    {
        int scrolled;
        T tab;
    } scrolls[] = {{449, T::Video},
                   {450, T::Class},
                   {669, T::Class},
                   {670, T::Function},
                   {1070, T::Function},
                   {1071, T::MicAndCamera}};
    for (const auto &c : scrolls) {
        bar->setValue(c.scrolled);
        EXPECT_EQ(teacher->chosenTab(), c.tab) << c.scrolled;
    }
}

// At the class start the library's automatic gain follows the stored switch, on or off.
TEST(DeviceSettingsWindowTest, ClassStartAppliesTheStoredAutomaticGain)
{
    for (const bool on : {true, false}) {
        RecordingWorld world;
        RoomState room;
        world.manager.InitIAudioEngineSink(nullptr, 0);
        room.setAutomaticGain(on);
        world.library.clear();
        DeviceSettingsWindow::applyStoredAutomaticGain(&world.manager, room);
        EXPECT_EQ(world.library.calls,
                  std::vector<std::string>{on ? "SetAgcFlag(true)" : "SetAgcFlag(false)"});
    }
}

// Both settings windows carry the program's own title strip, as there may be no window manager to
// give one: "直播设置" drawn across the top, and a close button on it that closes the window,
// which ends the library's tests as any window's closing does.
TEST(DeviceSettingsWindowTest, TitleStripShowsTheTitleAndItsButtonCloses)
{
    for (const bool student : {false, true}) {
        SettingsWorld w(student);
        QWidget *window = w.window.get();
        auto *strip = window->findChild<CommonTitleView *>();
        ASSERT_NE(strip, nullptr) << student;
        EXPECT_EQ(strip->titleLabel()->text(), QStringLiteral("直播设置")) << student;
        EXPECT_EQ(strip->geometry(), QRect(0, 0, window->width(), TitleBar::StripHeight))
            << student;

        // The title as drawn: light text on the dark strip, over the strip's middle, with
        // nothing of the window's content laid over it.
        const QRect title = strip->titleLabel()->geometry().translated(strip->pos());
        EXPECT_NEAR(title.center().x(), window->width() / 2.0, 2) << student;
        const QImage shot = window->grab(title).toImage();
        int light = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                light += qGray(shot.pixel(x, y)) > 180 ? 1 : 0;
        EXPECT_GT(light, 20) << student;

        auto *accessory = window->findChild<CommonTitleBarViewController *>();
        ASSERT_NE(accessory, nullptr) << student;
        QAbstractButton *close = accessory->closeButton();
        EXPECT_EQ(window->childAt(close->mapTo(window, close->rect().center())), close) << student;
        w.world.library.clear();
        QTest::mouseClick(close, Qt::LeftButton);
        EXPECT_TRUE(TestWait::until([&] { return !window->isVisible(); })) << student;
        EXPECT_EQ(w.calls({"StopTestMic", "StopTestSpeaker"}),
                  (std::vector<std::string>{"StopTestMic()", "StopTestSpeaker()"}))
            << student;
    }
}

// A volume change of the system shows the device's volume on that side's slider and label; while
// the volume is unknown (the sound server is away) the slider keeps its place and the label says
// so. Neither goes to the library.
TEST(DeviceSettingsWindowTest, VolumeChangesShowTheVolumeOrThatItIsUnknown)
{
    const struct
    {
        std::optional<float> volume;
        int slider;
        QString label;
    } cases[] = {
        {0.3f, 30, "30"},
        {1.0f, 100, "100"},
        {0.0f, 0, "0"},
        {std::nullopt, 45, QStringLiteral("未知")},
    };
    for (const bool student : {false, true}) {
        for (const auto &c : cases) {
            SettingsWorld w(student);
            w.window->setVolumeReader([&c](int) { return c.volume; });
            for (const int audio : {0, 1}) {
                QSlider *slider = audio ? w.window->speakSliderBtn() : w.window->micSliderBtn();
                slider->setValue(45);
                NotificationCenter::defaultCenter().postNotificationName(
                    "AudioDeviceChange", {{"type", "volume"}, {"audio", audio}});
                EXPECT_EQ(slider->value(), c.slider) << student << audio;
                const auto *label
                    = w.window->findChild<QLabel *>(audio ? "speakValueTF" : "micValueTF");
                ASSERT_NE(label, nullptr);
                EXPECT_EQ(label->text(), c.label) << student << audio;
            }
            EXPECT_TRUE(w.calls({"SetMicVolume", "SetSpeakerVolume"}).empty()) << student;
        }
    }
}
