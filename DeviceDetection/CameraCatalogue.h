#pragma once

#include "DeviceDetection/CameraBackend.h"

#include <QList>
#include <QString>

#include <memory>

// The cameras the user can choose: the machine's (Qt Multimedia), or one synthetic camera when
// the machine has none or when synthetic devices are asked for. The synthetic camera has the
// classroom library's synthetic camera's ID and name, so the two lists agree.
namespace CameraCatalogue {

struct Camera
{
    QString id;   // unique ID
    QString name; // shown to the user
};

// The ID and name of the synthetic camera.
Camera syntheticCamera();

// Whether only synthetic devices are used: set by useSyntheticDevices, or by the environment
// variable ORV_SYNTHETIC_DEVICES=1 (the shared test main sets it).
bool syntheticOnly();
void useSyntheticDevices(bool on);

QList<Camera> cameras();

// The camera with that ID, ready to start; null when there is none.
std::unique_ptr<CameraBackend> open(const QString &id);

} // namespace CameraCatalogue
