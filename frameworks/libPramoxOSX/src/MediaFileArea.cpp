/*
 * Runs the one media file a class plays at a time and tells the members about it. A checked
 * request reaches start, which gets a player from the factory; the player's reports come back with
 * the serial number of their play and become room events, pictures and sound. Until the Opened
 * report the play counts as not started, and the room hears nothing of it. start takes the media
 * token and retire gives it back. Stopped players collect in m_retired until takePlayers hands
 * them out.
 */
#include "frameworks/libPramoxOSX/src/MediaFileArea.h"

#include "frameworks/libPramoxOSX/src/Checks.h"
#include "frameworks/libPramoxOSX/src/Log.h"
#include "frameworks/libPramoxOSX/src/MediaDecoder.h"

#include <atomic>

namespace pramox {

namespace {

// Plays are told apart across every class of the process.
std::atomic<uint64_t> nextSerial{1};

// A file the teacher side added by its address: the service fetches nothing.
constexpr const char *AddressOnly = "无法播放媒体文件：课堂服务只播放它自己文件夹里的文件";

// The id of a play carries its player: the file "song" with extension "mp3", played by user 42,
// gives "song*42.mp3".
std::string idOf(const MediaFolder::File &file, int64_t player)
{
    return file.name + "*" + std::to_string(player) + "." + file.extension;
}

} // namespace

MediaFileArea::MediaFileArea(std::shared_ptr<const MediaFolder> folder, PlayerFactory makePlayer)
    : m_folder(std::move(folder))
    , m_makePlayer(std::move(makePlayer))
{}

// Undoes idOf and also takes plain file names: "song*42.mp3" gives "song", "part.one.mp4" gives
// "part.one", and a name without a dot stays whole.
std::string MediaFileArea::nameOf(const std::string &id)
{
    const size_t star = id.find('*');
    if (star != std::string::npos)
        return id.substr(0, star);
    const size_t dot = id.rfind('.');
    return dot == std::string::npos ? id : id.substr(0, dot);
}

// Needs m_playing to be set. Until the player has the file open, the length is the one the folder
// lists.
msg::MediaFileState MediaFileArea::state(int64_t now) const
{
    const Playing &p = *m_playing;
    const bool opened = p.media->opened();
    return {.player = p.player,
            .id = p.id,
            .name = p.file->name,
            .totalMs = opened ? p.media->totalMs() : p.file->totalMs,
            .positionMs = p.media->position(now),
            .repeat = p.media->repeat()};
}

void MediaFileArea::refuse(RoomCore &core, int64_t userId, const std::string &text)
{
    logLine("media file refused: " + text);
    core.sendTo(userId, msg::EvLodFailed{.text = text});
}

Message MediaFileArea::handle(RoomCore &core,
                              Member &caller,
                              const Message &request,
                              MediaToken &token,
                              const std::function<void()> &starting)
{
    std::string id;
    // The id is taken out first so that the checks after the switch serve all four play requests
    // alike.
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
        return caller.teacherSide() ? resources(core, request) : reply(false);
    default:
        return reply(false);
    }
    if (!caller.teacherSide() || !validKey(id))
        return reply(false);
    // A start is the one play request that makes sense with nothing playing, so it leaves before
    // that check.
    if (const auto *startRequest = request.find<msg::LodStart>())
        return start(core, caller, *startRequest, token, starting);
    // A skip or a pause is refused in the same situation.
    if (!m_playing) // stopping what does not play changes nothing
        return reply(request.type() == msg::LodStop::Type);
    // Compares the folder's entries, not the id texts, because the id of a play also names its
    // player.
    if (!m_folder || m_folder->find(id) != m_playing->file)
        return reply(false);
    const int64_t now = core.now();
    MediaPlayer &media = *m_playing->media;
    if (!m_playing->started) {
        // Still opening: only a stop, which nobody but its starter needs to hear of.
        if (request.type() != msg::LodStop::Type)
            return reply(false);
        // retire and not stop, because no start was announced that a stop event would have to end.
        retire(token);
        return reply(true);
    }
    switch (request.type()) {
    case msg::LodSkip::Type: {
        const uint32_t to = request.as<msg::LodSkip>().toMs;
        // A skip to exactly the end is allowed.
        if (to > media.totalMs())
            return reply(false);
        media.skip(to, now);
        core.sendAll(msg::EvLodSkip{.file = state(now)});
        // The panels show a position from a pause or a playing event only: a paused file is
        // told paused again at its new place, a playing one playing from there.
        if (media.paused())
            core.sendAll(msg::EvLodPause{.file = state(now)});
        else
            core.sendAll(msg::EvLodPlaying{.file = state(now)});
        return reply(true);
    }
    case msg::LodPause::Type:
        // Pause is no toggle: playing on goes through LodStart, which finds the file open and
        // resumes it.
        if (media.paused())
            return reply(false);
        media.pause(now);
        core.sendAll(msg::EvLodPause{.file = state(now)});
        return reply(true);
    case msg::LodStop::Type:
        stop(core, token);
        return reply(true);
    default:
        return reply(false);
    }
}

Message MediaFileArea::start(RoomCore &core,
                             Member &caller,
                             const msg::LodStart &request,
                             MediaToken &token,
                             const std::function<void()> &starting)
{
    const MediaFolder::File *file = m_folder ? m_folder->find(request.id) : nullptr;
    if (!file) {
        refuse(
            core, caller.id(), m_added.count(request.id) ? AddressOnly : mediaFailure::NotListed);
        return reply(false);
    }
    // A file that is still opening does not count as the same play: a new start replaces its
    // player.
    const bool same = m_playing && m_playing->file == file && m_playing->started;
    // A length of 0 is unknown and lets any position through. With 90,000 ms, a start at 90,000
    // passes and one at 90,001 is refused.
    const uint32_t length = same ? m_playing->media->totalMs() : file->totalMs;
    if (length != 0 && request.startMs > length)
        return reply(false);
    // The file that plays is the room's: another teacher may take it over.
    if (m_playing && token.code == MediaToken::MediaFile)
        token.holder = caller.id();
    // The last point at which the request can be refused; the running play is changed only after
    // it.
    if (!token.take(caller.id(), MediaToken::MediaFile))
        return reply(false); // a screen share holds the token
    const int64_t now = core.now();
    if (same) {
        // Played on (after a pause, or from elsewhere) by the player that has the file open.
        m_playing->player = caller.id();
        // The new id must follow the new player, since members read both from the events.
        m_playing->id = idOf(*file, caller.id());
        m_playing->media->play(request.startMs, request.repeat, now);
        core.sendAll(msg::EvLodStart{.file = state(now)});
        core.sendAll(msg::EvLodPlaying{.file = state(now)});
        return reply(true);
    }
    if (m_playing) {
        // The event goes out before the player is moved away, because state reads the position
        // from it. The token is not released, as the new play goes on using it.
        if (m_playing->started)
            core.sendAll(msg::EvLodStop{.file = state(now)});
        m_playing->media->stop();
        m_retired.push_back(std::move(m_playing->media));
        m_playing.reset();
    }
    // Called only for a new play, not when the open file is resumed, and before its player exists.
    if (starting)
        starting();
    // The player and its Playing get the same number, by which report knows them. m_playing is set
    // only after the factory returns, so a report delivered from inside the factory would be
    // dropped.
    const uint64_t serial = nextSerial++;
    Playing playing;
    playing.file = file;
    playing.id = idOf(*file, caller.id());
    playing.player = caller.id();
    playing.serial = serial;
    playing.media = m_makePlayer(*m_folder, file->id, request.startMs, request.repeat, serial);
    m_playing = std::move(playing);
    return reply(true);
}

void MediaFileArea::report(RoomCore &core,
                           uint64_t serial,
                           const MediaPlayer::Report &report,
                           MediaToken &token)
{
    // Reports of a play that was stopped or replaced can still arrive; their number no longer
    // matches and they are dropped.
    if (!m_playing || m_playing->serial != serial)
        return;
    Playing &p = *m_playing;
    const int64_t now = core.now();
    switch (report.kind) {
    case MediaPlayer::Report::Opened:
        // This is the first the room hears of the play. Pictures and sound that come earlier are
        // dropped, so nobody gets them before the start event.
        p.started = true;
        core.sendAll(msg::EvLodStart{.file = state(now)});
        if (p.media->paused())
            core.sendAll(msg::EvLodPause{.file = state(now)});
        else
            core.sendAll(msg::EvLodPlaying{.file = state(now)});
        return;
    case MediaPlayer::Report::Picture:
        if (p.started && report.picture)
            core.relay(RoutedFrame{
                FrameKind::MediaFile, AuxiliaryUserId, 0, report.picture, report.coded});
        return;
    case MediaPlayer::Report::Sound:
        if (p.started)
            sendSound(core, p, report.samples);
        return;
    case MediaPlayer::Report::Restarted:
        // The play goes on under the same id, so the members get a playing event with the new
        // position and no second start.
        if (p.started)
            core.sendAll(msg::EvLodPlaying{.file = state(now)});
        return;
    case MediaPlayer::Report::Ended:
        stop(core, token);
        return;
    case MediaPlayer::Report::Failed:
        logLine("media file " + p.file->id + " failed: " + report.failure);
        // Before the start only the member who asked knows of the play, so the failure goes to
        // that member alone; later it goes to the whole room, followed by the stop event.
        if (!p.started) {
            core.sendTo(p.player, msg::EvLodFailed{.text = report.failure});
            retire(token);
            return;
        }
        core.sendAll(msg::EvLodFailed{.text = report.failure});
        stop(core, token);
        return;
    }
}

void MediaFileArea::keyFrameWanted()
{
    if (m_playing && m_playing->media)
        m_playing->media->requestKeyFrame();
}

// Ends the play without telling anyone; m_playing must be set. The player is stopped but not
// destroyed here: that is left to whoever calls takePlayers.
void MediaFileArea::retire(MediaToken &token)
{
    m_playing->media->stop();
    m_retired.push_back(std::move(m_playing->media));
    m_playing.reset();
    token.releaseFrom(MediaToken::MediaFile);
}

void MediaFileArea::stop(RoomCore &core, MediaToken &token)
{
    // Must come before retire, after which state has no play left to describe.
    if (m_playing->started)
        core.sendAll(msg::EvLodStop{.file = state(core.now())});
    retire(token);
}

Message MediaFileArea::resources(RoomCore &core, const Message &request)
{
    if (const auto *add = request.find<msg::LodAdd>()) {
        // An id may stand in the folder or in the added list but not in both, so it names one
        // file. The address is only kept: start refuses such an id with the AddressOnly text.
        if (!validKey(add->id) || add->url.empty() || !validUrl(add->url) || m_added.count(add->id)
            || (m_folder && m_folder->find(add->id)) || m_added.size() >= MaxResources)
            return reply(false);
        m_added.emplace(add->id, add->url);
        core.sendAll(msg::EvLodResourceAdd{.file = {.id = add->id, .name = nameOf(add->id)}});
        return reply(true);
    }
    const std::string &id = request.as<msg::LodRemove>().id;
    // Only added entries can be removed; an id of the folder's own files is not found here and
    // gets false.
    if (m_added.erase(id) == 0)
        return reply(false);
    core.sendAll(msg::EvLodResourceRemove{.id = id});
    return reply(true);
}

void MediaFileArea::sendSound(RoomCore &core, Playing &p, const std::vector<int16_t> &samples)
{
    // The encoder takes whole frames only, so a block of any other length is skipped.
    if (samples.size() != std::size_t(sound::FrameSamples))
        return;
    // Belongs to the play, so a new file starts with a fresh encoder. One that turns out invalid
    // is kept and not made again, and the play goes on without sound.
    if (!p.voice)
        p.voice = std::make_shared<SpeechEncoder>();
    if (!p.voice->valid())
        return;
    AudioPacket packet{.userId = AuxiliaryUserId,
                       .sequence = p.soundSequence++,
                       .timestamp = p.soundTimestamp,
                       .payload = p.voice->encode(samples.data())};
    // The timestamp counts samples. It and the sequence also advance when encoding gives nothing,
    // so the receivers see a gap and the later sound keeps its place.
    p.soundTimestamp += sound::FrameSamples;
    if (packet.payload.empty())
        return;
    core.forEach([&](Member &m) {
        if (m.frames)
            m.frames->receiveAudio(packet);
    });
}

bool MediaFileArea::relay(RoomCore &, Member &sender, const PicturePtr &)
{
    logFormat("media frame of user %lld dropped: the service plays media files itself",
              static_cast<long long>(sender.id()));
    return false;
}

void MediaFileArea::welcome(RoomCore &core, Member &joiner)
{
    if (m_folder) {
        for (const MediaFolder::File &file : m_folder->files()) {
            core.sendTo(joiner.id(),
                        msg::EvLodResourceAdd{
                            .file = {.id = file.id, .name = file.name, .totalMs = file.totalMs}});
        }
    }
    for (const auto &entry : m_added) {
        core.sendTo(
            joiner.id(),
            msg::EvLodResourceAdd{.file = {.id = entry.first, .name = nameOf(entry.first)}});
    }
    // While the file is opening the joiner gets no start event here; it comes with the Opened
    // report, which goes to everyone.
    if (!m_playing || !m_playing->started)
        return;
    const int64_t now = core.now();
    // Start first, then paused or playing, the same order the room got from report.
    core.sendTo(joiner.id(), msg::EvLodStart{.file = state(now)});
    if (m_playing->media->paused())
        core.sendTo(joiner.id(), msg::EvLodPause{.file = state(now)});
    else
        core.sendTo(joiner.id(), msg::EvLodPlaying{.file = state(now)});
}

void MediaFileArea::memberLeft(RoomCore &core, int64_t userId, MediaToken &token)
{
    // After a takeover the player is the teacher who took over, so the first one may leave without
    // ending the play.
    if (m_playing && m_playing->player == userId)
        stop(core, token);
}

// Adds the stopped players to out and forgets them. With all set, the current play ends too, but
// without a stop event and with the token left as it is.
void MediaFileArea::takePlayers(Players &out, bool all)
{
    if (all && m_playing) {
        m_playing->media->stop();
        m_retired.push_back(std::move(m_playing->media));
        m_playing.reset();
    }
    for (auto &player : m_retired)
        out.push_back(std::move(player));
    m_retired.clear();
}

} // namespace pramox
