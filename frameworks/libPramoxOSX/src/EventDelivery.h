#pragma once

#include "frameworks/libPramoxOSX/src/EventQueue.h"
#include "frameworks/libPramoxOSX/src/Message.h"

#include <cstddef>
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
    bool hasNext() const
    {
        return m_batch < m_filled && (m_next < m_batches[m_batch].size() || m_batch + 1 < m_filled);
    }
    // Appends what the queue holds.
    void take(EventQueue &queue);
    // The next event to hand out, or null.
    Message *next();
    // The events not yet handed out will not be (the client's session was reset).
    void dropRest();

    // Around each beat's delivery; the outermost end forgets the handed-out events.
    void beginBeat() { ++m_depth; }
    void endBeat();

private:
    // Each take adds the queue's events as one batch, swapped out of the queue whole. Batches
    // never shrink while a beat runs and a batch's storage stays where it is when the list of
    // batches grows, so a handed-out event keeps its address. Emptied batches keep their
    // storage, which goes back to the queue with the next take.
    std::vector<std::vector<Message>> m_batches;
    std::size_t m_filled = 0; // batches holding events, none of them empty
    std::size_t m_batch = 0;  // the batch of the next event
    std::size_t m_next = 0;   // its place in that batch
    int m_depth = 0;
};

} // namespace pramox
