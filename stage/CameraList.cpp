#include "stage/CameraList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace CameraList {

QList<Camera> systemCameras(const QString &root)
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
        QFile nameFile(folder.filePath(node + QStringLiteral("/name")));
        if (nameFile.open(QIODevice::ReadOnly))
            camera.name = QString::fromUtf8(nameFile.readLine()).trimmed();
        // The device link resolves into the bus the device hangs on.
        const QString device
            = QFileInfo(folder.filePath(node + QStringLiteral("/device"))).canonicalFilePath();
        camera.external = device.contains(QStringLiteral("/usb"));
        cameras.append(camera);
    }
    return cameras;
}

QList<Camera> preferenceList(const QList<Camera> &cameras)
{
    if (cameras.size() <= 1)
        return cameras;
    for (const Camera &camera : cameras) {
        if (camera.external)
            return {camera};
    }
    return cameras;
}

} // namespace CameraList
