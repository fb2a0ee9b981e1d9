#pragma once

#include "frameworks/libPramoxOSX/include/IRoomEvent.h"

#include <cstdint>
#include <map>
#include <string>

namespace pramox {

// What the client's room was told of the class: its room data and its recording state. A client
// that comes back after a lost line to a service that no longer has its class (the service was
// started again) tells its room that each of these is gone, before the service's welcome tells
// what the class has now: the room then shows the class as the service has it, not as it was.
class ShownClassState
{
public:
    void integer(const std::string &key, int64_t value) { m_integers[key] = value; }
    void text(const std::string &key, const std::string &value) { m_texts[key] = value; }
    void record(STATE state) { m_record = state; }
    void clear()
    {
        m_integers.clear();
        m_texts.clear();
        m_record = 0;
    }

    // Tells the room that every item shown is unset, then forgets them all.
    void forget(IRoomEvent *room)
    {
        const auto integers = std::move(m_integers);
        const auto texts = std::move(m_texts);
        const STATE record = m_record;
        clear();
        if (!room)
            return;
        for (const auto &[key, value] : integers) {
            if (value != 0)
                room->OnRoomData(key, 0);
        }
        for (const auto &[key, value] : texts) {
            if (!value.empty())
                room->OnRoomDataKey(key, std::string());
        }
        if (record != 0) {
            STATE stopped = 0;
            room->OnRoomRecord(stopped);
        }
    }

private:
    std::map<std::string, int64_t> m_integers;
    std::map<std::string, std::string> m_texts;
    STATE m_record = 0;
};

} // namespace pramox
