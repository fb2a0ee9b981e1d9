#pragma once

#include "frameworks/libPramoxOSX/src/FrameRelay.h"
#include "frameworks/libPramoxOSX/src/Message.h"

namespace pramox {

// A client's line to its class service: one request, one reply. Events come back separately,
// through the client's EventQueue. The in-process line calls the service directly; a socket
// line would send the request's bytes and wait for the reply's.
class ServiceLink
{
public:
    virtual ~ServiceLink() = default;
    // A refused reply (num[0] 0) when the line is cut.
    virtual Message call(const Message &request) = 0;
    // Sends one of the client's pictures (its camera, the media file it plays, its screen share);
    // false when the line or the service drops it. May be called on any thread, also while
    // another thread is in call().
    virtual bool sendFrame(FrameKind kind, const PicturePtr &picture) = 0;
};

} // namespace pramox
