#pragma once

#include "frameworks/libPramoxOSX/include/MediaDevices.h"

#include <cstdint>

// Receiver of the multimedia manager's events (the device test and settings windows); every
// method defaults to doing nothing. The level indications come on a library thread.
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
