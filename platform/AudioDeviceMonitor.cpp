#include "platform/AudioDeviceMonitor.h"

#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"

#include <QDebug>
#include <QMetaObject>
#include <QPointer>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>

#include <pulse/pulseaudio.h>

namespace {

// The PulseAudio client on a threaded main loop of its own. Everything that talks to the server
// runs on that loop's thread: connecting, and connecting again after a back-off whenever the
// server is missing or goes away; subscribing to device changes; reading the default devices.
// The default devices' states are kept there as they change, so defaultDevice() answers from
// what was read last and never waits for the server.
class PulseBackend : public AudioDeviceBackend
{
public:
    // The first attempt settles at once on a local machine (the socket answers or is missing);
    // start() waits this long at most for it, so that a server that accepts and never answers
    // holds its caller no longer.
    static constexpr std::chrono::milliseconds FirstAttemptWait{2000};
    // Between attempts to connect: from the first retry, doubling, up to the last. An attempt
    // costs a few milliseconds of CPU (a context, its memory pool, the client configuration read
    // again), which a machine with no sound server at all (a virtual machine, a remote desktop)
    // pays for as long as the program runs: there the attempts slow to one every half minute.
    static constexpr int FirstRetryMs = 250;
    static constexpr int LastRetryMs = 30000;

    ~PulseBackend() override
    {
        if (!m_loop)
            return;
        pa_threaded_mainloop_lock(m_loop);
        if (m_retry) {
            api()->time_free(m_retry);
            m_retry = nullptr;
        }
        dropContext();
        pa_threaded_mainloop_unlock(m_loop);
        pa_threaded_mainloop_stop(m_loop);
        pa_threaded_mainloop_free(m_loop);
    }

    void setReachability(Reachability reachability) override
    {
        m_reachability = std::move(reachability);
    }

    bool start(Changed changed) override
    {
        m_changed = std::move(changed);
        m_loop = pa_threaded_mainloop_new();
        if (!m_loop)
            return false;
        if (pa_threaded_mainloop_start(m_loop) < 0) {
            pa_threaded_mainloop_free(m_loop);
            m_loop = nullptr;
            return false;
        }
        pa_threaded_mainloop_lock(m_loop);
        connect();
        pa_threaded_mainloop_unlock(m_loop);
        std::unique_lock lock(m_mutex);
        m_firstAttemptDone.wait_for(lock, FirstAttemptWait, [this] { return m_firstAttempt; });
        return m_reachable;
    }

    std::optional<AudioDeviceState> defaultDevice(int kind) override
    {
        if (kind != AudioDeviceMonitor::Input && kind != AudioDeviceMonitor::Output)
            return std::nullopt;
        std::lock_guard lock(m_mutex);
        return m_defaults[kind];
    }

private:
    pa_mainloop_api *api() const { return pa_threaded_mainloop_get_api(m_loop); }

    // The rest runs on the loop's thread, or with the loop locked.

    void connect()
    {
        m_context = pa_context_new(api(), "Orvandale");
        if (!m_context) {
            lost();
            return;
        }
        pa_context_set_state_callback(m_context, &PulseBackend::contextState, this);
        pa_context_set_subscribe_callback(m_context, &PulseBackend::subscribed, this);
        // A refusal may already have been reported through the state, which dropped the context.
        pa_context *context = m_context;
        if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0
            && m_context == context)
            lost();
    }

    void dropContext()
    {
        pa_context *context = std::exchange(m_context, nullptr);
        if (!context)
            return;
        // Nothing of this connection reports any more; its pending reads are dropped with it.
        pa_context_set_state_callback(context, nullptr, nullptr);
        pa_context_set_subscribe_callback(context, nullptr, nullptr);
        pa_context_disconnect(context);
        pa_context_unref(context);
    }

    // The connection failed or ended: its states are unknown now, and the next attempt waits.
    void lost()
    {
        dropContext();
        m_awaiting = 0;
        bool was = false;
        {
            std::lock_guard lock(m_mutex);
            was = m_reachable;
            m_reachable = false;
            m_defaults = {};
            m_defaultNames = {};
            m_firstAttempt = true;
        }
        m_firstAttemptDone.notify_all();
        if (was && m_reachability)
            m_reachability(false);
        if (m_retry)
            api()->time_free(m_retry);
        timeval when{};
        pa_gettimeofday(&when);
        pa_timeval_add(&when, pa_usec_t(m_retryMs) * PA_USEC_PER_MSEC);
        m_retry = api()->time_new(api(), &when, &PulseBackend::retry, this);
        m_retryMs = std::min(m_retryMs * 2, LastRetryMs);
    }

    static void retry(pa_mainloop_api *api, pa_time_event *event, const timeval *, void *self)
    {
        auto *backend = static_cast<PulseBackend *>(self);
        api->time_free(event);
        backend->m_retry = nullptr;
        backend->connect();
    }

    static void contextState(pa_context *context, void *self)
    {
        auto *backend = static_cast<PulseBackend *>(self);
        if (context != backend->m_context)
            return;
        switch (pa_context_get_state(context)) {
        case PA_CONTEXT_READY: {
            backend->m_retryMs = FirstRetryMs;
            pa_operation *operation
                = pa_context_subscribe(context,
                                       static_cast<pa_subscription_mask_t>(
                                           PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE
                                           | PA_SUBSCRIPTION_MASK_SERVER),
                                       nullptr,
                                       nullptr);
            if (operation)
                pa_operation_unref(operation);
            backend->readDefaults(context);
            break;
        }
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            backend->lost();
            break;
        default:
            break;
        }
    }

    // Counts a read until it has answered; the first answers after connecting make the server
    // reachable.
    void awaiting(pa_operation *operation)
    {
        if (!operation)
            return;
        ++m_awaiting;
        pa_operation_unref(operation);
    }

    void answered()
    {
        if (m_awaiting > 0)
            --m_awaiting;
        if (m_awaiting > 0)
            return;
        bool became = false;
        {
            std::lock_guard lock(m_mutex);
            became = !m_reachable;
            m_reachable = true;
            m_firstAttempt = true;
        }
        m_firstAttemptDone.notify_all();
        if (became && m_reachability)
            m_reachability(true);
    }

    // Reads the server's default device names, then those devices.
    void readDefaults(pa_context *context)
    {
        awaiting(pa_context_get_server_info(context, &PulseBackend::serverInfo, this));
        if (m_awaiting == 0)
            answered();
    }

    static void serverInfo(pa_context *context, const pa_server_info *info, void *self)
    {
        auto *backend = static_cast<PulseBackend *>(self);
        if (context != backend->m_context)
            return;
        if (info) {
            const std::string names[2]
                = {info->default_source_name ? info->default_source_name : "",
                   info->default_sink_name ? info->default_sink_name : ""};
            for (int kind : {AudioDeviceMonitor::Input, AudioDeviceMonitor::Output}) {
                {
                    std::lock_guard lock(backend->m_mutex);
                    // Another device is the default now: what was read of the last one is not
                    // its state.
                    if (backend->m_defaultNames[kind] != names[kind])
                        backend->m_defaults[kind].reset();
                    backend->m_defaultNames[kind] = names[kind];
                }
                if (names[kind].empty())
                    continue;
                backend->awaiting(
                    kind == AudioDeviceMonitor::Output
                        ? pa_context_get_sink_info_by_name(
                            context, names[kind].c_str(), &PulseBackend::sinkRead, self)
                        : pa_context_get_source_info_by_name(
                            context, names[kind].c_str(), &PulseBackend::sourceRead, self));
            }
        }
        backend->answered();
    }

    template<typename Info>
    static AudioDeviceState stateOf(const Info *info)
    {
        AudioDeviceState state;
        state.device = QString::fromUtf8(info->name);
        state.volume = double(pa_cvolume_avg(&info->volume)) / PA_VOLUME_NORM;
        state.source = info->active_port ? QString::fromUtf8(info->active_port->name) : QString();
        return state;
    }

    // Keeps the state when it is the default device's.
    void keep(int kind, const char *name, const AudioDeviceState &state)
    {
        std::lock_guard lock(m_mutex);
        if (name && m_defaultNames[kind] == name)
            m_defaults[kind] = state;
    }

    template<typename Info>
    void read(pa_context *context, int kind, const Info *info, int eol)
    {
        if (context != m_context)
            return;
        if (eol == 0 && info) {
            keep(kind, info->name, stateOf(info));
            return;
        }
        answered();
    }

    static void sinkRead(pa_context *context, const pa_sink_info *info, int eol, void *self)
    {
        static_cast<PulseBackend *>(self)->read(context, AudioDeviceMonitor::Output, info, eol);
    }

    static void sourceRead(pa_context *context, const pa_source_info *info, int eol, void *self)
    {
        static_cast<PulseBackend *>(self)->read(context, AudioDeviceMonitor::Input, info, eol);
    }

    // A device or the server changed: a device's new state is kept when it is a default one, and
    // reported; the server's change may name other default devices, which are read again.
    static void
    subscribed(pa_context *context, pa_subscription_event_type_t type, uint32_t index, void *self)
    {
        auto *backend = static_cast<PulseBackend *>(self);
        if (context != backend->m_context
            || (type & PA_SUBSCRIPTION_EVENT_TYPE_MASK) != PA_SUBSCRIPTION_EVENT_CHANGE)
            return;
        const int facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
        pa_operation *operation = nullptr;
        if (facility == PA_SUBSCRIPTION_EVENT_SERVER)
            operation = pa_context_get_server_info(context, &PulseBackend::serverChanged, self);
        else if (facility == PA_SUBSCRIPTION_EVENT_SINK)
            operation = pa_context_get_sink_info_by_index(
                context, index, &PulseBackend::sinkChanged, self);
        else if (facility == PA_SUBSCRIPTION_EVENT_SOURCE)
            operation = pa_context_get_source_info_by_index(
                context, index, &PulseBackend::sourceChanged, self);
        if (operation)
            pa_operation_unref(operation);
    }

    static void serverChanged(pa_context *context, const pa_server_info *info, void *self)
    {
        auto *backend = static_cast<PulseBackend *>(self);
        if (context != backend->m_context || !info)
            return;
        const char *sink = info->default_sink_name ? info->default_sink_name : "";
        const char *source = info->default_source_name ? info->default_source_name : "";
        bool differs = false;
        {
            std::lock_guard lock(backend->m_mutex);
            differs = backend->m_defaultNames[AudioDeviceMonitor::Output] != sink
                      || backend->m_defaultNames[AudioDeviceMonitor::Input] != source;
        }
        if (differs) {
            // Read as after connecting: the server's answer is counted, then the devices'.
            ++backend->m_awaiting;
            serverInfo(context, info, self);
        }
    }

    template<typename Info>
    void changed(pa_context *context, int kind, const Info *info, int eol)
    {
        if (context != m_context || eol != 0 || !info)
            return;
        const AudioDeviceState state = stateOf(info);
        keep(kind, info->name, state);
        m_changed(kind, state);
    }

    static void sinkChanged(pa_context *context, const pa_sink_info *info, int eol, void *self)
    {
        static_cast<PulseBackend *>(self)->changed(context, AudioDeviceMonitor::Output, info, eol);
    }

    static void sourceChanged(pa_context *context, const pa_source_info *info, int eol, void *self)
    {
        static_cast<PulseBackend *>(self)->changed(context, AudioDeviceMonitor::Input, info, eol);
    }

    pa_threaded_mainloop *m_loop = nullptr;
    // On the loop's thread.
    pa_context *m_context = nullptr;
    pa_time_event *m_retry = nullptr;
    int m_retryMs = FirstRetryMs;
    int m_awaiting = 0;
    Changed m_changed;
    Reachability m_reachability;

    // Read on any thread.
    std::mutex m_mutex;
    std::condition_variable m_firstAttemptDone;
    bool m_firstAttempt = false;
    bool m_reachable = false;
    std::array<std::optional<AudioDeviceState>, 2> m_defaults;
    std::array<std::string, 2> m_defaultNames;
};

} // namespace

AudioDeviceMonitor &AudioDeviceMonitor::shared()
{
    // Kept to the end of the process: the sound system's thread may still report.
    static AudioDeviceMonitor *monitor = new AudioDeviceMonitor;
    return *monitor;
}

void AudioDeviceMonitor::setBackend(std::shared_ptr<AudioDeviceBackend> backend)
{
    m_backend = std::move(backend);
    m_started = false;
    m_serverSeen = false;
    m_wanted = {};
    m_watched = {};
    m_current = {};
    ++m_generation;
}

float AudioDeviceMonitor::readableVolume(double reported)
{
    if (!(reported >= 0 && reported <= 1))
        return 0;
    return float(reported);
}

void AudioDeviceMonitor::ensureStarted()
{
    if (m_started)
        return;
    m_started = true;
    if (!m_backend)
        m_backend = std::make_shared<PulseBackend>();
    QPointer<AudioDeviceMonitor> self(this);
    const quint64 generation = m_generation;
    // Both reach the main thread through the monitor's event queue, in the order reported.
    const auto onMainThread = [self, generation](std::function<void(AudioDeviceMonitor &)> call) {
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self.data(),
            [self, generation, call = std::move(call)] {
                if (self && self->m_generation == generation)
                    call(*self);
            },
            Qt::QueuedConnection);
    };
    m_backend->setReachability([onMainThread](bool reachable) {
        onMainThread(
            [reachable](AudioDeviceMonitor &monitor) { monitor.reachabilityChanged(reachable); });
    });
    const bool reachable
        = m_backend->start([onMainThread](int kind, const AudioDeviceState &state) {
              onMainThread([kind, state](AudioDeviceMonitor &monitor) {
                  monitor.deviceChanged(kind, state);
              });
          });
    m_serverSeen = m_serverSeen || reachable;
    if (!reachable)
        qInfo().noquote() << "[Appdelegate] no sound server: the default audio devices are "
                             "watched once one answers";
}

void AudioDeviceMonitor::watchDefaultDevice(int kind)
{
    if (kind != Input && kind != Output)
        return;
    m_wanted[kind] = true;
    ensureStarted();
    if (m_watched[kind])
        return;
    m_watched[kind] = m_backend->defaultDevice(kind);
    m_current[kind] = m_watched[kind].has_value();
}

bool AudioDeviceMonitor::isWatching(int kind) const
{
    return (kind == Input || kind == Output) && m_watched[kind].has_value();
}

float AudioDeviceMonitor::volume(int kind)
{
    const std::optional<AudioDeviceState> device = defaultDevice(kind);
    return device ? readableVolume(device->volume) : 0.0f;
}

std::optional<float> AudioDeviceMonitor::volumeForSettings(int kind)
{
    if (kind != Input && kind != Output)
        return std::nullopt;
    if (const std::optional<AudioDeviceState> device = defaultDevice(kind))
        return readableVolume(device->volume);
    if (!m_serverSeen)
        return 1.0f;
    return std::nullopt;
}

std::optional<AudioDeviceState> AudioDeviceMonitor::defaultDevice(int kind)
{
    if (kind != Input && kind != Output)
        return std::nullopt;
    ensureStarted();
    return m_backend->defaultDevice(kind);
}

void AudioDeviceMonitor::postChange(const char *type, int kind)
{
    NotificationCenter::defaultCenter().postNotificationName(
        NotificationNames::AudioDeviceChange,
        {{"type", QString::fromLatin1(type)}, {"audio", kind}});
}

void AudioDeviceMonitor::deviceChanged(int kind, const AudioDeviceState &state)
{
    if (kind != Input && kind != Output)
        return;
    std::optional<AudioDeviceState> &watched = m_watched[kind];
    // The listeners stay on the device that was the default when watching began.
    if (!watched || watched->device != state.device)
        return;
    // After a gap the volume is news even when it is the same as before.
    const bool volumeChanged = !m_current[kind] || watched->volume != state.volume;
    const bool sourceChanged = watched->source != state.source;
    watched = state;
    m_current[kind] = true;
    if (volumeChanged)
        postChange("volume", kind);
    if (sourceChanged)
        postChange("number", kind);
}

void AudioDeviceMonitor::reachabilityChanged(bool reachable)
{
    if (!reachable) {
        // What the settings show of the watched devices is unknown until the server is back.
        for (int kind : {Input, Output}) {
            if (m_watched[kind] && m_current[kind]) {
                m_current[kind] = false;
                postChange("volume", kind);
            }
        }
        return;
    }
    m_serverSeen = true;
    for (int kind : {Input, Output}) {
        if (!m_wanted[kind])
            continue;
        const std::optional<AudioDeviceState> device = m_backend->defaultDevice(kind);
        if (!device)
            continue;
        if (!m_watched[kind]) {
            // Asked for while no server answered: watching begins now, and the settings read
            // the device's volume in place of full volume.
            m_watched[kind] = device;
            m_current[kind] = true;
            postChange("volume", kind);
        } else if (m_watched[kind]->device == device->device) {
            deviceChanged(kind, *device);
        } else if (!m_current[kind]) {
            // The watched device is not the default any more; the settings read the default's.
            m_current[kind] = true;
            postChange("volume", kind);
        }
    }
}
