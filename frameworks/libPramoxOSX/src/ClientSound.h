#pragma once

#include "frameworks/libPramoxOSX/src/AudioMixer.h"
#include "frameworks/libPramoxOSX/src/ServiceLink.h"
#include "frameworks/libPramoxOSX/src/SoundDeviceChoice.h"
#include "frameworks/libPramoxOSX/src/SoundDevices.h"
#include "frameworks/libPramoxOSX/src/VoiceProcessor.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace pramox {

// A client's sound in class. While the class holds its microphone open, a capturing thread
// reads the microphone in 20 ms frames, cleans them (VoiceProcessor: echo of what the speaker
// plays, noise, gain), applies the volume, measures the level and, unless the microphone is
// muted, encodes each frame and sends it on the line. While the speaker is open, a
// playing thread mixes what the line brings from every speaker (AudioMixer: jitter buffer,
// decoder, concealment), at the speaker's volume or muted, and plays it. Settings are read by
// those threads at every frame, so they apply within 20 ms. The heart beat reads the levels.
//
// The playing thread rests while the mixer holds no speaker (nobody has been heard for the
// mixer's idle time, or nobody spoke yet): it writes nothing then, and the first packet that
// comes wakes it. The speaker's device then plays nothing, which is what the echo canceller is
// told: while no real speaker takes the mix, the capturing thread hands it silence as the far end.
//
// Both threads, which also encode and decode, ask for the scheduling of a sound program
// (SoundThreadPriority.h), so that a busy machine holds them up as little as it may.
//
// Devices: where the client uses real devices (setRealDevices), the microphone and speaker of
// the device choice (setDeviceChoice) through the sound server, or its default ones when the
// chosen ones cannot be opened or fail; a changed choice is followed within a frame. Without
// real devices or a sound server, the synthetic microphone, which speaks the user's own
// SpeechSignal, and the synthetic speaker, which hands what it plays to the speaker reader
// (setSpeakerReader).
class ClientSound
{
public:
    ClientSound();
    ~ClientSound();
    ClientSound(const ClientSound &) = delete;
    ClientSound &operator=(const ClientSound &) = delete;

    // The line the microphone's sound goes out on (null: none); swapped under a lock.
    void setLink(ServiceLink *link);
    // The user this client speaks as.
    void setUserId(int64_t userId) { m_userId = userId; }

    void openMicrophone(bool open);
    void setMicMuted(bool muted) { m_micMuted = muted; }
    void setMicVolume(uint16_t volume) { m_micVolume = volume; }
    void openSpeaker(bool open);
    void setSpeakerMuted(bool muted) { m_mixer->setMuted(muted); }
    void setSpeakerVolume(uint16_t volume) { m_mixer->setVolume(volume); }
    // Switches the automatic gain control of the microphone's sound; false when refused.
    bool setGainControl(bool on) { return m_voice.setGainControl(on); }
    bool gainControl() const { return m_voice.gainControl(); }
    bool setEchoCancellation(bool on) { return m_voice.setEchoCancellation(on); }
    bool microphoneOpen() const { return m_micOpen; }
    bool speakerOpen() const { return m_speakerOpen; }
    // Whether the playing thread waits for sound, writing nothing.
    bool speakerResting() const { return m_speakerResting; }

    // Sound the service passed on, from the line's thread. Dropped while the speaker is closed.
    void receive(const AudioPacket &packet);
    // A fault on the line for tests: the packets it answers true for are lost before they reach
    // the speaker's buffer. None (the default) loses nothing.
    using LineLoss = std::function<bool(const AudioPacket &packet)>;
    void setLineLoss(LineLoss loss);
    // A speaker no longer speaks (its microphone closed, it left): its held sound is dropped.
    void forget(int64_t userId) { m_mixer->forget(userId); }
    void clear() { m_mixer->clear(); }

    // The loudest level of the microphone since the last call (0 while muted or closed).
    uint16_t takeMicLevel();
    // The loudest level of that speaker's sound since the last call of takeSpeakerLevels, and of
    // the loudspeaker's mix.
    struct SpeakerLevels
    {
        std::map<int64_t, uint16_t> users;
        uint16_t loudest = 0;
    };
    SpeakerLevels takeSpeakerLevels();

    // Whether the next opening takes the machine's devices (asked at each opening); by default
    // never: the peers of tests and demos speak and listen synthetically.
    void setRealDevices(std::function<bool()> real);
    // Whoever reads what the synthetic speaker plays (a test); takes effect at the next opening.
    void setSpeakerReader(SoundReader reader);
    // The devices the user chose (null: the default ones); takes effect at the next opening.
    void setDeviceChoice(std::shared_ptr<const SoundDeviceChoice> choice);
    // How real devices are opened (the sound server's by default); at the next opening.
    void setDeviceOpener(std::shared_ptr<SoundDeviceOpener> opener);
    const AudioMixer &mixer() const { return *m_mixer; }

    // Stops both threads.
    void stop();

private:
    bool realDevices();
    void capture(std::stop_token stop, bool real);
    void play(std::stop_token stop, bool real);

    std::atomic<int64_t> m_userId{0};
    std::atomic<bool> m_micOpen{false};
    std::atomic<bool> m_micMuted{false};
    std::atomic<uint16_t> m_micVolume{100};
    std::atomic<bool> m_speakerOpen{false};
    std::atomic<uint16_t> m_micPeak{0};
    std::atomic<bool> m_speakerResting{false};
    // Set while the playing thread hands what a real speaker plays to the echo canceller.
    std::atomic<bool> m_farEndFed{false};

    std::mutex m_linkMutex;
    ServiceLink *m_link = nullptr;

    std::mutex m_lossMutex;
    LineLoss m_lineLoss;

    // The resting playing thread waits here for the first packet.
    std::mutex m_restMutex;
    std::condition_variable_any m_wake;

    std::mutex m_levelMutex;
    SpeakerLevels m_speakerPeaks;

    std::mutex m_readerMutex; // the reader and the devices
    SoundReader m_reader;
    std::function<bool()> m_realDevices;
    std::shared_ptr<const SoundDeviceChoice> m_choice;
    std::shared_ptr<SoundDeviceOpener> m_opener = makePulseDeviceOpener();

    const std::unique_ptr<AudioMixer> m_mixer = std::make_unique<AudioMixer>();
    VoiceProcessor m_voice;
    std::jthread m_capturing;
    std::jthread m_playing;
};

} // namespace pramox
