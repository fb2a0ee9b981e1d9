#pragma once

#include "bridge/RoomUserInfo.h"

#include <QList>
#include <QVariantList>

#include <memory>

struct UserInfo;

// What the hand-up model asks of the room: the participant list, whether a student sits on an
// interactive seat, and seating a group of students. The room controller answers it and hands
// itself to the panes.
class HandupSeats
{
public:
    virtual ~HandupSeats() = default;

    // The room's participants in display order, each with its copy of the library's record.
    virtual QList<std::shared_ptr<RoomUserInfo>> userListArray() const = 0;
    virtual bool userWhoOnAsker(const UserInfo *user) const = 0;
    // Each entry a map with "userId".
    virtual void userListWantGoRostrumOrAskView(const QVariantList &users) = 0;
};
