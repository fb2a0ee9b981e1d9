#pragma once

#include "frameworks/libPramoxOSX/include/VoteRecords.h"

#include <cstdint>
#include <list>
#include <string>
#include <utility>

// Answer-card lists: the options (id, text) of a published card, the result (count of
// submissions that chose the option, right flag) per option in option order, and the ids a
// student submitted.
using CardItemList = std::list<std::pair<int32_t, std::string>>;
using CardResultList = std::list<std::pair<int32_t, bool>>;
using CardIdList = std::list<int32_t>;

// Vote and answer-card events, delivered inside the client's heart beat. optUser is the user who
// acted. Papers reach the teacher side from the moment they are added, the students from their
// publication; the students' copies carry 0 in place of the voters' ids, and no right-option
// flags until the results are published.
class IVoteEvent
{
public:
    virtual ~IVoteEvent() = default;
    virtual void OnVoteJoinConfirm(bool success) = 0;
    virtual void OnVoteAdd(const CVoteGroup &group, int64_t optUser) = 0;
    virtual void OnVoteDel(const CVoteGroup &group, int64_t optUser) = 0;
    virtual void OnVotePublish(const CVoteGroup &group, int64_t optUser) = 0;
    virtual void OnVotePublishResult(const CVoteGroup &group, int64_t optUser) = 0;
    virtual void OnVoteSubmit(const CVoteGroup &group, int64_t optUser) = 0; // teacher side only
    virtual void OnVoteDeadline(const CVoteGroup &group, int64_t optUser) = 0;
    virtual void OnVotePostUrl(const std::string &url, int64_t optUser) = 0;
    virtual void OnVoteClose() = 0;
    // Sent to every client but the publisher.
    virtual void OnCardPublish(int32_t type, const CardItemList &items, int32_t timeout) = 0;
    virtual void
    OnCardResultPublish(int32_t type, int32_t totalSubmitted, const CardResultList &items)
        = 0;
    virtual void OnCardSubmit(int64_t userId, const CardIdList &itemIds) = 0; // teacher side only
    virtual void OnCardEnd() = 0;
    virtual void OnVoteReserved1() = 0; // never sent
    virtual void OnVoteReserved2() = 0; // never sent
    virtual void OnVoteReserved3() = 0; // never sent
};
