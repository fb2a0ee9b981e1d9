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
// PipeWire server in its place) and connects again whenever the server goes away or is not there
// yet; tests put in a scripted one.
class AudioDeviceBackend
{
public:
    // 0 the default input device, 1 the default output device.
    using Changed = std::function<void(int kind, const AudioDeviceState &state)>;
    // Whether the sound server can be reached now.
    using Reachability = std::function<void(bool reachable)>;

    virtual ~AudioDeviceBackend() = default;
    // Starts reporting every change of a device of either kind through changed, on any thread.
    // Answers whether the sound server can be reached now; a backend that connects again keeps
    // trying after false.
    virtual bool start(Changed changed) = 0;
    // The default device of the kind now; nothing when it cannot be read.
    virtual std::optional<AudioDeviceState> defaultDevice(int kind) = 0;
    // Set before start(): where to report, on any thread, each time the server can be reached
    // again (its default devices read) or has gone away. A backend whose server never comes or
    // goes reports nothing.
    virtual void setReachability(Reachability) {}
};

// Watches the default input and output devices of the moment they are first watched: a change
// of the device's volume posts "AudioDeviceChange" {"type": "volume", "audio": kind}, a change of
// its source {"type": "number", "audio": kind}, on the main thread. It also reads the default
// devices' volumes for the settings windows.
//
// The sound server may start after the program and may go away and come back: the backend
// connects again on its own thread, and the monitor then watches what was asked for. A device
// asked for while no server could be reached is watched from the first time one can; the server
// going away posts "volume" for each watched kind (its volume is unknown now), and coming back
// posts what differs from before, "volume" always after such a gap. Without a sound server (a
// build machine) it writes one log line and posts nothing.
class AudioDeviceMonitor : public QObject
{
    Q_OBJECT
public:
    static constexpr int Input = 0;
    static constexpr int Output = 1;

    static AudioDeviceMonitor &shared();
    // The sound system to use from now on (tests); null returns to the system's. Forgets what
    // was watched and whether a server was ever reached.
    void setBackend(std::shared_ptr<AudioDeviceBackend> backend);

    // Starts watching the current default device of the kind, once; later calls do nothing
    // once a device is watched. Without a server now, watching begins when one can be reached.
    void watchDefaultDevice(int kind);
    bool isWatching(int kind) const;
    // The one rule by which the program reads a device's reported volume: the value itself from
    // 0 to 1; 0 for more than 1 (a boosted device), less than 0 or no number at all.
    static float readableVolume(double reported);
    // The current default device's volume by that rule; 0 when there is no device or no server.
    float volume(int kind);
    // The volume a settings window starts from and hands to the classroom library: the default
    // device's, by the same rule. When it cannot be read: full volume (1) as long as no sound
    // server has ever been reached, so that a machine without a mixer still hears its microphone
    // at the level it delivers; nothing (unknown) once one has been, since the real device may
    // be at any volume while its server restarts.
    std::optional<float> volumeForSettings(int kind);
    // The current default device of the kind as the sound system reports it; nothing without a
    // device or a server.
    std::optional<AudioDeviceState> defaultDevice(int kind);

private:
    AudioDeviceMonitor() = default;
    // Starts the backend once.
    void ensureStarted();
    // On the main thread.
    void deviceChanged(int kind, const AudioDeviceState &state);
    void reachabilityChanged(bool reachable);
    void postChange(const char *type, int kind);

    std::shared_ptr<AudioDeviceBackend> m_backend;
    bool m_started = false;
    bool m_serverSeen = false;
    // The kinds asked for, the device watched of each, and whether its state is current (not
    // while its server is away).
    std::array<bool, 2> m_wanted{};
    std::array<std::optional<AudioDeviceState>, 2> m_watched;
    std::array<bool, 2> m_current{};
    quint64 m_generation = 0;
};
