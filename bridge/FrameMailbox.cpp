#include "bridge/FrameMailbox.h"

#include <QObject>
#include <QSocketNotifier>

#include <cstring>
#include <utility>

#include <sys/eventfd.h>
#include <unistd.h>

FrameMailbox::FrameMailbox(Handler handler)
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
}

FrameMailbox::~FrameMailbox()
{
    // The notifier goes first, so the event loop never watches a closed descriptor.
    m_notifier.reset();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

void FrameMailbox::post(int64_t userId,
                        int32_t width,
                        int32_t height,
                        uint32_t format,
                        float displayRatio,
                        const uint8_t *data,
                        int32_t length)
{
    if (!data || length <= 0)
        return;
    {
        std::lock_guard lock(m_mutex);
        Slot &slot = m_slots[userId];
        VideoFrame &frame = slot.waiting;
        // A buffer that a receiver kept a copy of stays with the receiver.
        if (!frame.bytes.isDetached())
            frame.bytes = QByteArray();
        frame.bytes.resize(length);
        std::memcpy(frame.bytes.data(), data, static_cast<std::size_t>(length));
        frame.userId = userId;
        frame.width = width;
        frame.height = height;
        frame.format = format;
        frame.displayRatio = displayRatio;
        slot.fresh = true;
    }
    wake();
}

void FrameMailbox::wake()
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

void FrameMailbox::onWake()
{
    if (m_wakeFd >= 0) {
        uint64_t count = 0;
        [[maybe_unused]] const ssize_t read = ::read(m_wakeFd, &count, sizeof count);
    }
    // Cleared before looking, so a frame posted from now on wakes the main thread again.
    m_wakePending.store(false);
    deliver();
}

void FrameMailbox::deliver()
{
    // A handler may run an event loop that delivers again: the inner hand-over appends its own
    // frames behind the outer one's and takes them away again when done.
    const std::size_t first = m_handingOn.size();
    {
        std::lock_guard lock(m_mutex);
        for (auto &[userId, slot] : m_slots) {
            if (!slot.fresh)
                continue;
            slot.fresh = false;
            std::swap(slot.waiting, slot.shown);
            m_handingOn.push_back(slot.shown);
        }
    }
    for (std::size_t i = first; i < m_handingOn.size(); ++i) {
        const VideoFrame frame = m_handingOn[i];
        m_handler(frame);
    }
    m_handingOn.resize(first);
}

void FrameMailbox::forget(int64_t userId)
{
    std::lock_guard lock(m_mutex);
    m_slots.erase(userId);
}
