#pragma once

#include <atomic>
#include <functional>

// Wakes the main thread from any thread to run one function there. However many wake-ups come
// before the main thread looks, the function runs once for them; a wake-up that comes while it
// runs makes it run again.
//
// Every wake of the process shares one signal to the main thread's event loop (made with the
// first wake, kept until the process ends), and waking allocates nothing. Where the loop runs on
// GLib the signal wakes the loop's own context, so the loop polls no descriptor for it however
// many frame hand-overs exist: a loop that passes a hundred times a second while a class beats
// pays for every descriptor it polls at every pass. Elsewhere the loop watches one event counter;
// should the counter be missing, each first wake-up queues a call instead (it allocates, but the
// functions still run).
//
// Made and destroyed on the main thread; wake() may be called on any thread while it exists. A
// function may destroy other wakes (or its own) while it runs.
class MainThreadWake
{
public:
    explicit MainThreadWake(std::function<void()> onWake);
    ~MainThreadWake();
    MainThreadWake(const MainThreadWake &) = delete;
    MainThreadWake &operator=(const MainThreadWake &) = delete;

    // Any thread.
    void wake();

    class Hub;

private:
    friend class Hub;
    std::function<void()> m_onWake;
    std::atomic<bool> m_pending{false};
    Hub *m_hub;
};
