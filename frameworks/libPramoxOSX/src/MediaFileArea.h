#pragma once

#include "frameworks/libPramoxOSX/src/MediaFolder.h"
#include "frameworks/libPramoxOSX/src/MediaMessages.h"
#include "frameworks/libPramoxOSX/src/MediaPlayer.h"
#include "frameworks/libPramoxOSX/src/MediaToken.h"
#include "frameworks/libPramoxOSX/src/RoomCore.h"
#include "frameworks/libPramoxOSX/src/SpeechCodec.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pramox {

// The media files of the class and the one that plays. The class's files are those of the
// service's media folder (MediaFolder), which every member hears of (OnLodResourceAdd), late
// joiners included; the teacher side may add entries of its own (LodAdd, an address the service
// does not fetch) and remove them again (LodRemove).
//
// The teacher side starts, pauses, skips and stops a file of the folder. The service plays it
// itself with a MediaPlayer on the player's thread: the file's own length and pictures, which
// everybody gets as the auxiliary user's video (coded once by the player for the clients on
// sockets, who ask it for a key frame through keyFrameWanted), and its sound, which everybody hears as the
// auxiliary user's voice (encoded here like a microphone's). The one who started it holds the media token.
// The class hears OnLodStart once the file has opened; every position the events carry is the
// player's. A file that ends stops, or starts again from the beginning when it repeats. A file
// that cannot be opened or decoded is reported with OnLodFailed and its text: to the one who
// started it while it opens, to everybody once it played (and then it stops).
class MediaFileArea
{
public:
    using Players = std::vector<std::shared_ptr<MediaPlayer>>;
    // Makes the player of a file of the folder; its reports must reach report(serial, …) of this
    // area under the service's lock.
    using PlayerFactory = std::function<std::shared_ptr<MediaPlayer>(const MediaFolder &folder,
                                                                     const std::string &file,
                                                                     uint32_t startMs,
                                                                     int32_t repeat,
                                                                     uint64_t serial)>;

    MediaFileArea(std::shared_ptr<const MediaFolder> folder, PlayerFactory makePlayer);

    // starting runs when a file is about to start, before anybody hears of it.
    Message handle(RoomCore &core,
                   Member &caller,
                   const Message &request,
                   MediaToken &token,
                   const std::function<void()> &starting = {});
    // A player's report (service lock held); reports of a player that no longer plays are
    // dropped.
    void
    report(RoomCore &core, uint64_t serial, const MediaPlayer::Report &report, MediaToken &token);
    // A viewer on a line cannot decode the file's coded pictures: the next is a key frame.
    void keyFrameWanted();
    // Pictures of a media file come from the service's own player, never from a client.
    bool relay(RoomCore &core, Member &sender, const PicturePtr &picture);
    void welcome(RoomCore &core, Member &joiner);
    void memberLeft(RoomCore &core, int64_t userId, MediaToken &token);

    // The players that no longer play, to be destroyed (which waits for their threads) without
    // the service's lock; with all set, the one that plays too (the class ends).
    void takePlayers(Players &out, bool all);

    // The file's name: its id up to the first "*", else up to the last ".".
    static std::string nameOf(const std::string &id);
    // Entries the teacher side may add, at most this many.
    static constexpr std::size_t MaxResources = 64;

private:
    struct Playing
    {
        const MediaFolder::File *file = nullptr;
        std::string id; // as the events carry it: "<name>*<player>.<extension>"
        int64_t player = 0;
        uint64_t serial = 0;
        std::shared_ptr<MediaPlayer> media;
        bool started = false; // opened, and the class heard of it
        // The file's sound goes to everybody as the auxiliary user's voice, one stream for the
        // whole play (numbered on through pauses and skips).
        std::shared_ptr<SpeechEncoder> voice;
        uint32_t soundSequence = 0;
        uint32_t soundTimestamp = 0;
    };
    void sendSound(RoomCore &core, Playing &p, const std::vector<int16_t> &samples);

    msg::MediaFileState state(int64_t now) const;
    void stop(RoomCore &core, MediaToken &token);
    void retire(MediaToken &token);
    Message start(RoomCore &core,
                  Member &caller,
                  const msg::LodStart &request,
                  MediaToken &token,
                  const std::function<void()> &starting);
    Message resources(RoomCore &core, const Message &request);
    void refuse(RoomCore &core, int64_t userId, const std::string &text);

    std::shared_ptr<const MediaFolder> m_folder;
    PlayerFactory m_makePlayer;
    std::optional<Playing> m_playing;
    Players m_retired;
    std::map<std::string, std::string> m_added; // id to address
};

} // namespace pramox
