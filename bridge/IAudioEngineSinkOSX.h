/*
 * Declares the adapter handed the audio engine's callbacks, with the facade pointer as its only
 * state. Three callbacks end here in empty bodies; the others are forwarded.
 */
#pragma once

#include "frameworks/libPramoxOSX/include/IAudioEngine.h"

class RoomManager;

// Forwards the audio engine's events to the facade's audio-engine receiver.
class IAudioEngineSinkOSX final : public IAudioEngineSink
{
public:
    explicit IAudioEngineSinkOSX(RoomManager *manager);

    void OnMicLevelIndicationVolume(uint16_t volume) override;
    void OnSpeakerLevelIndication(uint32_t level, uint16_t wVolume) override;
    void OnSpeakerAverageLevelIndication(uint16_t level) override;
    void OnSpeakerVolumeIndication(uint16_t volume) override;
    void OnMicVolumeIndication(uint16_t volume) override;
    void OnSpeakerDeviceStatusNotify(uint16_t status) override;
    void OnMicDeviceStatusNotify(uint16_t status) override;
    // Taken by value, unlike the reading counterpart below, so changes to it never reach the
    // engine.
    void OnSaveDefMicDeviceName(std::string name) override;
    // A non-const reference, because the name is returned through it.
    void OnReadDefMicDeviceName(std::string &name) override;
    void OnSaveDefSpeakerDeviceName(std::string name) override;
    void OnReadDefSpeakerDeviceName(std::string &name) override;
    void OnEngineReserved1() override {}
    void OnEngineReserved2() override {}
    void OnEngineReserved3() override {}

private:
    RoomManager *m_manager;
};
