#pragma once

#include "frameworks/libPramoxOSX/src/Message.h"

#include <cstdint>
#include <string>
#include <vector>

// The requests, answers and events of cameras, speaking levels, media files and screen shares.
// Type numbers: answers 1001-1099, requests 1100-1299, events 1300-1499. Pictures do not travel
// as messages: they go over the line's picture path (ServiceLink::sendFrame).

namespace pramox::msg {

// A media file as the class sees it at one moment: who plays it and where it is.
struct MediaFileState
{
    int64_t player = 0;
    std::string id{};
    std::string name{};
    uint32_t totalMs = 0;
    uint32_t positionMs = 0;
    int32_t repeat = 0;
    void fields(auto &v) { v(player, id, name, totalMs, positionMs, repeat); }
};

// --- answers ---------------------------------------------------------------------------------

// The answer to AsBegin that began (or already had) the caller's share.
struct ShareBegun
{
    static constexpr MsgType Type{1001};
    uint64_t serial = 0;
    void fields(auto &v) { v(serial); }
};

// --- requests --------------------------------------------------------------------------------

struct LodStart
{
    static constexpr MsgType Type{1100};
    std::string id{};
    uint32_t startMs = 0;
    int32_t repeat = 0;
    void fields(auto &v) { v(id, startMs, repeat); }
};

struct LodSkip
{
    static constexpr MsgType Type{1101};
    std::string id{};
    uint32_t toMs = 0;
    void fields(auto &v) { v(id, toMs); }
};

struct LodPause
{
    static constexpr MsgType Type{1102};
    std::string id{};
    void fields(auto &v) { v(id); }
};

struct LodStop
{
    static constexpr MsgType Type{1103};
    std::string id{};
    void fields(auto &v) { v(id); }
};

// A media file the class may play, by its id and where it is.
struct LodAdd
{
    static constexpr MsgType Type{1107};
    std::string id{};
    std::string url{};
    void fields(auto &v) { v(id, url); }
};

struct LodRemove
{
    static constexpr MsgType Type{1108};
    std::string id{};
    void fields(auto &v) { v(id); }
};

// browser: a shared browser page instead of the screen
struct AsBegin
{
    static constexpr MsgType Type{1104};
    bool browser = false;
    void fields(auto &v) { v(browser); }
};

struct AsEnd
{
    static constexpr MsgType Type{1105};
    void fields(auto &) {}
};

struct AsForceKey
{
    static constexpr MsgType Type{1106};
    void fields(auto &) {}
};

// The presenter's auxiliary camera, whose pictures travel on the share's path.
struct DsBegin
{
    static constexpr MsgType Type{1109};
    void fields(auto &) {}
};

struct DsEnd
{
    static constexpr MsgType Type{1110};
    void fields(auto &) {}
};

// A teacher asks every client to show the seated users' videos in step (or no longer).
struct VideoSyncDisplay
{
    static constexpr MsgType Type{1111};
    bool sync = false;
    void fields(auto &v) { v(sync); }
};

// A viewer's line asks for a key frame of a coded stream it cannot decode (it joined after the
// stream began, or pictures were dropped on the way): the service passes the wish on to the
// sender's line as EvKeyFrameWanted. Posted by the line itself, never answered.
struct KeyFrameWanted
{
    static constexpr MsgType Type{1112};
    int64_t userId = 0;
    uint8_t kind = 0; // FrameKind
    void fields(auto &v) { v(userId, kind); }
};

// --- events ----------------------------------------------------------------------------------

struct EvLodStart
{
    static constexpr MsgType Type{1300};
    MediaFileState file{};
    void fields(auto &v) { v(file); }
};

struct EvLodSkip
{
    static constexpr MsgType Type{1301};
    MediaFileState file{};
    void fields(auto &v) { v(file); }
};

struct EvLodPause
{
    static constexpr MsgType Type{1302};
    MediaFileState file{};
    void fields(auto &v) { v(file); }
};

struct EvLodStop
{
    static constexpr MsgType Type{1303};
    MediaFileState file{};
    void fields(auto &v) { v(file); }
};

// The position of the file that plays, as the service counts it.
struct EvLodPlaying
{
    static constexpr MsgType Type{1304};
    MediaFileState file{};
    void fields(auto &v) { v(file); }
};

struct EvAsBegin
{
    static constexpr MsgType Type{1305};
    int64_t sharer = 0;
    uint64_t serial = 0;
    void fields(auto &v) { v(sharer, serial); }
};

struct EvAsEnd
{
    static constexpr MsgType Type{1306};
    uint64_t serial = 0;
    void fields(auto &v) { v(serial); }
};

// To the sharer: a viewer asks for a key frame.
struct EvAsForceKey
{
    static constexpr MsgType Type{1307};
    int64_t from = 0;
    void fields(auto &v) { v(from); }
};

struct EvDsBegin
{
    static constexpr MsgType Type{1311};
    int64_t owner = 0;
    uint64_t serial = 0;
    void fields(auto &v) { v(owner, serial); }
};

struct EvDsEnd
{
    static constexpr MsgType Type{1312};
    uint64_t serial = 0;
    void fields(auto &v) { v(serial); }
};

// seated: the users on the stage's seats when the teacher asked, teacher seats first.
struct EvVideoSyncDisplay
{
    static constexpr MsgType Type{1313};
    bool sync = false;
    std::vector<int64_t> seated{};
    void fields(auto &v) { v(sync, seated); }
};

// The client's own speaker opened or closed (made by the client itself).
struct EvSpeaker
{
    static constexpr MsgType Type{1308};
    bool open = false;
    void fields(auto &v) { v(open); }
};

struct EvLodResourceAdd
{
    static constexpr MsgType Type{1309};
    MediaFileState file{};
    void fields(auto &v) { v(file); }
};

struct EvLodResourceRemove
{
    static constexpr MsgType Type{1310};
    std::string id{};
    void fields(auto &v) { v(id); }
};

// The media file cannot be played: the text says why, for the user.
struct EvLodFailed
{
    static constexpr MsgType Type{1314};
    std::string text{};
    void fields(auto &v) { v(text); }
};

// The sender's line codes its next picture of that kind as a key frame; the line takes this
// itself and never hands it to the client.
struct EvKeyFrameWanted
{
    static constexpr MsgType Type{1315};
    uint8_t kind = 0; // FrameKind
    void fields(auto &v) { v(kind); }
};

using MediaBodies = BodyList<ShareBegun,
                             LodStart,
                             LodSkip,
                             LodPause,
                             LodStop,
                             LodAdd,
                             LodRemove,
                             AsBegin,
                             AsEnd,
                             AsForceKey,
                             DsBegin,
                             DsEnd,
                             VideoSyncDisplay,
                             KeyFrameWanted,
                             EvLodStart,
                             EvLodSkip,
                             EvLodPause,
                             EvLodStop,
                             EvLodPlaying,
                             EvAsBegin,
                             EvAsEnd,
                             EvAsForceKey,
                             EvSpeaker,
                             EvLodResourceAdd,
                             EvLodResourceRemove,
                             EvDsBegin,
                             EvDsEnd,
                             EvVideoSyncDisplay,
                             EvLodFailed,
                             EvKeyFrameWanted>;

} // namespace pramox::msg
