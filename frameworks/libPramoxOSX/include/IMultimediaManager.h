#pragma once

#include "frameworks/libPramoxOSX/include/MediaDevices.h"

#include <cstdint>

// Events of the multimedia manager. Level indications come on a library thread, about 20 a second
// while a test runs, with levels from 0 to 100; the other events come on the main thread.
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

// Device lists, device tests and volumes, for the device test and the settings windows. Called on
// the main thread.
// The stand-in lists the machine's cameras, microphones and speakers and follows their changes
// (OnDeviceAdd, OnDeviceRemove), with one synthetic device of each kind the machine lacks.
// TestMic reports the microphone's level, or a rising and falling curve for a synthetic one, until
// StopTestMic (which sends OnTestMicStop) or until that microphone goes away. TestSpeaker plays the
// file's 16-bit mono 48 kHz samples, or a generated 440 Hz tone when the file cannot be read, again
// and again on that speaker (only its levels for a synthetic one) and reports their level until
// StopTestSpeaker. Levels are scaled by the volume, 0 to 100 (100 at first; a larger volume is
// refused). A device that is not the manager's, or a kind disabled with SetDeviceState, answers
// false. TestMicEx, StopPreview and ApplyChange do nothing and answer failure.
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
