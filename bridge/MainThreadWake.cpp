#include "bridge/MainThreadWake.h"

#include "platform/MainLoopKind.h"

#include <QObject>
#include <QSocketNotifier>

#include <algorithm>
#include <utility>
#include <vector>

#include <glib.h>
#include <sys/eventfd.h>
#include <unistd.h>

// The signal every wake shares, made on the main thread with the first wake and never destroyed:
// a wake's function may destroy the last wake while the signal is delivering.
//
// Where Qt's loop on the main thread runs GLib's default context, the signal is a source of that
// context without a descriptor: a wake-up marks it and wakes the context, whose wait ends on the
// descriptor it polls anyway, and the source is ready at the pass that follows. Elsewhere an
// event counter with a notifier carries it.
//
// Order of a wake-up: the wake marks itself pending, then signals the hub unless it is already
// signalled. The main thread clears the hub's signal before it looks at the wakes' marks, so a
// mark set before a signal that found the hub signalled is always seen.
class MainThreadWake::Hub
{
public:
    Hub()
    {
        if (mainLoopRunsOnGlib()) {
            m_context = g_main_context_default();
            GSource *source = g_source_new(&SignalFuncs, sizeof(SignalSource));
            reinterpret_cast<SignalSource *>(source)->hub = this;
            g_source_set_priority(source, G_PRIORITY_DEFAULT);
            g_source_attach(source, m_context);
            return;
        }
        m_fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (m_fd >= 0) {
            m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
            QObject::connect(m_notifier.get(),
                             &QSocketNotifier::activated,
                             m_notifier.get(),
                             [this] { fire(); });
        } else {
            m_fallback = std::make_unique<QObject>();
        }
    }

    static Hub *shared()
    {
        static Hub *const hub = new Hub;
        return hub;
    }

    void add(MainThreadWake *wake) { m_wakes.push_back(wake); }
    void remove(MainThreadWake *wake)
    {
        const auto found = std::find(m_wakes.begin(), m_wakes.end(), wake);
        if (found == m_wakes.end())
            return;
        // While the wakes run, the list keeps its places; the gap goes once they are done.
        if (m_firing > 0)
            *found = nullptr;
        else
            m_wakes.erase(found);
    }

    // Any thread.
    void signal()
    {
        if (m_signalled.exchange(true))
            return; // the main thread has yet to look
        if (m_context) {
            g_main_context_wakeup(m_context);
            return;
        }
        if (m_fd >= 0) {
            const uint64_t one = 1;
            [[maybe_unused]] const ssize_t written = ::write(m_fd, &one, sizeof one);
            return;
        }
        QMetaObject::invokeMethod(
            m_fallback.get(), [this] { fire(); }, Qt::QueuedConnection);
    }

private:
    struct SignalSource
    {
        GSource base;
        Hub *hub;
    };
    // Ready while signalled; the wait it asks for is no shorter for it.
    static gboolean ready(GSource *source)
    {
        return reinterpret_cast<SignalSource *>(source)->hub->m_signalled.load();
    }
    static gboolean prepare(GSource *source, gint *timeout)
    {
        *timeout = -1;
        return ready(source);
    }
    static gboolean dispatch(GSource *source, GSourceFunc, gpointer)
    {
        reinterpret_cast<SignalSource *>(source)->hub->fire();
        return G_SOURCE_CONTINUE;
    }
    static inline GSourceFuncs SignalFuncs
        = {&Hub::prepare, &Hub::ready, &Hub::dispatch, nullptr, nullptr, nullptr};

    void fire()
    {
        if (m_fd >= 0) {
            uint64_t count = 0;
            [[maybe_unused]] const ssize_t read = ::read(m_fd, &count, sizeof count);
        }
        m_signalled.store(false);
        ++m_firing;
        // By index: a function may add wakes (they run at the next signal) or remove them.
        for (std::size_t i = 0; i < m_wakes.size(); ++i) {
            MainThreadWake *wake = m_wakes[i];
            // Cleared before running, so a wake-up from now on runs the function again.
            if (wake && wake->m_pending.exchange(false))
                wake->m_onWake();
        }
        if (--m_firing == 0)
            std::erase(m_wakes, nullptr);
    }

    GMainContext *m_context = nullptr;
    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::unique_ptr<QObject> m_fallback;
    std::atomic<bool> m_signalled{false};
    std::vector<MainThreadWake *> m_wakes; // main thread
    int m_firing = 0;
};

MainThreadWake::MainThreadWake(std::function<void()> onWake)
    : m_onWake(std::move(onWake))
    , m_hub(Hub::shared())
{
    m_hub->add(this);
}

MainThreadWake::~MainThreadWake()
{
    m_hub->remove(this);
}

void MainThreadWake::wake()
{
    if (m_pending.exchange(true))
        return; // the main thread has yet to look, and will see this wake-up's work too
    m_hub->signal();
}
