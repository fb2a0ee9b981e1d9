/*
 * Finds video capture nodes by matching sysfs entries with a capability query on the /dev node of
 * the same name, then narrows them to the cameras to offer. systemCameras sorts the nodes, drops
 * the ones that don't capture and marks USB cameras external. preferenceList relies on both that
 * mark and that order. Nothing is cached, so each call to systemCameras reads the system afresh.
 */
#include "stage/CameraList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace CameraList {

std::optional<uint32_t> queryNodeCapabilities(const QString &deviceNode)
{
    const int fd
        = ::open(QFile::encodeName(deviceNode).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    v4l2_capability capability{};
    int result = -1;
    // EINTR means a signal cut the call short and says nothing about the node, so only that error
    // is retried.
    do {
        result = ::ioctl(fd, VIDIOC_QUERYCAP, &capability);
    } while (result < 0 && errno == EINTR);
    ::close(fd);
    if (result < 0)
        return std::nullopt;
    // Older drivers give only the whole device's capabilities.
    if (capability.capabilities & V4L2_CAP_DEVICE_CAPS)
        return capability.device_caps;
    return capability.capabilities;
}

namespace {

// The bus the node's device sits on: the name its subsystem link resolves to ("usb", "pci",
// "platform"), or an empty text when the node has no device link.
QString deviceBus(const QDir &folder, const QString &node)
{
    // canonicalFilePath gives an empty string when the link's target doesn't exist, which is how a
    // missing device link shows up.
    const QString subsystem = QFileInfo(folder.filePath(node + QStringLiteral("/device/subsystem")))
                                  .canonicalFilePath();
    return subsystem.isEmpty() ? QString() : QFileInfo(subsystem).fileName();
}

} // namespace

QList<Camera> systemCameras(const QString &root, const CapabilityQuery &query)
{
    QDir folder(root);
    QStringList nodes = folder.entryList({QStringLiteral("video*")}, QDir::Dirs | QDir::System);
    // In the order of the node numbers: video2 before video10.
    const auto number = [](const QString &node) { return node.mid(5).toInt(); };
    std::sort(nodes.begin(), nodes.end(), [&](const QString &a, const QString &b) {
        return number(a) < number(b);
    });
    QList<Camera> cameras;
    for (const QString &node : nodes) {
        Camera camera;
        camera.uniqueName = QStringLiteral("/dev/") + node;
        // With an empty query no node gets a value, so the returned list is empty.
        const std::optional<uint32_t> caps = query ? query(camera.uniqueName) : std::nullopt;
        if (!caps || (*caps & V4L2_CAP_VIDEO_CAPTURE) == 0)
            continue;
        // A camera whose name can't be read is still listed, with an empty name.
        QFile nameFile(folder.filePath(node + QStringLiteral("/name")));
        if (nameFile.open(QIODevice::ReadOnly))
            camera.name = QString::fromUtf8(nameFile.readLine()).trimmed();
        camera.external = deviceBus(folder, node) == QLatin1String("usb");
        cameras.append(camera);
    }
    return cameras;
}

QList<Camera> preferenceList(const QList<Camera> &cameras)
{
    if (cameras.size() <= 1)
        return cameras;
    // With built-in video0 and USB video2 and video4, only video2 is returned.
    for (const Camera &camera : cameras) {
        if (camera.external)
            return {camera};
    }
    return cameras;
}

} // namespace CameraList
