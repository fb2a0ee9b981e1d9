#pragma once

#include "frameworks/libPramoxOSX/include/IAudioEngine.h"
#include "frameworks/libPramoxOSX/include/IMultimediaManager.h"
#include "frameworks/libPramoxOSX/src/DeviceSource.h"
#include "frameworks/libPramoxOSX/src/SoundDeviceChoice.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pramox {

// A thread that calls a function with a running tick number at a steady rate until stopped.
class LevelThread
{
public:
    ~LevelThread() { stop(); }
    void start(std::chrono::milliseconds interval, std::function<void(uint64_t tick)> tick);
    // Returns once the thread has ended; no tick runs after that.
    void stop();
    bool running() const { return m_thread.joinable(); }

private:
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
};

// The multimedia manager: lists the devices of its source (a synthetic one of each type where the
// source has none), runs the microphone and speaker tests on level threads, and follows the
// source's device changes with OnDeviceAdd and OnDeviceRemove. The microphone and the speaker
// the user prepares or tests (the device check and the settings do so with the device chosen)
// become the class's sound devices (soundChoice); when a chosen one leaves the list, the sound
// goes back to the default device. Called on the main thread; the
// level indications come from its level threads. Devices it has handed out stay valid for its
// lifetime, also after they are removed.
class DeviceManager : public IMultimediaManager
{
public:
    static constexpr std::chrono::milliseconds LevelInterval{50};
    static constexpr int32_t ToneSampleRate = 48000;
    static constexpr uint16_t ToneLevel = 50; // peak of the test tone at full volume

    // The sound devices go into soundChoice (null: a choice of its own).
    explicit DeviceManager(std::unique_ptr<DeviceSource> source,
                           std::chrono::milliseconds levelInterval = LevelInterval,
                           std::shared_ptr<SoundDeviceChoice> soundChoice = nullptr);
    ~DeviceManager() override;

    // Stops the tests and lists the devices of the new source, reporting what changed.
    void setSource(std::unique_ptr<DeviceSource> source);

    bool SetSink(IMultimediaManagerSink *sink) override;
    void SetMode(int32_t mode) override { m_mode = mode; }
    int32_t DeviceCount(uint8_t type) override;
    IDevice *GetDevice(uint8_t type, int32_t index) override;
    void SetDeviceState(uint8_t type, bool enable) override;
    bool SetMicVolume(uint16_t volume) override;
    bool SetSpeakerVolume(uint16_t volume) override;
    bool TestMic(IDevice *device) override;
    bool TestSpeaker(IDevice *device, const char *lpszFile) override;
    bool StopTestMic() override;
    bool StopTestSpeaker() override;
    bool TestMicEx(IDevice *, IDevice *, int32_t) override { return false; }
    int32_t StopPreview() override { return -1; }
    int32_t ApplyChange() override { return -1; }

    // The class's sound devices as the user chose them here.
    const std::shared_ptr<SoundDeviceChoice> &soundChoice() const { return m_soundChoice; }

    int32_t mode() const { return m_mode; }
    uint16_t micVolume() const { return m_micVolume; }
    uint16_t speakerVolume() const { return m_speakerVolume; }

private:
    class Device;

    Device *find(uint8_t type, IDevice *device) const;
    void refresh(uint8_t type);
    // The microphone or speaker the user prepared or tests is the class's from now on.
    void chooseForSound(const Device &device);
    void stopMicTest();
    void stopSpeakerTest();
    // An event on the main thread, and a level indication on a level thread.
    void notify(const std::function<void(IMultimediaManagerSink &)> &event);
    void indicate(const std::function<void(IMultimediaManagerSink &)> &event);

    std::unique_ptr<DeviceSource> m_source;
    std::unique_ptr<DeviceSource> m_fallback;
    const std::shared_ptr<SoundDeviceChoice> m_soundChoice;
    const std::chrono::milliseconds m_levelInterval;
    std::array<std::vector<std::unique_ptr<Device>>, 3> m_devices;
    std::vector<std::unique_ptr<Device>> m_removed;
    std::array<bool, 3> m_enabled{true, true, true};
    int32_t m_mode = 0;
    std::atomic<uint16_t> m_micVolume{100};
    std::atomic<uint16_t> m_speakerVolume{100};

    std::mutex m_sinkMutex; // held while a level is delivered, so SetSink waits for it
    IMultimediaManagerSink *m_sink = nullptr;

    Device *m_testedMic = nullptr;
    std::unique_ptr<MicrophoneCapture> m_capture;
    LevelThread m_micThread;

    Device *m_testedSpeaker = nullptr;
    std::unique_ptr<TonePlayback> m_playback;
    LevelThread m_speakerThread;
};

// The audio engine: starts answer 0 when the manager has a device of that kind, else -1. The
// gain control switch goes to the client's sound, and answers 0 when it was switched, -1 when not.
class DeviceAudioEngine : public IAudioEngine
{
public:
    explicit DeviceAudioEngine(DeviceManager &manager, std::function<bool(bool)> gainControl = {})
        : m_manager(manager)
        , m_gainControl(std::move(gainControl))
    {}
    int32_t Init(IAudioEngineSink *sink, int32_t acp) override;
    int32_t StartSpeaker() override;
    int32_t StartMic() override;
    int32_t SetAgcFlag(bool enable) override;
    int32_t StopSpeaker() override { return 0; }
    int32_t StopMic() override { return 0; }

private:
    DeviceManager &m_manager;
    std::function<bool(bool)> m_gainControl;
    IAudioEngineSink *m_sink = nullptr;
};

// The samples of the speaker test: the file's 16-bit little-endian mono samples at the tone's
// rate when it names a readable file of at most 16 MiB, else the generated test tone.
std::vector<int16_t> speakerTestSamples(const char *path);

} // namespace pramox
