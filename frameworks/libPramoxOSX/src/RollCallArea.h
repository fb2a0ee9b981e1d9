#pragma once

#include "frameworks/libPramoxOSX/src/RoomCore.h"

#include <set>

namespace pramox {

// The roll call: a teacher-side user starts it for a number of seconds, every student present
// receives it and may sign in once while it runs; the teacher side hears of every sign-in.
class RollCallArea
{
public:
    // Results of a start.
    enum Result {
        Started = 0,
        Running = 1,
        TooSoon = 2,
        Failed = 3
    };

    Message handle(RoomCore &core, Member &caller, const Message &request);

    // How long after its end a roll call still takes sign-ins: a student's window counts down
    // from the moment the roll call reached it, and a press in its last second reaches the
    // service after the end.
    static constexpr int64_t SignInGraceMs = 3000;

private:
    bool running(int64_t now) const;
    Message signIn(RoomCore &core, const Member &caller, int64_t now);

    int64_t m_start = -1;
    int32_t m_duration = 0;
    std::set<int64_t> m_signed;
};

} // namespace pramox
