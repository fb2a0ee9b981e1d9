/*
 * Runs a draw among the students for one of two tools and tells the whole room about each step. A
 * draw begins, may end with a result and can be cancelled; the state and the payload kept here
 * carry over between those requests. Requests are checked before anything is changed, so a refused
 * one leaves the draw as it was.
 */
#include "frameworks/libPramoxOSX/src/DrawArea.h"

#include "frameworks/libPramoxOSX/src/Checks.h"
#include "frameworks/libPramoxOSX/src/Json.h"

#include <algorithm>
#include <charconv>

namespace pramox {

namespace {

constexpr int64_t LargestDraw = 1000;

// Accepts a JSON array holding nothing but objects; an empty array passes too.
bool isPayload(const std::string &text)
{
    if (!validText(text))
        return false;
    const auto value = parseJson(text);
    if (!value || value->kind != JsonValue::Kind::Array)
        return false;
    return std::all_of(value->array.begin(), value->array.end(), [](const JsonValue &entry) {
        return entry.kind == JsonValue::Kind::Object;
    });
}

} // namespace

DrawArea::DrawArea(int32_t tool, std::mt19937 &random)
    : m_tool(tool)
    , m_random(random)
{}

// Text that is wholly a number asks for that many random students; other text must itself be a
// payload. An empty return means refusal. "3" draws three, "0" is refused, and "3a" fails as JSON.
std::string DrawArea::payloadFor(RoomCore &core, const std::string &text)
{
    int64_t count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (!text.empty() && error == std::errc() && end == text.data() + text.size()) {
        if (count <= 0 || count > LargestDraw)
            return {};
        std::vector<const Member *> students;
        core.forEach([&](Member &m) {
            if (!m.teacherSide())
                students.push_back(&m);
        });
        std::shuffle(students.begin(), students.end(), m_random);
        // Asking for 30 in a class of 12 gives all 12.
        students.resize(std::min<std::size_t>(students.size(), static_cast<std::size_t>(count)));
        std::string payload = "[";
        for (const Member *m : students) {
            // Only the opening bracket is there before the first entry, so that one gets no comma.
            if (payload.size() > 1)
                payload += ",";
            payload += "\n  {\"name\": ";
            appendJsonString(payload, m->user.m_name);
            payload += ", \"id\": \"" + std::to_string(m->id()) + "\"}";
        }
        payload += students.empty() ? "]" : "\n]";
        return payload;
    }
    return isPayload(text) ? text : std::string();
}

Message DrawArea::handle(RoomCore &core, Member &caller, const Message &request)
{
    if (!caller.teacherSide())
        return reply(false);
    int32_t step = 0;
    switch (request.type()) {
    case msg::DrawBegin::Type: {
        const std::string payload = payloadFor(core, request.as<msg::DrawBegin>().payload);
        if (payload.empty())
            return reply(false);
        m_state = State::Begun;
        m_payload = payload;
        step = 1;
        break;
    }
    case msg::DrawEnd::Type: {
        const std::string &result = request.as<msg::DrawEnd>().result;
        if (m_state != State::Begun)
            return reply(false);
        // An empty result keeps the payload the draw began with.
        if (!result.empty()) {
            if (!isPayload(result))
                return reply(false);
            m_payload = result;
        }
        m_state = State::Ended;
        step = 2;
        break;
    }
    case msg::DrawCancel::Type:
        if (m_state == State::Idle)
            return reply(false);
        m_state = State::Idle;
        // Cleared before sending, so the cancel event and the reply carry an empty payload.
        m_payload.clear();
        step = 3;
        break;
    default:
        return reply(false);
    }
    if (m_tool == DrawTool::Lottery)
        core.sendAll(msg::EvLottery{.step = step, .payload = m_payload});
    else
        core.sendAll(msg::EvRandomSelect{.step = step, .payload = m_payload});
    return msg::Reply{.ok = true, .text = m_payload};
}

} // namespace pramox
