/*
 * Drives a StageController through seat lists, joins and device callbacks, and checks which device
 * actions and stage notices come out and in which order. The recording devices and the recording
 * stage append to one shared list of strings, which makes the order between the two visible. A
 * case first prepares the room's lists, the tiles and the remembered device state, then calls the
 * coordinator, because its reaction depends on what they hold at that moment.
 */
#include "roomstate/RoomState.h"
#include "stage/CameraList.h"
#include "stage/StageController.h"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Calls = std::vector<std::string>;

// Notes device requests instead of carrying them out. The log and the camera list are borrowed
// pointers and have to outlive it.
struct RecordingDevices : StageDevices
{
    Calls *calls;
    QList<CameraList::Camera> *cameraList;
    // The answer to both kinds of capture request; a capture fails until a test sets this.
    bool captureStarts = false;
    QString capturedName;
    QString namedCapture; // the camera of the last named capture

    RecordingDevices(Calls *calls, QList<CameraList::Camera> *cameras)
        : calls(calls)
        , cameraList(cameras)
    {}
    void openMic() override { calls->push_back("openMic"); }
    void closeMic() override { calls->push_back("closeMic"); }
    void openSpeaker() override { calls->push_back("openSpeaker"); }
    void openCamera() override { calls->push_back("openCamera"); }
    void closeCamera() override { calls->push_back("closeCamera"); }
    bool activateVideo(int64_t userId) override
    {
        calls->push_back("activate " + std::to_string(userId));
        return true;
    }
    void displayVideo(int64_t userId) override
    {
        calls->push_back("display " + std::to_string(userId));
    }
    // Read from the fixture's list at each call, so a test can set the cameras after the
    // coordinator is built.
    QList<CameraList::Camera> cameras() override { return *cameraList; }
    bool startCapture(IVideoDataSink *, const QString &name, int32_t, int32_t, int32_t) override
    {
        capturedName = name;
        calls->push_back("startCapture");
        return captureStarts;
    }
    // Adds nothing to calls and leaves capturedName alone, so a named capture can be told apart
    // from the user's own.
    bool
    startNamedCapture(IVideoDataSink *, const QString &name, int32_t, int32_t, int32_t) override
    {
        namedCapture = name;
        return captureStarts;
    }
};

// Seat notices go into the shared log, while the tile set and the two remembered flags are answers
// a test prepares beforehand.
struct StageSide : UserGoStageDelegate
{
    Calls *calls;
    std::set<int64_t> tiles;
    bool micWasOpen = false;
    bool cameraWasOpen = false;
    // Audio notices keep their values here, outside the shared log, so they do not disturb its
    // order checks.
    std::vector<std::pair<uint16_t, int64_t>> levels;
    std::vector<int32_t> micOpened;

    explicit StageSide(Calls *calls)
        : calls(calls)
    {}
    void userGoOnRostrum(int64_t id) override
    {
        calls->push_back("onRostrum " + std::to_string(id));
    }
    void userGoOnAkser(int64_t id) override { calls->push_back("onAsker " + std::to_string(id)); }
    void userGoOffRostrum(int64_t id) override
    {
        calls->push_back("offRostrum " + std::to_string(id));
    }
    void userGoOffAkser(int64_t id) override { calls->push_back("offAsker " + std::to_string(id)); }
    void userAudioMicOpened(int32_t kind) override { micOpened.push_back(kind); }
    void userAudioSpeakerLevel(uint16_t level, int64_t id) override
    {
        levels.push_back({level, id});
    }
    bool stageHasTile(int64_t id, bool) const override { return tiles.count(id) > 0; }
    bool rememberedMicOpen() const override { return micWasOpen; }
    bool rememberedCameraOpen() const override { return cameraWasOpen; }
};

struct SeatRoom : RoomState
{
    // Writes both lists directly, which tells the coordinator nothing; a test has to call it
    // afterwards.
    void setLists(const QString &rostrum, const QString &asker)
    {
        m_rostrumIdStr = rostrum;
        m_askerIdStr = asker;
    }
};

// A coordinator with my id 222, its recorded devices and stage, in a room of given seat lists.
struct Fixture
{
    // Declaration order matters: stage and devices receive the address of calls, and coordinator,
    // declared last, is destroyed first, while the log and the stage it points to still exist.
    Calls calls;
    QList<CameraList::Camera> cameras;
    SeatRoom room;
    StageSide stage{&calls};
    // Owned by coordinator through the unique_ptr below. This raw pointer only lets a test set
    // answers and read recorded names, and must not be deleted.
    RecordingDevices *devices = new RecordingDevices(&calls, &cameras);
    StageController coordinator{std::unique_ptr<StageDevices>(devices)};

    Fixture()
    {
        coordinator.setMyUserId(222);
        coordinator.setUserStageDelegate(&stage);
    }
    // Applies a list as the room controller does: the list first, then each id.
    void echo(const char *key, const QString &list)
    {
        const bool rostrum = QString::fromLatin1(key) == "teacher_video_seat";
        // Only the list named by the key changes; the other is written back as it was.
        room.setLists(rostrum ? list : room.rostrumIdStr(), rostrum ? room.askerIdStr() : list);
        // Splitting an empty list still yields one empty entry, so an emptied list reaches the
        // coordinator once, as id 0.
        for (const QString &id : list.split(','))
            coordinator.whenRoomData(key, id.toLongLong());
    }
};

} // namespace

TEST(SeatCoordinatorTest, TakingMySeatOpensMyDevicesOnlyWhenMyTileIsNotShown)
{
    const struct
    {
        const char *name;
        // Without a tile both devices open, even though neither is remembered as open. With a tile
        // nothing opens except after a reconnect, and then only the device remembered as open.
        bool tileShown, reconnecting, micWasOpen, cameraWasOpen;
        Calls calls;
        // The reconnect mark stays set when the tile was gone; with the tile still shown, handling
        // my seat clears it.
        bool reconnectAfter;
    } cases[] = {
        {"first seating",
         false,
         false,
         false,
         false,
         {"onRostrum 111", "openMic", "openCamera", "onRostrum 222"},
         false},
        {"echo again", true, false, true, true, {"onRostrum 111", "onRostrum 222"}, false},
        {"reconnected, microphone was open",
         true,
         true,
         true,
         false,
         {"onRostrum 111", "openMic", "onRostrum 222"},
         false},
        {"reconnected, camera was open",
         true,
         true,
         false,
         true,
         {"onRostrum 111", "openCamera", "onRostrum 222"},
         false},
        {"reconnected, tile gone",
         false,
         true,
         false,
         false,
         {"onRostrum 111", "openMic", "openCamera", "onRostrum 222"},
         true},
    };
    for (const auto &c : cases) {
        Fixture f;
        if (c.tileShown)
            f.stage.tiles.insert(222);
        f.stage.micWasOpen = c.micWasOpen;
        f.stage.cameraWasOpen = c.cameraWasOpen;
        // The mark has to be set before the list arrives, since handling my seat depends on it.
        if (c.reconnecting)
            f.coordinator.onRoomReconnecting();
        f.echo("teacher_video_seat", "111,222");
        EXPECT_EQ(f.calls, c.calls) << c.name;
        EXPECT_EQ(f.coordinator.isReconnect(), c.reconnectAfter) << c.name;
        EXPECT_EQ(f.coordinator.stageUserDic().value("teacher_video_seat"), "222") << c.name;
    }
}

// Leaving an interactive seat keeps my devices open while I sit on a teacher seat; the lookup is
// by exact entry, so user 22 is not on "222".
TEST(SeatCoordinatorTest, LeavingASeatClosesMyDevicesUnlessATeacherSeatStillHoldsMe)
{
    const struct
    {
        const char *rostrum;
        bool offRostrum;
        int64_t userId;
        Calls calls;
    } cases[] = {
        {"", true, 111, {"offRostrum 111"}},
        {"222", true, 222, {"closeMic", "closeCamera", "offRostrum 222"}},
        {"222", false, 222, {"offAsker 222"}},
        {"1222,22", false, 222, {"closeMic", "closeCamera", "offAsker 222"}},
        {"", false, 7, {"offAsker 7"}},
    };
    for (const auto &c : cases) {
        Fixture f;
        f.room.setLists(c.rostrum, "222");
        if (c.offRostrum)
            f.coordinator.getoffRostrum(c.userId);
        else
            f.coordinator.getoffAsker(c.userId);
        EXPECT_EQ(f.calls, c.calls) << c.rostrum << " " << c.userId;
    }
}

TEST(SeatCoordinatorTest, RecordsHoldTheEntriesTheirReadersLookUp)
{
    Fixture f;
    f.stage.tiles = {222};
    f.echo("teacher_video_seat", "111,222");
    f.echo("attende_video_seat", "7,8");
    // Interactive records go both ways, key to id and id to key, so a user dropped from the list
    // must lose the id entry too: going from 7,8 to 8 removes 7 and keeps 8.
    f.echo("attende_video_seat", "8");

    EXPECT_EQ(f.coordinator.stageUserDic().value("user.rostrum"), "222");
    EXPECT_EQ(f.coordinator.askerUserDic().value("attende_video_seat"), "8");
    EXPECT_EQ(f.coordinator.askerUserDic().value("8"), "attende_video_seat");
    EXPECT_FALSE(f.coordinator.askerUserDic().contains("7")) << "7 left the list";

    // The emptied list arrives as id 0: my own entry is removed, while the seat key stays and
    // holds "0".
    f.echo("teacher_video_seat", "");
    EXPECT_FALSE(f.coordinator.stageUserDic().contains("user.rostrum"));
    EXPECT_EQ(f.coordinator.stageUserDic().value("teacher_video_seat"), "0");
}

TEST(SeatCoordinatorTest, AJoiningUserIsAnnouncedForTheSeatsTheCurrentListsGiveHim)
{
    // Entries are compared whole, so user 5 is not found in "15" or "55". A user on both lists is
    // announced twice, teacher seat first.
    const struct
    {
        const char *rostrum;
        const char *asker;
        int64_t userId;
        Calls calls;
    } cases[] = {
        {"5", "", 5, {"onRostrum 5"}},
        {"", "3,5", 5, {"onAsker 5"}},
        {"5", "5", 5, {"onRostrum 5", "onAsker 5"}},
        {"15", "55", 5, {}},
        {"", "222", 222, {}}, // my own interactive seat is not announced on entry
    };
    for (const auto &c : cases) {
        Fixture f;
        f.room.setLists(c.rostrum, c.asker);
        f.coordinator.whenUserJoin(c.userId);
        EXPECT_EQ(f.calls, c.calls) << c.rostrum << "|" << c.asker << " " << c.userId;
    }
}

TEST(SeatCoordinatorTest, MyOpenedCameraIsActivatedOnlyOnATeacherSeat)
{
    for (const char *rostrum : {"222", "111", ""}) {
        Fixture f;
        // The interactive list names me in all three rounds, which shows that such a seat alone
        // does not activate the video.
        f.room.setLists(rostrum, "222");
        f.coordinator.OnVideoCameraOpened();
        const Calls expected = QString(rostrum) == "222" ? Calls{"activate 222"} : Calls{};
        EXPECT_EQ(f.calls, expected) << rostrum;
    }
}

TEST(SeatCoordinatorTest, AudioEventsReachTheStageAsTheyMean)
{
    Fixture f;
    f.coordinator.OnAudioMicOpened();
    f.coordinator.OnAudioSpeakerOpened();
    // My microphone level arrives without an id and is passed on under mine, 222; a speaker level
    // keeps the id it came with, here 5.
    f.coordinator.OnAudioMicLevel(37);
    f.coordinator.OnAudioSpeakerLevel(12, 5);
    f.coordinator.OnAudioJoinConfirm(false);
    f.coordinator.OnAudioJoinConfirm(true);

    EXPECT_EQ(f.stage.micOpened, (std::vector<int32_t>{1, -1}));
    EXPECT_EQ(f.stage.levels, (std::vector<std::pair<uint16_t, int64_t>>{{37, 222}, {12, 5}}));
    EXPECT_EQ(f.calls, Calls{"openSpeaker"});
}

TEST(SeatCoordinatorTest, CameraQuestionsAreAnsweredFromThePreferenceList)
{
    using Camera = CameraList::Camera;
    const Camera builtIn{"/dev/video0", "Integrated", false};
    const Camera other{"/dev/video2", "Integrated IR", false};
    const Camera usb{"/dev/video4", "USB camera", true};
    const struct
    {
        QList<Camera> cameras;
        // The count is 1 as soon as there is a camera, even when a lookup at index 1 also
        // succeeds.
        int32_t count;
        const char *device0;
        // With an external camera present the built-in one is left out, so built-in plus USB has
        // no index 1, while two built-in ones do.
        bool device1;
    } cases[] = {
        {{}, 0, nullptr, false},
        {{usb}, 1, "/dev/video4", false},
        {{builtIn, usb}, 1, "/dev/video4", false},
        // no external camera: all of them, never an empty list
        {{builtIn, other}, 1, "/dev/video0", true},
    };
    for (const auto &c : cases) {
        Fixture f;
        f.cameras = c.cameras;
        EXPECT_EQ(f.coordinator.OnVideoNumberOfCaptureDevices(), c.count);
        // Marker values: a refused lookup must leave both output strings alone.
        std::string shortName = "unchanged";
        std::string uniqueName = "unchanged";
        EXPECT_EQ(f.coordinator.OnVideoGetDevice(0, shortName, uniqueName), c.device0 != nullptr);
        EXPECT_EQ(uniqueName, c.device0 ? c.device0 : "unchanged");
        // The device answered for index 0 also becomes the coordinator's own camera name.
        EXPECT_EQ(f.coordinator.strUniqueName(), c.device0 ? c.device0 : "");
        EXPECT_EQ(f.coordinator.OnVideoGetDevice(1, shortName, uniqueName), c.device1);
        EXPECT_FALSE(f.coordinator.OnVideoGetDevice(-1, shortName, uniqueName));
    }
}

TEST(SeatCoordinatorTest, ACaptureRequestAnswersYesOnlyWhenTheCaptureStarted)
{
    Fixture f;
    f.cameras = {{"/dev/video0", "a", false}, {"/dev/video1", "b", false}};
    f.coordinator.setStrUniqueName("/dev/video9");

    // Valid indexes are 0 and 1 here. The request still reaches the device with the stored name,
    // and the refusal comes from captureStarts being false.
    f.coordinator.setCameraIndex(3);
    EXPECT_FALSE(f.coordinator.OnVideoStartCaptureVideo(nullptr, "", 640, 480, 15));
    EXPECT_EQ(f.devices->capturedName, "/dev/video9") << "an index past the list keeps the name";

    f.coordinator.setCameraIndex(1);
    f.devices->captureStarts = true;
    EXPECT_TRUE(f.coordinator.OnVideoStartCaptureVideo(nullptr, "", 640, 480, 15));
    EXPECT_EQ(f.devices->capturedName, "/dev/video1");
    // An index within the list replaces the stored name too, not just the one passed to the
    // device.
    EXPECT_EQ(f.coordinator.strUniqueName(), "/dev/video1");
    EXPECT_TRUE(f.coordinator.OnVideoStopCaptureVideo());
}

// A camera the library asks for by name (the presenter's auxiliary camera) is captured by that
// name beside the user's own, which stays as chosen; a name the machine does not have starts
// nothing.
TEST(SeatCoordinatorTest, ACameraTheLibraryNamesIsCapturedByThatName)
{
    Fixture f;
    f.cameras = {{"/dev/video0", "a", false}, {"/dev/video2", "b", false}};
    f.coordinator.setCameraIndex(0);
    f.devices->captureStarts = true;
    EXPECT_TRUE(f.coordinator.OnVideoStartCaptureVideo(nullptr, "", 640, 480, 15));
    EXPECT_EQ(f.devices->capturedName, "/dev/video0");

    // A non-empty name takes the startNamedCapture route, so the camera chosen by index stays
    // recorded as it was.
    EXPECT_TRUE(f.coordinator.OnVideoStartCaptureVideo(nullptr, "/dev/video2", 640, 360, 15));
    EXPECT_EQ(f.devices->namedCapture, "/dev/video2");
    EXPECT_EQ(f.devices->capturedName, "/dev/video0");
    EXPECT_EQ(f.coordinator.strUniqueName(), "/dev/video0");

    // Cleared so that an empty value afterwards proves no named capture was requested.
    // captureStarts is still true, so the refusal can only come from the unknown name.
    f.devices->namedCapture.clear();
    EXPECT_FALSE(f.coordinator.OnVideoStartCaptureVideo(nullptr, "/dev/video7", 640, 360, 15));
    EXPECT_TRUE(f.devices->namedCapture.isEmpty());
}

TEST(SeatCoordinatorTest, BadFramesAreDroppedBeforeAnythingIsAllocated)
{
    Fixture f;
    // 64 bytes is exactly an 8 by 4 frame at two bytes per pixel, 8 * 4 * 2; a length of 63 is one
    // short.
    std::vector<uint8_t> bytes(64, 1);
    // A 3 by 4 frame would need only 24 bytes, so it is refused for its width, not its length.
    // 65536 * 65536 is 2^32, which wraps to 0 in 32 bits, so a size computed that narrowly would
    // seem to fit.
    const struct
    {
        int32_t width, height, length;
        const uint8_t *data;
    } frames[] = {
        {0, 4, 64, bytes.data()},
        {4, -4, 64, bytes.data()},
        {3, 4, 64, bytes.data()},
        {8, 4, 63, bytes.data()},
        {8, 4, 64, nullptr},
        {65536, 65536, 64, bytes.data()},
    };
    for (const auto &frame : frames)
        f.coordinator.OnVideoData4Render(
            5, frame.width, frame.height, 0, 1.0f, frame.data, frame.length);
    EXPECT_EQ(f.coordinator.frames().pool().allocations(), 0);
    // The same buffer with valid dimensions allocates once, so the zero above comes from the
    // refusals and not from an idle pool.
    f.coordinator.OnVideoData4Render(5, 8, 4, 0, 1.0f, bytes.data(), 64);
    EXPECT_EQ(f.coordinator.frames().pool().allocations(), 1);
}
