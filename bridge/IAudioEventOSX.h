#pragma once

#include "frameworks/libPramoxOSX/include/IAudioEvent.h"

class RoomManager;

// Forwards the library's class audio events to the facade's audio receiver. The microphone-opened
// event waits for the microphone permission first.
class IAudioEventOSX final : public IAudioEvent
{
public:
    explicit IAudioEventOSX(RoomManager *manager);

    void OnAudioJoinConfirm(bool success) override;
    void OnAudioMicAvailable(bool available) override;
    void OnAudioMicOpened() override;
    void OnAudioMicClosed() override;
    void OnAudioMicLevel(uint16_t level) override;
    void OnAudioMicVolume(uint16_t volume) override;
    void OnAudioSpeakerAvailable(bool available) override;
    void OnAudioReserved1() override {}
    void OnAudioSpeakerOpened() override;
    void OnAudioSpeakerClosed() override;
    void OnAudioSpeakerLevel(uint16_t level) override;
    void OnAudioSpeakerLevel(uint16_t level, int64_t userId) override;
    void OnAudioSpeakerVolume(uint16_t volume) override;
    void OnAudioStreamPlayStatus(int32_t status) override;

private:
    RoomManager *m_manager;
};
