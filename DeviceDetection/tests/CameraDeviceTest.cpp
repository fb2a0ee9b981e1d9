/*
 * Runs a whole capture on the machine's first real camera, asking for 640 by 480 at 15 frames a
 * second, and waits until the sink has counted a frame. A machine without a camera skips the test.
 */
#include "DeviceDetection/CameraCatalogue.h"
#include "DeviceDetection/VideoDeviceOperateData.h"
#include "frameworks/libPramoxOSX/include/MediaDevices.h"
#include "testsupport/TestWait.h"

#include <QCameraDevice>
#include <QMediaDevices>

#include <atomic>

#include <gtest/gtest.h>

// The machine's first camera delivers a first frame through the whole capture.
TEST(CameraDeviceTest, RealCameraDeliversAFirstFrame)
{
    const QList<QCameraDevice> inputs = QMediaDevices::videoInputs();
    if (inputs.isEmpty())
        GTEST_SKIP() << "no camera on this machine";
    struct Sink : IVideoDataSink
    {
        std::atomic<int> frames{0};
        std::atomic<int> width{0};
        int32_t
        OnVideoCaptureData(const VideoDisPlayParam *param, const uint8_t *, int32_t) override
        {
            // The width is stored before the count rises, so once the wait below sees a frame, the
            // width it checks has been written too.
            width = param->m_width;
            ++frames;
            return 0;
        }
    } sink;
    VideoDeviceOperateData::Environment environment;
    const QString id = QString::fromUtf8(inputs.first().id());
    environment.strUniqueName = [id] { return id; };
    environment.openCamera = [](const QString &camera) { return CameraCatalogue::open(camera); };
    // Turned off before the start, because the test main turns synthetic devices on for the whole
    // program.
    CameraCatalogue::useSyntheticDevices(false);
    VideoDeviceOperateData capture(environment);
    ASSERT_TRUE(capture.startVideoCapture(&sink, "", 640, 480, 15));
    EXPECT_TRUE(TestWait::until([&] { return sink.frames > 0; }));
    capture.stopVideoCapture();
    EXPECT_EQ(sink.width, 640);
}
