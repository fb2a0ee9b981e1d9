#pragma once

#include "frameworks/libPramoxOSX/src/RoomCore.h"
#include "frameworks/libPramoxOSX/src/Text.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pramox {

// The room data: integer and text items under text keys, echoed to every client (the writer
// included) with the writer's id and role. The teacher side writes any key. A student writes only
// what the client's student side writes (studentMayWrite): the interactive seat list, as a text,
// and that only by adding one copy of its own id, while the stage has a seat left, or by removing
// one; sitting down that way brings the annotation right with it when the class gives it with a
// seat, and standing up takes the right away, as the teacher side's seat tools do. Every other
// key, the class settings and states, the seat lists as numbers and keys nobody reads alike, is
// refused to students.
class RoomDataArea
{
public:
    RoomDataArea() = default;
    RoomDataArea(const RoomDataArea &) = delete; // it keeps an iterator into its own map
    RoomDataArea &operator=(const RoomDataArea &) = delete;

    Message handle(RoomCore &core, Member &caller, const Message &request);
    void welcome(RoomCore &core, Member &joiner);
    // Changes an integer item already stored, in the service's own name (writer 0), and tells
    // everybody; nothing when the key is not stored or already holds the value.
    void resetInteger(RoomCore &core, const std::string &key, int64_t value);

    std::optional<int64_t> integer(const std::string &key) const;
    std::optional<std::string> text(const std::string &key) const;
    // The users on the stage's seats: the teacher seats, then the interactive seats.
    std::vector<int64_t> seated() const;

    static constexpr const char *TeacherSeats = "teacher_video_seat";
    static constexpr const char *StudentSeats = "attende_video_seat";
    static constexpr const char *AnnotationWithSeat = "class.config.anno.with.seat";
    // Seats on the stage, the teacher seats and the interactive seats together.
    static constexpr std::size_t SeatCapacity = 9;

private:
    Message setInteger(RoomCore &core, Member &caller, const std::string &key, int64_t value);
    Message
    setText(RoomCore &core, Member &caller, const std::string &key, const std::string &value);
    // Whether a student may replace the interactive seat list with after, and what that does to
    // its seat (a second copy of its id, which only the teacher side can write, may go alone).
    enum class SeatMove {
        Refused,
        SitsDown,
        StandsUp,
        StaysSeated
    };
    SeatMove studentSeatMove(const Member &student, const std::vector<int64_t> &after) const;
    void setAnnotationRight(RoomCore &core, Member &member, bool on);

    std::map<Text, int64_t, TextLess> m_integers;
    // The item written last (items are never removed, so it stays valid).
    std::map<Text, int64_t, TextLess>::iterator m_lastInteger = m_integers.end();
    std::map<std::string, std::string> m_texts;
    std::size_t m_textBytes = 0;
};

// Whether a student may write the key, as a text item (text) or an integer item: the keys of the
// student side's allow-list.
bool studentMayWrite(std::string_view key, bool text);

// Decimal user ids joined by ","; the empty text is the empty list. Nothing for anything else.
std::optional<std::vector<int64_t>> parseSeatList(std::string_view text);

} // namespace pramox
