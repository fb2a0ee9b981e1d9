#include "stage/FrameSlots.h"

#include "stage/FrameRules.h"

#include <QObject>
#include <QSocketNotifier>

#include <utility>

#include <sys/eventfd.h>
#include <unistd.h>

FrameSlots::FrameSlots(Handler handler)
    : m_handler(std::move(handler))
    , m_wakeFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    if (m_wakeFd >= 0) {
        m_notifier = std::make_unique<QSocketNotifier>(m_wakeFd, QSocketNotifier::Read);
        QObject::connect(
            m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { onWake(); });
    } else {
        // Without the counter each wake-up queues a call: it allocates, but frames still arrive.
        m_fallback = std::make_unique<QObject>();
    }
    m_handingOn.reserve(16);
}

FrameSlots::~FrameSlots()
{
    m_notifier.reset();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

void FrameSlots::post(int64_t userId,
                      int32_t width,
                      int32_t height,
                      uint32_t format,
                      float displayRatio,
                      const uint8_t *data,
                      int32_t length)
{
    const int64_t bytes = FrameRules::frameBytes(width, height, data, length);
    if (bytes == 0)
        return;
    FrameRef copy = m_pool.copy(data, bytes);
    FrameRef older;
    {
        std::lock_guard lock(m_mutex);
        Slot &slot = m_slots[userId];
        if (slot.fresh)
            m_replaced.fetch_add(1);
        older = std::move(slot.waiting.bytes);
        slot.waiting = StageFrame{userId, width, height, format, displayRatio, std::move(copy)};
        slot.fresh = true;
    }
    // The replaced buffer goes back to the pool outside the lock.
    older.reset();
    wake();
}

void FrameSlots::wake()
{
    if (m_wakePending.exchange(true))
        return; // the main thread has yet to look, and will see this frame too
    if (m_wakeFd >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
        return;
    }
    QMetaObject::invokeMethod(
        m_fallback.get(), [this] { onWake(); }, Qt::QueuedConnection);
}

void FrameSlots::onWake()
{
    if (m_wakeFd >= 0) {
        uint64_t count = 0;
        [[maybe_unused]] const ssize_t read = ::read(m_wakeFd, &count, sizeof count);
    }
    // Cleared before looking, so a frame posted from now on wakes the main thread again.
    m_wakePending.store(false);
    deliver();
}

void FrameSlots::deliver()
{
    // A handler that runs an event loop may deliver again: the inner hand-over appends behind the
    // outer one's frames and takes its own away when done.
    const std::size_t first = m_handingOn.size();
    {
        std::lock_guard lock(m_mutex);
        for (auto &[userId, slot] : m_slots) {
            if (!slot.fresh)
                continue;
            slot.fresh = false;
            m_handingOn.push_back(std::move(slot.waiting));
            slot.waiting = StageFrame{};
        }
    }
    for (std::size_t i = first; i < m_handingOn.size(); ++i) {
        const StageFrame frame = m_handingOn[i];
        m_handler(frame);
    }
    m_handingOn.resize(first);
}

void FrameSlots::forget(int64_t userId)
{
    FrameRef dropped;
    std::lock_guard lock(m_mutex);
    const auto found = m_slots.find(userId);
    if (found == m_slots.end())
        return;
    dropped = std::move(found->second.waiting.bytes);
    m_slots.erase(found);
}
