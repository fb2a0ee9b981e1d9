/*
 * Decides who may share and passes the pictures on, keeping at most one of m_sharer and
 * m_auxiliary set, where zero means nobody. handle() takes the requests and relay() the pictures,
 * while the remaining public methods let the state follow the room as members join, leave or
 * present. Both sources draw their numbers from m_serial. The media token is taken in handle() and
 * given back in end(), so a screen share must stop through end() and not by clearing m_sharer
 * alone.
 */
#include "frameworks/libPramoxOSX/src/ShareArea.h"

#include "frameworks/libPramoxOSX/src/Log.h"

namespace pramox {

Message ShareArea::handle(
    RoomCore &core, Member &caller, const Message &request, int64_t presenter, MediaToken &token)
{
    const int64_t id = caller.id();
    switch (request.type()) {
    case msg::AsBegin::Type:
        // A repeated begin from the current sharer succeeds with the same serial and no second
        // event, so pictures already on their way stay valid.
        if (m_sharer == id)
            return msg::ShareBegun{.serial = m_serial};
        // The token is tried last on purpose: the || stops at the first failed condition, so a
        // refused request never leaves the token held.
        if (id != presenter || m_sharer != 0 || m_auxiliary != 0
            || !token.take(id, MediaToken::ScreenShare))
            return reply(false);
        m_sharer = id;
        // Raised before it is announced: if the last serial was 4, the event, the reply and the
        // pictures that follow all carry 5.
        ++m_serial;
        core.sendAll(msg::EvAsBegin{.sharer = id, .serial = m_serial});
        return msg::ShareBegun{.serial = m_serial};
    case msg::AsEnd::Type:
        if (m_sharer == 0 || m_sharer != id)
            return reply(false);
        end(core, token);
        return reply(true);
    case msg::AsForceKey::Type:
        if (m_sharer == 0)
            return reply(false);
        core.sendTo(m_sharer, msg::EvAsForceKey{.from = id});
        return reply(true);
    case msg::DsBegin::Type:
    case msg::DsEnd::Type:
        return handleAuxiliary(core, caller, request, presenter, token);
    default:
        return reply(false);
    }
}

Message ShareArea::handleAuxiliary(RoomCore &core,
                                   Member &caller,
                                   const Message &request,
                                   int64_t presenter,
                                   const MediaToken &token)
{
    const int64_t id = caller.id();
    if (request.type() == msg::DsEnd::Type) {
        if (m_auxiliary == 0 || m_auxiliary != id)
            return reply(false);
        endAuxiliary(core);
        return reply(true);
    }
    if (m_auxiliary == id)
        return reply(true);
    // The token is only looked at, not taken, so a media file can still claim it;
    // mediaFileStarting() ends the camera for that case.
    if (id != presenter || m_auxiliary != 0 || m_sharer != 0 || token.code != MediaToken::Free)
        return reply(false);
    m_auxiliary = id;
    ++m_serial;
    core.sendAll(msg::EvDsBegin{.owner = id, .serial = m_serial});
    return reply(true);
}

bool ShareArea::relay(RoomCore &core, Member &sender, const PicturePtr &picture)
{
    if (m_auxiliary != 0 && sender.id() == m_auxiliary) {
        core.relay(RoutedFrame{FrameKind::Share, m_auxiliary, m_serial, picture});
        return true;
    }
    if (m_sharer == 0 || sender.id() != m_sharer) {
        logFormat("share frame of user %lld dropped: not the sharer",
                  static_cast<long long>(sender.id()));
        return false;
    }
    // The last argument leaves the sharer out of the recipients; the auxiliary branch above omits
    // it, so that owner sees its own pictures.
    core.relay(RoutedFrame{FrameKind::Share, m_sharer, m_serial, picture}, m_sharer);
    return true;
}

// Sends the current serial without raising it, so the joiner can match the pictures already
// flowing.
void ShareArea::welcome(RoomCore &core, Member &joiner)
{
    if (m_sharer != 0)
        core.sendTo(joiner.id(), msg::EvAsBegin{.sharer = m_sharer, .serial = m_serial});
    if (m_auxiliary != 0)
        core.sendTo(joiner.id(), msg::EvDsBegin{.owner = m_auxiliary, .serial = m_serial});
}

void ShareArea::memberLeft(RoomCore &core, int64_t userId, MediaToken &token)
{
    if (m_sharer != 0 && m_sharer == userId)
        end(core, token);
    if (m_auxiliary != 0 && m_auxiliary == userId)
        endAuxiliary(core);
}

void ShareArea::presenterChanged(RoomCore &core, int64_t presenter, MediaToken &token)
{
    if (m_sharer != 0 && m_sharer != presenter)
        end(core, token);
    if (m_auxiliary != 0 && m_auxiliary != presenter)
        endAuxiliary(core);
}

void ShareArea::mediaFileStarting(RoomCore &core)
{
    if (m_auxiliary != 0)
        endAuxiliary(core);
}

void ShareArea::end(RoomCore &core, MediaToken &token)
{
    // Carries the serial of the share that ends; the number changes only at the next begin.
    core.sendAll(msg::EvAsEnd{.serial = m_serial});
    token.releaseFrom(MediaToken::ScreenShare);
    m_sharer = 0;
}

void ShareArea::endAuxiliary(RoomCore &core)
{
    core.sendAll(msg::EvDsEnd{.serial = m_serial});
    m_auxiliary = 0;
}

} // namespace pramox
