#pragma once

#include "frameworks/libPramoxOSX/src/FrameRelay.h"
#include "frameworks/libPramoxOSX/src/Message.h"

#include <chrono>

namespace pramox {

// A client's line to its class service: one request, one reply. Events come back separately,
// through the client's EventQueue. The in-process line calls the service directly; the socket
// line (SocketLink.h) sends the request's bytes and waits for the reply's.
//
// A line can go and come back. When it goes, the service takes the client's user out of its
// class and the line posts EvLineLost into the client's queue; when it is back, EvLineBack. The
// client then joins its class again.
class ServiceLink
{
public:
    virtual ~ServiceLink() = default;
    // A refused msg::Reply when the line is cut or down.
    virtual Message call(const Message &request) = 0;
    // The same for a caller that may wait longer for the answer than a window may (a thread of
    // its own): at most wait, or the line's cap. msg::Unanswered when it ran out of time after
    // the request went out.
    virtual Message callWaiting(const Message &request, std::chrono::milliseconds wait)
    {
        (void) wait;
        return call(request);
    }
    // Sends a request whose answer nobody waits for (it comes as an event as well): the caller
    // goes on at once, also while the service is too busy or too stuck to answer.
    virtual void post(const Message &request) { (void) call(request); }
    // Whether calls are refused at once now because the service left one unanswered and has not
    // been heard from since; posts still go out.
    virtual bool awaitingService() const { return false; }
    // Sends one of the client's pictures (its camera, the media file it plays, its screen share);
    // false when the line or the service drops it. May be called on any thread, also while
    // another thread is in call(); it never waits for a full socket (a busy line drops pictures).
    virtual bool sendFrame(FrameKind kind, const PicturePtr &picture) = 0;
    // Sends one encoded frame of the client's microphone, ahead of pictures waiting to go out; no
    // answer. May be called on any thread; it never waits for a full socket (a busy line drops
    // the sound, which the listeners conceal). False when it was dropped here.
    virtual bool sendAudio(const AudioPacket &packet)
    {
        (void) packet;
        return false;
    }
    // Cuts the line as a lost connection would, and keeps it down until letBack.
    virtual void cut() = 0;
    virtual void letBack() = 0;
    // Whether the client is in a class, so that a line that goes must come back by itself (and
    // post EvLineBack) for the client to join again. A line nobody is in a class on comes back
    // with the next call instead.
    virtual void stayConnected(bool on) { (void) on; }
    // Lets the line go while nobody is in a class on it, without telling the client: the next
    // call brings it back. A connection that has not joined holds a place in the service's
    // waiting list, which must not be taken while the user is still getting ready.
    virtual void rest() {}
};

} // namespace pramox
