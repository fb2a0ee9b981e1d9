#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

// The cameras the library may ask about, and the order it is offered them in.
namespace CameraList {

struct Camera
{
    QString uniqueName;    // the device node, e.g. "/dev/video0"
    QString name;          // the name the driver gives
    bool external = false; // the device sits on a USB bus (built-in ones sit on platform or PCI)
};

// The capabilities a device node reports for itself (V4L2 device_caps: what this node does, not
// what the whole device does), or no value when the node cannot be opened or asked.
using CapabilityQuery = std::function<std::optional<uint32_t>(const QString &deviceNode)>;

// Asks the device node through the kernel's video interface.
std::optional<uint32_t> queryNodeCapabilities(const QString &deviceNode);

// The system's video capture devices in device-node order, from /sys/class/video4linux under
// `root` (the default is the system's own). A node counts only when `query` answers that it
// captures video: the metadata, output and codec nodes a camera driver also makes are left out.
QList<Camera> systemCameras(const QString &root = QStringLiteral("/sys/class/video4linux"),
                            const CapabilityQuery &query = queryNodeCapabilities);

// The preference list: one camera alone; else the first external camera alone; else all of them.
// Never empty while cameras exist.
QList<Camera> preferenceList(const QList<Camera> &cameras);

} // namespace CameraList
