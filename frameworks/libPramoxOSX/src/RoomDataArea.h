#pragma once

#include "frameworks/libPramoxOSX/src/RoomCore.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pramox {

// The room data: integer and text items under text keys, echoed to every client (the writer
// included) with the writer's id and role. Class settings, the class status, the chat and
// browsing modes and the video settings are the teacher side's to write; a student may change a
// seat list only by adding or removing its own id.
class RoomDataArea
{
public:
    Message handle(RoomCore &core, Member &caller, const Message &request);
    void welcome(RoomCore &core, Member &joiner);

    std::optional<int64_t> integer(const std::string &key) const;
    std::optional<std::string> text(const std::string &key) const;

    static constexpr const char *TeacherSeats = "teacher_video_seat";
    static constexpr const char *StudentSeats = "attende_video_seat";

private:
    Message setInteger(RoomCore &core, Member &caller, const std::string &key, int64_t value);
    Message
    setText(RoomCore &core, Member &caller, const std::string &key, const std::string &value);

    std::map<std::string, int64_t> m_integers;
    std::map<std::string, std::string> m_texts;
    std::size_t m_textBytes = 0;
};

// Keys a student may not write.
bool isTeacherOnlyKey(std::string_view key);

// Decimal user ids joined by ","; the empty text is the empty list. Nothing for anything else.
std::optional<std::vector<int64_t>> parseSeatList(std::string_view text);

// Whether a student may replace the seat list before with after: the lists may differ only by
// one entry of the student's own id, added or removed.
bool studentMayChangeSeats(const std::vector<int64_t> &before,
                           const std::vector<int64_t> &after,
                           int64_t self);

} // namespace pramox
