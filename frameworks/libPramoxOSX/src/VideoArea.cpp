/*
 * Passes a member's camera picture to the room core as a routed camera frame, or logs and refuses
 * it while the member's camera is closed.
 */
#include "frameworks/libPramoxOSX/src/VideoArea.h"

#include "frameworks/libPramoxOSX/src/Log.h"

namespace pramox {

bool VideoArea::relay(RoomCore &core, Member &sender, const PicturePtr &picture)
{
    if (!(sender.user.m_status & UserStatus::CameraOpen)) {
        logFormat("camera frame of user %lld dropped: the camera is closed",
                  static_cast<long long>(sender.id()));
        return false;
    }
    core.relay(RoutedFrame{FrameKind::Camera, sender.id(), 0, picture});
    return true;
}

} // namespace pramox
