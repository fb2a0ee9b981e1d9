/*
 * Callback interface for the class's audio, registered through IRoutine::SetAudioEvent; apart from
 * the destructor its methods are pure, so a sink must define even those never sent.
 */
#pragma once

#include <cstdint>

// Audio events of the class, inside the client's heart beat.
class IAudioEvent
{
public:
    virtual ~IAudioEvent() = default;
    virtual void OnAudioJoinConfirm(bool success) = 0;
    virtual void OnAudioMicAvailable(bool available) = 0;
    virtual void OnAudioMicOpened() = 0;
    virtual void OnAudioMicClosed() = 0;
    virtual void OnAudioMicLevel(uint16_t level) = 0;
    virtual void OnAudioMicVolume(uint16_t volume) = 0;
    virtual void OnAudioSpeakerAvailable(bool available) = 0;
    virtual void OnAudioReserved1() = 0; // never sent
    virtual void OnAudioSpeakerOpened() = 0;
    virtual void OnAudioSpeakerClosed() = 0;
    virtual void OnAudioSpeakerLevel(uint16_t level) = 0;
    // An overload told apart by the user id; a sink defining just one of the two stays abstract.
    virtual void OnAudioSpeakerLevel(uint16_t level, int64_t userId) = 0;
    virtual void OnAudioSpeakerVolume(uint16_t volume) = 0;
    virtual void OnAudioStreamPlayStatus(int32_t status) = 0;
};
