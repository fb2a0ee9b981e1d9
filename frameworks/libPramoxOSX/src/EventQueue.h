#pragma once

#include "frameworks/libPramoxOSX/src/Message.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace pramox {

// A client's queue of events from the class service. The service posts from any thread; the
// client takes everything at once inside its heart beat. Asking whether anything waits is one
// atomic load, so an idle heart beat neither allocates nor enters the kernel. The queue's lock
// is held only to push one event or to swap the whole list.
class EventQueue
{
public:
    // With serialised set, every posted event goes through its byte form first, as it would
    // over a socket; events that do not survive the trip are dropped.
    explicit EventQueue(bool serialised = false);
    // onFirstEvent runs on the posting thread whenever an event arrives in an empty queue (the
    // socket service wakes its I/O thread with it).
    EventQueue(bool serialised, std::function<void()> onFirstEvent);

    // Inline: the service posts each event once for every member of the class.
    void post(Message &&event)
    {
        if (m_serialised)
            postSerialised(std::move(event));
        else
            push(std::move(event));
    }
    bool hasEvents() const { return m_hasEvents.load(std::memory_order_acquire); }
    // Swaps the waiting events into out (which must be empty); keeps both vectors' storage.
    void takeAll(std::vector<Message> &out);
    void clear();

private:
    void postSerialised(Message &&event);
    void push(Message &&event)
    {
        bool first = false;
        {
            std::lock_guard lock(m_lock);
            first = m_events.empty();
            m_events.push_back(std::move(event));
            m_hasEvents.store(true, std::memory_order_release);
        }
        if (first && m_onFirstEvent)
            m_onFirstEvent();
    }

    std::mutex m_lock;
    std::vector<Message> m_events;
    std::atomic<bool> m_hasEvents{false};
    bool m_serialised;
    const std::function<void()> m_onFirstEvent;
};

} // namespace pramox
