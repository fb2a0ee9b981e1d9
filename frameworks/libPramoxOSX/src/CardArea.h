#pragma once

#include "frameworks/libPramoxOSX/src/RoomCore.h"

#include <map>
#include <string>
#include <vector>

namespace pramox {

// The answer card: a teacher-side user publishes it (every other client receives it), students
// submit their options (the teacher side hears of each submission; a later submission of the
// same student replaces the earlier one in the counts), the teacher side publishes the right
// options with the per-option counts, and ends the card.
class CardArea
{
public:
    Message handle(RoomCore &core, Member &caller, const Message &request);
    void welcome(RoomCore &core, Member &joiner);

private:
    Message publish(RoomCore &core, Member &caller, const Message &request);
    Message submit(RoomCore &core, Member &caller, const Message &request);
    Message result(RoomCore &core, Member &caller, const Message &request);
    bool isOption(int64_t id) const;
    Message publishEvent() const;

    bool m_running = false;
    std::string m_id;
    int64_t m_publisher = 0;
    int32_t m_type = 0;
    int32_t m_timeout = 0;
    std::vector<int64_t> m_optionIds;
    std::vector<std::string> m_optionTexts;
    std::map<int64_t, std::vector<int64_t>> m_submissions;
    int64_t m_nextId = 1;
};

} // namespace pramox
