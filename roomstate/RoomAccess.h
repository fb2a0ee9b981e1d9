#pragma once

class RoomManager;
class RoomState;

// The class a widget works with: the classroom facade and the room state it was given, else the
// process's own (RoomManager::shareRoomManager(), RoomState::shareRoomState()), looked up at each
// call so that a room made later is the one answered. Tests give their own; the program gives
// none. The state is read-only: changes go to the room through the subsystem's host interface.
// A small value, copied freely; main thread only.
class RoomAccess
{
public:
    RoomAccess() = default;
    explicit RoomAccess(RoomManager *facade, const RoomState *state = nullptr)
        : m_facade(facade)
        , m_state(state)
    {}

    // The facade given, else the process's one; never null.
    RoomManager &facade() const;
    // The state given, else the room made last; null while there is neither.
    const RoomState *state() const;

    // What was given, null for the process's own: handed on to the windows a widget opens, so
    // that they work with the same class.
    RoomManager *givenFacade() const { return m_facade; }
    const RoomState *givenState() const { return m_state; }
    void setFacade(RoomManager *facade) { m_facade = facade; }

private:
    RoomManager *m_facade = nullptr;
    const RoomState *m_state = nullptr;
};
