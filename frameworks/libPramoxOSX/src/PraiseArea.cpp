/*
 * Keeps, for two kinds of praise, a limit per giver and the counts each user has given and
 * received. handle() finds the kind a request names, answers the queries itself and leaves giving
 * and taking back to send(), which picks the event type for sendAs(). Figures, a missing total and
 * a reached quota travel to the caller as events, while the returned reply tells only whether the
 * request was accepted.
 */
#include "frameworks/libPramoxOSX/src/PraiseArea.h"

#include "frameworks/libPramoxOSX/src/Checks.h"

#include <algorithm>
#include <vector>

namespace pramox {

namespace {
// As a batch's count this asks for one praise to be taken back, so sendAs() lets it past the
// LargestBatch check.
constexpr uint32_t TakeOneBack = 0xFFFFFFFFu;
constexpr uint32_t LargestBatch = 1000;
} // namespace

// Null for any other name; handle() refuses such requests before the kind is used.
PraiseArea::Kind *PraiseArea::kind(const std::string &type)
{
    if (type == PraiseType::Medal)
        return &m_medal;
    if (type == PraiseType::Favour)
        return &m_favour;
    return nullptr;
}

// The name comes from the member while present, then from m_names, and stays empty if neither
// knows the user.
CPraiseUserInfo PraiseArea::figures(RoomCore &core, const std::string &type, int64_t userId)
{
    CPraiseUserInfo info;
    info.m_userId = userId;
    if (const Member *m = core.member(userId))
        info.m_name = m->user.m_name;
    else if (m_names.count(userId))
        info.m_name = m_names[userId];
    if (Kind *k = kind(type)) {
        // Looked up with count() first, since operator[] alone would add a zero entry for each
        // user merely asked about.
        info.m_given = k->given.count(userId) ? k->given[userId] : 0;
        info.m_received = k->received.count(userId) ? k->received[userId] : 0;
        const uint32_t total = k->total.value_or(0);
        // A total may be set below what was already given: with 10 given and a total of 5, this
        // yields 0 instead of wrapping round.
        info.m_remaining = total > info.m_given ? total - info.m_given : 0;
    }
    return info;
}

namespace {

// The kind of praise a request is about.
const std::string &kindOf(const Message &request)
{
    // Whatever is not one of the listed types is read as PraiseTotal, so only praise requests may
    // be passed in.
    switch (request.type()) {
    case msg::PraiseInfo::Type:
        return request.as<msg::PraiseInfo>().kind;
    case msg::PraiseSetTotal::Type:
        return request.as<msg::PraiseSetTotal>().kind;
    case msg::PraiseSend::Type:
        return request.as<msg::PraiseSend>().kind;
    case msg::PraiseRecvList::Type:
        return request.as<msg::PraiseRecvList>().kind;
    default:
        return request.as<msg::PraiseTotal>().kind;
    }
}

} // namespace

// The designated initialisers need Event to declare result, kind and info in this order.
template<class Event>
void PraiseArea::answer(RoomCore &core,
                        int64_t to,
                        int32_t result,
                        const std::string &kindName,
                        const CPraiseUserInfo &info)
{
    core.sendTo(to, Event{.result = result, .kind = kindName, .info = info});
}

Message PraiseArea::handle(RoomCore &core, Member &caller, const Message &request)
{
    const std::string &type = kindOf(request);
    Kind *k = kind(type);
    if (!k)
        return reply(false);
    switch (request.type()) {
    case msg::PraiseInfo::Type:
        // The figures go out even without a total; NoTotal then marks them, and the remaining
        // count is 0.
        answer<msg::EvPraiseInfo>(core,
                                  caller.id(),
                                  k->total ? PraiseResult::Ok : PraiseResult::NoTotal,
                                  type,
                                  figures(core, type, request.as<msg::PraiseInfo>().userId));
        return reply(true);
    case msg::PraiseSetTotal::Type:
        // The first client to need a total sets it; after that it is the teacher side's.
        if (k->total && !caller.teacherSide())
            return reply(false);
        // The counts are kept, so what was given earlier still weighs against the new total.
        k->total = request.as<msg::PraiseSetTotal>().total;
        answer<msg::EvPraiseSet>(
            core, caller.id(), PraiseResult::Ok, type, figures(core, type, caller.id()));
        return reply(true);
    case msg::PraiseSend::Type:
        return send(core, caller, request.as<msg::PraiseSend>());
    case msg::PraiseRecvList::Type: {
        std::vector<std::pair<int64_t, uint32_t>> list(k->received.begin(), k->received.end());
        // Praise taken back can leave a user with an entry of zero, which does not belong in the
        // list.
        list.erase(
            std::remove_if(list.begin(), list.end(), [](const auto &e) { return e.second == 0; }),
            list.end());
        // The map yields users by ascending id and the stable sort keeps that order among equals:
        // counts 7:3, 9:5, 12:3 come out as 9, 7, 12.
        std::stable_sort(list.begin(), list.end(), [](const auto &a, const auto &b) {
            return a.second > b.second;
        });
        // However many users are asked for, at most 10000 are sent; a request for 0 gets an empty
        // list.
        const auto most = std::min<std::size_t>(request.as<msg::PraiseRecvList>().maxUsers, 10000);
        if (list.size() > most)
            list.resize(most);
        msg::EvPraiseList event{.kind = type};
        for (const auto &[user, count] : list) {
            CPraiseInfo info;
            info.m_userId = user;
            // Going through figures() also names receivers who have left the room.
            info.m_name = figures(core, type, user).m_name;
            info.m_count = count;
            event.list.push_back(std::move(info));
        }
        core.sendTo(caller.id(), std::move(event));
        return reply(true);
    }
    case msg::PraiseTotal::Type:
        core.sendTo(
            caller.id(),
            msg::EvPraiseTotal{.result = k->total ? PraiseResult::Ok : PraiseResult::NoTotal,
                               .kind = type,
                               .total = k->total.value_or(0)});
        return reply(true);
    default:
        return reply(false);
    }
}

template<class Event>
Message PraiseArea::sendAs(RoomCore &core, Member &caller, const msg::PraiseSend &request)
{
    const std::string &type = request.kind;
    // Dereferenced unchecked because handle() has already found this kind.
    Kind &k = *kind(type);
    const int64_t to = request.to;
    const bool batch = request.batch;
    const uint32_t number = request.count;
    const std::string &comment = request.comment;
    const bool medal = type == PraiseType::Medal;
    Member *receiver = core.member(to);
    // The receiver must be in the room and not be the caller. The count matters only in a batch,
    // where it must be 1 to 1000 or TakeOneBack.
    if ((medal && !caller.teacherSide()) || !receiver || to == caller.id()
        || !validText(comment, 1024)
        || (batch && number != TakeOneBack && (number == 0 || number > LargestBatch)))
        return reply(false);
    if (!k.total) {
        answer<Event>(
            core, caller.id(), PraiseResult::NoTotal, type, figures(core, type, caller.id()));
        return reply(true);
    }
    // Noted while the receiver is still present, for figures() to use later.
    m_names[to] = receiver->user.m_name;
    int32_t action = 1;
    if (batch && number == TakeOneBack) {
        action = 2;
        uint32_t &received = k.received[to];
        // The received count stops at zero, and the journal hears of a medal only if there was one
        // to lose. The caller's given count stays, so taking back frees no quota.
        if (received > 0) {
            received -= 1;
            if (medal)
                core.journal().medalsChanged(to, -1);
        }
    } else {
        const uint32_t count = batch ? number : 1;
        uint32_t &given = k.given[caller.id()];
        // Widened to 64 bits so the sum cannot wrap. A batch is given whole or not at all: with a
        // total of 10 and 8 given, 3 more make 11 and nothing changes.
        if (uint64_t(given) + count > *k.total) {
            answer<Event>(core,
                          caller.id(),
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
    answer<Event>(
        core, caller.id(), PraiseResult::Ok, type, figures(core, type, batch ? to : caller.id()));
    // Sent after the counts have changed, so the whole class sees both users' new figures.
    core.sendAll(msg::EvPraiseNotify{.kind = type,
                                     .from = caller.id(),
                                     .to = to,
                                     .time = static_cast<uint32_t>(core.now() / 1000),
                                     .action = action,
                                     .comment = comment,
                                     .giver = figures(core, type, caller.id()),
                                     .receiver = figures(core, type, to)});
    return reply(true);
}

Message PraiseArea::send(RoomCore &core, Member &caller, const msg::PraiseSend &request)
{
    // Both forms share the same rules and differ here only in the event that answers the caller.
    return request.batch ? sendAs<msg::EvPraiseBatch>(core, caller, request)
                         : sendAs<msg::EvPraiseSend>(core, caller, request);
}

} // namespace pramox
