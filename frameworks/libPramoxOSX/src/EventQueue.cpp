/*
 * Holds a client's events between posting and taking, changing the list and its m_hasEvents flag
 * together under one lock.
 */
#include "frameworks/libPramoxOSX/src/EventQueue.h"

#include <mutex>

namespace pramox {

EventQueue::EventQueue(bool serialised)
    : m_serialised(serialised)
{}

EventQueue::EventQueue(bool serialised, std::function<void()> onFirstEvent)
    : m_serialised(serialised)
    , m_onFirstEvent(std::move(onFirstEvent))
{}

void EventQueue::postSerialised(Message &&event)
{
    Message copy;
    // An event that does not survive encoding and decoding is dropped without notice.
    if (!decodeMessage(encodeMessage(event), copy))
        return;
    push(std::move(copy));
}

void EventQueue::takeAll(std::vector<Message> &out)
{
    std::lock_guard lock(m_lock);
    // Whatever out held goes into the queue, so it should be empty.
    out.swap(m_events);
    m_hasEvents.store(false, std::memory_order_release);
}

void EventQueue::clear()
{
    // The events go after the lock is left: their bodies may be large.
    std::vector<Message> dropped;
    std::lock_guard lock(m_lock);
    dropped.swap(m_events);
    m_hasEvents.store(false, std::memory_order_release);
}

} // namespace pramox
