#include "DeviceDetection/CameraCatalogue.h"
#include "DeviceDetection/CaptureVideoData.h"
#include "DeviceDetection/SyntheticCameraBackend.h"
#include "DeviceDetection/VideoDeviceOperateData.h"
#include "frameworks/libPramoxOSX/include/MediaDevices.h"
#include "testsupport/TestWait.h"

#include <atomic>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include <libyuv/video_common.h>

namespace {

// Writes down every frame it gets; optionally lingers in the call, as a slow library would.
struct RecordingSink : IVideoDataSink
{
    std::mutex mutex;
    std::vector<VideoDisPlayParam> records;
    std::vector<int32_t> lengths;
    std::vector<uint8_t> firstLuma;
    std::atomic<int> calls{0};
    std::atomic<int> inside{0};
    std::chrono::milliseconds linger{0};

    int32_t
    OnVideoCaptureData(const VideoDisPlayParam *param, const uint8_t *data, int32_t length) override
    {
        ++inside;
        {
            std::lock_guard lock(mutex);
            records.push_back(*param);
            lengths.push_back(length);
            firstLuma.push_back(data[0]);
        }
        std::this_thread::sleep_for(linger);
        ++calls;
        --inside;
        return 0;
    }
};

// A capture whose room choice, flags and camera the test sets; the camera is the synthetic one,
// paced or stepped by the test.
struct Rig
{
    QString uniqueName = QStringLiteral("synthetic-camera:Init");
    std::atomic<bool> mirror{false};
    std::atomic<bool> flip{false};
    SyntheticCameraBackend::Pace pace = SyntheticCameraBackend::Pace::Stepped;
    SyntheticCameraBackend *camera = nullptr; // the camera of the latest start
    QStringList opened;

    VideoDeviceOperateData::Environment environment()
    {
        VideoDeviceOperateData::Environment e;
        e.strUniqueName = [this] { return uniqueName; };
        e.enableMirror = [this] { return mirror.load(); };
        e.enableFlipp = [this] { return flip.load(); };
        e.openCamera = [this](const QString &id) -> std::unique_ptr<CameraBackend> {
            opened << id;
            if (id != CameraCatalogue::syntheticCamera().id)
                return nullptr;
            auto backend = std::make_unique<SyntheticCameraBackend>(pace);
            camera = backend.get();
            return backend;
        };
        return e;
    }
};

} // namespace

TEST(CapturePresetTest, RequestedWidthPicksTheRow)
{
    const struct
    {
        int32_t width;
        const char *name;
        QSize size;
    } cases[] = {
        {320, "320x240", {320, 240}},
        {1, "320x240", {320, 240}},
        {329, "320x240", {320, 240}},
        {330, "352x288", {352, 288}},
        {360, "640x480", {640, 480}},
        {640, "640x480", {640, 480}},
        {641, "960x540", {960, 540}},
        {969, "960x540", {960, 540}},
        {1280, "1280x720", {1280, 720}},
        {1920, "1280x720", {1280, 720}},
        {-1, "1280x720", {1280, 720}},
        {0, "", {}},
    };
    for (const auto &c : cases) {
        const CapturePreset preset = capturePresetForWidth(c.width);
        EXPECT_EQ(preset.name, QString::fromLatin1(c.name)) << c.width;
        EXPECT_EQ(preset.size, c.size) << c.width;
        EXPECT_EQ(preset.valid(), c.width != 0) << c.width;
    }
}

TEST(CapturePresetTest, CameraIdIsTheTextBeforeTheFirstColon)
{
    const struct
    {
        const char *stored, *id;
    } cases[] = {{"ID:Init", "ID"}, {"cam", "cam"}, {"a:b:c", "a"}, {":x", ""}, {"", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(cameraIdFromUniqueName(QString::fromLatin1(c.stored)), QString::fromLatin1(c.id))
            << c.stored;
}

// Requested sizes meet their rows; the record is the 44-byte I420 description with the rate of
// the latest start, and mirror and flip as they are at that frame.
TEST(VideoDeviceOperateDataTest, FramesCarryTheRecordOfTheirRow)
{
    Rig rig;
    RecordingSink sink;
    VideoDeviceOperateData capture(rig.environment());
    ASSERT_TRUE(capture.startVideoCapture(&sink, "ignored", 640, 360, 15));
    EXPECT_EQ(rig.opened, QStringList{"synthetic-camera"});
    EXPECT_EQ(capture.preset(), "640x480");
    EXPECT_EQ(capture.fps(), 15);
    ASSERT_TRUE(rig.camera->step());
    rig.mirror = true;
    ASSERT_TRUE(rig.camera->step());
    rig.mirror = false;
    rig.flip = true;
    ASSERT_TRUE(rig.camera->step());

    ASSERT_EQ(sink.records.size(), 3u);
    const int32_t expectedLength = 640 * 480 * 3 / 2;
    const int32_t mirrorFlip[3][2] = {{0, 0}, {1, 0}, {0, 1}};
    for (size_t i = 0; i < 3; ++i) {
        const VideoDisPlayParam &r = sink.records[i];
        EXPECT_EQ(r.m_width, 640);
        EXPECT_EQ(r.m_height, 480);
        EXPECT_EQ(r.m_format, 12);
        EXPECT_EQ(r.m_bytesPerRow, 640);
        EXPECT_EQ(r.m_fps, 15);
        EXPECT_EQ(r.m_reserved1 | r.m_reserved2 | r.m_reserved3, 0);
        EXPECT_EQ(r.m_mirror, mirrorFlip[i][0]) << i;
        EXPECT_EQ(r.m_flip, mirrorFlip[i][1]) << i;
        EXPECT_EQ(sink.lengths[i], expectedLength);
    }
    // The counter band at the top left is black: the picture is the drawn one, not zeros.
    EXPECT_EQ(sink.firstLuma[0], 16);
}

// A camera that hands over another size than asked for is scaled to the row's size.
TEST(VideoDeviceOperateDataTest, OtherCameraSizesAreScaledToTheRow)
{
    struct SmallCamera : CameraBackend
    {
        FrameHandler handler;
        bool start(QSize, int32_t, FrameHandler h) override
        {
            handler = std::move(h);
            return true;
        }
        void stop() override { handler = nullptr; }
    };
    SmallCamera *camera = nullptr;
    Rig rig;
    auto environment = rig.environment();
    environment.openCamera = [&](const QString &) {
        auto backend = std::make_unique<SmallCamera>();
        camera = backend.get();
        return backend;
    };
    RecordingSink sink;
    VideoDeviceOperateData capture(environment);
    ASSERT_TRUE(capture.startVideoCapture(&sink, "", 1280, 720, 30));
    std::vector<uint8_t> yuyv(320 * 240 * 2);
    SyntheticCameraBackend::draw(yuyv, 320, 240, 0);
    CameraFrame frame;
    frame.fourcc = libyuv::FOURCC_YUY2;
    frame.width = 320;
    frame.height = 240;
    frame.planes[0] = yuyv.data();
    frame.strides[0] = 640;
    frame.size = yuyv.size();
    camera->handler(frame);
    ASSERT_EQ(sink.records.size(), 1u);
    EXPECT_EQ(sink.records[0].m_width, 1280);
    EXPECT_EQ(sink.records[0].m_height, 720);
    EXPECT_EQ(sink.records[0].m_bytesPerRow, 1280);
    EXPECT_EQ(sink.lengths[0], 1280 * 720 * 3 / 2);
}

// No stored camera, width 0, or a camera that is not there: nothing starts, the request answers
// false and no frame reaches the sink.
TEST(VideoDeviceOperateDataTest, StartsThatCannotCaptureStartNothing)
{
    const struct
    {
        const char *name;
        QString uniqueName;
        int32_t width;
    } cases[] = {
        {"no choice", QString(), 640},
        {"width 0", QStringLiteral("synthetic-camera"), 0},
        {"unknown camera", QStringLiteral("/dev/video9:Init"), 640},
    };
    for (const auto &c : cases) {
        Rig rig;
        rig.uniqueName = c.uniqueName;
        RecordingSink sink;
        VideoDeviceOperateData capture(rig.environment());
        EXPECT_FALSE(capture.startVideoCapture(&sink, "", c.width, 240, 15)) << c.name;
        EXPECT_FALSE(capture.isRunning()) << c.name;
        EXPECT_EQ(rig.camera, nullptr) << c.name;
        EXPECT_EQ(sink.calls, 0) << c.name;
    }
}

// A restart stops the running camera first, and once a stop returns the old sink gets nothing
// more, even while a frame was in its call.
TEST(VideoDeviceOperateDataTest, RestartAndStopNeverFeedTheOldSink)
{
    Rig rig;
    rig.pace = SyntheticCameraBackend::Pace::Paced;
    RecordingSink first, second;
    first.linger = std::chrono::milliseconds(5);
    VideoDeviceOperateData capture(rig.environment());
    ASSERT_TRUE(capture.startVideoCapture(&first, "", 320, 240, 60));
    ASSERT_TRUE(TestWait::until([&] { return first.calls >= 3; }));

    ASSERT_TRUE(capture.startVideoCapture(&second, "", 320, 240, 60));
    EXPECT_EQ(first.inside, 0);
    const int firstCalls = first.calls;
    ASSERT_TRUE(TestWait::until([&] { return second.calls >= 3; }));
    EXPECT_EQ(first.calls, firstCalls);

    capture.stopVideoCapture();
    EXPECT_FALSE(capture.isRunning());
    EXPECT_EQ(second.inside, 0);
    const int secondCalls = second.calls;
    // A stopped camera sends no event that could end the window: a short quiet spell.
    TestWait::quietFor(100);
    EXPECT_EQ(second.calls, secondCalls);
}

// Frames of no size, without bytes or shorter than their layout are dropped, not read.
TEST(CaptureVideoDataTest, MalformedFramesAreDropped)
{
    std::vector<uint8_t> bytes(64 * 48 * 2, 100);
    const auto frame = [&](int32_t w, int32_t h, size_t size, int32_t stride) {
        CameraFrame f;
        f.fourcc = libyuv::FOURCC_YUY2;
        f.width = w;
        f.height = h;
        f.planes[0] = bytes.data();
        f.strides[0] = stride;
        f.size = size;
        return f;
    };
    const struct
    {
        const char *name;
        CameraFrame frame;
    } cases[] = {
        {"width 0", frame(0, 48, bytes.size(), 128)},
        {"negative height", frame(64, -48, bytes.size(), 128)},
        {"short", frame(64, 48, bytes.size() - 1, 128)},
        {"row shorter than the width", frame(64, 48, bytes.size(), 100)},
        {"no bytes", frame(64, 48, 0, 128)},
    };
    RecordingSink sink;
    CaptureVideoData data(QSize(64, 48), {}, {});
    data.setMPSink(&sink);
    for (const auto &c : cases)
        data.captureOutput(c.frame);
    EXPECT_EQ(sink.calls, 0);
    data.captureOutput(frame(64, 48, bytes.size(), 128));
    EXPECT_EQ(sink.calls, 1);
}
