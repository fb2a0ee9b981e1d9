#include "platform/AudioDeviceMonitor.h"

#include "platform/NotificationCenter.h"
#include "platform/NotificationNames.h"

#include <QDebug>
#include <QMetaObject>
#include <QPointer>

#include <string>

#include <pulse/pulseaudio.h>

namespace {

// The PulseAudio client on a threaded main loop of its own. Its events arrive on that loop's
// thread; defaultDevice() waits for its answer on the caller's thread.
class PulseBackend : public AudioDeviceBackend
{
public:
    ~PulseBackend() override
    {
        if (!m_loop)
            return;
        if (m_running)
            pa_threaded_mainloop_stop(m_loop);
        if (m_context) {
            pa_context_disconnect(m_context);
            pa_context_unref(m_context);
        }
        pa_threaded_mainloop_free(m_loop);
    }

    bool start(Changed changed) override
    {
        m_changed = std::move(changed);
        m_loop = pa_threaded_mainloop_new();
        if (!m_loop)
            return false;
        m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), "Orvandale");
        if (!m_context)
            return false;
        pa_context_set_state_callback(m_context, &PulseBackend::contextState, this);
        if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            return false;
        pa_threaded_mainloop_lock(m_loop);
        if (pa_threaded_mainloop_start(m_loop) < 0) {
            pa_threaded_mainloop_unlock(m_loop);
            return false;
        }
        m_running = true;
        for (;;) {
            const pa_context_state_t state = pa_context_get_state(m_context);
            if (state == PA_CONTEXT_READY)
                break;
            if (!PA_CONTEXT_IS_GOOD(state)) {
                pa_threaded_mainloop_unlock(m_loop);
                return false;
            }
            pa_threaded_mainloop_wait(m_loop);
        }
        pa_context_set_subscribe_callback(m_context, &PulseBackend::subscribed, this);
        pa_operation *operation
            = pa_context_subscribe(m_context,
                                   static_cast<pa_subscription_mask_t>(
                                       PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE),
                                   nullptr,
                                   nullptr);
        if (operation)
            pa_operation_unref(operation);
        pa_threaded_mainloop_unlock(m_loop);
        return true;
    }

    std::optional<AudioDeviceState> defaultDevice(int kind) override
    {
        if (!m_loop || !m_context)
            return std::nullopt;
        Query query{this, kind, {}, std::nullopt};
        pa_threaded_mainloop_lock(m_loop);
        if (pa_context_get_state(m_context) == PA_CONTEXT_READY) {
            wait(pa_context_get_server_info(m_context, &PulseBackend::serverInfo, &query));
            if (!query.name.empty()) {
                wait(kind == AudioDeviceMonitor::Output
                         ? pa_context_get_sink_info_by_name(
                             m_context, query.name.c_str(), &PulseBackend::sinkAnswer, &query)
                         : pa_context_get_source_info_by_name(
                             m_context, query.name.c_str(), &PulseBackend::sourceAnswer, &query));
            }
        }
        pa_threaded_mainloop_unlock(m_loop);
        return query.state;
    }

private:
    struct Query
    {
        PulseBackend *backend;
        int kind;
        std::string name;
        std::optional<AudioDeviceState> state;
    };

    // With the loop locked: waits until the operation has answered.
    void wait(pa_operation *operation)
    {
        if (!operation)
            return;
        while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING)
            pa_threaded_mainloop_wait(m_loop);
        pa_operation_unref(operation);
    }

    static void contextState(pa_context *, void *self)
    {
        pa_threaded_mainloop_signal(static_cast<PulseBackend *>(self)->m_loop, 0);
    }

    static void serverInfo(pa_context *, const pa_server_info *info, void *data)
    {
        auto *query = static_cast<Query *>(data);
        if (info) {
            const char *name = query->kind == AudioDeviceMonitor::Output
                                   ? info->default_sink_name
                                   : info->default_source_name;
            query->name = name ? name : "";
        }
        pa_threaded_mainloop_signal(query->backend->m_loop, 0);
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

    static void sinkAnswer(pa_context *, const pa_sink_info *info, int eol, void *data)
    {
        auto *query = static_cast<Query *>(data);
        if (!eol && info)
            query->state = stateOf(info);
        pa_threaded_mainloop_signal(query->backend->m_loop, 0);
    }

    static void sourceAnswer(pa_context *, const pa_source_info *info, int eol, void *data)
    {
        auto *query = static_cast<Query *>(data);
        if (!eol && info)
            query->state = stateOf(info);
        pa_threaded_mainloop_signal(query->backend->m_loop, 0);
    }

    // On the loop's thread: a device changed; its new state is read and reported.
    static void
    subscribed(pa_context *context, pa_subscription_event_type_t type, uint32_t index, void *self)
    {
        const int facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
        if ((type & PA_SUBSCRIPTION_EVENT_TYPE_MASK) != PA_SUBSCRIPTION_EVENT_CHANGE)
            return;
        pa_operation *operation = nullptr;
        if (facility == PA_SUBSCRIPTION_EVENT_SINK)
            operation = pa_context_get_sink_info_by_index(
                context, index, &PulseBackend::sinkChanged, self);
        else if (facility == PA_SUBSCRIPTION_EVENT_SOURCE)
            operation = pa_context_get_source_info_by_index(
                context, index, &PulseBackend::sourceChanged, self);
        if (operation)
            pa_operation_unref(operation);
    }

    static void sinkChanged(pa_context *, const pa_sink_info *info, int eol, void *self)
    {
        if (!eol && info)
            static_cast<PulseBackend *>(self)->m_changed(AudioDeviceMonitor::Output, stateOf(info));
    }

    static void sourceChanged(pa_context *, const pa_source_info *info, int eol, void *self)
    {
        if (!eol && info)
            static_cast<PulseBackend *>(self)->m_changed(AudioDeviceMonitor::Input, stateOf(info));
    }

    pa_threaded_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    bool m_running = false;
    Changed m_changed;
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
    m_started.reset();
    m_watched = {};
    ++m_generation;
}

bool AudioDeviceMonitor::ensureStarted()
{
    if (m_started)
        return *m_started;
    if (!m_backend)
        m_backend = std::make_shared<PulseBackend>();
    QPointer<AudioDeviceMonitor> self(this);
    const quint64 generation = m_generation;
    m_started = m_backend->start([self, generation](int kind, const AudioDeviceState &state) {
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self.data(),
            [self, generation, kind, state] {
                if (self && self->m_generation == generation)
                    self->deviceChanged(kind, state);
            },
            Qt::QueuedConnection);
    });
    if (!*m_started)
        qInfo().noquote() << "[Appdelegate] no sound server: the default audio devices are not "
                             "watched";
    return *m_started;
}

void AudioDeviceMonitor::watchDefaultDevice(int kind)
{
    if ((kind != Input && kind != Output) || m_watched[kind] || !ensureStarted())
        return;
    m_watched[kind] = m_backend->defaultDevice(kind);
}

bool AudioDeviceMonitor::isWatching(int kind) const
{
    return (kind == Input || kind == Output) && m_watched[kind].has_value();
}

float AudioDeviceMonitor::volume(int kind)
{
    if ((kind != Input && kind != Output) || !ensureStarted())
        return 0;
    const std::optional<AudioDeviceState> device = m_backend->defaultDevice(kind);
    if (!device || device->volume < 0 || device->volume > 1)
        return 0;
    return float(device->volume);
}

float AudioDeviceMonitor::volumeForSettings(int kind)
{
    if (!defaultDevice(kind))
        return 1;
    return volume(kind);
}

std::optional<AudioDeviceState> AudioDeviceMonitor::defaultDevice(int kind)
{
    if ((kind != Input && kind != Output) || !ensureStarted())
        return std::nullopt;
    return m_backend->defaultDevice(kind);
}

void AudioDeviceMonitor::deviceChanged(int kind, const AudioDeviceState &state)
{
    if (kind != Input && kind != Output)
        return;
    std::optional<AudioDeviceState> &watched = m_watched[kind];
    // The listeners stay on the device that was the default when watching began.
    if (!watched || watched->device != state.device)
        return;
    const bool volumeChanged = watched->volume != state.volume;
    const bool sourceChanged = watched->source != state.source;
    watched = state;
    if (volumeChanged)
        NotificationCenter::defaultCenter().postNotificationName(
            NotificationNames::AudioDeviceChange, {{"type", "volume"}, {"audio", kind}});
    if (sourceChanged)
        NotificationCenter::defaultCenter().postNotificationName(
            NotificationNames::AudioDeviceChange, {{"type", "number"}, {"audio", kind}});
}
