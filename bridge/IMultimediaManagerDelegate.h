#pragma once

#include "frameworks/libPramoxOSX/include/MediaDevices.h"

#include <cstdint>

// Receiver of the multimedia manager's events (the device test and settings windows); every
// method defaults to doing nothing. The device events come on the main thread; the level
// indications on a library thread, where a QObject receiver gets none, and any other keeps the
// newest level and hands it to the main thread itself.
class IMultimediaManagerDelegate
{
public:
    virtual ~IMultimediaManagerDelegate() = default;

    virtual void OnDeviceAdd(IDevice * /*device*/) {}
    virtual void OnDeviceRemove(IDevice * /*device*/) {}
    virtual void OnMicLevelIndication(uint16_t /*level*/) {}
    virtual void OnSpeakerLevelIndication(uint16_t /*level*/) {}
    virtual void OnTestMicStop() {}
};
