#include "platform/SideGlibContext.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <glib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

struct SideGlibContext::State
{
    GMainContext *context = nullptr;
    // Lives on the main thread: the watcher's requests to dispatch are queued to it.
    QObject receiver;
    int stopFd = -1;
    bool dispatching = false;
    int dispatches = 0;

    std::mutex mutex;
    std::condition_variable changed;
    // What the watcher waits for, handed over by the main thread after each dispatch. A new
    // generation is a new set; while a dispatch is asked for, the watcher waits for the next one.
    std::vector<GPollFD> fds;
    int timeoutMs = -1;
    unsigned long generation = 0;
    bool dispatchAsked = false;
    bool stop = false;

    std::thread watcher;

    void watch();
    void askDispatch();
    void dispatch();
    void rearm();
};

static_assert(sizeof(GPollFD) == sizeof(pollfd), "GLib's poll records are the system's");

void SideGlibContext::State::watch()
{
    unsigned long seen = 0;
    std::vector<pollfd> fdsNow;
    for (;;) {
        int timeout = -1;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return stop || (generation != seen && !dispatchAsked); });
            if (stop)
                return;
            seen = generation;
            fdsNow.clear();
            for (const GPollFD &fd : fds)
                fdsNow.push_back({fd.fd, short(fd.events), 0});
            timeout = timeoutMs;
        }
        fdsNow.push_back({stopFd, POLLIN, 0});
        // A signal may cut the wait short; the rest of the timeout is waited for again.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout);
        int ready = 0;
        for (;;) {
            ready = ::poll(fdsNow.data(), fdsNow.size(), timeout);
            if (ready >= 0 || errno != EINTR)
                break;
            if (timeout > 0) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now());
                timeout = int(std::max<long long>(0, left.count()));
            }
        }
        if (fdsNow.back().revents)
            return;
        // Ready, timed out or failed: the context's own pass on the main thread sorts it out.
        askDispatch();
    }
}

void SideGlibContext::State::askDispatch()
{
    {
        std::lock_guard lock(mutex);
        dispatchAsked = true;
    }
    QMetaObject::invokeMethod(
        &receiver, [this] { dispatch(); }, Qt::QueuedConnection);
}

void SideGlibContext::State::dispatch()
{
    // A callback of the context that runs an event loop of its own meets the next request
    // there; the context is not dispatched inside itself, and the outer pass rearms.
    if (dispatching)
        return;
    dispatching = true;
    g_main_context_iteration(context, FALSE);
    ++dispatches;
    dispatching = false;
    rearm();
}

void SideGlibContext::State::rearm()
{
    gint priority = 0;
    if (g_main_context_prepare(context, &priority)) {
        // Something is ready already (an idle source, a timeout just due): another pass,
        // after the main loop has had its turn.
        askDispatch();
        return;
    }
    std::vector<GPollFD> next(8);
    gint timeout = -1;
    for (;;) {
        const gint needed
            = g_main_context_query(context, priority, &timeout, next.data(), gint(next.size()));
        if (needed <= gint(next.size())) {
            next.resize(size_t(needed));
            break;
        }
        next.resize(size_t(needed));
    }
    {
        std::lock_guard lock(mutex);
        fds = std::move(next);
        timeoutMs = timeout;
        ++generation;
        dispatchAsked = false;
    }
    changed.notify_one();
}

SideGlibContext::SideGlibContext()
    : m(std::make_unique<State>())
{
    // Any source attached or changed from now on wakes the context's poll, whichever thread
    // owns it: the watcher's set is then brought up to date.
    m->context = g_main_context_new_with_flags(G_MAIN_CONTEXT_FLAGS_OWNERLESS_POLLING);
    // The main thread owns the context from here on: it is the one that dispatches it.
    g_main_context_push_thread_default(m->context);
    m->stopFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m->watcher = std::thread([state = m.get()] { state->watch(); });
    m->rearm();
}

SideGlibContext::~SideGlibContext()
{
    {
        std::lock_guard lock(m->mutex);
        m->stop = true;
    }
    m->changed.notify_one();
    // Ends a watcher in its poll; an eventfd this far under its limit takes the write.
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m->stopFd, &one, sizeof one);
    m->watcher.join();
    ::close(m->stopFd);
    g_main_context_pop_thread_default(m->context);
    g_main_context_unref(m->context);
}

GMainContext *SideGlibContext::context() const
{
    return m->context;
}

int SideGlibContext::dispatches() const
{
    return m->dispatches;
}

namespace {

SideGlibContext *g_processContext = nullptr;

void stopProcessContext()
{
    delete g_processContext;
    g_processContext = nullptr;
}

} // namespace

SideGlibContext *SideGlibContext::installForProcess()
{
    if (!g_processContext) {
        g_processContext = new SideGlibContext;
        qAddPostRoutine(stopProcessContext);
    }
    return g_processContext;
}
