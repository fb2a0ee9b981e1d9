#pragma once

#include "frameworks/libPramoxOSX/src/RoomCore.h"

#include <random>
#include <string>

namespace pramox {

// One drawing tool of the class, the lottery or the random pick: begun with a payload, ended
// with the result, cancelled; every client of the class hears each step. The payload is the
// draw payload (a JSON array of {"name", "id"}); given a plain number n instead, the service
// draws n distinct students present itself.
class DrawArea
{
public:
    // tool: a DrawTool, which also names the events sent.
    DrawArea(int32_t tool, std::mt19937 &random);

    Message handle(RoomCore &core, Member &caller, const Message &request);

private:
    enum class State {
        Idle,
        Begun,
        Ended
    };
    // The payload to send, or empty when the given text is neither a payload nor a count.
    std::string payloadFor(RoomCore &core, const std::string &text);

    int32_t m_tool;
    std::mt19937 &m_random;
    State m_state = State::Idle;
    std::string m_payload;
};

} // namespace pramox
