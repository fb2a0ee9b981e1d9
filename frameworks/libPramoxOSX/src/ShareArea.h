#pragma once

#include "frameworks/libPramoxOSX/src/MediaMessages.h"
#include "frameworks/libPramoxOSX/src/MediaToken.h"
#include "frameworks/libPramoxOSX/src/RoomCore.h"

namespace pramox {

// Screen sharing: the presenter begins a share and holds the media token for it; every member
// hears OnAsBegin and OnAsEnd; the sharer's pictures go to everybody else, tagged with the share's
// serial so that a client never shows a picture outside its share; a key-frame request reaches
// the sharer. The share ends when its sharer ends it, leaves or no longer presents.
//
// The presenter's auxiliary camera goes the same way: every member hears OnDsBegin and OnDsEnd,
// and its pictures (the owner's included) travel on the share's path under a serial of their
// own. It runs alone: not beside a screen share, nor while the media token is held; it ends
// when its owner ends it, leaves or no longer presents, and when a media file starts.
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
    // A media file is about to start: the auxiliary camera makes way for it.
    void mediaFileStarting(RoomCore &core);

    int64_t sharer() const { return m_sharer; }

private:
    Message handleAuxiliary(RoomCore &core,
                            Member &caller,
                            const Message &request,
                            int64_t presenter,
                            const MediaToken &token);
    void end(RoomCore &core, MediaToken &token);
    void endAuxiliary(RoomCore &core);

    int64_t m_sharer = 0;
    int64_t m_auxiliary = 0; // the owner of the auxiliary camera that runs
    uint64_t m_serial = 0;
};

} // namespace pramox
