#pragma once

#include "frameworks/libPramoxOSX/src/MediaMessages.h"
#include "frameworks/libPramoxOSX/src/MediaToken.h"
#include "frameworks/libPramoxOSX/src/RoomCore.h"

namespace pramox {

// Screen sharing: the presenter begins a share and holds the media token for it; every member
// hears OnAsBegin and OnAsEnd; the sharer's pictures go to everybody else, tagged with the share's
// serial so that a client never shows a picture outside its share; a key-frame request reaches
// the sharer. The share ends when its sharer ends it, leaves or no longer presents.
class ShareArea
{
public:
    Message handle(RoomCore &core,
                   Member &caller,
                   const Message &request,
                   int64_t presenter,
                   MediaToken &token);
    bool relay(RoomCore &core, Member &sender, const PicturePtr &picture);
    void welcome(RoomCore &core, Member &joiner);
    void memberLeft(RoomCore &core, int64_t userId, MediaToken &token);
    // A share is its presenter's: it ends when somebody else presents.
    void presenterChanged(RoomCore &core, int64_t presenter, MediaToken &token);

    int64_t sharer() const { return m_sharer; }

private:
    void end(RoomCore &core, MediaToken &token);

    int64_t m_sharer = 0;
    uint64_t m_serial = 0;
};

} // namespace pramox
