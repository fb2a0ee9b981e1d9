#pragma once

#include "roomstate/RoomAccess.h"
#include "stage/OperationStrips.h"

#include <cstdint>
#include <functional>

class RoomManager;
class RoomState;
class TileOperationHost;

// The tile menu's operations on the class: microphones, mute all, the presenter right, the
// annotation right, seats and medals. Every effect goes through the library facade, which
// echoes seat lists, presenter and rights to every client; the stage then follows the echo.
// Users are passed by id and their records fetched again at each call. Main thread only.
class TileOperations
{
public:
    // The facade defaults to the process's one; the room state to the room made last.
    explicit TileOperations(RoomManager *facade = nullptr, const RoomState *state = nullptr);

    TileOperationHost *host() const { return m_host; }
    void setHost(TileOperationHost *host) { m_host = host; }
    // Asks the teacher to confirm a presenter change: type 5 hand the right to the user, type 6
    // take it from whoever holds it.
    using Confirmation = std::function<void(int64_t type, int64_t userId)>;
    void setConfirmation(Confirmation confirmation) { m_confirmation = std::move(confirmation); }

    // Carries out what a menu click asked for; true when the menu is to hide (its tile's user
    // left an interactive seat).
    bool perform(const OperationStrips::Action &action);

    void openOrCloseUserMic(int64_t userId);
    void closeAllStudenMic() { allStudentMic(true); }
    void openAllStudenMic() { allStudentMic(false); }
    void setUserPresentor(int64_t userId);
    void showTipsWindow(int64_t type, int64_t userId);
    void resetPresentor(int64_t userId);
    void setUserOffRostrum(int64_t userId);
    // True when the user held an interactive tile and was taken off.
    bool setUserOffAskView(int64_t userId);
    void takeAllStudentOffAskView();
    // One medal to a student, and one to every student on an interactive seat.
    void sendMedal(int64_t userId);
    void senMedalToAllStuden();

private:
    int64_t myUserId() const;
    void allStudentMic(bool mute);
    void callMic(int64_t userId, MicCall call);
    bool hasTile(int64_t userId, bool rostrum) const;

    RoomAccess m_room;
    TileOperationHost *m_host = nullptr;
    Confirmation m_confirmation;
};
