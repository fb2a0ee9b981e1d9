#include "ui/LoopBeat.h"

#include "platform/MainLoopKind.h"

#include <QTimer>

#include <glib.h>

// The GLib source: ready at its next beat's time, on the context's monotonic clock.
struct LoopBeat::Source
{
    GSource base;
    LoopBeat *owner;
    gint64 next; // microseconds
    gint64 step;

    static gboolean dispatch(GSource *source, GSourceFunc, gpointer)
    {
        auto *beat = reinterpret_cast<Source *>(source);
        // The next beat keeps to the schedule; beats whose time has passed are skipped.
        const gint64 now = g_source_get_time(source);
        beat->next += beat->step;
        if (beat->next <= now)
            beat->next += ((now - beat->next) / beat->step + 1) * beat->step;
        g_source_set_ready_time(source, beat->next);
        // GLib's monotonic clock is the one the steady clock reads.
        beat->owner->m_beatTime = Clock::time_point(std::chrono::microseconds(now));
        // The function may destroy the beat: the context holds the source until this returns.
        beat->owner->m_beat();
        return G_SOURCE_CONTINUE;
    }
};

namespace {

GSourceFuncs BeatFuncs = {nullptr, nullptr, &LoopBeat::Source::dispatch, nullptr, nullptr, nullptr};

} // namespace

LoopBeat::LoopBeat(std::chrono::milliseconds interval, std::function<void()> beat, QObject *parent)
    : QObject(parent)
    , m_interval(interval)
    , m_beat(std::move(beat))
{
    if (mainLoopRunsOnGlib()) {
        // Qt's loop on the main thread runs GLib's global default context.
        GSource *source = g_source_new(&BeatFuncs, sizeof(Source));
        m_source = reinterpret_cast<Source *>(source);
        m_source->owner = this;
        m_source->step = std::chrono::microseconds(interval).count();
        m_source->next = g_get_monotonic_time() + m_source->step;
        g_source_set_ready_time(source, m_source->next);
        g_source_set_priority(source, G_PRIORITY_DEFAULT);
        g_source_attach(source, g_main_context_default());
        return;
    }
    auto *timer = new QTimer(this);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(interval);
    connect(timer, &QTimer::timeout, this, [this] {
        m_beatTime = Clock::now();
        m_beat();
    });
    timer->start();
}

LoopBeat::~LoopBeat()
{
    if (m_source) {
        g_source_destroy(&m_source->base);
        g_source_unref(&m_source->base);
    }
}
