#pragma once

#include "frameworks/libPramoxOSX/include/PraiseRecords.h"
#include "frameworks/libPramoxOSX/src/RoomCore.h"

#include <map>
#include <optional>
#include <string>

namespace pramox {

// Medals and likes. Each kind has a total per giver that a client sets once for the room
// (before that every request answers PraiseResult::NoTotal); the teacher side may change it
// afterwards. Medals are the teacher side's to give and take back; likes anyone may give, within the
// total. Every praise given or taken back is announced to the whole class.
class PraiseArea
{
public:
    Message handle(RoomCore &core, Member &caller, const Message &request);

private:
    struct Kind
    {
        std::optional<uint32_t> total;
        std::map<int64_t, uint32_t> given;
        std::map<int64_t, uint32_t> received;
    };

    Message send(RoomCore &core, Member &caller, const msg::PraiseSend &request);
    // Answers the sender with an Event (EvPraiseSend or EvPraiseBatch).
    template<class Event>
    Message sendAs(RoomCore &core, Member &caller, const msg::PraiseSend &request);
    CPraiseUserInfo figures(RoomCore &core, const std::string &type, int64_t userId);
    template<class Event>
    void answer(RoomCore &core,
                int64_t to,
                int32_t result,
                const std::string &kind,
                const CPraiseUserInfo &info);
    Kind *kind(const std::string &type);

    Kind m_medal;
    Kind m_favour;
    std::map<int64_t, std::string> m_names; // names of users praised, kept after they left
};

} // namespace pramox
