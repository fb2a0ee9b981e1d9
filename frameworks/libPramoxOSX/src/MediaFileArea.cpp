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

msg::MediaFileState MediaFileArea::state(uint32_t position) const
{
    return {.player = m_playing->player,
            .id = m_playing->id,
            .name = nameOf(m_playing->id),
            .totalMs = TotalMs,
            .positionMs = position,
            .repeat = m_playing->repeat};
}

Message MediaFileArea::handle(RoomCore &core,
                              Member &caller,
                              const Message &request,
                              MediaToken &token,
                              const std::function<void()> &starting)
{
    std::string id;
    switch (request.type()) {
    case msg::LodStart::Type:
        id = request.as<msg::LodStart>().id;
        break;
    case msg::LodSkip::Type:
        id = request.as<msg::LodSkip>().id;
        break;
    case msg::LodPause::Type:
        id = request.as<msg::LodPause>().id;
        break;
    case msg::LodStop::Type:
        id = request.as<msg::LodStop>().id;
        break;
    case msg::LodAdd::Type:
    case msg::LodRemove::Type:
        return caller.teacherSide() ? resources(core, request, token) : reply(false);
    default:
        return reply(false);
    }
    if (!caller.teacherSide() || !validKey(id))
        return reply(false);
    const int64_t now = core.now();
    if (const auto *start = request.find<msg::LodStart>()) {
        if (start->startMs > TotalMs)
            return reply(false);
        // The file that plays is the room's: another teacher may take it over.
        if (m_playing && token.code == MediaToken::MediaFile)
            token.holder = caller.id();
        if (!token.take(caller.id(), MediaToken::MediaFile))
            return reply(false); // a screen share holds the token
        if (m_playing && m_playing->id != id)
            core.sendAll(msg::EvLodStop{.file = state(positionAt(now))});
        if (starting)
            starting();
        m_playing = Playing{id, caller.id(), start->repeat, start->startMs, now, false};
        core.sendAll(msg::EvLodStart{.file = state(m_playing->position)});
        core.sendAll(msg::EvLodPlaying{.file = state(m_playing->position)});
        return reply(true);
    }
    if (!m_playing) // stopping what does not play changes nothing
        return reply(request.type() == msg::LodStop::Type);
    if (m_playing->id != id)
        return reply(false);
    switch (request.type()) {
    case msg::LodSkip::Type: {
        const uint32_t to = request.as<msg::LodSkip>().toMs;
        if (to > TotalMs)
            return reply(false);
        m_playing->position = to;
        m_playing->since = now;
        core.sendAll(msg::EvLodSkip{.file = state(m_playing->position)});
        if (!m_playing->paused)
            core.sendAll(msg::EvLodPlaying{.file = state(m_playing->position)});
        return reply(true);
    }
    case msg::LodPause::Type:
        if (m_playing->paused)
            return reply(false);
        m_playing->position = positionAt(now);
        m_playing->since = now;
        m_playing->paused = true;
        core.sendAll(msg::EvLodPause{.file = state(m_playing->position)});
        return reply(true);
    case msg::LodStop::Type:
        stop(core, token);
        return reply(true);
    default:
        return reply(false);
    }
}

msg::MediaFileState MediaFileArea::resource(const std::string &id)
{
    return {.id = id, .name = nameOf(id), .totalMs = TotalMs};
}

Message MediaFileArea::resources(RoomCore &core, const Message &request, MediaToken &token)
{
    if (const auto *add = request.find<msg::LodAdd>()) {
        if (!validKey(add->id) || add->url.empty() || !validUrl(add->url)
            || m_resources.count(add->id) || m_resources.size() >= MaxResources)
            return reply(false);
        m_resources.emplace(add->id, add->url);
        core.sendAll(msg::EvLodResourceAdd{.file = resource(add->id)});
        return reply(true);
    }
    const std::string &id = request.as<msg::LodRemove>().id;
    if (m_resources.erase(id) == 0)
        return reply(false);
    if (m_playing && m_playing->id == id)
        stop(core, token);
    core.sendAll(msg::EvLodResourceRemove{.id = id});
    return reply(true);
}

void MediaFileArea::stop(RoomCore &core, MediaToken &token)
{
    core.sendAll(msg::EvLodStop{.file = state(positionAt(core.now()))});
    token.releaseFrom(MediaToken::MediaFile);
    m_playing.reset();
}

bool MediaFileArea::relay(RoomCore &core, Member &sender, const PicturePtr &picture)
{
    if (!m_playing || m_playing->paused || sender.id() != m_playing->player) {
        logFormat("media frame of user %lld dropped: not the playing media file",
                  static_cast<long long>(sender.id()));
        return false;
    }
    core.relay(RoutedFrame{FrameKind::MediaFile, AuxiliaryUserId, 0, picture});
    return true;
}

void MediaFileArea::welcome(RoomCore &core, Member &joiner)
{
    for (const auto &entry : m_resources)
        core.sendTo(joiner.id(), msg::EvLodResourceAdd{.file = resource(entry.first)});
    if (!m_playing)
        return;
    const uint32_t at = positionAt(core.now());
    core.sendTo(joiner.id(), msg::EvLodStart{.file = state(at)});
    if (m_playing->paused)
        core.sendTo(joiner.id(), msg::EvLodPause{.file = state(at)});
    else
        core.sendTo(joiner.id(), msg::EvLodPlaying{.file = state(at)});
}

void MediaFileArea::memberLeft(RoomCore &core, int64_t userId, MediaToken &token)
{
    if (m_playing && m_playing->player == userId)
        stop(core, token);
}

} // namespace pramox
