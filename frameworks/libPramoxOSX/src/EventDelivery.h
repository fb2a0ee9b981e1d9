#pragma once

#include "frameworks/libPramoxOSX/src/EventQueue.h"
#include "frameworks/libPramoxOSX/src/Message.h"

#include <cstddef>
#include <deque>
#include <vector>

namespace pramox {

// The events a client's heart beat has taken from its queue and not yet handed to a sink.
//
// A sink may pump the heart beat again while it handles an event: a modal dialog opened from an
// event runs its own event loop, in which the pump's timer keeps firing. The inner beat carries on
// with the next taken event (and takes the queue's newer events once all taken ones are out), so
// each event is handed out once, in the order it was queued. Handed-out events keep their place
// until the outermost beat ends: the arguments of an event whose handler is still running stay
// valid while inner beats take more.
class PendingEvents
{
public:
    bool hasNext() const { return m_next < m_events.size(); }
    // Appends what the queue holds.
    void take(EventQueue &queue);
    // The next event to hand out, or null.
    Message *next() { return hasNext() ? &m_events[m_next++] : nullptr; }
    // The events not yet handed out will not be (the client's session was reset).
    void dropRest() { m_next = m_events.size(); }

    // Around each beat's delivery; the outermost end forgets the handed-out events.
    void beginBeat() { ++m_depth; }
    void endBeat();

private:
    std::deque<Message> m_events;
    std::size_t m_next = 0;
    int m_depth = 0;
    // Receives the queue's events; its storage goes back and forth with the queue's.
    std::vector<Message> m_taken;
};

} // namespace pramox
