#pragma once

#include "bridge/RoomUserInfo.h"

#include <QList>

#include <memory>

// What the chat asks of the room: the class's participant list, in the order the side tab bar
// keeps it, and where the pointer is. The room controller answers it and installs itself once it
// exists; without a room the list is empty, so the chat works (and is tested) on its own. Main
// thread only.
class ChatHost
{
public:
    virtual ~ChatHost() = default;

    // The host the room installed; null before the room exists and after it went.
    static ChatHost *installed();
    // Installs the room's host (null withdraws it).
    static void install(ChatHost *host);

    // Everybody in the class, the local user included.
    virtual QList<std::shared_ptr<RoomUserInfo>> userList() const { return {}; }
    // The pointer came over the chat panel (true) or left it (false).
    virtual void setIsinchatview(bool /*in*/) {}
};
