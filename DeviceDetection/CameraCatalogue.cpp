/*
 * Lists the cameras on offer and builds the backend for a chosen ID. Listing and opening both
 * consult syntheticOnly(), so the machine's cameras disappear from the two together.
 */
#include "DeviceDetection/CameraCatalogue.h"

#include "DeviceDetection/QtCameraBackend.h"
#include "DeviceDetection/SyntheticCameraBackend.h"

#include <QCameraDevice>
#include <QMediaDevices>

#include <atomic>

namespace CameraCatalogue {

namespace {

// Becomes 0 or 1 at the first useSyntheticDevices call, and nothing here sets it back to -1.
std::atomic<int> g_synthetic{-1}; // -1: as the environment says

} // namespace

Camera syntheticCamera()
{
    return {QStringLiteral("synthetic-camera"), QStringLiteral("Test pattern camera")};
}

bool syntheticOnly()
{
    const int chosen = g_synthetic.load();
    // An explicit choice wins over the environment, even when it is "off".
    if (chosen >= 0)
        return chosen == 1;
    return qEnvironmentVariableIntValue("ORV_SYNTHETIC_DEVICES") == 1;
}

void useSyntheticDevices(bool on)
{
    g_synthetic = on ? 1 : 0;
}

QList<Camera> cameras()
{
    QList<Camera> list;
    if (!syntheticOnly()) {
        for (const QCameraDevice &device : QMediaDevices::videoInputs())
            list.append({QString::fromUtf8(device.id()), device.description()});
    }
    if (list.isEmpty())
        list.append(syntheticCamera());
    return list;
}

std::unique_ptr<CameraBackend> open(const QString &id)
{
    // Tested before syntheticOnly(), because cameras() also offers this ID when the machine has no
    // camera.
    if (id == syntheticCamera().id)
        return std::make_unique<SyntheticCameraBackend>();
    if (syntheticOnly())
        return nullptr;
    // Enumerated afresh, so a camera unplugged since the listing gives null.
    for (const QCameraDevice &device : QMediaDevices::videoInputs()) {
        if (QString::fromUtf8(device.id()) == id)
            return std::make_unique<QtCameraBackend>(device);
    }
    return nullptr;
}

} // namespace CameraCatalogue
