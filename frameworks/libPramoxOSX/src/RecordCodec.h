#pragma once

#include "frameworks/libPramoxOSX/include/PraiseRecords.h"
#include "frameworks/libPramoxOSX/include/RoomRecords.h"
#include "frameworks/libPramoxOSX/include/UserInfo.h"
#include "frameworks/libPramoxOSX/include/VoteRecords.h"

#include <string>
#include <string_view>

namespace pramox {

// Wire forms of the records that travel inside messages. Every decoder refuses truncated or
// trailing bytes and leaves its output unspecified on failure.
std::string encodeUser(const UserInfo &user);
bool decodeUser(std::string_view bytes, UserInfo &user);

std::string encodeVoteGroup(const CVoteGroup &group);
bool decodeVoteGroup(std::string_view bytes, CVoteGroup &group);

std::string encodeLayout(const LayoutInfo &layout);
bool decodeLayout(std::string_view bytes, LayoutInfo &layout);

std::string encodePraiseUser(const CPraiseUserInfo &info);
bool decodePraiseUser(std::string_view bytes, CPraiseUserInfo &info);

std::string encodePraise(const CPraiseInfo &info);
bool decodePraise(std::string_view bytes, CPraiseInfo &info);

} // namespace pramox
