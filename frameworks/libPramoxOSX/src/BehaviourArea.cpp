#include "frameworks/libPramoxOSX/src/BehaviourArea.h"

#include "frameworks/libPramoxOSX/include/IBhvUpload.h"
#include "frameworks/libPramoxOSX/src/Checks.h"

namespace pramox {

namespace {

constexpr std::size_t MostCardUsers = 10000;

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
    if (request.type == MsgType::TaskUpload)
        return upload(core, caller, request);
    if (request.type == MsgType::TaskRequest)
        return ask(core, caller, request);
    return reply(false);
}

Message BehaviourArea::upload(RoomCore &core, Member &caller, const Message &request)
{
    BehaviourJournal::Task task;
    task.userId = request.num[0];
    task.optUserId = request.num[1];
    task.action = static_cast<int32_t>(request.num[2]);
    task.value = static_cast<uint32_t>(request.num[3]);
    task.kind = request.text[0];
    task.text = request.text[1];
    // A report speaks for the user who acted: nobody reports in another user's name.
    if (task.optUserId != caller.id() || !knownKind(task.kind)
        || !validText(task.text, limits::KeyBytes) || request.list.size() % 2 != 0
        || request.list.size() / 2 > MostCardUsers)
        return reply(false);
    for (std::size_t i = 0; i < request.list.size(); i += 2)
        task.users.emplace_back(request.list[i], request.list[i + 1] != 0);
    task.time = core.now();
    core.journal().record(std::move(task));
    return reply(true);
}

std::string BehaviourArea::answerJson(RoomCore &core, int32_t type, int64_t userId, int32_t &code)
{
    if (type != BhvRequestType::ClassReport && type != BhvRequestType::OnlineRecord) {
        code = BhvResult::BadRequest;
        return "{\"code\":400,\"data\":{}}";
    }
    if (!core.journal().known(userId)) {
        code = BhvResult::NotFound;
        return "{\"code\":404,\"data\":{}}";
    }
    code = BhvResult::Ok;
    const BehaviourJournal::Figures f = core.journal().figures(userId, core.now());
    const std::string online = std::to_string(f.onlineMs / 1000);
    if (type == BhvRequestType::OnlineRecord)
        return "{\"code\":200,\"data\":{\"duration\":" + online
               + ",\"podium\":" + std::to_string(f.podium) + "}}";
    return "{\"code\":200,\"data\":{\"classDuration\":" + online
           + ",\"handUp\":" + std::to_string(f.handUps) + ",\"interactionDuration\":"
           + std::to_string(f.seatMs / 1000) + ",\"answerNumber\":" + std::to_string(f.answers)
           + ",\"medalNumber\":" + std::to_string(f.medals) + "}}";
}

Message BehaviourArea::ask(RoomCore &core, Member &caller, const Message &request)
{
    const std::string &key = request.text[0];
    const int64_t type = request.num[0];
    const int64_t userId = request.num[1];
    if (!validText(key, limits::KeyBytes) || type < INT32_MIN || type > INT32_MAX)
        return reply(false);
    int32_t code = BhvResult::Forbidden;
    std::string json = "{\"code\":403,\"data\":{}}";
    if (caller.teacherSide() || userId == caller.id())
        json = answerJson(core, static_cast<int32_t>(type), userId, code);
    Message event(MsgType::EvTaskAnswer);
    event.text[0] = key;
    event.text[1] = json;
    event.num[0] = type;
    event.num[1] = code;
    core.sendTo(caller.id(), std::move(event));
    return reply(true);
}

} // namespace pramox
