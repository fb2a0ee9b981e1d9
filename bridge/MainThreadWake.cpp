#include "bridge/MainThreadWake.h"

#include <QObject>
#include <QSocketNotifier>

#include <utility>

#include <sys/eventfd.h>
#include <unistd.h>

MainThreadWake::MainThreadWake(std::function<void()> onWake)
    : m_onWake(std::move(onWake))
    , m_fd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    if (m_fd >= 0) {
        m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
        QObject::connect(
            m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { fire(); });
    } else {
        m_fallback = std::make_unique<QObject>();
    }
}

MainThreadWake::~MainThreadWake()
{
    // The notifier goes first, so the event loop never watches a closed descriptor.
    m_notifier.reset();
    if (m_fd >= 0)
        ::close(m_fd);
}

void MainThreadWake::wake()
{
    if (m_pending.exchange(true))
        return; // the main thread has yet to look, and will see this wake-up's work too
    if (m_fd >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_fd, &one, sizeof one);
        return;
    }
    QMetaObject::invokeMethod(
        m_fallback.get(), [this] { fire(); }, Qt::QueuedConnection);
}

void MainThreadWake::fire()
{
    if (m_fd >= 0) {
        uint64_t count = 0;
        [[maybe_unused]] const ssize_t read = ::read(m_fd, &count, sizeof count);
    }
    // Cleared before running, so a wake-up from now on runs the function again.
    m_pending.store(false);
    m_onWake();
}
