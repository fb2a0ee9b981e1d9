#include "frameworks/libPramoxOSX/src/MediaFileArea.h"

#include "frameworks/libPramoxOSX/src/Checks.h"
#include "frameworks/libPramoxOSX/src/Log.h"

namespace pramox {

std::string MediaFileArea::nameOf(const std::string &id)
{
    const size_t star = id.find('*');
    if (star != std::string::npos)
        return id.substr(0, star);
    const size_t dot = id.rfind('.');
    return dot == std::string::npos ? id : id.substr(0, dot);
}

uint32_t MediaFileArea::positionAt(int64_t now) const
{
    if (!m_playing)
        return 0;
    if (m_playing->paused)
        return m_playing->position;
    const int64_t at = m_playing->position + std::max<int64_t>(0, now - m_playing->since);
    if (at < TotalMs)
        return static_cast<uint32_t>(at);
    return m_playing->repeat != 0 ? static_cast<uint32_t>(at % TotalMs) : TotalMs;
}

Message MediaFileArea::event(MsgType type, uint32_t position) const
{
    Message e(type);
    e.num[0] = m_playing->player;
    e.num[1] = TotalMs;
    e.num[2] = position;
    e.num[3] = m_playing->repeat;
    e.text[0] = m_playing->id;
    e.text[1] = nameOf(m_playing->id);
    return e;
}

Message
MediaFileArea::handle(RoomCore &core, Member &caller, const Message &request, MediaToken &token)
{
    const std::string &id = request.text[0];
    const int64_t time = request.num[0];
    if (!caller.teacherSide() || !validKey(id))
        return reply(false);
    const int64_t now = core.now();
    if (request.type == MsgType::LodStart) {
        if (time < 0 || time > TotalMs)
            return reply(false);
        // The file that plays is the room's: another teacher may take it over.
        if (m_playing && token.code == MediaToken::MediaFile)
            token.holder = caller.id();
        if (!token.take(caller.id(), MediaToken::MediaFile))
            return reply(false); // a screen share holds the token
        if (m_playing && m_playing->id != id)
            core.sendAll(event(MsgType::EvLodStop, positionAt(now)));
        m_playing = Playing{id,
                            caller.id(),
                            static_cast<int32_t>(request.num[1]),
                            static_cast<uint32_t>(time),
                            now,
                            false};
        core.sendAll(event(MsgType::EvLodStart, m_playing->position));
        core.sendAll(event(MsgType::EvLodPlaying, m_playing->position));
        return reply(true);
    }
    if (!m_playing)
        return reply(request.type
                     == MsgType::LodStop); // stopping what does not play changes nothing
    if (m_playing->id != id)
        return reply(false);
    switch (request.type) {
    case MsgType::LodSkip:
        if (time < 0 || time > TotalMs)
            return reply(false);
        m_playing->position = static_cast<uint32_t>(time);
        m_playing->since = now;
        core.sendAll(event(MsgType::EvLodSkip, m_playing->position));
        if (!m_playing->paused)
            core.sendAll(event(MsgType::EvLodPlaying, m_playing->position));
        return reply(true);
    case MsgType::LodPause:
        if (m_playing->paused)
            return reply(false);
        m_playing->position = positionAt(now);
        m_playing->since = now;
        m_playing->paused = true;
        core.sendAll(event(MsgType::EvLodPause, m_playing->position));
        return reply(true);
    case MsgType::LodStop:
        stop(core, token);
        return reply(true);
    default:
        return reply(false);
    }
}

void MediaFileArea::stop(RoomCore &core, MediaToken &token)
{
    core.sendAll(event(MsgType::EvLodStop, positionAt(core.now())));
    token.releaseFrom(MediaToken::MediaFile);
    m_playing.reset();
}

bool MediaFileArea::relay(RoomCore &core, Member &sender, const PicturePtr &picture)
{
    if (!m_playing || m_playing->paused || sender.id() != m_playing->player) {
        logLine("media frame of user %lld dropped: not the playing media file",
                static_cast<long long>(sender.id()));
        return false;
    }
    core.relay(RoutedFrame{FrameKind::MediaFile, AuxiliaryUserId, 0, picture});
    return true;
}

void MediaFileArea::welcome(RoomCore &core, Member &joiner)
{
    if (!m_playing)
        return;
    const uint32_t at = positionAt(core.now());
    core.sendTo(joiner.id(), event(MsgType::EvLodStart, at));
    core.sendTo(joiner.id(),
                event(m_playing->paused ? MsgType::EvLodPause : MsgType::EvLodPlaying, at));
}

void MediaFileArea::memberLeft(RoomCore &core, int64_t userId, MediaToken &token)
{
    if (m_playing && m_playing->player == userId)
        stop(core, token);
}

} // namespace pramox
