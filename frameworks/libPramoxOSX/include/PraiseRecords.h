#pragma once

#include <cstdint>
#include <string>

// Praise kinds: medals that teachers give and likes that students give.
namespace PraiseType {
constexpr const char *Medal = "medal";
constexpr const char *Favour = "favour";
} // namespace PraiseType

// Result codes of the praise events.
namespace PraiseResult {
constexpr int32_t Ok = 0;
constexpr int32_t UsedUp = 10301;     // the giver has no praise of the kind left
constexpr int32_t NotAllowed = 10302; // the giver may not give this kind, or the receiver is absent
constexpr int32_t NoTotal = 10304;    // the kind's total has not been set for the room
constexpr int32_t QuotaReached = 10305;
} // namespace PraiseResult

// One user's praise figures for one kind.
struct CPraiseUserInfo
{
    int64_t m_userId = 0;
    std::string m_name;
    uint32_t m_remaining = 0; // praise of the kind this user may still give
    uint32_t m_given = 0;     // praise of the kind this user has given
    uint32_t m_received = 0;  // praise of the kind this user has received
};

// One entry of a received-praise list.
struct CPraiseInfo
{
    int64_t m_userId = 0;
    std::string m_name;
    uint32_t m_count = 0;
};
