#include "ui/LoopPasses.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QObject>

#include <algorithm>
#include <utility>
#include <vector>

#include <glib.h>
#include <pthread.h>

namespace {

struct Passes
{
    std::vector<std::pair<LoopPasses::Check, void *>> checks;
    bool running = false;
    bool removedWhileRunning = false;
    int waitAtMost = -1;
    bool hooked = false;
    bool inWait = false;
    GPollFunc poll = nullptr;
    pthread_t mainThread{};
};

Passes g_passes;

// The main context's wait. Qt's other threads run contexts of their own; a thread of a library
// that waited on this one would leave the checks to the main thread.
[[gnu::hot]] gint pollAfterChecks(GPollFD *fds, guint count, gint timeout)
{
    Passes &state = g_passes;
    if (!pthread_equal(pthread_self(), state.mainThread))
        return state.poll(fds, count, timeout);
    state.waitAtMost = -1;
    LoopPasses::pass();
    if (state.waitAtMost >= 0 && (timeout < 0 || timeout > state.waitAtMost))
        timeout = state.waitAtMost;
    return state.poll(fds, count, timeout);
}

void hook()
{
    Passes &state = g_passes;
    QCoreApplication *application = QCoreApplication::instance();
    QAbstractEventDispatcher *dispatcher
        = application ? QAbstractEventDispatcher::instance(application->thread()) : nullptr;
    if (state.hooked || !dispatcher)
        return;
    state.hooked = true;
    state.mainThread = pthread_self();
    if (dispatcher->inherits("QEventDispatcherGlib")) {
        // The main thread's Qt loop runs GLib's global default context.
        GMainContext *context = g_main_context_default();
        state.poll = g_main_context_get_poll_func(context);
        g_main_context_set_poll_func(context, pollAfterChecks);
        state.inWait = true;
        return;
    }
    // Another loop works out its wait after the signal: timers the checks start count there.
    QObject::connect(dispatcher,
                     &QAbstractEventDispatcher::aboutToBlock,
                     new QObject(dispatcher),
                     &LoopPasses::pass);
}

} // namespace

namespace LoopPasses {

void add(Check check, void *data)
{
    hook();
    g_passes.checks.emplace_back(check, data);
}

void remove(Check check, void *data)
{
    Passes &state = g_passes;
    for (auto &entry : state.checks) {
        if (entry.first == check && entry.second == data) {
            // The pass that runs now skips it; the list closes up after it.
            entry.first = nullptr;
            break;
        }
    }
    if (state.running) {
        state.removedWhileRunning = true;
        return;
    }
    std::erase_if(state.checks, [](const auto &entry) { return entry.first == nullptr; });
}

[[gnu::hot]] void waitAtMost(int milliseconds)
{
    Passes &state = g_passes;
    if (state.waitAtMost < 0 || milliseconds < state.waitAtMost)
        state.waitAtMost = std::max(milliseconds, 0);
}

[[gnu::hot]] bool endsWaits()
{
    return g_passes.inWait;
}

[[gnu::hot]] void pass()
{
    Passes &state = g_passes;
    // A check that runs a loop of its own does not run the checks again from inside it.
    if (state.running)
        return;
    state.running = true;
    // Checks added by a check run from the next pass.
    const std::size_t count = state.checks.size();
    for (std::size_t i = 0; i < count; ++i) {
        const auto [check, data] = state.checks[i];
        if (check)
            check(data);
    }
    state.running = false;
    if (state.removedWhileRunning) {
        state.removedWhileRunning = false;
        std::erase_if(state.checks, [](const auto &entry) { return entry.first == nullptr; });
    }
}

} // namespace LoopPasses
