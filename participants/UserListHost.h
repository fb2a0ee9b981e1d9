#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

struct UserInfo;

// What the participant lists and the confirmation dialog ask of the room that owns the stage and
// the chat panel: the room controller answers it and installs itself once it exists. Seat lists,
// my user and the presenter are read from the room state and the facade (RoomAccess); this
// interface carries what only the room can do. Every method defaults to doing nothing or
// answering no, so a list works (and is tested) without a room. Main thread only.
class UserListHost
{
public:
    virtual ~UserListHost() = default;

    // The host the room installed; null before the room exists and after it went.
    static UserListHost *installed();
    // Installs the room's host (null withdraws it).
    static void install(UserListHost *host);

    // Whether the stage shows a tile of the user on a teacher seat (rostrum) or an interactive seat.
    virtual bool stageHasTile(int64_t /*userId*/, bool /*rostrum*/) const { return false; }
    // The stage coordinator drops the user from a teacher seat or an interactive seat at once
    // (closing my microphone and camera when the user is me).
    virtual void getoffRostrum(int64_t /*userId*/) {}
    virtual void getoffAsker(int64_t /*userId*/) {}
    // Ends what the presenter ran (the collaborative browser, a running share) after the
    // presenter was cleared.
    virtual void resetPresentorEndAsBroswer() {}
    // Stops and drops the room's one-second stage timer (I left my seat).
    virtual void stopStageTimer() {}
    // Takes a teacher-side participant off the teacher seats, with the room's own checks.
    virtual void userGoOffRostrum(int64_t /*userId*/) {}
    // Seats a participant with the room's seat limit, replacement dialog and report.
    virtual void userGoRostrumOrAskView(const UserInfo * /*user*/) {}
    // Seats a student from the all-on button, as far as the seats allow.
    virtual void stuInUserListGoOnAkser(const UserInfo * /*user*/) {}
    // Writes the interactive seat list from its remaining entries.
    virtual void userOffAskView(const QStringList & /*entries*/) {}
    // Shows the chat panel next to the side tab bar and opens private chat with the user.
    virtual void privateChatWithUser(const UserInfo * /*user*/) {}
    // The floating video window shows that user: it is closed and the video given back.
    virtual void hiddenVideoPreViewWindow(int64_t /*userId*/) {}
    virtual bool videoPreviewShown() const { return false; }
};
