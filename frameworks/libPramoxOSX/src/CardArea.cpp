/*
 * Runs one answer card at a time from the class's requests: handle() picks the step by message
 * type and answers the caller, while other clients hear of it by events sent through RoomCore.
 * publish() replaces whatever card there was, submit() keeps the latest choice of each student in
 * m_submissions, and result() counts these and closes the answering. The card stays m_running
 * until CardEnd, so its result may be published again with other right options.
 */
#include "frameworks/libPramoxOSX/src/CardArea.h"

#include "frameworks/libPramoxOSX/src/Checks.h"

#include <algorithm>
#include <set>

namespace pramox {

Message CardArea::handle(RoomCore &core, Member &caller, const Message &request)
{
    switch (request.type()) {
    case msg::CardPublish::Type:
        return publish(core, caller, request.as<msg::CardPublish>());
    case msg::CardSubmit::Type:
        return submit(core, caller, request.as<msg::CardSubmit>().ids);
    case msg::CardResult::Type:
        return result(core, caller, request.as<msg::CardResult>().rightIds);
    case msg::CardEnd::Type:
        if (!caller.teacherSide() || !m_running)
            return reply(false);
        m_running = false;
        m_id.clear();
        core.sendAll(msg::EvCardEnd{});
        return reply(true);
    case msg::CardId::Type:
        return msg::Reply{.ok = true, .text = m_running ? m_id : std::string()};
    default:
        return reply(false);
    }
}

bool CardArea::isOption(int32_t id) const
{
    return std::any_of(m_options.begin(), m_options.end(), [id](const auto &option) {
        return option.first == id;
    });
}

Message CardArea::publishEvent() const
{
    return msg::EvCardPublish{.cardType = m_type, .timeout = m_timeout, .options = m_options};
}

Message CardArea::publish(RoomCore &core, Member &caller, const msg::CardPublish &request)
{
    const auto &options = request.options;
    // Type 1 takes one option at most, type 2 several. Everything is checked before the first
    // member changes, so a refused card leaves the running one as it was.
    if (!caller.teacherSide() || (request.cardType != 1 && request.cardType != 2)
        || request.timeout < 0 || options.size() < 2 || options.size() > limits::CardOptions)
        return reply(false);
    std::set<int32_t> unique;
    for (const auto &[id, text] : options) {
        if (id <= 0 || !unique.insert(id).second || text.empty()
            || !validText(text, limits::CardOptionBytes))
            return reply(false);
    }
    m_running = true;
    m_resultPublished = false;
    m_id = "card-" + std::to_string(m_nextId++);
    m_publisher = caller.id();
    m_type = request.cardType;
    m_timeout = request.timeout;
    m_options = options;
    m_submissions.clear();
    // The publisher's own window runs the card; only the others are told.
    core.sendAllExcept(caller.id(), publishEvent());
    return msg::Reply{.ok = true, .text = m_id};
}

// ids may be empty: such an answer counts in the result's total but for no option.
Message CardArea::submit(RoomCore &core, Member &caller, const std::vector<int32_t> &ids)
{
    if (!m_running || m_resultPublished || caller.teacherSide())
        return reply(false);
    std::set<int32_t> unique;
    for (const int32_t id : ids) {
        if (!isOption(id) || !unique.insert(id).second)
            return reply(false);
    }
    if (m_type == 1 && ids.size() > 1)
        return reply(false);
    // A student's repeat of the answer the card has (its first answer came too late for the
    // call) is answered as the first was, without counting or telling the teacher side again.
    if (const auto known = m_submissions.find(caller.id());
        known != m_submissions.end() && known->second == ids)
        return reply(true);
    // The comparison above minds the order, so {2, 1} after {1, 2} is stored and sent on as a new
    // answer.
    m_submissions[caller.id()] = ids;
    core.journal().answered(caller.id());
    core.sendTeacherSide(msg::EvCardSubmit{.userId = caller.id(), .ids = ids});
    return reply(true);
}

Message CardArea::result(RoomCore &core, Member &caller, const std::vector<int32_t> &rightIds)
{
    if (!caller.teacherSide() || !m_running)
        return reply(false);
    for (const int32_t id : rightIds) {
        if (!isOption(id))
            return reply(false);
    }
    // With the submissions {1}, {1, 2} and {2}, total is 3 and options 1 and 2 count 2 each: total
    // counts students, not choices.
    msg::EvCardResult event{.cardType = m_type,
                            .total = static_cast<int32_t>(m_submissions.size())};
    for (const auto &[option, text] : m_options) {
        int32_t chosen = 0;
        for (const auto &[user, ids] : m_submissions)
            chosen += static_cast<int32_t>(std::count(ids.begin(), ids.end(), option));
        const bool right = std::find(rightIds.begin(), rightIds.end(), option) != rightIds.end();
        // The pair holds no option id; a client matches counts to options by their place in the
        // published list.
        event.counts.emplace_back(chosen, right);
    }
    m_resultPublished = true;
    core.sendAll(std::move(event));
    return reply(true);
}

// A student who enters late gets the same event as those present at the publish, with the timeout
// as first published.
void CardArea::welcome(RoomCore &core, Member &joiner)
{
    if (m_running && !joiner.teacherSide())
        core.sendTo(joiner.id(), publishEvent());
}

} // namespace pramox
