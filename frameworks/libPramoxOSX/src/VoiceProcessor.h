#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

namespace webrtc {
class AudioProcessing;
}

namespace pramox {

// Cleans the microphone's sound before it is sent: echo cancellation against what the speaker
// plays (the far end), noise suppression and automatic gain control, by webrtc-audio-processing,
// in 10 ms steps of 48 kHz mono. The capturing thread calls process, the playing thread
// playedFarEnd; the heart beat switches the gain control.
class VoiceProcessor
{
public:
    VoiceProcessor();
    ~VoiceProcessor();
    VoiceProcessor(const VoiceProcessor &) = delete;
    VoiceProcessor &operator=(const VoiceProcessor &) = delete;

    bool valid() const { return m_apm != nullptr; }
    // One 20 ms frame of the microphone, in place.
    void process(int16_t *frame);
    // One 20 ms frame as the speaker plays it.
    void playedFarEnd(const int16_t *frame);
    // Switches the automatic gain control; false when the processing refused.
    bool setGainControl(bool on);
    bool gainControl() const;
    // Switches the echo canceller (on from the start); false when the processing refused.
    bool setEchoCancellation(bool on);
    // The time from a frame given to playedFarEnd to its echo reaching process (ms): the
    // speaker's and the microphone's buffers.
    void setEchoDelayMs(int delayMs) { m_delayMs = delayMs; }

private:
    mutable std::mutex m_mutex;
    std::unique_ptr<webrtc::AudioProcessing> m_apm;
    int m_delayMs = 60;
};

} // namespace pramox
