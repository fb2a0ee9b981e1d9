#pragma once

#include "frameworks/libPramoxOSX/src/RoomCore.h"

namespace pramox {

// Participants' rights and states: presenter, annotation right, microphone and camera, names and
// host role, raised hands.
class PresenceArea
{
public:
    // A reply for the requests of this area; a refused reply for any other type.
    Message handle(RoomCore &core, Member &caller, const Message &request);
    void welcome(RoomCore &core, Member &joiner);
    void memberLeft(RoomCore &core, int64_t userId);

    int64_t presenter() const { return m_presenter; }

private:
    Message setPresenter(RoomCore &core, Member &caller, int64_t userId);
    Message setStatusBit(RoomCore &core, Member &caller, int64_t target, uint32_t bit, bool on);
    Message acceptFor(RoomCore &core, Member &caller, int64_t target);
    Message handup(RoomCore &core, Member &caller, const std::string &data);
    Message handdown(RoomCore &core, Member &caller, bool all);
    void lowerHand(RoomCore &core, Member &member);

    int64_t m_presenter = 0;
};

} // namespace pramox
