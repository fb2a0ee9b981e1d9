/*
 * Serves the behaviour messages of a class. A reported task is checked, stamped with the time and
 * recorded in the class's journal; a request for figures is answered from that same journal. The
 * answer does not come back in the reply but as an event to the caller, so the reply says only
 * whether the message was acceptable.
 */
#include "frameworks/libPramoxOSX/src/BehaviourArea.h"

#include "frameworks/libPramoxOSX/include/IBhvUpload.h"
#include "frameworks/libPramoxOSX/src/Checks.h"

namespace pramox {

namespace {

// A report with more card users than this is refused whole, not cut short.
constexpr std::size_t MostCardUsers = 10000;

// These are the kinds that the task constructors in BhvTask.cpp set; a new kind must be added here
// as well, or its reports are refused.
bool knownKind(const std::string &kind)
{
    for (const char *k : {"handup", "podium", "medal", "class", "card", "vote", "cardUser"}) {
        if (kind == k)
            return true;
    }
    return false;
}

} // namespace

Message BehaviourArea::handle(RoomCore &core, Member &caller, const Message &request)
{
    switch (request.type()) {
    case msg::TaskUpload::Type:
        return upload(core, caller, request.as<msg::TaskUpload>());
    case msg::TaskRequest::Type:
        return ask(core, caller, request.as<msg::TaskRequest>());
    default:
        return reply(false);
    }
}

Message BehaviourArea::upload(RoomCore &core, Member &caller, const msg::TaskUpload &request)
{
    BehaviourJournal::Task task;
    task.userId = request.userId;
    task.optUserId = request.optUserId;
    task.action = request.action;
    task.value = request.value;
    task.kind = request.kind;
    task.text = request.text;
    // A report speaks for the user who acted: nobody reports in another user's name.
    if (task.optUserId != caller.id() || !knownKind(task.kind)
        || !validText(task.text, limits::KeyBytes) || request.cardUsers.size() > MostCardUsers)
        return reply(false);
    task.users.assign(request.cardUsers.begin(), request.cardUsers.end());
    // The time is the service's own, so tasks from clients with differing clocks stay comparable.
    task.time = core.now();
    core.journal().record(std::move(task));
    return reply(true);
}

std::string BehaviourArea::answerJson(RoomCore &core, int32_t type, int64_t userId, int32_t &code)
{
    // The type is judged before the user, so an unsupported type gives 400 even for a user the
    // journal does not know.
    if (type != BhvRequestType::ClassReport && type != BhvRequestType::OnlineRecord) {
        code = BhvResult::BadRequest;
        return "{\"code\":400,\"data\":{}}";
    }
    // Needed because figures() returns zeros for an unknown user, which would look like a real
    // answer.
    if (!core.journal().known(userId)) {
        code = BhvResult::NotFound;
        return "{\"code\":404,\"data\":{}}";
    }
    code = BhvResult::Ok;
    const BehaviourJournal::Figures f = core.journal().figures(userId, core.now());
    // Whole seconds, with the rest cut off: 59999 ms is told as 59.
    const std::string online = std::to_string(f.onlineMs / 1000);
    if (type == BhvRequestType::OnlineRecord)
        return "{\"code\":200,\"data\":{\"duration\":" + online
               + ",\"podium\":" + std::to_string(f.podium) + "}}";
    return "{\"code\":200,\"data\":{\"classDuration\":" + online
           + ",\"handUp\":" + std::to_string(f.handUps) + ",\"interactionDuration\":"
           + std::to_string(f.seatMs / 1000) + ",\"answerNumber\":" + std::to_string(f.answers)
           + ",\"medalNumber\":" + std::to_string(f.medals) + "}}";
}

Message BehaviourArea::ask(RoomCore &core, Member &caller, const msg::TaskRequest &request)
{
    const std::string &key = request.key;
    const int32_t type = request.requestType;
    const int64_t userId = request.userId;
    // A bad key gets a false reply and no event. After this point the caller gets an event in
    // every case, and codes 400, 403 and 404 travel in it under a true reply.
    if (!validText(key, limits::KeyBytes))
        return reply(false);
    // Starts as a refusal; only the teacher side, or a user asking about itself, gets it replaced
    // by answerJson.
    int32_t code = BhvResult::Forbidden;
    std::string json = "{\"code\":403,\"data\":{}}";
    if (caller.teacherSide() || userId == caller.id())
        json = answerJson(core, type, userId, code);
    // The key and type go back as they came, so the client can match the answer to its request.
    core.sendTo(
        caller.id(),
        msg::EvTaskAnswer{.key = key, .requestType = type, .code = code, .json = std::move(json)});
    return reply(true);
}

} // namespace pramox
