#include "DeviceDetection/DeviceEventRelay.h"
#include "DeviceDetection/DeviceTestWindowController.h"
#include "DeviceDetection/PreviewCaptureResponder.h"
#include "DeviceDetection/tests/RecordingDeviceHost.h"
#include "DeviceDetection/tests/StoredSettingsKept.h"
#include "bridge/tests/RecordingWorld.h"
#include "frameworks/libPramoxOSX/include/MediaDevices.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "roomstate/ClassSettings.h"
#include "roomstate/RoomState.h"
#include "testsupport/MainThread.h"
#include "testsupport/TestWait.h"
#include "video/ShowVideoView.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QSignalSpy>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

namespace {

// A machine with two cameras, a reachable network and sound figures; the library's device
// counts and devices come from the recording world's answer.
DeviceTestWindowController::Environment machine(int memory = 35, bool reachable = true)
{
    DeviceTestWindowController::Environment environment;
    environment.cameras = [] {
        return QList<CameraCatalogue::Camera>{{"cam-a", "Camera A"}, {"cam-b", "Camera B"}};
    };
    environment.isConnectionAvailable = [reachable] { return reachable; };
    environment.memoryFigure = [memory] { return std::optional<double>(memory); };
    environment.cpuFigure = [] { return std::optional<double>(10); };
    environment.osRelease
        = [] { return std::optional<QByteArray>("NAME=Debian\nVERSION_ID=12\n"); };
    environment.volume = [](int) { return 0.5f; };
    return environment;
}

// The check over a recording library, in a room whose state a recording device host keeps; without
// the host the check's changes to the room go nowhere.
struct CheckWorld
{
    RecordingWorld world;
    RoomState room;
    std::optional<RecordingDeviceHost> host;
    DeviceTestWindowController check;

    explicit CheckWorld(int devices = 2,
                        DeviceTestWindowController::Environment environment = machine(),
                        bool hosted = true)
    {
        if (hosted)
            host.emplace(room);
        world.library.answer = devices;
        check.setFacade(&world.manager);
        check.setEnvironment(std::move(environment));
    }

    // The calls whose text starts with one of the names, in order.
    std::vector<std::string> calls(std::initializer_list<const char *> names) const
    {
        std::vector<std::string> found;
        for (const std::string &call : world.library.calls)
            for (const char *name : names)
                if (call.rfind(name, 0) == 0)
                    found.push_back(call.substr(0, call.find('(')));
        return found;
    }
};

// Runs the event loop until every call queued on the main thread so far has run: a marker queued
// now runs after them.
void runQueuedCalls()
{
    auto reached = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [reached] { *reached = true; }, Qt::QueuedConnection);
    EXPECT_TRUE(TestWait::until([&] { return *reached; }));
}

// Ends the check the given way: "completeButton" (complete is disabled until every row has a
// result, so its handler is called directly), "skipButton" (clicked) or "close".
void endCheckBy(DeviceTestWindowController &check, const QString &way)
{
    if (way == "close")
        check.close();
    else if (way == "completeButton")
        check.completeButtonClick();
    else
        check.findChild<QAbstractButton *>(way)->click();
}

void clearChoices()
{
    for (DeviceChoice choice :
         {DeviceChoice::SelectMic, DeviceChoice::SelectSpeaker, DeviceChoice::SelectCamera})
        UserDefaults::standardUserDefaults().removeObjectForKey(ClassSettings::defaultsKey(choice));
}

// A change the check makes to the room after its start-up, and what it asks of the device host.
struct CheckWrite
{
    const char *what;
    std::function<void(DeviceTestWindowController &)> act;
    std::vector<std::string> asked;
};

// Every path by which the check changes the room once it has started, with one that changes
// nothing in it: the placeholder row past the devices.
std::vector<CheckWrite> checkWrites()
{
    return {
        {"camera",
         [](DeviceTestWindowController &c) {
             c.toggleList(DeviceType::Camera);
             c.didSelectRow(DeviceType::Camera, 1);
         },
         {"chooseDevice(camera, 1)", "setCameraUniqueName(cam-b)"}},
        {"microphone",
         [](DeviceTestWindowController &c) {
             c.toggleList(DeviceType::Microphone);
             c.didSelectRow(DeviceType::Microphone, 1);
         },
         {"chooseDevice(microphone, 1)"}},
        {"speaker",
         [](DeviceTestWindowController &c) {
             c.toggleList(DeviceType::Speaker);
             c.didSelectRow(DeviceType::Speaker, 1);
         },
         {"chooseDevice(speaker, 1)"}},
        {"row past the list",
         [](DeviceTestWindowController &c) {
             c.toggleList(DeviceType::Speaker);
             c.didSelectRow(DeviceType::Speaker, 2);
         },
         {}},
        {"mirror",
         [](DeviceTestWindowController &c) { c.videoMirrorButtonClick(); },
         {"setClassSetting(enableMirror, 1)"}},
        {"flip",
         [](DeviceTestWindowController &c) { c.videoFlipButtonClick(); },
         {"setClassSetting(enableFlipp, 1)"}},
        {"microphones changed",
         [](DeviceTestWindowController &c) {
             c.AudioDeviceChange({{"type", "number"}, {"audio", 0}});
         },
         {"setDeviceNames(microphone, device|device)"}},
        {"speakers changed",
         [](DeviceTestWindowController &c) {
             c.AudioDeviceChange({{"type", "number"}, {"audio", 1}});
         },
         {"setDeviceNames(speaker, device|device)"}},
    };
}

} // namespace

// The start-up gives the room the device lists and the stored choices, checked against the lists,
// and the stored camera's unique name; each later change is asked of the device host once.
TEST(DeviceTestWindowControllerTest, ChangesToTheRoomAreAskedOfTheDeviceHost)
{
    const StoredSettingsKept stored;
    clearChoices();
    UserDefaults::standardUserDefaults().setObject(
        ClassSettings::defaultsKey(DeviceChoice::SelectSpeaker), 1);
    {
        CheckWorld w;
        w.check.showWindow();
        EXPECT_EQ(w.host->calls,
                  (std::vector<std::string>{"setDeviceNames(microphone, device|device)",
                                            "setDeviceNames(speaker, device|device)",
                                            "setCameraUniqueName(cam-a)",
                                            "chooseDevice(microphone, 0)",
                                            "chooseDevice(speaker, 1)",
                                            "chooseDevice(camera, 0)",
                                            "setDeviceNames(microphone, device|device)",
                                            "setDeviceNames(speaker, device|device)",
                                            "setDeviceNames(camera, Camera A|Camera B)"}));
    }
    for (const CheckWrite &write : checkWrites()) {
        clearChoices();
        CheckWorld w;
        w.check.showWindow();
        w.host->calls.clear();
        write.act(w.check);
        EXPECT_EQ(w.host->calls, write.asked) << write.what;
    }
}

// Without a device host, as before the room exists, the check runs and its changes go nowhere: a
// room state there is left as it was, and with none nothing breaks.
TEST(DeviceTestWindowControllerTest, WithoutAHostTheChangesGoNowhere)
{
    const StoredSettingsKept stored;
    for (const CheckWrite &write : checkWrites()) {
        clearChoices();
        CheckWorld w(2, machine(), false);
        const std::string before = deviceStateText(w.room);
        w.check.showWindow();
        write.act(w.check);
        EXPECT_EQ(deviceStateText(w.room), before) << write.what;
    }
    clearChoices();
    ASSERT_FALSE(RoomState::shareRoomState());
    RecordingWorld world;
    world.library.answer = 2;
    DeviceTestWindowController check;
    check.setFacade(&world.manager);
    check.setEnvironment(machine());
    check.showWindow();
    for (const CheckWrite &write : checkWrites())
        write.act(check);
    EXPECT_EQ(check.selectButton(DeviceType::Camera)->text(), "Camera B");
    EXPECT_EQ(check.microArray(), (QStringList{"device", "device"}));
}

// The start-up runs in the window's order: the device-test mode, the microphone list and its test,
// the speaker list, the preview receiver, then the camera preview on the stored camera.
TEST(DeviceTestWindowControllerTest, StartUpOrderAndPreviewReceiver)
{
    clearChoices();
    CheckWorld w;
    w.check.showWindow();
    EXPECT_EQ(w.calls({"SetMode",
                       "Init(",
                       "DeviceCount",
                       "SetAgcFlag",
                       "TestMic",
                       "InitVideoPreview",
                       "RunVideoPreview"}),
              (std::vector<std::string>{"SetMode",
                                        "Init",
                                        "DeviceCount",
                                        "SetAgcFlag",
                                        "TestMic",
                                        "DeviceCount",
                                        "InitVideoPreview",
                                        "RunVideoPreview"}));
    EXPECT_EQ(w.world.manager.videoPreviewSinkReceiver().get(), w.check.captureResponder());
    EXPECT_EQ(w.world.manager.rendererReceiver(), w.check.relay());
    EXPECT_EQ(w.check.videoArray(), (QStringList{"Camera A", "Camera B"}));
    EXPECT_EQ(w.room.camerArray(), w.check.videoArray());
    EXPECT_EQ(w.check.label("osInfoLabel")->text(), QStringLiteral("操作系统：Debian 12"));
    EXPECT_EQ(w.check.label("memoryUsedLabel")->text(), QStringLiteral("内存已用:35%"));
    EXPECT_EQ(w.check.microVoiceSlider()->value(), 50);
}

// Complete is offered once every row has a result: the system a tick after loading, the camera
// at its first frame, the microphone at its first non-zero level, the speaker by the answer.
TEST(DeviceTestWindowControllerTest, CompleteWaitsForEveryRow)
{
    clearChoices();
    CheckWorld w;
    w.check.showWindow();
    const auto completeOffered = [&] {
        w.check.refrseshImageType();
        return w.check.completeButton()->isEnabled();
    };
    EXPECT_FALSE(completeOffered());
    ASSERT_TRUE(TestWait::until(
        [&] { return w.check.statusImage(0)->imageName() == StatusImageView::Passed; }));
    EXPECT_EQ(w.check.label("networkInfoLabel")->text(),
              QStringLiteral("当前网络条件良好，欢迎入课"));

    w.check.micLevel(0);
    EXPECT_EQ(w.check.statusImage(2)->imageName(), StatusImageView::Loading);
    w.check.micLevel(9);
    EXPECT_EQ(w.check.statusImage(2)->imageName(), StatusImageView::Passed);
    EXPECT_EQ(w.check.levelMeter()->litCount(), 2);
    w.check.cameraFrameShown();
    EXPECT_FALSE(completeOffered());
    w.check.speakerTestButtonClick();
    w.check.speakerAnswer(true);
    EXPECT_TRUE(completeOffered());

    // A new microphone goes back to loading until its next level.
    w.check.didSelectRow(1, 1);
    EXPECT_EQ(w.room.micIndex(), 1);
    EXPECT_EQ(UserDefaults::standardUserDefaults().integerForKey(
                  ClassSettings::defaultsKey(DeviceChoice::SelectMic)),
              1);
    EXPECT_FALSE(completeOffered());
    clearChoices();
}

// Memory at 80 warns of nothing and the network text stays good, yet the system row fails.
TEST(DeviceTestWindowControllerTest, SystemRowFailsOnEitherFigureOrNetwork)
{
    for (const bool reachable : {true, false}) {
        CheckWorld w(2, machine(80, reachable));
        w.check.showWindow();
        ASSERT_TRUE(TestWait::until(
            [&] { return w.check.statusImage(0)->imageName() == StatusImageView::Failed; }));
        EXPECT_NE(w.check.label("hardwareInfoLabel")->text(),
                  QStringLiteral("当前硬件不符合要求，建议更换设备后入课"));
        EXPECT_EQ(w.check.label("networkInfoLabel")->text(),
                  reachable ? QStringLiteral("当前网络条件良好，欢迎入课")
                            : QStringLiteral("当前网络条件较差，建议更换网络后入课"));
    }
}

// Stored choices outside the lists fall back to the first device, and the room gets index 0.
TEST(DeviceTestWindowControllerTest, StoredChoiceBeyondTheListFallsBack)
{
    UserDefaults &defaults = UserDefaults::standardUserDefaults();
    defaults.setObject(ClassSettings::defaultsKey(DeviceChoice::SelectMic), 5);
    defaults.setObject(ClassSettings::defaultsKey(DeviceChoice::SelectCamera), 3);
    CheckWorld w;
    w.check.showWindow();
    EXPECT_EQ(w.room.micIndex(), 0);
    EXPECT_EQ(w.room.cameraIndex(), 0);
    EXPECT_EQ(w.check.selectButton(0)->text(), "Camera A");
    EXPECT_EQ(w.room.strUniqueName(), "cam-a");
    clearChoices();
}

// The devices chosen in one check are where the next check begins: each choice is stored where
// the next start reads it.
TEST(DeviceTestWindowControllerTest, TheNextCheckBeginsOnTheDevicesChosenLast)
{
    clearChoices();
    {
        CheckWorld w;
        w.check.showWindow();
        for (uint8_t type : {DeviceType::Camera, DeviceType::Microphone, DeviceType::Speaker}) {
            w.check.toggleList(type);
            w.check.didSelectRow(type, 1);
        }
    }
    CheckWorld next;
    next.check.showWindow();
    EXPECT_EQ(next.room.cameraIndex(), 1);
    EXPECT_EQ(next.room.micIndex(), 1);
    EXPECT_EQ(next.room.speakerIndex(), 1);
    EXPECT_EQ(next.room.strUniqueName(), "cam-b");
    EXPECT_EQ(next.check.selectButton(0)->text(), "Camera B");
    clearChoices();
}

// The mirror and flip buttons turn the room's switch over and store it where the next start
// restores it from.
TEST(DeviceTestWindowControllerTest, MirrorAndFlipAreStoredForTheNextStart)
{
    const struct
    {
        ClassSetting setting;
        void (DeviceTestWindowController::*click)();
    } cases[] = {{ClassSetting::EnableMirror, &DeviceTestWindowController::videoMirrorButtonClick},
                 {ClassSetting::EnableFlipp, &DeviceTestWindowController::videoFlipButtonClick}};
    const UserDefaults &defaults = UserDefaults::standardUserDefaults();
    CheckWorld w;
    w.check.showWindow();
    for (const auto &c : cases) {
        const char *key = ClassSettings::row(c.setting).defaultsKey;
        (w.check.*c.click)();
        EXPECT_EQ(w.room.classSetting(c.setting), 1) << key;
        EXPECT_EQ(defaults.stringForKey(key), "1") << key;
        w.room.setClassSetting(c.setting, 0);
        w.room.initUserSetting();
        EXPECT_EQ(w.room.classSetting(c.setting), 1) << key;
        (w.check.*c.click)();
        EXPECT_EQ(w.room.classSetting(c.setting), 0) << key;
        EXPECT_EQ(defaults.stringForKey(key), "0") << key;
    }
}

// Without devices every list has its placeholder and the row fails at once; a missing speaker is
// named as such.
TEST(DeviceTestWindowControllerTest, MissingDevicesFailAtOnce)
{
    auto environment = machine();
    environment.cameras = [] { return QList<CameraCatalogue::Camera>{}; };
    CheckWorld w(0, environment);
    w.check.showWindow();
    EXPECT_EQ(w.check.microArray(), QStringList{QStringLiteral("无麦克风设备")});
    EXPECT_EQ(w.check.speakerArray(), QStringList{QStringLiteral("无扬声器设备")});
    EXPECT_EQ(w.check.videoArray(), QStringList{QStringLiteral("无摄像头设备")});
    for (int row : {1, 2, 3})
        EXPECT_EQ(w.check.statusImage(row)->imageName(), StatusImageView::Failed) << row;
    // Choosing the placeholder camera starts nothing.
    w.world.library.clear();
    w.check.didSelectRow(0, 0);
    EXPECT_TRUE(w.world.library.calls.empty());
}

// Lists: one open at a time, 30 points a row, the speaker list at most 150.
TEST(DeviceTestWindowControllerTest, OneListOpenAtATime)
{
    CheckWorld w(7);
    w.check.showWindow();
    w.check.toggleList(2);
    EXPECT_EQ(w.check.deviceList(2)->height(), 150);
    w.check.toggleList(1);
    EXPECT_TRUE(w.check.deviceList(2)->isHidden());
    EXPECT_EQ(w.check.deviceList(1)->height(), 210);
    w.check.hideLists();
    EXPECT_TRUE(w.check.deviceList(1)->isHidden());
}

// A "number" change rebuilds the microphone list without duplicates and tests device 0 again.
TEST(DeviceTestWindowControllerTest, DeviceChangeRebuildsTheList)
{
    CheckWorld w;
    w.check.showWindow();
    w.world.library.clear();
    NotificationCenter::defaultCenter().postNotificationName("AudioDeviceChange",
                                                             {{"type", "number"}, {"audio", 0}});
    ASSERT_TRUE(TestWait::until([&] { return w.check.microArray().size() >= 2; }));
    runQueuedCalls();
    EXPECT_EQ(w.check.microArray().size(), 2);
    EXPECT_NE(std::find_if(w.world.library.calls.begin(),
                           w.world.library.calls.end(),
                           [](const std::string &c) { return c.rfind("TestMic", 0) == 0; }),
              w.world.library.calls.end());
}

// Every way out ends the preview, then the sound tests, stops the capture, the status timer and
// the observers, and says so once.
TEST(DeviceTestWindowControllerTest, EveryWayOutHandsOverOnce)
{
    for (const char *way : {"completeButton", "skipButton", "close"}) {
        CheckWorld w;
        w.room.setAutomaticGain(true);
        w.check.showWindow();
        w.world.library.clear();
        QSignalSpy ended(&w.check, &DeviceTestWindowController::checkEnded);
        endCheckBy(w.check, way);
        EXPECT_EQ(ended.count(), 1) << way;
        EXPECT_FALSE(w.check.isVisible()) << way;
        EXPECT_EQ(
            w.world.library.calls,
            (std::vector<std::string>{
                "TermVideoPreview()", "StopTestMic()", "SetAgcFlag(true)", "StopTestSpeaker()"}))
            << way;
        EXPECT_FALSE(w.check.statusTimerRunning()) << way;
        EXPECT_FALSE(w.check.captureResponder()->capturing()) << way;
        // After the hand-over no frame reaches the view and no level the meter.
        std::vector<uint8_t> frame(8 * 8 * 2, 0x80);
        w.check.relay()->OnVideoData(VideoDisPlayParam{8, 8}, frame.data(), int32_t(frame.size()));
        w.check.relay()->OnMicLevelIndication(99);
        runQueuedCalls();
        EXPECT_TRUE(w.check.openglView()->videoRect().isEmpty()) << way;
        EXPECT_EQ(w.check.levelMeter()->litCount(), 0) << way;
        w.check.completeButtonClick();
        EXPECT_EQ(ended.count(), 1) << way;
    }
}

// However the check ends, no status picture turns after it: neither those turning then (the hidden
// speaker row's, the camera's without a frame, the microphone's without a level) nor those whose
// turning was still to start, 0.1 s after the start.
TEST(DeviceTestWindowControllerTest, NoStatusPictureTurnsAfterTheHandOver)
{
    for (const bool turningFirst : {true, false}) {
        for (const char *way : {"completeButton", "skipButton", "close"}) {
            CheckWorld w;
            w.check.showWindow();
            const auto turning = [&](int row) { return w.check.statusImage(row)->isTurning(); };
            if (turningFirst) {
                ASSERT_TRUE(TestWait::until([&] { return turning(1) && turning(2) && turning(3); }))
                    << way;
                EXPECT_TRUE(w.check.statusImage(3)->isHidden());
            }
            endCheckBy(w.check, way);
            // The turning still to start was due 0.1 s after the start.
            if (!turningFirst)
                TestWait::quietFor(500);
            for (int row = 0; row < 4; ++row)
                EXPECT_FALSE(turning(row)) << way << " row " << row << " " << turningFirst;
        }
    }
}

// The volumes the check starts from: the devices' own, on the sliders, their labels and in the
// library; an unknown volume (the sound server is away) leaves the slider and the library as they
// are, and the label says so.
TEST(DeviceTestWindowControllerTest, StartVolumesAreTheDevicesOrUnknown)
{
    const struct
    {
        std::optional<float> volume;
        int slider;
        QString label;
        std::vector<std::string> library;
    } cases[] = {
        {0.3f, 30, "30", {"SetMicVolume(30)", "SetSpeakerVolume(30)"}},
        {1.0f, 100, "100", {"SetMicVolume(100)", "SetSpeakerVolume(100)"}},
        {std::nullopt, 0, QStringLiteral("未知"), {}},
    };
    for (const auto &c : cases) {
        auto environment = machine();
        environment.volume = [&c](int) { return c.volume; };
        CheckWorld w(2, environment);
        w.check.showWindow();
        EXPECT_EQ(w.check.microVoiceSlider()->value(), c.slider);
        EXPECT_EQ(w.check.speakerVoiceSlider()->value(), c.slider);
        EXPECT_EQ(w.check.label("microVoiceLabel")->text(), c.label);
        EXPECT_EQ(w.check.label("speakerVoiceLabel")->text(), c.label);
        std::vector<std::string> library;
        for (const std::string &call : w.world.library.calls)
            if (call.rfind("SetMicVolume", 0) == 0 || call.rfind("SetSpeakerVolume", 0) == 0)
                library.push_back(call);
        EXPECT_EQ(library, c.library) << c.label.toStdString();
    }
}

// Preview frames: a malformed one is dropped; the same size twice resizes once; each shown frame
// passes the camera row.
TEST(DeviceTestWindowControllerTest, PreviewFramesThroughTheRelay)
{
    int resized = 0;
    int shown = 0;
    QObject context;
    ShowVideoView view;
    auto relay = std::make_shared<DeviceEventRelay>(
        &context,
        &view,
        DeviceEventRelay::Handlers{{}, {}, [&] { ++shown; }, [&](int32_t, int32_t) { ++resized; }});
    std::vector<uint8_t> frame(16 * 8 * 2, 0x80);
    const struct
    {
        int32_t width, height, length;
        bool kept;
    } cases[] = {
        {16, 8, int32_t(frame.size()), true},
        {16, 8, int32_t(frame.size()), true},
        {0, 8, int32_t(frame.size()), false},
        {16, -8, int32_t(frame.size()), false},
        {16, 8, int32_t(frame.size()) - 1, false},
    };
    for (const auto &c : cases) {
        view.freeBuffer();
        EXPECT_EQ(relay->OnVideoData(VideoDisPlayParam{c.width, c.height}, frame.data(), c.length),
                  1);
        EXPECT_EQ(!view.videoRect().isEmpty(), c.kept)
            << c.width << "x" << c.height << " " << c.length;
    }
    runQueuedCalls();
    EXPECT_EQ(resized, 1);
    EXPECT_GE(shown, 1);
}

// Preview frames from the preview's thread go through the relay's frame hand-over: nothing touches
// the frame view on that thread, and the newest frame reaches it on the main thread, where the
// window hears of it. After detach() no frame reaches the view.
TEST(DeviceTestWindowControllerTest, PreviewFramesFromThePreviewThreadReachTheViewOnTheMainThread)
{
    std::vector<QSize> resized;
    int shown = 0;
    bool handlersOnMainThread = true;
    QObject context;
    ShowVideoView view;
    auto relay = std::make_shared<DeviceEventRelay>(
        &context,
        &view,
        DeviceEventRelay::Handlers{{},
                                   {},
                                   [&] {
                                       ++shown;
                                       handlersOnMainThread &= onMainThread();
                                   },
                                   [&](int32_t width, int32_t height) {
                                       resized.emplace_back(width, height);
                                       handlersOnMainThread &= onMainThread();
                                   }});
    std::vector<uint8_t> frame(32 * 16 * 2, 128);
    for (std::size_t i = 0; i < frame.size(); i += 2)
        frame[i] = 235; // white
    const auto fromPreviewThread = [&](std::initializer_list<QSize> sizes) {
        std::thread preview([&] {
            for (const QSize &size : sizes)
                relay->OnVideoData(VideoDisPlayParam{size.width(), size.height()},
                                   frame.data(),
                                   int32_t(frame.size()));
        });
        preview.join();
    };

    fromPreviewThread({QSize(16, 8), QSize(32, 16)});
    EXPECT_TRUE(view.videoRect().isEmpty());
    ASSERT_TRUE(TestWait::until([&] { return view.videoRect() == QRectF(0, 0, 32, 16); }));
    EXPECT_GT(qGray(view.picture().pixel(5, 5)), 240);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(resized, std::vector<QSize>{QSize(32, 16)});
    EXPECT_TRUE(handlersOnMainThread);

    relay->detach();
    fromPreviewThread({QSize(16, 8)});
    TestWait::quietFor(50);
    EXPECT_EQ(view.videoRect(), QRectF(0, 0, 32, 16));
    EXPECT_EQ(shown, 1);
}
