#pragma once

#include <cstdint>
#include <string>

// Receiver of the audio engine's events (the device test and settings windows); every method
// defaults to doing nothing, leaving the names to be read untouched. Called on the audio engine's
// thread, not the main one: a QObject receiver gets none of them, and any other copies what it
// needs and hands it to the main thread itself.
class IAudioEngineSinkDelegate
{
public:
    virtual ~IAudioEngineSinkDelegate() = default;

    virtual void OnMicLevelIndicationVolume(uint16_t /*volume*/) {}
    virtual void OnSpeakerLevelIndication(uint32_t /*level*/, uint16_t /*wVolume*/) {}
    virtual void OnSpeakerAverageLevelIndication(uint16_t /*level*/) {}
    virtual void OnSpeakerVolumeIndication(uint16_t /*volume*/) {}
    virtual void OnMicVolumeIndication(uint16_t /*volume*/) {}
    virtual void OnSpeakerDeviceStatusNotify(uint16_t /*status*/) {}
    virtual void OnMicDeviceStatusNotify(uint16_t /*status*/) {}
    // The name is the receiver's own copy.
    virtual void OnSaveDefMicDeviceName(const std::string & /*name*/) {}
    virtual void OnReadDefMicDeviceName(std::string & /*name*/) {}
    virtual void OnSaveDefSpeakerDeviceName(const std::string & /*name*/) {}
    virtual void OnReadDefSpeakerDeviceName(std::string & /*name*/) {}
};
