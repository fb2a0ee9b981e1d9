#pragma once

#include <cstdint>

// Receiver of the class audio events (the seat coordinator); every method defaults to doing
// nothing. Called on the main thread, inside the heart beat. OnAudioMicOpened arrives only after
// the microphone permission has been asked.
class audioDelegate
{
public:
    virtual ~audioDelegate() = default;

    virtual void OnAudioJoinConfirm(bool /*success*/) {}
    virtual void OnAudioMicAvailable(bool /*available*/) {}
    virtual void OnAudioMicOpened() {}
    virtual void OnAudioMicClosed() {}
    virtual void OnAudioMicLevel(uint16_t /*level*/) {}
    virtual void OnAudioMicVolume(uint16_t /*volume*/) {}
    virtual void OnAudioSpeakerAvailable(bool /*available*/) {}
    virtual void OnAudioSpeakerOpened() {}
    virtual void OnAudioSpeakerClosed() {}
    virtual void OnAudioSpeakerLevel(uint16_t /*level*/) {}
    virtual void OnAudioSpeakerLevel(uint16_t /*level*/, int64_t /*userId*/) {}
    virtual void OnAudioSpeakerVolume(uint16_t /*volume*/) {}
    virtual void OnAudioStreamPlayStatus(int32_t /*status*/) {}
};
