#pragma once

#include "frameworks/libPramoxOSX/src/RoomCore.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace pramox {

// The answer card: a teacher-side user publishes it (every other client receives it), students
// submit their options while it runs (the teacher side hears of each submission; a later
// submission of the same student replaces the earlier one in the counts), the teacher side
// publishes the right options with the per-option counts, which ends the answering (the counts
// and the key are out), and ends the card.
class CardArea
{
public:
    Message handle(RoomCore &core, Member &caller, const Message &request);
    void welcome(RoomCore &core, Member &joiner);

private:
    Message publish(RoomCore &core, Member &caller, const msg::CardPublish &request);
    Message submit(RoomCore &core, Member &caller, const std::vector<int32_t> &ids);
    Message result(RoomCore &core, Member &caller, const std::vector<int32_t> &rightIds);
    bool isOption(int32_t id) const;
    Message publishEvent() const;

    bool m_running = false;
    // The right options and counts went out: no submission is taken any more.
    bool m_resultPublished = false;
    std::string m_id;
    int64_t m_publisher = 0;
    int32_t m_type = 0;
    int32_t m_timeout = 0;
    std::vector<std::pair<int32_t, std::string>> m_options; // id and text
    std::map<int64_t, std::vector<int32_t>> m_submissions;
    int64_t m_nextId = 1;
};

} // namespace pramox
