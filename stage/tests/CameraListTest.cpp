/*
 * Builds a throwaway sysfs tree in a temporary folder and checks which of its video nodes
 * CameraList reports as cameras, in what order, and which of those it offers. The tree supplies
 * names and buses while a callback supplies capability bits, so the expected lists follow from the
 * tables here and not from the machine's hardware. Each test passes both to systemCameras, and two
 * of them hand the result on to preferenceList.
 */
#include "stage/CameraList.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <linux/videodev2.h>

namespace {

// A made-up sysfs: class/video4linux/<node>/{name, device -> devices/<path>} and
// devices/<path>/subsystem -> bus/<bus>, with what each device node answers when asked for its
// capabilities (no entry: the node cannot be opened).
class FakeVideoNodes
{
public:
    struct Node
    {
        const char *node;
        const char *name;
        const char *devicePath;
        const char *bus;
        // With nullopt the node keeps its sysfs folder but gets no entry in m_caps, so the query
        // has no answer for it.
        std::optional<uint32_t> caps;
    };

    explicit FakeVideoNodes(std::initializer_list<Node> nodes)
    {
        QDir dir(m_root.path());
        for (const Node &n : nodes) {
            const QString device = dir.filePath(QString("devices/") + n.devicePath);
            dir.mkpath(device);
            dir.mkpath(QString("bus/") + n.bus);
            // Two nodes of one camera share a device path. The second attempt to make this link
            // fails because the link exists, and the first one stays in place.
            QFile::link(dir.filePath(QString("bus/") + n.bus), device + "/subsystem");
            const QString node = dir.filePath(QString("class/video4linux/") + n.node);
            dir.mkpath(node);
            QFile name(node + "/name");
            // The name ends in a newline, as sysfs attributes do, while the expected names have
            // none, so the reader has to strip it.
            if (name.open(QIODevice::WriteOnly))
                name.write(QByteArray(n.name) + "\n");
            QFile::link(device, node + "/device");
            if (n.caps)
                m_caps.insert(QString("/dev/") + n.node, *n.caps);
        }
    }

    QString classFolder() const { return m_root.filePath("class/video4linux"); }
    CameraList::CapabilityQuery query() const
    {
        // The map is copied into the lambda, so the query does not depend on this object's
        // lifetime. The folder from classFolder does, because QTemporaryDir deletes the tree when
        // it is destroyed.
        return [caps = m_caps](const QString &deviceNode) -> std::optional<uint32_t> {
            if (!caps.contains(deviceNode))
                return std::nullopt;
            return caps.value(deviceNode);
        };
    }

private:
    QTemporaryDir m_root;
    QMap<QString, uint32_t> m_caps;
};

constexpr uint32_t Capture = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;
constexpr uint32_t Metadata = V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING;

// What a laptop with a built-in PCI camera and a platform camera and a plugged-in USB camera shows:
// each camera also makes a metadata node, and the system has a codec and an output node.
FakeVideoNodes laptopNodes()
{
    return FakeVideoNodes{
        {"video0", "Integrated Camera", "pci0000:00/0000:00:05.0", "pci", Capture},
        {"video1", "Integrated Camera", "pci0000:00/0000:00:05.0", "pci", Metadata},
        {"video10", "Desk Camera", "pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0", "usb", Capture},
        {"video11", "Desk Camera", "pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0", "usb", Metadata},
        // A platform camera whose device name happens to begin with "usb".
        {"video2", "Front Sensor", "platform/usbcam-sensor.0", "platform", Capture},
        {"video3", "Codec", "platform/soc/codec.0", "platform", V4L2_CAP_VIDEO_M2M},
        {"video4", "Output", "platform/soc/display.0", "platform", V4L2_CAP_VIDEO_OUTPUT},
        {"video5", "Busy", "pci0000:00/0000:00:06.0", "pci", std::nullopt},
    };
}

// Nodes go by number: video2 comes before video10, where a text sort would swap them. The bus
// comes from the subsystem link, so "usbcam-sensor.0" on the platform bus stays built in.
TEST(CameraListTest, OnlyCaptureNodesAreListedInNodeOrderWithTheirBus)
{
    const FakeVideoNodes nodes = laptopNodes();
    const QList<CameraList::Camera> cameras
        = CameraList::systemCameras(nodes.classFolder(), nodes.query());
    const struct
    {
        const char *uniqueName, *name;
        bool external;
    } expected[] = {
        {"/dev/video0", "Integrated Camera", false},
        {"/dev/video2", "Front Sensor", false},
        {"/dev/video10", "Desk Camera", true},
    };
    // Must stop the test on a mismatch, since the loop indexes cameras by the expected length.
    ASSERT_EQ(cameras.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(cameras[i].uniqueName, expected[i].uniqueName) << i;
        EXPECT_EQ(cameras[i].name, expected[i].name) << i;
        EXPECT_EQ(cameras[i].external, expected[i].external) << expected[i].uniqueName;
    }
    // The plugged-in camera is the one offered.
    const QList<CameraList::Camera> preferred = CameraList::preferenceList(cameras);
    ASSERT_EQ(preferred.size(), 1);
    EXPECT_EQ(preferred[0].uniqueName, "/dev/video10");
}

// If the "usb" in video2's device path made it external, it would be offered alone and the size
// would be 1 instead of 2.
TEST(CameraListTest, WithoutAnExternalCameraEveryBuiltInOneIsOffered)
{
    const FakeVideoNodes nodes{
        {"video0", "Integrated Camera", "pci0000:00/0000:00:05.0", "pci", Capture},
        {"video1", "Integrated Camera", "pci0000:00/0000:00:05.0", "pci", Metadata},
        {"video2", "Front Sensor", "platform/usbcam-sensor.0", "platform", Capture},
    };
    const QList<CameraList::Camera> preferred
        = CameraList::preferenceList(CameraList::systemCameras(nodes.classFolder(), nodes.query()));
    ASSERT_EQ(preferred.size(), 2);
    EXPECT_EQ(preferred[0].uniqueName, "/dev/video0");
    EXPECT_EQ(preferred[1].uniqueName, "/dev/video2");
}

TEST(CameraListTest, NoNodeOrNoAnswerMeansNoCamera)
{
    const FakeVideoNodes nodes = laptopNodes();
    // The tree holds three capture nodes, yet without a query to ask them the list is empty.
    EXPECT_TRUE(CameraList::systemCameras(nodes.classFolder(), {}).isEmpty());
    EXPECT_TRUE(
        CameraList::systemCameras(nodes.classFolder() + "/missing", nodes.query()).isEmpty());
}

} // namespace
