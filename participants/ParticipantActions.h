#pragma once

#include "bridge/RoomUserInfo.h"
#include "participants/UserListRow.h"
#include "roomstate/RoomAccess.h"

#include <QList>

#include <cstdint>
#include <memory>

class UserListHost;

// The teacher's actions on participants, without widgets: seating and unseating one participant
// or every student, opening, closing or inviting a microphone or a camera, medals, the annotation
// right, private chat, the chat ban, and the eject that the confirmation dialog confirms. Each
// action reads the participant's current record from the facade (a user who has left is left
// alone), sends its requests through the facade and asks the room (UserListHost) for what only the
// room does; the effects come back as room events. Main thread only.
class ParticipantActions
{
public:
    using UserList = QList<std::shared_ptr<RoomUserInfo>>;
    // Whether the all-on and all-off buttons are enabled.
    struct AllSeatButtons
    {
        bool allOn = true;
        bool allOff = true;
    };

    // The facade and state default to the process's own, the host to the installed one.
    explicit ParticipantActions(RoomAccess room = RoomAccess(), UserListHost *host = nullptr);

    const RoomAccess &room() const { return m_room; }
    void setHost(UserListHost *host) { m_host = host; }
    // What the room says about a participant for its row.
    UserListRowFacts factsOf(const RoomUserInfo &entry) const;
    // The same without whether a media file plays, which only the class service knows: a list
    // that shows no media state builds its rows without a call to the service.
    UserListRowFacts seatFactsOf(const RoomUserInfo &entry) const;
    bool onRostrum(const UserInfo &user) const;
    bool onAsker(const UserInfo &user) const;

    // The seat button: off the seat the participant holds, else seated by the room.
    void userGoOrOffStage(int64_t userId);
    // All on: every student of the list without an interactive seat, in list order.
    void takeAllUserOnAskView(const UserList &shown);
    // All off: every seated student of the list takes its own steps off the seat (pass the full
    // list: a filter must not skip anybody's steps), then the interactive seat list is emptied.
    void takeAllUserOffAskView(const UserList &everybody);
    // The all-on and all-off buttons for the seat lists and the students shown.
    AllSeatButtons allSeatButtons(const UserList &shown) const;

    void openOrCloseUserMic(int64_t userId);
    void openOrCloseUserCamera(int64_t userId);
    void sendMedalOrPraise(int64_t userId);
    // Takes one medal back from a student whose count (shown) is above 0.
    void delStudentMedal(int64_t userId, const QString &shownCount);
    void setUserAnno(int64_t userId);
    void setUserChatEnable(int64_t userId);
    void privateChatWithUser(int64_t userId);
    // The eject the confirmation dialog confirms: a student on an interactive seat first leaves
    // it with its own steps, then the class is asked to eject the user.
    void ejectUser(int64_t userId);

private:
    UserListHost &host() const;
    const UserInfo *liveRecord(int64_t userId) const;
    int64_t myUserId() const;
    void clearPresenterOf(int64_t userId);
    // A student's steps off an interactive seat other than the seat list itself.
    void studentOffSeatSteps(const UserInfo &user);

    RoomAccess m_room;
    UserListHost *m_host = nullptr;
};
