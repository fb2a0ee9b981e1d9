/*
 * Stores the class's shared integer and text items and decides who may change them. A write passes
 * the checks on writer, key and size, is stored, and is then sent to every member. Seat lists are
 * texts with further rules: they must parse, a student may change just its own place in them, and
 * a change reaches the journal and possibly the student's annotation right. Refused writes leave
 * the stored items untouched, because the checks come before the first change.
 */
#include "frameworks/libPramoxOSX/src/RoomDataArea.h"

#include "frameworks/libPramoxOSX/src/Checks.h"

#include <algorithm>
#include <charconv>

namespace pramox {

bool studentMayWrite(std::string_view key, bool text)
{
    // The student side writes one item: its seat in the interactive seat list (seating itself
    // and standing up). Integer items are the teacher side's alone.
    struct Allowed
    {
        std::string_view key;
        bool text;
    };
    // Key and kind must both match, so the same key written as an integer is refused to a student.
    static constexpr Allowed allowed[] = {{RoomDataArea::StudentSeats, true}};
    for (const Allowed &entry : allowed) {
        if (entry.key == key && entry.text == text)
            return true;
    }
    return false;
}

// Reads one entry per round up to the next comma. "0,7" gives 0 and 7, while "7," and "7,,8" fail
// on their empty entry.
std::optional<std::vector<int64_t>> parseSeatList(std::string_view text)
{
    std::vector<int64_t> ids;
    if (text.empty())
        return ids;
    while (true) {
        const std::size_t comma = text.find(',');
        const std::string_view entry = text.substr(0, comma);
        int64_t id = 0;
        // from_chars would accept a leading minus, so signs are ruled out beforehand.
        if (entry.empty() || entry[0] == '-' || entry[0] == '+')
            return std::nullopt;
        // The number must fill the entry: "12x" stops early and is refused, as is a value too
        // large for 64 bits.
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

Message RoomDataArea::handle(RoomCore &core, Member &caller, const Message &request)
{
    switch (request.type()) {
    case msg::SetData::Type: {
        const auto &data = request.as<msg::SetData>();
        return setInteger(core, caller, data.key, data.value);
    }
    case msg::SetDataKey::Type: {
        const auto &data = request.as<msg::SetDataKey>();
        return setText(core, caller, data.key, data.value);
    }
    default:
        return reply(false);
    }
}

Message
RoomDataArea::setInteger(RoomCore &core, Member &caller, const std::string &key, int64_t value)
{
    if (!caller.teacherSide() && !studentMayWrite(key, false))
        return reply(false);
    // A key already stored was checked when it came; the event shares the stored key's bytes,
    // which the process's text store keeps (no counted reference per event).
    // A key is mostly written again and again (a counter, a setting that is moved): the item
    // written last is looked at before the map.
    auto it = m_lastInteger;
    // The end test comes first because m_lastInteger is end() until the first write, and end()
    // must not be dereferenced.
    if (it == m_integers.end() || it->first.view() != key)
        it = m_integers.find(std::string_view(key));
    // An item already stored can change even when the map is full; the limit holds for new keys.
    if (it != m_integers.end())
        it->second = value;
    else if (validKey(key) && m_integers.size() < limits::RoomDataItems)
        it = m_integers.emplace(TextStore::process().keep(key), value).first;
    else
        return reply(false);
    m_lastInteger = it;
    core.sendAll(msg::EvData{
        .key = it->first, .value = value, .writer = caller.id(), .writerRole = caller.user.m_role});
    return reply(true);
}

Message RoomDataArea::setText(RoomCore &core,
                              Member &caller,
                              const std::string &key,
                              const std::string &value)
{
    if (!validKey(key) || !validText(value)
        || (!caller.teacherSide() && !studentMayWrite(key, true)))
        return reply(false);
    if (!m_texts.count(key) && m_texts.size() >= limits::RoomDataItems)
        return reply(false);
    const bool seats = key == TeacherSeats || key == StudentSeats;
    // Stays empty for teacher-side writes and for other keys, so neither branch that changes the
    // annotation right is taken for them. For a student who sits down, the low eight bits of the
    // setting decide: 257 gives the right, 256 or an unset item does not.
    std::optional<SeatMove> studentMove;
    if (seats) {
        const auto after = parseSeatList(value);
        if (!after)
            return reply(false);
        if (!caller.teacherSide()) {
            // Has to run before m_texts changes, since it compares the new list with the stored
            // one.
            studentMove = studentSeatMove(caller, *after);
            if (studentMove == SeatMove::Refused)
                return reply(false);
        }
    }
    const auto existing = m_texts.find(key);
    const std::size_t before = existing == m_texts.end() ? 0 : key.size() + existing->second.size();
    // The item's old share is taken out before the new one is added. With 100 bytes stored, a key
    // of 4 and a value going from 10 to 6 bytes, this is 100 - 14 + 4 + 6 = 96. A new key has no
    // old share.
    const std::size_t after = m_textBytes - before + key.size() + value.size();
    if (after > limits::RoomDataBytes)
        return reply(false);
    m_textBytes = after;
    m_texts[key] = value;
    // seated() reads m_texts, so the journal is told after the new list is stored.
    if (seats)
        core.journal().seatsChanged(seated(), core.now());
    // The right before the seat list, in the order a teacher's seat request sends them.
    if (studentMove == SeatMove::SitsDown && (integer(AnnotationWithSeat).value_or(0) & 0xFF) != 0)
        setAnnotationRight(core, caller, true);
    else if (studentMove == SeatMove::StandsUp)
        setAnnotationRight(core, caller, false);
    core.sendAll(msg::EvDataKey{
        .key = key, .value = value, .writer = caller.id(), .writerRole = caller.user.m_role});
    return reply(true);
}

RoomDataArea::SeatMove RoomDataArea::studentSeatMove(const Member &student,
                                                     const std::vector<int64_t> &after) const
{
    const auto before = parseSeatList(text(StudentSeats).value_or(std::string()));
    const auto teachers = parseSeatList(text(TeacherSeats).value_or(std::string()));
    if (!before || !teachers)
        return SeatMove::Refused;
    const int64_t self = student.id();
    const auto others = [self](const std::vector<int64_t> &list) {
        std::vector<int64_t> kept;
        std::copy_if(list.begin(), list.end(), std::back_inserter(kept), [self](int64_t id) {
            return id != self;
        });
        return kept;
    };
    // The other ids must be the same and in the same order: from "5,7,9" user 7 may go to "5,9"
    // but not to "9,5".
    if (others(*before) != others(after))
        return SeatMove::Refused;
    const auto mineBefore = std::count(before->begin(), before->end(), self);
    const auto mineAfter = std::count(after.begin(), after.end(), self);
    // The new list already holds the student's id. With two teacher entries, a new list of seven
    // entries makes 9 and fits; eight make 10 and are refused. Entries of 0 count too.
    if (mineBefore == 0 && mineAfter == 1)
        return teachers->size() + after.size() <= SeatCapacity ? SeatMove::SitsDown
                                                               : SeatMove::Refused;
    // One copy less is the other change allowed: 1 to 0 stands up, 2 to 1 stays seated. An
    // unchanged list is refused, as is a second copy.
    if (mineAfter != mineBefore - 1)
        return SeatMove::Refused;
    return mineAfter == 0 ? SeatMove::StandsUp : SeatMove::StaysSeated;
}

void RoomDataArea::setAnnotationRight(RoomCore &core, Member &member, bool on)
{
    const uint32_t before = member.user.m_status;
    member.user.m_status
        = on ? (before | UserStatus::AnnotationRight) : (before & ~UserStatus::AnnotationRight);
    // Members hear of it only when the bit really changed, so giving the right twice makes one
    // announcement.
    if (member.user.m_status != before)
        core.announceUpdate(member, UpdateFlag::Status);
}

void RoomDataArea::resetInteger(RoomCore &core, const std::string &key, int64_t value)
{
    const auto it = m_integers.find(std::string_view(key));
    if (it == m_integers.end() || it->second == value)
        return;
    it->second = value;
    core.sendAll(msg::EvData{.key = it->first, .value = value, .writer = 0, .writerRole = 0});
}

void RoomDataArea::welcome(RoomCore &core, Member &joiner)
{
    // The joiner must already be in the core, because sendTo drops events for unknown ids.
    for (const auto &[key, value] : m_integers)
        core.sendTo(joiner.id(), msg::EvData{.key = key, .value = value});
    for (const auto &[key, value] : m_texts)
        core.sendTo(joiner.id(), msg::EvDataKey{.key = key, .value = value});
}

std::optional<int64_t> RoomDataArea::integer(const std::string &key) const
{
    const auto it = m_integers.find(std::string_view(key));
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

std::vector<int64_t> RoomDataArea::seated() const
{
    std::vector<int64_t> users;
    for (const char *seatKey : {TeacherSeats, StudentSeats}) {
        const auto list = parseSeatList(text(seatKey).value_or(std::string()));
        if (!list)
            continue;
        for (const int64_t id : *list) {
            // Zeros are skipped and each user is listed once, at the first place found: teacher
            // seats "5,0" and interactive seats "7,5" give 5, 7.
            if (id != 0 && std::find(users.begin(), users.end(), id) == users.end())
                users.push_back(id);
        }
    }
    return users;
}

} // namespace pramox
