#include "frameworks/libPramoxOSX/src/RoomDataArea.h"

#include "frameworks/libPramoxOSX/src/Checks.h"

#include <algorithm>
#include <charconv>

namespace pramox {

bool isTeacherOnlyKey(std::string_view key)
{
    return key == "quorvel_status" || key == "chat.mode" || key == "co.browse.mode"
           || key.substr(0, 6) == "video." || key.substr(0, 13) == "class.config.";
}

std::optional<std::vector<int64_t>> parseSeatList(std::string_view text)
{
    std::vector<int64_t> ids;
    if (text.empty())
        return ids;
    while (true) {
        const std::size_t comma = text.find(',');
        const std::string_view entry = text.substr(0, comma);
        int64_t id = 0;
        if (entry.empty() || entry[0] == '-' || entry[0] == '+')
            return std::nullopt;
        const auto [end, error] = std::from_chars(entry.data(), entry.data() + entry.size(), id);
        if (error != std::errc() || end != entry.data() + entry.size())
            return std::nullopt;
        ids.push_back(id);
        if (ids.size() > limits::SeatEntries)
            return std::nullopt;
        if (comma == std::string_view::npos)
            return ids;
        text = text.substr(comma + 1);
    }
}

bool studentMayChangeSeats(const std::vector<int64_t> &before,
                           const std::vector<int64_t> &after,
                           int64_t self)
{
    std::vector<int64_t> othersBefore;
    std::vector<int64_t> othersAfter;
    std::copy_if(before.begin(), before.end(), std::back_inserter(othersBefore), [&](int64_t id) {
        return id != self;
    });
    std::copy_if(after.begin(), after.end(), std::back_inserter(othersAfter), [&](int64_t id) {
        return id != self;
    });
    if (othersBefore != othersAfter)
        return false;
    const auto mineBefore = std::count(before.begin(), before.end(), self);
    const auto mineAfter = std::count(after.begin(), after.end(), self);
    return mineAfter - mineBefore <= 1 && mineBefore - mineAfter <= 1;
}

Message RoomDataArea::handle(RoomCore &core, Member &caller, const Message &request)
{
    if (request.type == MsgType::SetData)
        return setInteger(core, caller, request.text[0], request.num[0]);
    if (request.type == MsgType::SetDataKey)
        return setText(core, caller, request.text[0], request.text[1]);
    return reply(false);
}

Message
RoomDataArea::setInteger(RoomCore &core, Member &caller, const std::string &key, int64_t value)
{
    if (!validKey(key) || (isTeacherOnlyKey(key) && !caller.teacherSide()))
        return reply(false);
    if (!m_integers.count(key) && m_integers.size() >= limits::RoomDataItems)
        return reply(false);
    m_integers[key] = value;
    Message event = textEvent(MsgType::EvData, key, value);
    event.num[1] = caller.id();
    event.num[2] = caller.user.m_role;
    core.sendAll(event);
    return reply(true);
}

Message RoomDataArea::setText(RoomCore &core,
                              Member &caller,
                              const std::string &key,
                              const std::string &value)
{
    if (!validKey(key) || !validText(value) || (isTeacherOnlyKey(key) && !caller.teacherSide()))
        return reply(false);
    if (!m_texts.count(key) && m_texts.size() >= limits::RoomDataItems)
        return reply(false);
    const bool seats = key == TeacherSeats || key == StudentSeats;
    if (seats) {
        const auto after = parseSeatList(value);
        if (!after)
            return reply(false);
        if (!caller.teacherSide()) {
            const auto before = parseSeatList(text(key).value_or(std::string()));
            if (!before || !studentMayChangeSeats(*before, *after, caller.id()))
                return reply(false);
        }
    }
    const auto existing = m_texts.find(key);
    const std::size_t before = existing == m_texts.end() ? 0 : key.size() + existing->second.size();
    const std::size_t after = m_textBytes - before + key.size() + value.size();
    if (after > limits::RoomDataBytes)
        return reply(false);
    m_textBytes = after;
    m_texts[key] = value;
    if (seats) {
        std::vector<int64_t> seated;
        for (const char *seatKey : {TeacherSeats, StudentSeats}) {
            const auto list = parseSeatList(text(seatKey).value_or(std::string()));
            if (list)
                seated.insert(seated.end(), list->begin(), list->end());
        }
        core.journal().seatsChanged(seated, core.now());
    }
    Message event(MsgType::EvDataKey);
    event.text[0] = key;
    event.text[1] = value;
    event.num[1] = caller.id();
    event.num[2] = caller.user.m_role;
    core.sendAll(event);
    return reply(true);
}

void RoomDataArea::welcome(RoomCore &core, Member &joiner)
{
    for (const auto &[key, value] : m_integers)
        core.sendTo(joiner.id(), textEvent(MsgType::EvData, key, value));
    for (const auto &[key, value] : m_texts) {
        Message event(MsgType::EvDataKey);
        event.text[0] = key;
        event.text[1] = value;
        core.sendTo(joiner.id(), std::move(event));
    }
}

std::optional<int64_t> RoomDataArea::integer(const std::string &key) const
{
    const auto it = m_integers.find(key);
    if (it == m_integers.end())
        return std::nullopt;
    return it->second;
}

std::optional<std::string> RoomDataArea::text(const std::string &key) const
{
    const auto it = m_texts.find(key);
    if (it == m_texts.end())
        return std::nullopt;
    return it->second;
}

} // namespace pramox
