/*
 * Copies frames on the posting thread and hands the newest of each slot to the handler. The slot
 * map is touched only under m_mutex, and post() copies the bytes before taking it. deliver() moves
 * fresh frames into m_handingOn under the lock, then releases it, so a handler may itself call
 * post() or forget().
 */
#include "video/FrameSlots.h"

#include "video/FrameRules.h"

#include <utility>

FrameSlots::FrameSlots(Handler handler)
    : m_handler(std::move(handler))
    , m_wake([this] { deliver(); })
{
    m_handingOn.reserve(16);
}

FrameSlots::~FrameSlots() = default;

void FrameSlots::post(int64_t userId,
                      int32_t width,
                      int32_t height,
                      uint32_t format,
                      float displayRatio,
                      const uint8_t *data,
                      int32_t length,
                      int32_t role)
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
        slot.waiting
            = StageFrame{userId, width, height, format, displayRatio, std::move(copy), role};
        slot.fresh = true;
    }
    // The replaced buffer goes back to the pool outside the lock.
    older.reset();
    m_wake.wake();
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
            // Cleared so that a second wake-up skips this slot until post() fills it again.
            slot.fresh = false;
            m_handingOn.push_back(std::move(slot.waiting));
            slot.waiting = StageFrame{};
        }
    }
    for (std::size_t i = first; i < m_handingOn.size(); ++i) {
        // A copy, not a reference: a nested deliver() may grow m_handingOn and move its storage
        // while the handler still reads this frame.
        const StageFrame frame = m_handingOn[i];
        m_handler(frame);
    }
    m_handingOn.resize(first);
}

void FrameSlots::forget(int64_t userId)
{
    // Declared before the lock, so it is destroyed after the unlock and the buffer is released
    // outside m_mutex.
    FrameRef dropped;
    std::lock_guard lock(m_mutex);
    const auto found = m_slots.find(userId);
    if (found == m_slots.end())
        return;
    dropped = std::move(found->second.waiting.bytes);
    m_slots.erase(found);
}
