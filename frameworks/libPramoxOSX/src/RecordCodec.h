/*
 * Turns user, vote, layout and praise records into byte strings and back. Each record type has a
 * named encode and decode pair that does the work, and the inline encodeRecord and decodeRecord
 * overloads forward to it. Generic code can thus name one function and let the argument's type
 * pick the pair, so a new record type needs both the named pair and the two overloads before such
 * code can carry it.
 */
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

// The same under one name, for the message codec.
inline std::string encodeRecord(const UserInfo &r)
{
    return encodeUser(r);
}
// The record is an output argument because its type selects the overload; C++ does not choose
// between functions by return type. The bool is left free for the verdict and has to be passed on
// unchanged.
inline bool decodeRecord(std::string_view bytes, UserInfo &r)
{
    return decodeUser(bytes, r);
}
inline std::string encodeRecord(const CVoteGroup &r)
{
    return encodeVoteGroup(r);
}
inline bool decodeRecord(std::string_view bytes, CVoteGroup &r)
{
    return decodeVoteGroup(bytes, r);
}
inline std::string encodeRecord(const LayoutInfo &r)
{
    return encodeLayout(r);
}
inline bool decodeRecord(std::string_view bytes, LayoutInfo &r)
{
    return decodeLayout(bytes, r);
}
inline std::string encodeRecord(const CPraiseUserInfo &r)
{
    return encodePraiseUser(r);
}
inline bool decodeRecord(std::string_view bytes, CPraiseUserInfo &r)
{
    return decodePraiseUser(bytes, r);
}
inline std::string encodeRecord(const CPraiseInfo &r)
{
    return encodePraise(r);
}
inline bool decodeRecord(std::string_view bytes, CPraiseInfo &r)
{
    return decodePraise(bytes, r);
}

} // namespace pramox
