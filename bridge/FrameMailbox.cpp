#include "bridge/FrameMailbox.h"

#include <cstring>
#include <utility>

FrameMailbox::FrameMailbox(Handler handler)
    : m_handler(std::move(handler))
    , m_wake([this] { deliver(); })
{}

FrameMailbox::~FrameMailbox() = default;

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
    m_wake.wake();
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
