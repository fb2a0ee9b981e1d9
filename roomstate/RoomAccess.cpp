/*
 * Falls back from the given facade or state to the process-wide one on demand.
 */
#include "roomstate/RoomAccess.h"

#include "bridge/RoomManager.h"
#include "roomstate/RoomState.h"

RoomManager &RoomAccess::facade() const
{
    return m_facade ? *m_facade : *RoomManager::shareRoomManager();
}

const RoomState *RoomAccess::state() const
{
    return m_state ? m_state : RoomState::shareRoomState();
}
