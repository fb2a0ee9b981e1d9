#pragma once

#include <cstdint>
#include <string>

// Events of the audio engine.
class IAudioEngineSink
{
public:
    virtual ~IAudioEngineSink() = default;
    virtual void OnMicLevelIndicationVolume(uint16_t volume) = 0;
    virtual void OnSpeakerLevelIndication(uint32_t level, uint16_t wVolume) = 0;
    virtual void OnSpeakerAverageLevelIndication(uint16_t level) = 0;
    virtual void OnSpeakerVolumeIndication(uint16_t volume) = 0;
    virtual void OnMicVolumeIndication(uint16_t volume) = 0;
    virtual void OnSpeakerDeviceStatusNotify(uint16_t status) = 0;
    virtual void OnMicDeviceStatusNotify(uint16_t status) = 0;
    virtual void OnSaveDefMicDeviceName(std::string name) = 0;
    virtual void OnReadDefMicDeviceName(std::string &name) = 0;
    virtual void OnSaveDefSpeakerDeviceName(std::string name) = 0;
    virtual void OnReadDefSpeakerDeviceName(std::string &name) = 0;
    virtual void OnEngineReserved1() = 0; // never sent
    virtual void OnEngineReserved2() = 0; // never sent
    virtual void OnEngineReserved3() = 0; // never sent
};

// Microphone capture and speaker playout. The stand-in carries no audio and sends no events: Init
// keeps the sink and answers -1; StartMic and StartSpeaker answer 0 when the multimedia manager
// lists a device of that kind, else -1; the stops answer 0. SetAgcFlag answers -1: with no audio
// there is no gain to control.
class IAudioEngine
{
public:
    virtual ~IAudioEngine() = default;
    virtual int32_t Init(IAudioEngineSink *sink, int32_t acp) = 0;
    virtual int32_t StartSpeaker() = 0;
    virtual int32_t StartMic() = 0;
    virtual int32_t SetAgcFlag(bool enable) = 0;
    virtual int32_t StopSpeaker() = 0;
    virtual int32_t StopMic() = 0;
};
