#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>

// One audio device as the sound system reports it: its name, its main volume (1 is full volume;
// a boosted device reports more) and its active source (the port: speakers, headphones …).
struct AudioDeviceState
{
    QString device;
    double volume = 0;
    QString source;
};

// The sound system under the monitor. The Linux one talks to the PulseAudio server (or the
// PipeWire server in its place); tests put in a scripted one.
class AudioDeviceBackend
{
public:
    // 0 the default input device, 1 the default output device.
    using Changed = std::function<void(int kind, const AudioDeviceState &state)>;

    virtual ~AudioDeviceBackend() = default;
    // Connects and starts reporting every change of a device of either kind through changed,
    // on any thread. False when there is no sound server.
    virtual bool start(Changed changed) = 0;
    // The default device of the kind now; nothing when it cannot be read.
    virtual std::optional<AudioDeviceState> defaultDevice(int kind) = 0;
};

// Watches the default input and output devices of the moment they are first watched: a change
// of the device's volume posts "AudioDeviceChange" {"type": "volume", "audio": kind}, a change of
// its source {"type": "number", "audio": kind}, on the main thread. It also reads the default
// devices' volumes for the settings windows. Without a sound server (a build machine) it writes
// one log line and posts nothing.
class AudioDeviceMonitor : public QObject
{
    Q_OBJECT
public:
    static constexpr int Input = 0;
    static constexpr int Output = 1;

    static AudioDeviceMonitor &shared();
    // The sound system to use from now on (tests); null returns to the system's. Forgets what
    // was watched.
    void setBackend(std::shared_ptr<AudioDeviceBackend> backend);

    // Starts watching the current default device of the kind, once; later calls do nothing.
    void watchDefaultDevice(int kind);
    bool isWatching(int kind) const;
    // The current default device's volume, 0 … 1; 0 when there is no device, no server or the
    // device reports a volume outside that range.
    float volume(int kind);
    // The volume a settings window starts from and hands to the classroom library: the default
    // device's, or full volume when the sound system cannot be read (no server, no device), so
    // that a machine without a mixer still hears its microphone at the level it delivers.
    float volumeForSettings(int kind);
    // The current default device of the kind as the sound system reports it; nothing without a
    // device or a server.
    std::optional<AudioDeviceState> defaultDevice(int kind);

private:
    AudioDeviceMonitor() = default;
    // Connects once; false without a sound server.
    bool ensureStarted();
    // On the main thread.
    void deviceChanged(int kind, const AudioDeviceState &state);

    std::shared_ptr<AudioDeviceBackend> m_backend;
    std::optional<bool> m_started;
    std::array<std::optional<AudioDeviceState>, 2> m_watched;
    quint64 m_generation = 0;
};
