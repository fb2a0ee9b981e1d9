#pragma once

#include "roomstate/ClassSettings.h"

#include <QString>
#include <QStringList>

#include <cstdint>

// What the device windows (the device check and the two settings windows) change in the room: the
// devices chosen, the names in the device lists, and the class and device settings they switch.
// The windows read the room through the read-only shared state and write only through this host.
// DeviceDetection never includes the room controller: the room sets its own host here for its
// lifetime, and tests set theirs. Without one, as before the room exists, the writes go nowhere.
// Main thread only.
class DeviceHost
{
public:
    virtual ~DeviceHost() = default;

    // The host in force: the one set last, else the default.
    static DeviceHost &current();
    // Puts a host in force; null returns to the default. The caller keeps it alive meanwhile.
    static void setCurrent(DeviceHost *host);

    // The device of a kind (DeviceType: camera, microphone or speaker) chosen by its row in the
    // device list.
    virtual void chooseDevice(uint8_t /*type*/, int64_t /*row*/) {}
    // The names of the devices of a kind (DeviceType), in the order of its list.
    virtual void setDeviceNames(uint8_t /*type*/, const QStringList & /*names*/) {}
    // The unique name of the camera the class captures from.
    virtual void setCameraUniqueName(const QString & /*name*/) {}
    // A class or device setting switched or chosen in a window.
    virtual void setClassSetting(ClassSetting /*setting*/, int64_t /*value*/) {}
    // The end-of-class minutes chosen by their row in the minutes list.
    virtual void chooseEndClassTime(int64_t /*row*/, uint32_t /*minutes*/) {}
};
