#pragma once

#include <atomic>
#include <functional>
#include <memory>

class QObject;
class QSocketNotifier;

// Wakes the main thread from any thread to run one function there. However many wake-ups come
// before the main thread looks, the function runs once for them; a wake-up that comes while it
// runs makes it run again. The wake-up is an event counter the main thread's event loop watches,
// so waking allocates nothing; should the counter be missing, each wake-up queues a call instead
// (it allocates, but the function still runs).
//
// Made and destroyed on the main thread; wake() may be called on any thread while it exists.
class MainThreadWake
{
public:
    explicit MainThreadWake(std::function<void()> onWake);
    ~MainThreadWake();
    MainThreadWake(const MainThreadWake &) = delete;
    MainThreadWake &operator=(const MainThreadWake &) = delete;

    // Any thread.
    void wake();

private:
    void fire();

    std::function<void()> m_onWake;
    std::atomic<bool> m_pending{false};
    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::unique_ptr<QObject> m_fallback;
};
