/*
 * Checks how a capture responder answers a preview's requests to start and stop a camera and to
 * list the cameras. The tests replace the real camera opener with one that knows only the
 * synthetic camera, in a mode where the test itself triggers each frame. Frames then travel from
 * the camera through the responder to a counting sink, so a test can tell a started capture from a
 * refused one without waiting.
 */
#include "DeviceDetection/PreviewCaptureResponder.h"
#include "DeviceDetection/SyntheticCameraBackend.h"

#include <gtest/gtest.h>

namespace {

struct CountingSink : IVideoDataSink
{
    int frames = 0;
    int32_t OnVideoCaptureData(const VideoDisPlayParam *, const uint8_t *, int32_t) override
    {
        ++frames;
        return 0;
    }
};

struct SteppedCameras
{
    SyntheticCameraBackend *camera = nullptr;

    // The opener captures this object, so it must outlive every start made with the environment.
    // The camera pointer does not own: the backend belongs to whoever called the opener, and the
    // pointer is valid only while that owner keeps it.
    VideoDeviceOperateData::Environment environment()
    {
        VideoDeviceOperateData::Environment e;
        e.enableMirror = [] { return false; };
        e.enableFlipp = [] { return false; };
        e.openCamera = [this](const QString &id) -> std::unique_ptr<CameraBackend> {
            // A null backend means there is no such camera, which is how the "gone-camera" row
            // fails to start.
            if (id != CameraCatalogue::syntheticCamera().id)
                return nullptr;
            auto backend
                = std::make_unique<SyntheticCameraBackend>(SyntheticCameraBackend::Pace::Stepped);
            camera = backend.get();
            return backend;
        };
        return e;
    }
};

} // namespace

// A capture request answers success only when the chosen camera runs; the answer and the frames
// follow the window's choice, not the name the preview passes.
TEST(PreviewCaptureResponderTest, CaptureAnswersWhetherItStarted)
{
    // Each row passes the same valid name to the start call, so only the stored choice and the
    // width can change the outcome. The part of the choice before the colon is the camera id;
    // width 0 matches no capture size.
    const struct
    {
        const char *choice;
        int32_t width;
        bool started;
    } cases[] = {
        {"synthetic-camera:Init", 640, true},
        {"", 640, false},
        {"gone-camera", 640, false},
        {"synthetic-camera", 0, false},
    };
    for (const auto &c : cases) {
        SteppedCameras cameras;
        PreviewCaptureResponder responder(cameras.environment());
        responder.setStrUniqueName(QString::fromLatin1(c.choice));
        CountingSink sink;
        EXPECT_EQ(responder.OnVideoStartCaptureVideo(&sink, "synthetic-camera", c.width, 480, 15),
                  c.started)
            << c.choice;
        EXPECT_EQ(responder.capturing(), c.started) << c.choice;
        if (c.started) {
            ASSERT_TRUE(cameras.camera->step());
            // Read right after the step, so the frame must have arrived by the time step()
            // returns.
            EXPECT_EQ(sink.frames, 1);
            // The sink is declared after the responder and is destroyed before it, so the capture
            // has to end here, while the sink still exists.
            EXPECT_TRUE(responder.OnVideoStopCaptureVideo());
            EXPECT_FALSE(responder.capturing());
        }
    }
}

// Camera questions read the list the window handed over; an index outside it answers nothing.
TEST(PreviewCaptureResponderTest, CameraQuestionsStayInsideTheList)
{
    PreviewCaptureResponder responder(SteppedCameras().environment());
    EXPECT_EQ(responder.OnVideoNumberOfCaptureDevices(), 0);
    responder.setCameras({{"cam-a", QString::fromUtf8("摄像头 A")}, {"cam-b", "B"}});
    EXPECT_EQ(responder.OnVideoNumberOfCaptureDevices(), 2);
    // Indexes start at 0, so with two cameras index 2 is the first one past the end; the index is
    // signed, so -1 has to be refused too.
    const struct
    {
        int32_t index;
        bool found;
        const char *name, *id;
    } cases[] = {{0, true, "摄像头 A", "cam-a"},
                 {1, true, "B", "cam-b"},
                 {2, false, "", ""},
                 {-1, false, "", ""}};
    for (const auto &c : cases) {
        // New strings for each row keep a refused lookup from showing the previous camera's
        // values.
        std::string name, id;
        EXPECT_EQ(responder.OnVideoGetDevice(c.index, name, id), c.found) << c.index;
        EXPECT_EQ(name, c.name) << c.index;
        EXPECT_EQ(id, c.id) << c.index;
    }
}
