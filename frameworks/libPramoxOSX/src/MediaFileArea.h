#pragma once

#include "frameworks/libPramoxOSX/src/MediaMessages.h"
#include "frameworks/libPramoxOSX/src/MediaToken.h"
#include "frameworks/libPramoxOSX/src/RoomCore.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace pramox {

// The media file played for the class. The teacher side starts, pauses, seeks and stops it; the
// one who started it (the player) holds the media token and sends its pictures, which everybody
// gets as the auxiliary user's video. The position runs on the service's clock while the file
// plays; every event carries the item with the position of that moment. A file that is not set
// to repeat stops at its end; one that is starts again from the beginning. The teacher side also
// keeps the class's list of media files (LodAdd, LodRemove), which every member hears of, late
// joiners included; removing the file that plays stops it.
class MediaFileArea
{
public:
    // Every media file of this service lasts this long.
    static constexpr uint32_t TotalMs = 5 * 60 * 1000;

    // starting runs when a file is about to start, before anybody hears of it.
    Message handle(RoomCore &core,
                   Member &caller,
                   const Message &request,
                   MediaToken &token,
                   const std::function<void()> &starting = {});
    bool relay(RoomCore &core, Member &sender, const PicturePtr &picture);
    void welcome(RoomCore &core, Member &joiner);
    void memberLeft(RoomCore &core, int64_t userId, MediaToken &token);

    // The file's name: its id up to the first "*", else up to the last ".".
    static std::string nameOf(const std::string &id);
    // Media files the class may play, at most this many.
    static constexpr std::size_t MaxResources = 64;

private:
    struct Playing
    {
        std::string id;
        int64_t player = 0;
        int32_t repeat = 0;
        uint32_t position = 0; // at since
        int64_t since = 0;     // service time
        bool paused = false;
    };

    uint32_t positionAt(int64_t now) const;
    msg::MediaFileState state(uint32_t position) const;
    void stop(RoomCore &core, MediaToken &token);
    Message resources(RoomCore &core, const Message &request, MediaToken &token);
    static msg::MediaFileState resource(const std::string &id);

    std::optional<Playing> m_playing;
    std::map<std::string, std::string> m_resources; // id to address
};

} // namespace pramox
