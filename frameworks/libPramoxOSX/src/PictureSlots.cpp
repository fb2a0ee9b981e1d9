/*
 * Holds at most one waiting picture per stream, in sending order.
 */
#include "frameworks/libPramoxOSX/src/PictureSlots.h"

#include <utility>

namespace pramox {

bool PictureSlots::put(const RoutedFrame &frame)
{
    for (RoutedFrame &waiting : m_waiting) {
        if (waiting.kind == frame.kind && waiting.userId == frame.userId) {
            // Overwritten in place, so the stream keeps its turn however often newer pictures
            // come.
            waiting = frame;
            return true;
        }
    }
    m_waiting.push_back(frame);
    return false;
}

bool PictureSlots::take(RoutedFrame &frame)
{
    if (m_waiting.empty())
        return false;
    frame = std::move(m_waiting.front());
    m_waiting.erase(m_waiting.begin());
    return true;
}

} // namespace pramox
