#pragma once

#include "frameworks/libPramoxOSX/src/AudioArea.h"
#include "frameworks/libPramoxOSX/src/BehaviourArea.h"
#include "frameworks/libPramoxOSX/src/CardArea.h"
#include "frameworks/libPramoxOSX/src/ChatArea.h"
#include "frameworks/libPramoxOSX/src/ClassStateArea.h"
#include "frameworks/libPramoxOSX/src/DocumentArea.h"
#include "frameworks/libPramoxOSX/src/DrawArea.h"
#include "frameworks/libPramoxOSX/src/MediaFileArea.h"
#include "frameworks/libPramoxOSX/src/PraiseArea.h"
#include "frameworks/libPramoxOSX/src/PresenceArea.h"
#include "frameworks/libPramoxOSX/src/RollCallArea.h"
#include "frameworks/libPramoxOSX/src/RoomCore.h"
#include "frameworks/libPramoxOSX/src/RoomDataArea.h"
#include "frameworks/libPramoxOSX/src/ShareArea.h"
#include "frameworks/libPramoxOSX/src/VideoArea.h"
#include "frameworks/libPramoxOSX/src/VoteArea.h"

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace pramox {

// Site settings the service pushes to every client that joins.
struct SiteSettings
{
    std::map<std::string, int32_t> integers;
    std::map<std::string, std::string> texts;
};

// Join results.
namespace JoinResult {
constexpr int32_t Ok = 0;
constexpr int32_t Refused = 1;
constexpr int32_t Locked = 2;
constexpr int32_t Barred = 7;
} // namespace JoinResult

// One class on the service: its members and every area of its state.
class ClassRoom
{
public:
    ClassRoom(int64_t classId,
              std::function<int64_t()> clock,
              std::mt19937 &random,
              std::shared_ptr<const MediaFolder> mediaFolder = nullptr,
              MediaFileArea::PlayerFactory makePlayer = {});

    // Adds the member described by a Join request; answers a JoinResult.
    int32_t join(int64_t connection,
                 std::shared_ptr<EventQueue> queue,
                 std::shared_ptr<FrameReceiver> frames,
                 const msg::Join &request,
                 const SiteSettings &settings);
    // Handles a request of a member under the site's settings; a Leave that ends the class sets
    // ended().
    Message handle(Member &caller, const Message &request, const SiteSettings &settings);
    // Passes a member's picture on to the members it is for; false when the sender may not send
    // it.
    bool relayFrame(Member &sender, FrameKind kind, const PicturePtr &picture);
    // A viewer cannot decode the media file's coded pictures (service lock held).
    void mediaKeyFrameWanted() { m_mediaFile.keyFrameWanted(); }
    // A report of the media file's player (service lock held).
    void mediaReport(uint64_t serial, const MediaPlayer::Report &report)
    {
        m_mediaFile.report(m_core, serial, report, m_classState.mediaToken());
    }
    // Media players to be destroyed without the service's lock: those that no longer play, and
    // with all set the one that plays (the class goes).
    void takePlayers(MediaFileArea::Players &out, bool all = false)
    {
        m_mediaFile.takePlayers(out, all);
    }
    // Passes a member's sound on to the other members; false when it is dropped.
    bool relayAudio(Member &sender, const AudioPacket &packet)
    {
        return m_audio.relay(m_core, sender, packet);
    }
    // Takes a member out without telling it (its client went to another class).
    void drop(int64_t userId);
    // Takes a member out whose line was lost; its next join reports a failover.
    void lose(int64_t userId);

    // The page thumbnails of the documents opened since the last call, for the picture server;
    // and their arrival there, which gives the document its extra information.
    std::vector<ThumbnailSet> takeThumbnails() { return m_documents.takeThumbnails(); }
    void holdUploads() { m_documents.holdUploads(); }
    void thumbnailsPublished(uint32_t docId, const std::string &flag)
    {
        m_documents.thumbnailsPublished(m_core, docId, flag);
    }

    Member *memberByConnection(int64_t connection) { return m_core.memberByConnection(connection); }
    Member *member(int64_t userId) { return m_core.member(userId); }
    bool ended() const { return m_ended; }

private:
    void removeMember(int64_t userId);
    Message leave(Member &caller, bool endClass);
    Message eject(Member &caller, int64_t userId, bool bar);
    void sendSettings(const Member &joiner, const SiteSettings &settings);
    // Ends the collaborative mode when the user who started it no longer presents: nobody else
    // can end it, and every client would stay in it.
    void endBrowseModeWithoutItsPresenter();
    ChatRules chatRules(const SiteSettings &settings);

    RoomCore m_core;
    PresenceArea m_presence;
    RoomDataArea m_roomData;
    ClassStateArea m_classState;
    RollCallArea m_rollCall;
    DrawArea m_lottery;
    DrawArea m_randomSelect;
    ChatArea m_chat;
    VoteArea m_votes;
    CardArea m_cards;
    PraiseArea m_praise;
    BehaviourArea m_behaviour;
    DocumentArea m_documents;
    VideoArea m_video;
    AudioArea m_audio;
    MediaFileArea m_mediaFile;
    ShareArea m_share;
    std::set<int64_t> m_barred;
    std::set<int64_t> m_lost;
    // Users whose line went while they held the annotation right; it comes back with their seat.
    std::set<int64_t> m_annotatorsAway;
    // Who started the collaborative mode that runs (0: none runs).
    int64_t m_browseOwner = 0;
    std::string m_className;
    bool m_ended = false;
};

} // namespace pramox
