#pragma once

#include "frameworks/libPramoxOSX/include/MediaDevices.h"

#include <cstdint>

// Events of the multimedia manager. Level indications come on a library thread.
class IMultimediaManagerSink
{
public:
    virtual ~IMultimediaManagerSink() = default;
    virtual void OnDeviceAdd(IDevice *device) = 0;
    virtual void OnDeviceRemove(IDevice *device) = 0;
    virtual void OnMicLevelIndication(uint16_t level) = 0;
    virtual void OnSpeakerLevelIndication(uint16_t level) = 0;
    virtual void OnTestMicStop() = 0;
};

// Device lists, device tests and volumes, for the device test and the settings windows.
// The stand-in's manager has no devices, and every test answers failure.
class IMultimediaManager
{
public:
    virtual ~IMultimediaManager() = default;
    virtual bool SetSink(IMultimediaManagerSink *sink) = 0;
    virtual void SetMode(int32_t mode) = 0; // 1 during the device test, 0 in class
    virtual int32_t DeviceCount(uint8_t type) = 0;
    virtual IDevice *GetDevice(uint8_t type, int32_t index) = 0;
    virtual void SetDeviceState(uint8_t type, bool enable) = 0;
    virtual bool SetMicVolume(uint16_t volume) = 0;
    virtual bool SetSpeakerVolume(uint16_t volume) = 0;
    virtual bool TestMic(IDevice *device) = 0;
    virtual bool TestSpeaker(IDevice *device, const char *lpszFile) = 0;
    virtual bool StopTestMic() = 0;
    virtual bool StopTestSpeaker() = 0;
    virtual bool TestMicEx(IDevice *mic, IDevice *speaker, int32_t iDelay) = 0;
    virtual int32_t StopPreview() = 0;
    virtual int32_t ApplyChange() = 0;
};
