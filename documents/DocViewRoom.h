#pragma once

#include "documents/DocDialogsHost.h"
#include "roomstate/RoomState.h"

#include <QString>

#include <cstdint>

// What the document view asks of the room it sits in, beyond the shared room state: whether the
// room counts me as the presenter, whether the stage has a teacher-seat tile for a user, where
// the key of the last downloaded picture goes, and (as a DocDialogsHost) the room's confirmation
// and upload tips windows. The room controller answers it; the defaults are a room without a
// presenter record, a stage or windows, which asks nothing and answers no.
class DocViewRoom : public DocDialogsHost
{
public:
    virtual bool isPresentor() const { return false; }
    virtual bool hasRostrumView(int64_t /*userId*/) const { return false; }
    virtual void setDownloadKey(const QString & /*key*/) {}
    // Whether a user sits on a teacher seat, as the room's seat list tells.
    virtual bool userWhoOnRostrum(const UserInfo *user) const
    {
        const RoomState *room = RoomState::shareRoomState();
        return room && room->userWhoOnRostrum(user);
    }
    // The picture server's address and the phone upload page (ending in "?").
    virtual QString baseURL() const { return {}; }
    virtual QString scanURL() const { return {}; }
};
