#pragma once

#include "frameworks/libPramoxOSX/src/FrameRelay.h"

#include <cstddef>
#include <vector>

namespace pramox {

// The pictures that wait to go out on one line: the newest of each stream (a kind and a user),
// in the order the streams began to wait. A newer picture of a stream takes the place of the one
// that waits, so a line that is behind sends each stream's newest picture and never a backlog of
// old ones. Not thread-safe: its owner locks.
class PictureSlots
{
public:
    // Keeps frame as its stream's waiting picture; true when it replaced an older one.
    bool put(const RoutedFrame &frame);
    // Moves out the picture whose stream has waited longest; false when none waits.
    bool take(RoutedFrame &frame);
    bool empty() const { return m_waiting.empty(); }
    std::size_t size() const { return m_waiting.size(); }
    void clear() { m_waiting.clear(); }

private:
    std::vector<RoutedFrame> m_waiting; // oldest stream first
};

} // namespace pramox
