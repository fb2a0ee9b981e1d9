#pragma once

#include <QList>
#include <QString>

// The cameras the library may ask about, and the order it is offered them in.
namespace CameraList {

struct Camera
{
    QString uniqueName;    // the device node, e.g. "/dev/video0"
    QString name;          // the name the driver gives
    bool external = false; // the device sits on a USB bus
};

// The system's video capture devices in device-node order, from /sys/class/video4linux under
// `root` (the default is the system's own).
QList<Camera> systemCameras(const QString &root = QStringLiteral("/sys/class/video4linux"));

// The preference list: one camera alone; else the first external camera alone; else all of them.
// Never empty while cameras exist.
QList<Camera> preferenceList(const QList<Camera> &cameras);

} // namespace CameraList
