#pragma once

#include "frameworks/libPramoxOSX/src/RoomCore.h"

namespace pramox {

// Camera pictures: a member whose camera is open sends its pictures to every member, itself
// included (its own video comes back like everybody else's). Which users a client shows is the
// client's choice.
class VideoArea
{
public:
    bool relay(RoomCore &core, Member &sender, const PicturePtr &picture);
};

} // namespace pramox
