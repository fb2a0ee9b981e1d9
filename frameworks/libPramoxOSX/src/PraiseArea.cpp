#include "frameworks/libPramoxOSX/src/PraiseArea.h"

#include "frameworks/libPramoxOSX/src/Checks.h"
#include "frameworks/libPramoxOSX/src/RecordCodec.h"

#include <algorithm>
#include <vector>

namespace pramox {

namespace {
constexpr uint32_t TakeOneBack = 0xFFFFFFFFu;
constexpr uint32_t LargestBatch = 1000;
} // namespace

PraiseArea::Kind *PraiseArea::kind(const std::string &type)
{
    if (type == PraiseType::Medal)
        return &m_medal;
    if (type == PraiseType::Favour)
        return &m_favour;
    return nullptr;
}

CPraiseUserInfo PraiseArea::figures(RoomCore &core, const std::string &type, int64_t userId)
{
    CPraiseUserInfo info;
    info.m_userId = userId;
    if (const Member *m = core.member(userId))
        info.m_name = m->user.m_name;
    else if (m_names.count(userId))
        info.m_name = m_names[userId];
    if (Kind *k = kind(type)) {
        info.m_given = k->given.count(userId) ? k->given[userId] : 0;
        info.m_received = k->received.count(userId) ? k->received[userId] : 0;
        const uint32_t total = k->total.value_or(0);
        info.m_remaining = total > info.m_given ? total - info.m_given : 0;
    }
    return info;
}

void PraiseArea::answer(RoomCore &core,
                        int64_t to,
                        MsgType type,
                        int32_t result,
                        const std::string &kindName,
                        const CPraiseUserInfo &info)
{
    Message event(type);
    event.num[0] = result;
    event.text[0] = kindName;
    event.record = encodePraiseUser(info);
    core.sendTo(to, std::move(event));
}

Message PraiseArea::handle(RoomCore &core, Member &caller, const Message &request)
{
    const std::string &type = request.text[0];
    Kind *k = kind(type);
    if (!k)
        return reply(false);
    switch (request.type) {
    case MsgType::PraiseInfo:
        answer(core,
               caller.id(),
               MsgType::EvPraiseInfo,
               k->total ? PraiseResult::Ok : PraiseResult::NoTotal,
               type,
               figures(core, type, request.num[0]));
        return reply(true);
    case MsgType::PraiseSetTotal:
        // The first client to need a total sets it; after that it is the teacher side's.
        if ((k->total && !caller.teacherSide()) || request.num[0] < 0
            || request.num[0] > UINT32_MAX)
            return reply(false);
        k->total = static_cast<uint32_t>(request.num[0]);
        answer(core,
               caller.id(),
               MsgType::EvPraiseSet,
               PraiseResult::Ok,
               type,
               figures(core, type, caller.id()));
        return reply(true);
    case MsgType::PraiseSend:
        return send(core, caller, request);
    case MsgType::PraiseRecvList: {
        std::vector<std::pair<int64_t, uint32_t>> list(k->received.begin(), k->received.end());
        list.erase(
            std::remove_if(list.begin(), list.end(), [](const auto &e) { return e.second == 0; }),
            list.end());
        std::stable_sort(list.begin(), list.end(), [](const auto &a, const auto &b) {
            return a.second > b.second;
        });
        const auto most = static_cast<std::size_t>(std::clamp<int64_t>(request.num[0], 0, 10000));
        if (list.size() > most)
            list.resize(most);
        Message event(MsgType::EvPraiseList);
        event.text[0] = type;
        for (const auto &[user, count] : list) {
            CPraiseInfo info;
            info.m_userId = user;
            info.m_name = figures(core, type, user).m_name;
            info.m_count = count;
            event.texts.push_back(encodePraise(info));
        }
        core.sendTo(caller.id(), std::move(event));
        return reply(true);
    }
    case MsgType::PraiseTotal: {
        Message event(MsgType::EvPraiseTotal);
        event.num[0] = k->total ? PraiseResult::Ok : PraiseResult::NoTotal;
        event.num[1] = k->total.value_or(0);
        event.text[0] = type;
        core.sendTo(caller.id(), std::move(event));
        return reply(true);
    }
    default:
        return reply(false);
    }
}

Message PraiseArea::send(RoomCore &core, Member &caller, const Message &request)
{
    const std::string &type = request.text[0];
    Kind &k = *kind(type);
    const int64_t to = request.num[0];
    const bool batch = request.num[2] != 0;
    const uint32_t number = static_cast<uint32_t>(request.num[1]);
    const std::string &comment = request.text[1];
    const bool medal = type == PraiseType::Medal;
    Member *receiver = core.member(to);
    if ((medal && !caller.teacherSide()) || !receiver || to == caller.id()
        || !validText(comment, 1024)
        || (batch && number != TakeOneBack && (number == 0 || number > LargestBatch)))
        return reply(false);
    const MsgType answerType = batch ? MsgType::EvPraiseBatch : MsgType::EvPraiseSend;
    if (!k.total) {
        answer(core,
               caller.id(),
               answerType,
               PraiseResult::NoTotal,
               type,
               figures(core, type, caller.id()));
        return reply(true);
    }
    m_names[to] = receiver->user.m_name;
    int32_t action = 1;
    if (batch && number == TakeOneBack) {
        action = 2;
        uint32_t &received = k.received[to];
        if (received > 0) {
            received -= 1;
            if (medal)
                core.journal().medalsChanged(to, -1);
        }
    } else {
        const uint32_t count = batch ? number : 1;
        uint32_t &given = k.given[caller.id()];
        if (uint64_t(given) + count > *k.total) {
            answer(core,
                   caller.id(),
                   answerType,
                   PraiseResult::QuotaReached,
                   type,
                   figures(core, type, caller.id()));
            return reply(true);
        }
        given += count;
        k.received[to] += count;
        if (medal)
            core.journal().medalsChanged(to, count);
    }
    // The answer names the giver for a single praise, the receiver for a batch.
    answer(core,
           caller.id(),
           answerType,
           PraiseResult::Ok,
           type,
           figures(core, type, batch ? to : caller.id()));
    Message notify(MsgType::EvPraiseNotify);
    notify.text[0] = type;
    notify.text[1] = comment;
    notify.num[0] = caller.id();
    notify.num[1] = to;
    notify.num[2] = static_cast<uint32_t>(core.now() / 1000);
    notify.num[3] = action;
    notify.texts.push_back(encodePraiseUser(figures(core, type, caller.id())));
    notify.texts.push_back(encodePraiseUser(figures(core, type, to)));
    core.sendAll(notify);
    return reply(true);
}

} // namespace pramox
