#pragma once

#include "frameworks/libPramoxOSX/src/RoomCore.h"

#include <string>

namespace pramox {

// Behaviour reports and requests. Reported tasks are recorded when the reporting user is the
// task's operator; a vote task's count of right answers is the service's score, not the client's
// (see BehaviourJournal::record). Requests 31 (class report) and 192 (online record) are answered
// from the service's own observations of the class; a student may ask only about itself.
class BehaviourArea
{
public:
    Message handle(RoomCore &core, Member &caller, const Message &request);

    // The answer's JSON text for a request of type about user, and its code.
    static std::string answerJson(RoomCore &core, int32_t type, int64_t userId, int32_t &code);

private:
    Message upload(RoomCore &core, Member &caller, const msg::TaskUpload &request);
    Message ask(RoomCore &core, Member &caller, const msg::TaskRequest &request);
};

} // namespace pramox
