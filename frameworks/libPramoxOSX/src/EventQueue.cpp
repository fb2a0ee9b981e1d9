#include "frameworks/libPramoxOSX/src/EventQueue.h"

namespace pramox {

EventQueue::EventQueue(bool serialised)
    : m_serialised(serialised)
{}

EventQueue::EventQueue(bool serialised, std::function<void()> onFirstEvent)
    : m_serialised(serialised)
    , m_onFirstEvent(std::move(onFirstEvent))
{}

void EventQueue::post(Message &&event)
{
    if (m_serialised) {
        Message copy;
        if (!decodeMessage(encodeMessage(event), copy))
            return;
        event = std::move(copy);
    }
    bool first = false;
    {
        std::lock_guard lock(m_mutex);
        first = m_events.empty();
        m_events.push_back(std::move(event));
        m_hasEvents.store(true, std::memory_order_release);
    }
    if (first && m_onFirstEvent)
        m_onFirstEvent();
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
