/*
 * Runs whole classes inside one process and checks what cameras, microphones, screen shares, the
 * auxiliary camera and media files bring to the members. A test calls a participant's client, the
 * embedded service answers and queues events, and pump() beats the clients so that a MediaRecorder
 * notes the callbacks as text lines and the pictures by user id, with -1 for a share and 0 for the
 * preview. Lines are therefore checked after a pump, while pictures, which come from threads, are
 * waited for. The tests share the fixture's members, its recorders and the service clock now,
 * which moves when a test adds to it.
 */
#include "frameworks/libPramoxOSX/src/CameraFeed.h"
#include "frameworks/libPramoxOSX/src/ClassService.h"
#include "frameworks/libPramoxOSX/src/FrameRelay.h"
#include "frameworks/libPramoxOSX/src/VideoPreview.h"
#include "frameworks/libPramoxOSX/testing/MediaFiles.h"
#include "frameworks/libPramoxOSX/testing/MediaRecorder.h"
#include "frameworks/libPramoxOSX/tests/ClassroomFixture.h"
#include "testsupport/TestWait.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <tuple>

namespace {

using pramox::AuxiliaryUserId;

// Adds recorders, waiting helpers and picture makers to the base classroom. ASSERT macros inside
// its void helpers leave just the helper, so a test whose helper failed still runs on to its own
// next check.
class MediaTest : public ClassroomTest
{
protected:
    // Attaches a new recorder to a client and keeps it for the rest of the test. Callbacks from
    // before the call are not recorded, so a test that checks the welcome of a joiner must call
    // this before Join.
    MediaRecorder &media(Participant &p)
    {
        // Each recorder has its own heap object, because the returned reference and the client's
        // use of the recorder must survive the vector moving its elements when a later recorder is
        // added.
        recorders.push_back(std::make_unique<MediaRecorder>());
        recorders.back()->attach(*p.client);
        return *recorders.back();
    }

    // Heart beats until the condition holds (pictures are made on threads); false when the
    // deadline of a wait passed first.
    bool pumpUntil(const std::function<bool()> &condition)
    {
        // The deadline is taken from the steady clock and not from now. A wait thus leaves the
        // service's time where it is, and a media file's position does not move while a test waits
        // for its pictures.
        const auto end
            = std::chrono::steady_clock::now() + std::chrono::milliseconds(TestWait::deadlineMs());
        while (std::chrono::steady_clock::now() < end) {
            // The beat comes before the condition, since the lines a condition looks for are
            // recorded while events are handed out. Testing first would cost one more round for an
            // event already in the queue.
            pump();
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // The condition is not tried once more after the deadline, so callers must wrap the call
        // in an ASSERT or EXPECT or a timeout goes unnoticed.
        return false;
    }

    // Heart beats for a tenth of a second, for checks that pictures made on threads do not come,
    // where nothing marks the end of the wait.
    void pumpAWhile()
    {
        for (int i = 0; i < 20; ++i) {
            // Beating between the short sleeps matters: an unwanted event would otherwise wait in
            // a queue, and the check that nothing came would pass without having looked.
            pump();
            TestWait::quietFor(5);
        }
    }

    // An I420 picture whose lumas tell column and row apart: 20 + 10 x + 2 y; Cb 90, Cr 240.
    static std::vector<uint8_t> i420(int32_t width, int32_t height)
    {
        // The planes follow one another: lumas row by row, then the whole Cb plane, then the whole
        // Cr plane. For 8 x 4 the lumas run from 20 at the top left to 20 + 70 + 6 = 96 at the
        // bottom right. Larger sizes wrap at 256 in the cast, so exact comparisons need a small
        // picture.
        std::vector<uint8_t> bytes;
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x)
                bytes.push_back(static_cast<uint8_t>(20 + 10 * x + 2 * y));
        }
        // Chroma has half the resolution in both directions, rounded up for odd sizes. For 8 x 4
        // that is 4 x 2 = 8 bytes a plane, so the picture has 32 + 8 + 8 = 48 bytes.
        const size_t chroma = static_cast<size_t>((width + 1) / 2) * ((height + 1) / 2);
        bytes.insert(bytes.end(), chroma, 90);
        bytes.insert(bytes.end(), chroma, 240);
        return bytes;
    }

    // Describes a picture of i420() that the service accepts: rows without gaps, so the bytes of a
    // row equal the width, and no mirroring or flipping asked for. Tests of bad frames start from
    // this record and spoil it, so it must itself stay acceptable.
    static VideoDisPlayParam record(int32_t width, int32_t height)
    {
        VideoDisPlayParam param;
        param.m_width = width;
        param.m_height = height;
        param.m_format = 12;
        param.m_bytesPerRow = width;
        param.m_fps = 15;
        return param;
    }

    // The class's media files are those the test made (MediaFiles.h).
    void useMediaFiles()
    {
        // Tests call this before anyone enters, so that the folder's files are known when members
        // join and when a file is started. A test that resets the service calls it again
        // afterwards.
        ASSERT_FALSE(mediaFiles::classFolder().empty()) << "ffmpeg made no media files";
        ASSERT_TRUE(pramox::setMediaFolder(mediaFiles::classFolder()));
    }

    // The luma of the newest media picture at a third of its height, a quarter of its width in
    // from the left or the right.
    static double lumaAt(const MediaRecorder &m, bool left)
    {
        // Works on a copy of the newest frame, so a picture that arrives meanwhile cannot change
        // the size between the check and the read.
        const MediaRecorder::Frame frame = m.frame(AuxiliaryUserId);
        // With no picture yet, or one shorter than its size claims, the result is -1000. That is
        // far from any luma of 0 to 255, so a tolerance check fails and a pumpUntil condition
        // simply waits on.
        if (frame.width < 4
            || frame.bytes.size() < static_cast<size_t>(frame.width) * frame.height * 2)
            return -1000;
        // In packed 4:2:2 a pixel takes two bytes with its luma first, hence the factor 2. For 320
        // x 240 the row is 80 and the column 80 or 240, so the left sample is byte (80 * 320 + 80)
        // * 2 = 51360.
        const int32_t x = left ? frame.width / 4 : frame.width * 3 / 4;
        return frame.bytes[(static_cast<size_t>(frame.height / 3) * frame.width + x) * 2];
    }
    static double leftLuma(const MediaRecorder &m) { return lumaAt(m, true); }
    static double rightLuma(const MediaRecorder &m) { return lumaAt(m, false); }
    // A picture's luma against the source's: the coding's error and one picture (40 ms, 0.8).
    static constexpr double LumaTolerance = 6;

    // Must outlive the clients, whose threads call them: the base fixture's TearDown ends the
    // clients first.
    std::vector<std::unique_ptr<MediaRecorder>> recorders;
};

// Follows one camera from opening to closing as its owner and another member see it. An open
// camera is announced to everybody, but its pictures reach a client once that client has asked to
// display the user, and this holds for the owner's own picture too.
TEST_F(MediaTest, PeersSeeEachOthersTestPatternAndTheirOwnVideo)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    MediaRecorder &annMedia = media(ann);
    MediaRecorder &boMedia = media(bo);

    ASSERT_TRUE(bo->VideoOpenCamera());
    pump();
    // Bo's program does not capture, so the library paints Bo's test pattern.
    EXPECT_TRUE(boMedia.has("OnVideoStartCaptureVideo 640x480 15"));
    EXPECT_TRUE(boMedia.has("OnVideoCameraOpened"));
    EXPECT_TRUE(boMedia.has("OnVideoJoin 3001"));
    EXPECT_TRUE(annMedia.has("OnVideoJoin 3001"));
    EXPECT_EQ(annMedia.frames(3001), 0); // nobody shows it yet

    ASSERT_TRUE(ann->VideoDisplayVideo(3001));
    ASSERT_TRUE(bo->VideoDisplayVideo(3001));
    ASSERT_TRUE(annMedia.waitForFrames(3001));
    ASSERT_TRUE(boMedia.waitForFrames(3001)); // Bo's own video comes back
    // Kept as a copy with its running count, which later serves as the mark to wait past when a
    // newer picture is wanted for the comparison.
    const MediaRecorder::Frame first = annMedia.frame(3001);
    EXPECT_EQ(first.width, 640);
    EXPECT_EQ(first.height, 480);
    EXPECT_EQ(first.format, pramox::FrameFormat::PackedYuv422);
    ASSERT_EQ(first.bytes.size(), 640u * 480 * 2);
    // The name band along the top: grey text on black, no colour.
    bool text = false;
    // A row has 640 * 2 = 1280 bytes, so this covers the top 40 rows. Even bytes are lumas and odd
    // bytes chroma, where 128 means no colour; a luma above 100 anywhere in the band proves that
    // something is written there.
    for (size_t i = 0; i < 640u * 2 * 40; i += 2) {
        EXPECT_EQ(first.bytes[i + 1], 128) << i;
        text = text || first.bytes[i] > 100;
    }
    EXPECT_TRUE(text);
    // The pattern moves.
    ASSERT_TRUE(annMedia.waitForFrames(3001, first.count));
    EXPECT_NE(annMedia.frame(3001).bytes, first.bytes);

    // A new size and rate restart the camera.
    ASSERT_TRUE(bo->VideoSetParam(3001, 320, 240, 30, 0));
    // Waits for the size to change, because pictures of the old size may still arrive after the
    // parameters were accepted.
    EXPECT_TRUE(pumpUntil([&] { return annMedia.frame(3001).width == 320; }));
    // A negative size and a rate of zero are refused by the call itself, before the running camera
    // is touched.
    EXPECT_FALSE(bo->VideoSetParam(3001, -320, 240, 30, 0));
    EXPECT_FALSE(bo->VideoSetParam(3001, 320, 240, 0, 0));

    ASSERT_TRUE(bo->VideoCloseCamera());
    pump();
    EXPECT_TRUE(boMedia.has("OnVideoCameraClosed"));
    EXPECT_TRUE(annMedia.has("OnVideoLeave 3001"));
    const int shown = annMedia.frames(3001);
    // At the 30 pictures a second set above, 150 ms would bring about four more, so allowing a
    // single late one still tells a closed camera from a running one.
    TestWait::quietFor(150);
    EXPECT_LE(annMedia.frames(3001), shown + 1); // at most one was on its way
}

// The program sets its own video parameters at every layout of its tile; the camera restarts only
// when the size or the rate changes (a restart blanks the user's video for a moment).
TEST_F(MediaTest, OwnCameraRestartsOnlyWhenSizeOrRateChanges)
{
    Participant &bo = enter(3001, "Bo", "student");
    MediaRecorder &boMedia = media(bo);
    boMedia.capture = true; // the program captures, so each restart also releases the camera
    ASSERT_TRUE(bo->VideoOpenCamera());
    pump();
    ASSERT_EQ(boMedia.matching("OnVideoStartCaptureVideo").size(), 1u);

    // The rows build on one another: each sets its parameters on the state the row before it left,
    // and startsAfter is the running total of starts, with the first opening counted. Moving or
    // inserting a row changes the totals of the rows after it.
    struct Case
    {
        const char *what;
        int32_t width, height, fps, qpType;
        size_t startsAfter;
    };
    const Case cases[] = {
        {"the defaults again", 640, 480, 15, 0, 1},
        {"the same size and rate twice more", 640, 480, 15, 0, 1},
        {"only the quality type", 640, 480, 15, 2, 1},
        {"a new size", 320, 240, 15, 2, 2},
        {"that size again", 320, 240, 15, 2, 2},
        {"a new rate", 320, 240, 30, 2, 3},
        {"that rate again", 320, 240, 30, 0, 3},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(bo->VideoSetParam(3001, c.width, c.height, c.fps, c.qpType)) << c.what;
        pump();
        EXPECT_EQ(boMedia.matching("OnVideoStartCaptureVideo").size(), c.startsAfter) << c.what;
        // Each restart stops the capture before it starts the next one, and the last capture is
        // still running, so there is one stop fewer than starts. After the new size, for example,
        // there are 2 starts and 1 stop.
        EXPECT_EQ(boMedia.matching("OnVideoStopCaptureVideo").size(), c.startsAfter - 1) << c.what;
        // The quality type is read back as well, since a change of it must be stored although it
        // restarts nothing. It begins at -1, a value no row uses, so a getter that left it alone
        // would be noticed.
        int32_t width = 0, height = 0, fps = 0, qpType = -1;
        ASSERT_TRUE(bo->VideoGetParam(3001, width, height, fps, qpType));
        EXPECT_EQ(std::tie(width, height, fps, qpType),
                  std::tie(c.width, c.height, c.fps, c.qpType))
            << c.what;
    }
    EXPECT_TRUE(boMedia.has("OnVideoStartCaptureVideo 320x240 30"));
}

// Opening somebody else's camera is a right of the teacher's side, and the student whose camera is
// opened hears of it as if he had opened it himself. The second half checks that a joiner is told
// of state that arose before he came.
TEST_F(MediaTest, TeacherOpensAStudentsCameraAndAJoinerSeesWhoseCamerasAreOpen)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    MediaRecorder &boMedia = media(bo);
    EXPECT_FALSE(bo->RoomOpenUserVideo(2001)); // a student opens no one else's camera
    ASSERT_TRUE(ann->RoomOpenUserVideo(3001));
    pump();
    EXPECT_TRUE(boMedia.has("OnVideoCameraOpened"));

    // Built by hand so that the recorder is attached before Init and Join; the lines checked below
    // belong to the welcome and would otherwise be missed.
    auto cy = std::make_unique<Participant>();
    cy->client = std::make_unique<pramox::RoutineClient>(pramox::ClassService::embedded());
    MediaRecorder &cyMedia = media(*cy);
    ASSERT_TRUE(cy->client->Init(pramox::makeLaunchCode(ClassId, 4001, "Cy", "student")));
    ASSERT_TRUE(cy->client->Join());
    // Cy is not yet among the fixture's people, so his client is beaten directly to hand out the
    // welcome.
    cy->client->HeartBeat();
    EXPECT_TRUE(cyMedia.has("OnVideoJoin 3001"));
    EXPECT_TRUE(cyMedia.has("OnAudioJoinConfirm 1"));
    EXPECT_TRUE(cyMedia.has("OnAsJoinConfirm 1"));
    // Handing the client to the fixture lets TearDown end it before the recorders go. Moving the
    // pointer leaves the participant and its recorder where they are, so cyMedia stays valid.
    people.push_back(std::move(cy));
}

// Follows one small captured picture byte by byte through the conversion to packed 4:2:2, to
// another member and to the sender's own preview, first as it is and then mirrored and flipped.
TEST_F(MediaTest, CapturedFramesAreConvertedForEveryClientAndThePreview)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    MediaRecorder &annMedia = media(ann);
    MediaRecorder &boMedia = media(bo);
    annMedia.capture = true;
    pramox::VideoPreview preview;
    preview.run(nullptr, &annMedia); // no camera of its own: only the renderer
    ann.client->setPreview(&preview);

    ASSERT_TRUE(ann->VideoOpenCamera());
    pump();
    // The sink is what the client gave the program when capturing began, so it exists only after
    // the camera has opened and the start has been pumped to the recorder.
    IVideoDataSink *sink = annMedia.sink();
    ASSERT_NE(sink, nullptr);
    ASSERT_TRUE(bo->VideoDisplayVideo(2001));

    const std::vector<uint8_t> bytes = i420(8, 4);
    VideoDisPlayParam param = record(8, 4);
    ASSERT_EQ(sink->OnVideoCaptureData(&param, bytes.data(), static_cast<int32_t>(bytes.size())),
              0);
    ASSERT_TRUE(boMedia.waitForFrames(2001));
    // Two neighbouring pixels share four bytes: luma, Cb, luma, Cr. Row 0 has the lumas 20, 30 and
    // so on to 90, and the constant chroma 90 and 240 falls between them, which makes 16 bytes for
    // 8 pixels.
    const std::vector<uint8_t> firstRow
        = {20, 90, 30, 240, 40, 90, 50, 240, 60, 90, 70, 240, 80, 90, 90, 240};
    std::vector<uint8_t> got = boMedia.frame(2001).bytes;
    ASSERT_EQ(got.size(), 8u * 4 * 2);
    EXPECT_EQ(std::vector<uint8_t>(got.begin(), got.begin() + 16), firstRow);
    // Read without a wait of its own, so the preview must have been served by the time the picture
    // reaches the other member.
    EXPECT_EQ(annMedia.frame(0).bytes, got); // the preview has the same picture

    // Mirrored and flipped as the record says: the first row shown is the last one taken, read
    // from the right.
    param.m_mirror = 1;
    param.m_flip = 1;
    ASSERT_EQ(sink->OnVideoCaptureData(&param, bytes.data(), static_cast<int32_t>(bytes.size())),
              0);
    // One picture has been received so far, so the count of 1 makes this wait for the second and
    // not return with the first.
    ASSERT_TRUE(boMedia.waitForFrames(2001, 1));
    got = boMedia.frame(2001).bytes;
    // The last row has the lumas 20 + 6 + 10 x, that is 26 to 96, read here from x = 7 down. Cb
    // still comes before Cr: mirroring swaps pixels and not bytes, and a plain reversal of the
    // bytes would exchange the two colours.
    const std::vector<uint8_t> mirroredLastRow
        = {96, 90, 86, 240, 76, 90, 66, 240, 56, 90, 46, 240, 36, 90, 26, 240};
    EXPECT_EQ(std::vector<uint8_t>(got.begin(), got.begin() + 16), mirroredLastRow);

    ASSERT_TRUE(ann->VideoCloseCamera());
    pump();
    EXPECT_TRUE(annMedia.has("OnVideoStopCaptureVideo"));
    // The program may still hold the sink and have a frame in hand when the camera closes. The
    // late call must be answered with -1 and not reach the class.
    EXPECT_EQ(sink->OnVideoCaptureData(&param, bytes.data(), static_cast<int32_t>(bytes.size())),
              -1);
    preview.term();
}

// Hands the sink one unusable frame after another. Each must be refused with -1 and a line on the
// error stream, and none may reach a viewer or keep the next good frame from passing.
TEST_F(MediaTest, BadCameraFramesAreDroppedWithALogLineAndTheClassGoesOn)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    MediaRecorder &annMedia = media(ann);
    MediaRecorder &boMedia = media(bo);
    annMedia.capture = true;
    ASSERT_TRUE(ann->VideoOpenCamera());
    pump();
    IVideoDataSink *sink = annMedia.sink();
    ASSERT_NE(sink, nullptr);
    ASSERT_TRUE(bo->VideoDisplayVideo(2001));

    std::vector<uint8_t> bytes = i420(8, 4);
    bytes.resize(bytes.size() + 64); // room for the longer claims below
    // The one length that fits an 8 x 4 picture: 32 lumas and two planes of 8, so 48 bytes. The
    // buffer itself is 64 bytes longer, so the frame that claims 49 still points at memory the
    // test owns.
    const int32_t exact = static_cast<int32_t>(pramox::i420Length(8, 4));
    struct Case
    {
        const char *what;
        VideoDisPlayParam param;
        int32_t length;
        bool withRecord;
    };
    // Returns a fresh copy of the good record with the change applied, so the cases do not affect
    // one another.
    const auto with = [&](auto change) {
        VideoDisPlayParam p = record(8, 4);
        change(p);
        return p;
    };
    // The sizes need care with overflow: 1 << 30 squared is 2 to the power 60, whose low 32 bits
    // are all zero, so a product taken in 32 bits would look like an empty picture. The odd width
    // goes with matching row bytes, so it is not also a picture with gaps.
    const Case cases[] = {
        {"no record", record(8, 4), exact, false},
        {"one byte short", record(8, 4), exact - 1, true},
        {"one byte long", record(8, 4), exact + 1, true},
        {"negative length", record(8, 4), -exact, true},
        {"negative width", with([](auto &p) { p.m_width = -8; }), exact, true},
        {"no height", with([](auto &p) { p.m_height = 0; }), exact, true},
        {"huge", with([](auto &p) { p.m_width = p.m_height = 1 << 30; }), exact, true},
        {"larger than a camera",
         with([](auto &p) { p.m_width = 4096, p.m_height = 4096; }),
         exact,
         true},
        {"odd width", with([](auto &p) { p.m_width = 7, p.m_bytesPerRow = 7; }), exact, true},
        {"not I420", with([](auto &p) { p.m_format = 0; }), exact, true},
        {"rows with gaps", with([](auto &p) { p.m_bytesPerRow = 16; }), exact, true},
    };
    for (const Case &c : cases) {
        // The error stream is captured around one call at a time, so a line logged for one case
        // cannot satisfy the check of another.
        testing::internal::CaptureStderr();
        EXPECT_EQ(
            sink->OnVideoCaptureData(c.withRecord ? &c.param : nullptr, bytes.data(), c.length), -1)
            << c.what;
        EXPECT_NE(testing::internal::GetCapturedStderr().find("[libPramoxOSX] camera frame"),
                  std::string::npos)
            << c.what;
    }
    // A count of zero shows that refused frames were not relayed either; the good frame through
    // the same sink then shows that the refusals left the camera working.
    EXPECT_EQ(boMedia.frames(2001), 0);
    const VideoDisPlayParam good = record(8, 4);
    ASSERT_EQ(sink->OnVideoCaptureData(&good, bytes.data(), exact), 0);
    EXPECT_TRUE(boMedia.waitForFrames(2001));
}

// A client on its own line, as one over a socket could be: the service checks every picture.
TEST_F(MediaTest, TheServiceRelaysOnlyPicturesTheSenderMaySend)
{
    // Speaks to the service through a bare link with no client in front of it, so what is refused
    // here is refused by the service's own checks. These are of two kinds: whether the sender may
    // send this kind of picture now, and whether the picture is well formed.
    Participant &ann = enter(2001, "Ann", "teacher");
    MediaRecorder &annMedia = media(ann);
    ASSERT_TRUE(ann->VideoDisplayVideo(2001));

    auto queue = std::make_shared<pramox::EventQueue>();
    auto link = pramox::ClassService::embedded().openLink(queue);
    ASSERT_TRUE(pramox::replyOk(link->call(
        pramox::msg::Join{.classId = ClassId, .userId = 5001, .clientType = 11, .name = "Eve"})));
    pump();
    // Ann asks for user 5001 while that camera is still closed. The wish stands, so the good
    // picture at the end reaches her without a further call.
    ASSERT_TRUE(ann->VideoDisplayVideo(5001));

    // This picture is well formed, so the three refusals that follow come from the state of the
    // sender alone. The same object is accepted at the end, once the camera is open.
    auto picture = pramox::Picture::make(64, 32);
    std::fill(picture->bytes.begin(), picture->bytes.end(), uint8_t(128));
    EXPECT_FALSE(link->sendFrame(pramox::FrameKind::Camera, picture));    // camera closed
    EXPECT_FALSE(link->sendFrame(pramox::FrameKind::Share, picture));     // no share
    EXPECT_FALSE(link->sendFrame(pramox::FrameKind::MediaFile, picture)); // plays nothing
    ASSERT_TRUE(pramox::replyOk(link->call(pramox::msg::UserVideo{.userId = 5001, .open = true})));

    struct Case
    {
        const char *what;
        int32_t width;
        int32_t height;
        size_t bytes;
    };
    // A 64 x 32 picture needs 64 * 32 * 2 = 4096 bytes, so the first two cases miss by one below
    // and two above. The huge case claims 2 to the power 41 bytes and brings 16. The odd width
    // brings exactly the bytes it claims, so its width is the one thing wrong.
    const Case bad[] = {
        {"short", 64, 32, 64 * 32 * 2 - 1},
        {"long", 64, 32, 64 * 32 * 2 + 2},
        {"negative", -64, 32, 64 * 32 * 2},
        {"huge", 1 << 20, 1 << 20, 16},
        {"odd width", 63, 32, 63 * 32 * 2},
    };
    for (const Case &c : bad) {
        // Filled in by hand, because the cases need a size and a byte count that do not agree.
        auto p = std::make_shared<pramox::Picture>();
        p->width = c.width;
        p->height = c.height;
        p->bytes.resize(c.bytes);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(link->sendFrame(pramox::FrameKind::Camera, p)) << c.what;
        EXPECT_NE(testing::internal::GetCapturedStderr().find("dropped"), std::string::npos)
            << c.what;
    }
    // A missing picture must be refused as well; it stands outside the loop since no log line is
    // asked of it.
    EXPECT_FALSE(link->sendFrame(pramox::FrameKind::Camera, nullptr));
    EXPECT_EQ(annMedia.frames(5001), 0);
    EXPECT_TRUE(link->sendFrame(pramox::FrameKind::Camera, picture));
    EXPECT_TRUE(annMedia.waitForFrames(5001));
}

// Sound levels come in two streams: the speaker of a microphone hears his own, and a listener with
// an open loudspeaker hears one for each voice, with the user id at the end. Closing the
// microphone must end both.
TEST_F(MediaTest, MicrophonesSpeakersAndSpeakingLevels)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    MediaRecorder &annMedia = media(ann);
    MediaRecorder &boMedia = media(bo);

    ASSERT_TRUE(ann->AudioOpenSpeaker());
    ASSERT_TRUE(bo->AudioOpenMic());
    // Bo's levels as Ann hears them, measured on the sound that comes over the line.
    const auto boLevels = [&] {
        // A line reads as the callback's name, the level and the user id. The name and its space
        // take 20 characters, so a line ending in "37 3001" gives 37, as stoi stops at the next
        // space; the last five characters pick out Bo's lines.
        std::vector<int> levels;
        for (const auto &line : annMedia.matching("OnAudioSpeakerLevel ")) {
            if (line.size() > 5 && line.compare(line.size() - 5, 5, " 3001") == 0)
                levels.push_back(std::stoi(line.substr(20)));
        }
        return levels;
    };
    ASSERT_TRUE(pumpUntil([&] {
        // The size is tested before max_element is dereferenced, since an empty list has no
        // largest value. Asking for one level above zero proves that real sound came through and
        // not just the callbacks.
        const std::vector<int> levels = boLevels();
        return boMedia.matching("OnAudioMicLevel ").size() >= 4 && levels.size() >= 4
               && *std::max_element(levels.begin(), levels.end()) > 0;
    }));
    EXPECT_TRUE(annMedia.has("OnAudioSpeakerOpened"));
    EXPECT_TRUE(boMedia.has("OnAudioMicOpened"));
    EXPECT_FALSE(annMedia.has("OnAudioMicOpened"));
    const std::vector<int> levels = boLevels();
    EXPECT_LE(*std::max_element(levels.begin(), levels.end()), 100);

    // The teacher closes Bo's microphone: the levels stop.
    ASSERT_TRUE(ann->RoomCloseUserAudio(3001));
    pump();
    EXPECT_TRUE(boMedia.has("OnAudioMicClosed"));
    // Cleared after the pump that reports the closing, so levels from before it do not count
    // against the silence that is checked next.
    annMedia.clear();
    boMedia.clear();
    for (int i = 0; i < 30; ++i)
        pump();
    EXPECT_TRUE(boMedia.matching("OnAudioMicLevel").empty());
    for (const auto &line : annMedia.matching("OnAudioSpeakerLevel "))
        EXPECT_EQ(line.find(" 3001"), std::string::npos) << line;

    // The volume ends at 100, so 101 is refused. It can be set and read back although the teacher
    // has just closed this microphone.
    EXPECT_FALSE(bo->AudioSetMicVolume(101));
    EXPECT_TRUE(bo->AudioSetMicVolume(40));
    EXPECT_EQ(bo->AudioGetMicVolume(), 40);
    ASSERT_TRUE(ann->AudioCloseSpeaker());
    pump();
    EXPECT_TRUE(annMedia.has("OnAudioSpeakerClosed"));
}

// Takes one file through start, play, pause, skip and stop. Before each step that the teacher may
// take, a student's try is refused, and positions past the file's 10000 ms are refused too. The
// positions in the lines follow from the service's clock, which the test moves by hand.
TEST_F(MediaTest, MediaFilePlaysForTheClassFromTheTeacherSideOnly)
{
    useMediaFiles();
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    MediaRecorder &annMedia = media(ann);
    MediaRecorder &boMedia = media(bo);
    // The id under which the class hears of lesson.mp4 when user 2001 starts it. LodStart takes
    // this form as well as the plain file name.
    const std::string id = "lesson*2001.mp4";

    EXPECT_FALSE(bo->LodStart(id, 0, 0));
    EXPECT_FALSE(ann->LodStart(id, 10001, 0)); // beyond the end
    EXPECT_FALSE(ann->LodStart("", 0, 0));
    ASSERT_TRUE(ann->LodStart(id, 0, 0));
    // A screen share waits for the media file, from the request on.
    ASSERT_TRUE(ann->RoomSetPresentor(2001));
    EXPECT_FALSE(ann->AsBegin(false));
    ASSERT_TRUE(pumpUntil([&] { return boMedia.has("OnLodPlaying " + id + " lesson 0/10000 0"); }));
    for (MediaRecorder *m : {&annMedia, &boMedia}) {
        EXPECT_TRUE(m->has("OnLodStart lesson*2001.mp4 lesson 0/10000 0"));
        EXPECT_TRUE(m->has("OnVideoJoin " + std::to_string(AuxiliaryUserId)));
    }
    // The token tells what holds the class's shared screen: 0 for nothing, 1 for a screen share
    // and 2 for a media file, as the tests here read it.
    EXPECT_EQ(bo->RoomDetectToken(), 2);
    // The file's own first picture: its size, its two halves.
    ASSERT_TRUE(pumpUntil([&] { return boMedia.frames(AuxiliaryUserId) > 0; }));
    EXPECT_EQ(boMedia.frame(AuxiliaryUserId).width, 320);
    EXPECT_EQ(boMedia.frame(AuxiliaryUserId).height, 240);
    // The left half of the film changes its luma with time and so tells which picture is shown;
    // the right half stays at 235 and shows that the picture's sides were not exchanged or
    // blended.
    EXPECT_NEAR(leftLuma(boMedia), mediaFiles::lessonLuma(0), LumaTolerance);
    EXPECT_NEAR(rightLuma(boMedia), 235, LumaTolerance);

    // The pictures follow the service's clock.
    now += 5000;
    // At 0.8 a picture of 40 ms, 5000 ms are 125 pictures and a luma difference of 100, far beyond
    // the tolerance of 6. An old picture cannot pass for the new one.
    ASSERT_TRUE(pumpUntil([&] {
        return std::abs(leftLuma(boMedia) - mediaFiles::lessonLuma(5000)) <= LumaTolerance;
    }));

    EXPECT_FALSE(bo->LodPause(id));
    ASSERT_TRUE(ann->LodPause(id));
    EXPECT_FALSE(ann->LodPause(id)); // already paused
    // Another file's id is refused even though a file is loaded: the calls act on the file that is
    // playing and not on whatever happens to run.
    EXPECT_FALSE(ann->LodPause("song*2001.mp3"));
    EXPECT_FALSE(bo->LodSkip(id, 1000));
    EXPECT_FALSE(ann->LodSkip(id, 10001));
    // Skipped while paused: the picture of the new place shows, and stays.
    ASSERT_TRUE(ann->LodSkip(id, 8000));
    pump();
    EXPECT_TRUE(boMedia.has("OnLodPause lesson*2001.mp4 lesson 5000/10000 0"));
    EXPECT_TRUE(boMedia.has("OnLodSkip lesson*2001.mp4 lesson 8000/10000 0"));
    // Still paused, at the new place, as the panels show it.
    EXPECT_TRUE(boMedia.has("OnLodPause lesson*2001.mp4 lesson 8000/10000 0"));
    ASSERT_TRUE(pumpUntil([&] {
        return std::abs(leftLuma(boMedia) - mediaFiles::lessonLuma(8000)) <= LumaTolerance;
    }));
    // Were the file still running, 1000 ms would shift the luma by 25 * 0.8 = 20, more than the
    // tolerance, so a picture that stays within it proves the pause held after the skip.
    now += 1000;
    pumpAWhile();
    EXPECT_NEAR(leftLuma(boMedia), mediaFiles::lessonLuma(8000), LumaTolerance);

    EXPECT_FALSE(bo->LodStop(id));
    ASSERT_TRUE(ann->LodStop(id));
    pump();
    // Stopped at 8000 and not at 9000: the second that passed on the clock during the pause does
    // not count.
    EXPECT_TRUE(boMedia.has("OnLodStop lesson*2001.mp4 lesson 8000/10000 0"));
    EXPECT_TRUE(boMedia.has("OnVideoLeave " + std::to_string(AuxiliaryUserId)));
    EXPECT_EQ(bo->RoomDetectToken(), 0);
}

// A file must not outlive the member who plays it. The clock is not moved, so the stop is reported
// at the starting position of 1000, and the last field still carries the repeat flag of 1.
TEST_F(MediaTest, PlayerLeavingStopsTheMediaFile)
{
    useMediaFiles();
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    MediaRecorder &boMedia = media(bo);
    ASSERT_TRUE(ann->LodStart("lesson.mp4", 1000, 1));
    ASSERT_TRUE(
        pumpUntil([&] { return boMedia.has("OnLodStart lesson*2001.mp4 lesson 1000/10000 1"); }));
    ASSERT_TRUE(ann->Leave(false));
    pump();
    EXPECT_TRUE(boMedia.has("OnLodStop lesson*2001.mp4 lesson 1000/10000 1"));
    EXPECT_EQ(bo->RoomDetectToken(), 0);
}

// A screen of 32 × 16 pixels, bottom row first: the bottom half blue, the top half red.
std::string redOverBlue()
{
    // Three bytes a pixel in the order blue, green, red, 32 * 16 * 3 = 1536 in all. Since the
    // bottom row comes first, y below 8 is the lower half. The length of 3 is given because the
    // colours contain zero bytes, at which a plain C string would end.
    std::string bytes;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 32; ++x)
            bytes += y < 8 ? std::string("\xFF\x00\x00", 3) : std::string("\x00\x00\xFF", 3);
    }
    return bytes;
}

// Sharing needs the presenter's role and a free token, and the tries before each of these is met
// are refused. The screen given here is bottom row first and in blue, green, red, so the check of
// the received rows covers both the turning over and the change of colour format.
TEST_F(MediaTest, PresenterSharesTheScreenWithEveryViewer)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    MediaRecorder &annMedia = media(ann);
    MediaRecorder &boMedia = media(bo);
    // Set before the share begins, so that the share's first request already finds a picture.
    annMedia.setScreen(redOverBlue(), 32, 16);

    EXPECT_FALSE(ann->AsBegin(false)); // nobody presents
    EXPECT_FALSE(bo->AsBegin(false));
    ASSERT_TRUE(ann->RoomSetPresentor(2001));
    pump();
    EXPECT_FALSE(bo->AsBegin(false));
    ASSERT_TRUE(ann->AsBegin(false));
    EXPECT_EQ(bo->RoomDetectToken(), 1);
    EXPECT_FALSE(ann->LodStart("clip.mp4", 0, 0)); // the share holds the token
    pump();
    EXPECT_TRUE(annMedia.has("OnAsBegin 2001"));
    EXPECT_TRUE(boMedia.has("OnAsBegin 2001"));

    ASSERT_TRUE(pumpUntil([&] { return boMedia.frames(-1) > 0; }));
    const MediaRecorder::Frame frame = boMedia.frame(-1);
    EXPECT_EQ(frame.width, 32);
    EXPECT_EQ(frame.height, 16);
    ASSERT_EQ(frame.bytes.size(), 32u * 16 * 2);
    // Top row red (high Cr), bottom row blue (high Cb).
    const uint8_t *top = frame.bytes.data();
    // A packed row has 32 * 2 = 64 bytes, so the last of the 16 rows begins at 15 * 64 = 960.
    // Within a pixel pair byte 1 is Cb and byte 3 is Cr.
    const uint8_t *bottom = top + 15 * 64;
    EXPECT_GT(top[3], 200);
    EXPECT_GT(bottom[1], 200);
    EXPECT_EQ(annMedia.frames(-1), 0); // the sharer does not see its own share

    // A viewer's wish for a key picture travels through the service to the sharer, whose recorder
    // notes it.
    bo->AsForceKey();
    pump();
    EXPECT_TRUE(annMedia.has("OnAsPushModeForceKey"));

    EXPECT_FALSE(bo->AsEnd());
    ASSERT_TRUE(ann->AsEnd());
    pump();
    EXPECT_TRUE(boMedia.has("OnAsEnd"));
    EXPECT_TRUE(annMedia.has("OnAsEnd"));
    EXPECT_EQ(bo->RoomDetectToken(), 0);
    boMedia.clear();
    pumpAWhile();
    EXPECT_TRUE(boMedia.matching("OnAsData").empty());
}

// The share's thread fetches pictures from the program by itself, so unlike with a camera there is
// no return value to check. The refusal shows in the log line and in the lack of data at the
// viewer.
TEST_F(MediaTest, BadShareFramesAreDroppedWithALogLineAndTheShareGoesOn)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    MediaRecorder &annMedia = media(ann);
    MediaRecorder &boMedia = media(bo);
    ASSERT_TRUE(ann->RoomSetPresentor(2001));
    const std::string good = redOverBlue();
    struct Case
    {
        const char *what;
        std::string bytes;
        int32_t width;
        int32_t height;
    };
    const Case cases[] = {
        {"one byte short", good.substr(1), 32, 16},
        {"one byte long", good + "x", 32, 16},
        {"negative width", good, -32, 16},
        {"negative height", good, 32, -16},
        {"huge", good, 1 << 30, 1 << 30},
        {"larger than a viewer takes", good, 4096, 4096},
        {"odd width", good, 31, 16},
    };
    // A bad picture is in place before the share begins, so that no good one can slip out first
    // and spoil the check that the viewer got nothing.
    annMedia.setScreen(cases[0].bytes, 32, 16);
    ASSERT_TRUE(ann->AsBegin(false));
    for (const Case &c : cases) {
        testing::internal::CaptureStderr();
        annMedia.setScreen(c.bytes, c.width, c.height);
        // The next request takes the bad picture; once the one after it has come, the share's
        // thread has dealt with it.
        const int asked = annMedia.shareRequests();
        EXPECT_TRUE(TestWait::until([&] { return annMedia.shareRequests() >= asked + 2; }))
            << c.what;
        // The bad picture is taken away while the error stream is still captured, so that the
        // share's thread, which goes on asking, does not log it again during a later step.
        annMedia.setScreen(std::string(), 0, 0);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("[libPramoxOSX] share frame"),
                  std::string::npos)
            << c.what;
        pump();
    }
    EXPECT_TRUE(boMedia.matching("OnAsData").empty());
    annMedia.setScreen(good, 32, 16);
    // The expected line carries the size and the byte count of the packed picture, 32 * 16 * 2 =
    // 1024. It shows that the thread survived all the bad pictures.
    EXPECT_TRUE(pumpUntil([&] { return !boMedia.matching("OnAsData 32x16 1024").empty(); }));
}

} // namespace

// A share is bound to the presenter's role: naming another presenter ends it without a call to
// AsEnd, and both sides hear of the end. The token must be free again at once, or the new
// presenter could not begin.
TEST_F(MediaTest, AShareEndsWhenItsSharerNoLongerPresents)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    MediaRecorder &annMedia = media(ann);
    MediaRecorder &boMedia = media(bo);
    annMedia.setScreen(redOverBlue(), 32, 16);
    ASSERT_TRUE(ann->RoomSetPresentor(2001));
    ASSERT_TRUE(ann->AsBegin(false));
    ASSERT_TRUE(pumpUntil([&] { return boMedia.frames(-1) > 0; }));

    ASSERT_TRUE(ann->RoomSetPresentor(3001));
    pump();
    EXPECT_TRUE(boMedia.has("OnAsEnd"));
    EXPECT_TRUE(annMedia.has("OnAsEnd"));
    EXPECT_EQ(bo->RoomDetectToken(), 0);
    // The new presenter may share at once; the old one no longer.
    EXPECT_FALSE(ann->AsBegin(false));
    boMedia.setScreen(redOverBlue(), 32, 16);
    ASSERT_TRUE(bo->AsBegin(false));
    pump();
    EXPECT_TRUE(annMedia.has("OnAsBegin 3001"));
    EXPECT_TRUE(pumpUntil([&] { return annMedia.frames(-1) > 0; }));
}

// A joiner has to be brought up to date with whatever runs: first a share, then a media file at
// its present position. The share is ended before the file starts, as the two hold the same token.
TEST_F(MediaTest, ALateJoinerSeesTheShareAndTheMediaFileThatRun)
{
    useMediaFiles();
    Participant &ann = enter(2001, "Ann", "teacher");
    MediaRecorder &annMedia = media(ann);
    annMedia.setScreen(redOverBlue(), 32, 16);
    // Enters a student with the recorder attached before Join and returns that recorder. It uses
    // EXPECT because gtest's ASSERT macros return without a value and do not compile in a function
    // that returns one.
    const auto join = [&](int64_t id, const std::string &name) -> MediaRecorder & {
        auto p = std::make_unique<Participant>();
        p->client = std::make_unique<pramox::RoutineClient>(pramox::ClassService::embedded());
        MediaRecorder &m = media(*p);
        EXPECT_TRUE(p->client->Init(pramox::makeLaunchCode(ClassId, id, name, "student")));
        EXPECT_TRUE(p->client->Join());
        // The participant joins the fixture's people before the pump, so that the pump beats the
        // new client along with the others.
        people.push_back(std::move(p));
        pump();
        // The joiner beats until its welcome to a class in the middle of a share is all out.
        while (people.back()->client->HeartBeat() > 0)
            continue;
        return m;
    };

    ASSERT_TRUE(ann->RoomSetPresentor(2001));
    ASSERT_TRUE(ann->AsBegin(false));
    MediaRecorder &cyMedia = join(4001, "Cy");
    EXPECT_TRUE(cyMedia.has("OnAsBegin 2001"));
    EXPECT_TRUE(pumpUntil([&] { return cyMedia.frames(-1) > 0; }));
    ASSERT_TRUE(ann->AsEnd());

    ASSERT_TRUE(ann->LodStart("lesson.mp4", 1000, 0));
    ASSERT_TRUE(
        pumpUntil([&] { return annMedia.has("OnLodStart lesson*2001.mp4 lesson 1000/10000 0"); }));
    // The start was awaited first, so these 4000 ms count from the starting position: 1000 + 4000
    // = 5000 is what the joiner must be told.
    now += 4000;
    MediaRecorder &danMedia = join(4002, "Dan");
    EXPECT_TRUE(danMedia.has("OnLodStart lesson*2001.mp4 lesson 5000/10000 0"));
    EXPECT_TRUE(danMedia.has("OnLodPlaying lesson*2001.mp4 lesson 5000/10000 0"));
    EXPECT_TRUE(danMedia.has("OnVideoJoin " + std::to_string(AuxiliaryUserId)));
    // The player shows the next picture when the clock moves on.
    now += 100;
    EXPECT_TRUE(danMedia.waitForFrames(AuxiliaryUserId));
    EXPECT_TRUE(danMedia.matching("OnAsBegin").empty()); // the share has ended
}

// The class's list has two sources: the files of the folder, which nobody adds or removes by call,
// and entries that the teacher's side adds with an address. Both reach the members as the same
// kind of line, to joiners as well.
TEST_F(MediaTest, EveryMemberHearsOfTheFoldersFilesAndTheTeacherSidesEntries)
{
    useMediaFiles();
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    MediaRecorder &annMedia = media(ann);
    MediaRecorder &boMedia = media(bo);
    const std::string id = "talk*2001.mp3";
    const std::string url = "https://files.example/talk.mp3";

    // These run before the good entry is added. Had one of those with the same id been taken by
    // mistake, the good one would then be refused as a duplicate and the test would fail there
    // too.
    const struct
    {
        const char *what;
        Participant *who;
        std::string id;
        std::string url;
    } refused[] = {
        {"a student", &bo, id, url},
        {"no id", &ann, "", url},
        {"no address", &ann, id, ""},
        {"an address of two lines", &ann, id, "https://a\nb"},
        {"an address too long", &ann, id, "https://" + std::string(5000, 'a')},
        {"a file of the folder", &ann, "song.mp3", url},
    };
    for (const auto &c : refused)
        EXPECT_FALSE((*c.who)->LodAdd(c.id, c.url)) << c.what;
    ASSERT_TRUE(ann->LodAdd(id, url));
    EXPECT_FALSE(ann->LodAdd(id, url)); // once
    pump();
    EXPECT_TRUE(boMedia.has("OnLodResourceAdd talk*2001.mp3 talk 0/0 0"));

    // A late joiner hears of every file of the folder with its length (0: it cannot be played),
    // and of the added entry.
    auto cy = std::make_unique<Participant>();
    cy->client = std::make_unique<pramox::RoutineClient>(pramox::ClassService::embedded());
    MediaRecorder &cyMedia = media(*cy);
    ASSERT_TRUE(cy->client->Init(pramox::makeLaunchCode(ClassId, 4001, "Cy", "student")));
    ASSERT_TRUE(cy->client->Join());
    people.push_back(std::move(cy));
    pump();
    for (const char *line : {"OnLodResourceAdd lesson.mp4 lesson 0/10000 0",
                             "OnLodResourceAdd song.mp3 song 0/3030 0",
                             "OnLodResourceAdd notes.mp4 notes 0/0 0",
                             "OnLodResourceAdd empty.mp4 empty 0/0 0",
                             "OnLodResourceAdd talk*2001.mp3 talk 0/0 0"})
        EXPECT_TRUE(cyMedia.has(line)) << line;
    // The eight files of the folder, playable or not, and the one added entry; a file that cannot
    // be played is listed all the same, and nothing is listed twice.
    EXPECT_EQ(cyMedia.matching("OnLodResourceAdd").size(), 9u);

    // The service plays no address: the entry is refused with the reason.
    EXPECT_FALSE(ann->LodStart(id, 0, 0));
    pump();
    // Exactly one reason is reported for the refused start, and the token stays free, so the
    // refusal does not block the next file or share.
    EXPECT_EQ(annMedia.matching("OnLodFailed ").size(), 1u);
    EXPECT_EQ(ann->RoomDetectToken(), 0);

    EXPECT_FALSE(bo->LodRemove(id));
    // A file of the folder cannot be removed from the list, not even by the teacher who may remove
    // the added entry.
    EXPECT_FALSE(ann->LodRemove("song.mp3"));
    ASSERT_TRUE(ann->LodRemove(id));
    EXPECT_FALSE(ann->LodRemove(id));
    pump();
    EXPECT_TRUE(boMedia.has("OnLodResourceRemove talk*2001.mp3"));
}

// A program that agrees to capture but never hands a frame over: the class sees the test
// pattern until the frames come, then the captured pictures only.
TEST_F(MediaTest, ACameraThatHandsBackNoFramesShowsTheTestPattern)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    MediaRecorder &annMedia = media(ann);
    MediaRecorder &boMedia = media(bo);
    const int64_t grace = pramox::CameraFeed::CaptureGrace.count();
    // Atomic because the camera's thread reads it while the test writes it.
    std::atomic<int64_t> cameraNow = 0;
    pramox::CameraFeed::setClock([&] { return cameraNow.load(); });
    // Puts the real clock back on every way out, a failed ASSERT included. The clock is set for
    // all camera feeds and its function refers to the local cameraNow; being declared after that
    // variable, this object is destroyed before it.
    struct RealClock
    {
        ~RealClock() { pramox::CameraFeed::setClock(nullptr); }
    } realClockAfterwards;
    annMedia.capture = true;
    ASSERT_TRUE(ann->VideoOpenCamera());
    pump();
    ASSERT_NE(annMedia.sink(), nullptr);
    ASSERT_TRUE(bo->VideoDisplayVideo(2001));
    // Up to the end of the grace the pattern waits for the program's frames (its thread runs at
    // 15 pictures a second).
    cameraNow = grace - 1;
    // At 15 pictures a second 200 ms would bring about three, so none at all means that the
    // pattern is still held back one millisecond before the grace ends.
    TestWait::quietFor(200);
    EXPECT_EQ(boMedia.frames(2001), 0);
    cameraNow = grace;
    ASSERT_TRUE(pumpUntil([&] { return boMedia.frames(2001) > 0; }));
    // The width tells the sources apart throughout: 640 is the test pattern and 8 the program's
    // own picture.
    EXPECT_EQ(boMedia.frame(2001).width, 640);

    // The program's frames come after all: they replace the pattern.
    const std::vector<uint8_t> bytes = i420(8, 4);
    VideoDisPlayParam param = record(8, 4);
    ASSERT_EQ(annMedia.sink()->OnVideoCaptureData(
                  &param, bytes.data(), static_cast<int32_t>(bytes.size())),
              0);
    ASSERT_TRUE(pumpUntil([&] { return boMedia.frame(2001).width == 8; }));
    const int count = boMedia.frames(2001);
    // Nor does it come back while the grace after the program's last frame lasts.
    cameraNow = 2 * grace - 1;
    // The program's last frame came at grace, so the pattern may return at 2 * grace and this is
    // the last moment before. The count may still rise by one for a picture that was on its way.
    TestWait::quietFor(200);
    EXPECT_EQ(boMedia.frame(2001).width, 8);
    EXPECT_LE(boMedia.frames(2001), count + 1);
}

// The presenter's auxiliary camera captures the machine's second camera of the library's list,
// asked for by its name, and shows the test pattern where the machine has fewer than two.
TEST_F(MediaTest, TheAuxiliaryCameraCapturesASecondCameraWhereTheMachineHasOne)
{
    using Cameras = std::vector<pramox::DeviceInfo>;
    // The second real camera is the one used. The library's own test pattern in the list does not
    // count, so with it and one true camera there is still no second, and the pattern is painted
    // without asking the program to capture.
    const struct
    {
        const char *what;
        Cameras cameras;
        const char *asked; // the camera asked for, or none
    } cases[] = {
        {"no camera", {}, nullptr},
        {"one camera", {{"Front", "/dev/video0"}}, nullptr},
        {"the test pattern beside one",
         {{"Test pattern camera", pramox::SyntheticCameraName}, {"Front", "/dev/video0"}},
         nullptr},
        {"two cameras",
         {{"Front", "/dev/video0"}, {"Document camera", "/dev/video2"}},
         "/dev/video2"},
    };
    int64_t classId = ClassId;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The members and recorders of earlier cases stay until the test ends; in a class of its
        // own a case sees neither their events nor their presenter.
        ++classId; // a class of its own for each case
        Participant &ann = enter(2001, "Ann", "teacher", classId);
        Participant &bo = enter(3001, "Bo", "student", classId);
        MediaRecorder &annMedia = media(ann);
        MediaRecorder &boMedia = media(bo);
        const Cameras cameras = c.cameras;
        // The function holds its own copy of the list, because the client keeps it beyond this
        // round of the loop.
        ann.client->setCameraList([cameras] { return cameras; });
        annMedia.capture = true;
        ASSERT_TRUE(ann->RoomSetPresentor(2001));
        ASSERT_TRUE(pramox::startAuxiliaryCamera(ann.client.get()));
        pump();
        ASSERT_TRUE(boMedia.has("OnDsBegin 2001"));
        if (!c.asked) {
            EXPECT_TRUE(annMedia.matching("OnVideoStartCaptureVideo").empty());
            ASSERT_TRUE(pumpUntil([&] { return boMedia.frames(-1) > 0; }));
            EXPECT_EQ(boMedia.frame(-1).width, 640); // the test pattern
            ASSERT_TRUE(pramox::stopAuxiliaryCamera(ann.client.get()));
            continue;
        }
        // The line ends with the name of the camera asked for, which is how the program learns
        // which of its cameras to open; the size is the auxiliary camera's 640 x 360 and not the
        // 640 x 480 of a user's camera.
        EXPECT_TRUE(annMedia.has(std::string("OnVideoStartCaptureVideo 640x360 15 ") + c.asked));
        IVideoDataSink *sink = annMedia.sink();
        ASSERT_NE(sink, nullptr);
        const std::vector<uint8_t> bytes = i420(8, 4);
        VideoDisPlayParam param = record(8, 4);
        ASSERT_EQ(
            sink->OnVideoCaptureData(&param, bytes.data(), static_cast<int32_t>(bytes.size())), 0);
        ASSERT_TRUE(pumpUntil([&] { return boMedia.frame(-1).width == 8; }));
        const std::vector<uint8_t> firstRow
            = {20, 90, 30, 240, 40, 90, 50, 240, 60, 90, 70, 240, 80, 90, 90, 240};
        const std::vector<uint8_t> got = boMedia.frame(-1).bytes;
        ASSERT_EQ(got.size(), 8u * 4 * 2);
        EXPECT_EQ(std::vector<uint8_t>(got.begin(), got.begin() + 16), firstRow);
        ASSERT_TRUE(pramox::stopAuxiliaryCamera(ann.client.get()));
        // Checked without a pump, so the program must have been told to release the camera by the
        // time the stop returns.
        EXPECT_TRUE(annMedia.has("OnVideoStopCaptureVideo"));
    }
}

// The auxiliary camera obeys the presenter's role and excludes a share and a playing file. Its
// pictures come on the share's path under -1, and in contrast to a screen share the owner sees
// them too.
TEST_F(MediaTest, OnlyThePresenterRunsTheAuxiliaryCameraAndEveryMemberSeesIt)
{
    useMediaFiles();
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    MediaRecorder &annMedia = media(ann);
    MediaRecorder &boMedia = media(bo);

    EXPECT_FALSE(pramox::startAuxiliaryCamera(ann.client.get())); // nobody presents
    ASSERT_TRUE(ann->RoomSetPresentor(2001));
    EXPECT_FALSE(pramox::startAuxiliaryCamera(bo.client.get()));
    pumpAWhile();
    for (MediaRecorder *m : {&annMedia, &boMedia}) {
        EXPECT_TRUE(m->matching("OnDsBegin").empty());
        EXPECT_TRUE(m->matching("OnAsData").empty());
    }

    ASSERT_TRUE(pramox::startAuxiliaryCamera(ann.client.get()));
    pump();
    EXPECT_TRUE(annMedia.has("OnDsBegin 2001"));
    EXPECT_TRUE(boMedia.has("OnDsBegin 2001"));
    // Its pictures take the share's path, to the owner as well.
    ASSERT_TRUE(pumpUntil([&] { return boMedia.frames(-1) > 0 && annMedia.frames(-1) > 0; }));
    EXPECT_EQ(boMedia.frame(-1).width, 640);
    EXPECT_EQ(boMedia.frame(-1).height, 360);
    // It is not announced as a member's video, so no client opens a video tile for it.
    EXPECT_TRUE(boMedia.matching("OnVideoJoin").empty());

    // It runs alone, and only its owner stops it.
    EXPECT_FALSE(ann->AsBegin(false));
    EXPECT_FALSE(pramox::stopAuxiliaryCamera(bo.client.get()));
    ASSERT_TRUE(pramox::stopAuxiliaryCamera(ann.client.get()));
    pump();
    EXPECT_TRUE(boMedia.has("OnDsEnd"));
    EXPECT_TRUE(annMedia.has("OnDsEnd"));
    // A second stop finds nothing running and is refused.
    EXPECT_FALSE(pramox::stopAuxiliaryCamera(ann.client.get()));
    boMedia.clear();
    pumpAWhile();
    EXPECT_TRUE(boMedia.matching("OnAsData").empty());

    // Not beside a screen share.
    annMedia.setScreen(redOverBlue(), 32, 16);
    ASSERT_TRUE(ann->AsBegin(false));
    EXPECT_FALSE(pramox::startAuxiliaryCamera(ann.client.get()));
    ASSERT_TRUE(ann->AsEnd());
    // Nor while a media file plays.
    ASSERT_TRUE(ann->LodStart("lesson.mp4", 0, 0));
    // No pump lies between, so the file must bar the camera from the moment its start is accepted
    // and not just once it has opened.
    EXPECT_FALSE(pramox::startAuxiliaryCamera(ann.client.get()));
}

// Three events end the auxiliary camera without a stop by its owner. A media file takes its place,
// whereas a running screen share makes the start of a file fail.
TEST_F(MediaTest, TheAuxiliaryCameraEndsWithItsOwnersPresenceAndForAMediaFile)
{
    struct Case
    {
        const char *what;
        std::function<void(Participant &ann, Participant &bo)> end;
    };
    const Case cases[] = {
        {"a media file starts",
         [](Participant &ann, Participant &) { ASSERT_TRUE(ann->LodStart("lesson.mp4", 0, 0)); }},
        {"another presents",
         [](Participant &ann, Participant &) { ASSERT_TRUE(ann->RoomSetPresentor(3001)); }},
        {"the owner leaves",
         [](Participant &ann, Participant &) { ASSERT_TRUE(ann->Leave(false)); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The clients go first and the service is reset after them, so no client of the last case
        // is left speaking to a service that has forgotten it. The folder is set again for the
        // fresh service.
        people.clear();
        pramox::resetService();
        useMediaFiles();
        Participant &ann = enter(2001, "Ann", "teacher");
        Participant &bo = enter(3001, "Bo", "student");
        MediaRecorder &boMedia = media(bo);
        ASSERT_TRUE(ann->RoomSetPresentor(2001));
        ASSERT_TRUE(pramox::startAuxiliaryCamera(ann.client.get()));
        ASSERT_TRUE(pumpUntil([&] { return boMedia.frames(-1) > 0; }));

        c.end(ann, bo);
        pump();
        // Both iterators below point into this one copy, which makes their order comparable and
        // keeps it fixed while further lines come in.
        const std::vector<std::string> lines = boMedia.lines();
        const auto ended = std::find(lines.begin(), lines.end(), "OnDsEnd");
        ASSERT_NE(ended, lines.end());
        // A media file's panel hears of the camera's end before the file starts.
        const auto started
            = std::find(lines.begin(), lines.end(), "OnLodStart lesson*2001.mp4 lesson 0/10000 0");
        // The start may be missing: two of the cases play no file, and in the third the file is
        // opened on a thread and may not be reported by the first pump. If it is there, it must
        // come after the camera's end.
        EXPECT_TRUE(started == lines.end() || started > ended);
        boMedia.clear();
        pumpAWhile();
        EXPECT_TRUE(boMedia.matching("OnAsData").empty());
    }
}

// Switching the common display sends every client, the teacher included, the new state and the
// users in the seats, the teacher's seat first. A student's try is refused and sends nothing.
TEST_F(MediaTest, ATeachersSyncDisplayReachesEveryClientWithTheSeatedUsers)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    Participant &cy = enter(3002, "Cy", "student");
    std::vector<MediaRecorder *> all = {&media(ann), &media(bo), &media(cy)};
    ASSERT_TRUE(ann->RoomSetDataKey("teacher_video_seat", "2001"));
    // A 0 marks an empty seat and is left out, with the order of the others kept, so the list
    // becomes 2001,3002,3001.
    ASSERT_TRUE(ann->RoomSetDataKey("attende_video_seat", "0,3002,0,3001"));

    EXPECT_FALSE(bo->VideoSetSyncDisplay(true));
    pump();
    for (MediaRecorder *m : all)
        EXPECT_TRUE(m->matching("OnVideoSyncDisplay").empty());

    ASSERT_TRUE(ann->VideoSetSyncDisplay(true));
    // The seats change between the two switches with no pump in between. The two lines must still
    // differ, so each carries the seats as they were at its own call and not as they are when it
    // is delivered.
    ASSERT_TRUE(ann->RoomSetDataKey("attende_video_seat", "3002"));
    ASSERT_TRUE(ann->VideoSetSyncDisplay(false));
    pump();
    for (MediaRecorder *m : all) {
        EXPECT_EQ(m->matching("OnVideoSyncDisplay"),
                  (std::vector<std::string>{"OnVideoSyncDisplay 1 2001,3002,3001",
                                            "OnVideoSyncDisplay 0 2001,3002"}));
    }
}
