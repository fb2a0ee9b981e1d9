#include "frameworks/libPramoxOSX/src/EventQueue.h"

namespace pramox {

EventQueue::EventQueue(bool serialised)
    : m_serialised(serialised)
{}

void EventQueue::post(Message &&event)
{
    if (m_serialised) {
        Message copy;
        if (!decodeMessage(encodeMessage(event), copy))
            return;
        event = std::move(copy);
    }
    std::lock_guard lock(m_mutex);
    m_events.push_back(std::move(event));
    m_hasEvents.store(true, std::memory_order_release);
}

void EventQueue::takeAll(std::vector<Message> &out)
{
    std::lock_guard lock(m_mutex);
    out.swap(m_events);
    m_hasEvents.store(false, std::memory_order_release);
}

void EventQueue::clear()
{
    std::lock_guard lock(m_mutex);
    m_events.clear();
    m_hasEvents.store(false, std::memory_order_release);
}

} // namespace pramox
