#include "ui/LoopPasses.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <algorithm>
#include <utility>
#include <vector>

#include <glib.h>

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
    QObject *listener = nullptr;
};

Passes &passes()
{
    static Passes state;
    return state;
}

// The main context's wait. Other threads run contexts of their own and never come here.
gint pollAfterChecks(GPollFD *fds, guint count, gint timeout)
{
    Passes &state = passes();
    state.waitAtMost = -1;
    LoopPasses::pass();
    if (state.waitAtMost >= 0 && (timeout < 0 || timeout > state.waitAtMost))
        timeout = state.waitAtMost;
    return state.poll(fds, count, timeout);
}

void hook()
{
    Passes &state = passes();
    if (state.hooked)
        return;
    state.hooked = true;
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(
        QCoreApplication::instance() ? QCoreApplication::instance()->thread() : nullptr);
    if (dispatcher && dispatcher->inherits("QEventDispatcherGlib")) {
        // The main thread's Qt loop runs GLib's global default context.
        GMainContext *context = g_main_context_default();
        state.poll = g_main_context_get_poll_func(context);
        g_main_context_set_poll_func(context, pollAfterChecks);
        state.inWait = true;
        return;
    }
    // Another loop works out its wait after the signal: timers the checks start count there.
    state.listener = new QObject(dispatcher);
    if (dispatcher)
        QObject::connect(
            dispatcher, &QAbstractEventDispatcher::aboutToBlock, state.listener, &LoopPasses::pass);
}

} // namespace

namespace LoopPasses {

void add(Check check, void *data)
{
    hook();
    passes().checks.emplace_back(check, data);
}

void remove(Check check, void *data)
{
    Passes &state = passes();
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

void waitAtMost(int milliseconds)
{
    Passes &state = passes();
    if (state.waitAtMost < 0 || milliseconds < state.waitAtMost)
        state.waitAtMost = std::max(milliseconds, 0);
}

bool endsWaits()
{
    return passes().inWait;
}

void pass()
{
    Passes &state = passes();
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
