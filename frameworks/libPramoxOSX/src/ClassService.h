#pragma once

#include "frameworks/libPramoxOSX/include/RoomRecords.h"
#include "frameworks/libPramoxOSX/src/ClassRoom.h"
#include "frameworks/libPramoxOSX/src/CodeSigner.h"
#include "frameworks/libPramoxOSX/src/EventQueue.h"
#include "frameworks/libPramoxOSX/src/ServiceLink.h"
#include "frameworks/libPramoxOSX/src/ThumbnailPublisher.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <utility>
#include <vector>

namespace pramox {

// The class service: every class and every connected client. Requests are handled one at a
// time, under one lock, on the caller's thread; events go to the clients' queues. The embedded
// instance serves RoutineInstance(0) and the peers of one process and takes the readable launch
// codes as they are. A service with a signer (the one behind the socket) lets a client into a
// class only with a launch code it issued itself: the join's identity must carry its MAC.
//
// The page thumbnails of an uploaded document go to the picture server the site setting
// "pic.server.address" names, on the publisher's worker thread; once they are all there, the
// document's class announces its extra information. Without that setting they stay unpublished.
//
// A class's media file plays on a player thread of its own, whose reports take the service's
// lock. So a player is never destroyed (which waits for its thread) with the lock held: the
// players a request or a departure retired are destroyed after the lock is given back.
class ClassService
{
public:
    explicit ClassService(std::unique_ptr<CodeSigner> signer = nullptr);
    ~ClassService();
    ClassService(const ClassService &) = delete;
    ClassService &operator=(const ClassService &) = delete;

    static ClassService &embedded();

    // A line for a client whose events go to queue. With serialised set every request and reply
    // passes through its byte form, as it would over a socket.
    // The pictures for the client go to frames (none when null).
    std::unique_ptr<ServiceLink> openLink(std::shared_ptr<EventQueue> queue,
                                          bool serialised = false,
                                          std::shared_ptr<FrameReceiver> frames = nullptr);

    // A connection whose events go to queue and pictures to frames (none when null); answers its
    // id for handle, relayFrame and disconnect.
    int64_t connect(std::shared_ptr<EventQueue> queue,
                    std::shared_ptr<FrameReceiver> frames = nullptr);
    Message handle(int64_t connection, const Message &request);
    // A picture of the client on that connection, checked and passed on to the members of its
    // class it is for; false (with a log line) when it is dropped.
    bool relayFrame(int64_t connection, FrameKind kind, const PicturePtr &picture);
    // A frame of sound of the client on that connection, passed on to the other members of its
    // class; false when it is dropped (AudioArea says why).
    bool relayAudio(int64_t connection, const AudioPacket &packet);
    // The client on that connection cannot decode userId's coded pictures of that kind: the
    // sender's line is asked for a key frame (EvKeyFrameWanted), or the class's media player for
    // the media file's. Nothing when userId is not in the asker's class.
    void requestKeyFrame(int64_t connection, int64_t userId, FrameKind kind);
    // Clients on sockets are served (SocketService): media files' pictures are coded for the
    // line as the player hands them over.
    void setServedOnLine() { m_servedOnLine = true; }
    // The client went away: its user leaves its class.
    void disconnect(int64_t connection);

    // A launch code of this service for that identity (a signer is needed).
    std::string issueLaunchCode(const LaunchCode &identity, const std::string &address) const;

    // The media files every class of this service holds: the files of that folder, measured now
    // (classes made from then on have them). False with why when the folder cannot be read; an
    // empty path takes the files away.
    bool setMediaFolder(const std::string &path, std::string &why);
    // Every class made from then on holds its document uploads (DocumentArea::holdUploads).
    void holdUploads() { m_uploadsHeld = true; }

    void reset();
    void setClock(std::function<int64_t()> nowMs);
    int64_t now() const;
    void setSiteSetting(const std::string &key, int32_t value);
    void setSiteSetting(const std::string &key, const std::string &value);
    bool requestLogs(int64_t classId, int64_t userId);

    // The data-centre lines the service offers; the first is every client's starting line.
    static std::vector<IDCInfo> dataCentres();

private:
    struct Connection
    {
        std::shared_ptr<EventQueue> queue;
        std::shared_ptr<FrameReceiver> frames;
        int64_t classId = 0;
        ClassRoom *room = nullptr; // the class classId names, while it lasts
        std::string idc;
    };

    bool vouchedFor(const msg::Join &join) const;
    // The member sending on a connection and its class, or nulls when the connection is in no
    // class (under m_mutex).
    std::pair<ClassRoom *, Member *> senderOn(int64_t connectionId);
    Message join(int64_t connectionId, Connection &connection, const msg::Join &request);
    Message serviceRequest(Connection &connection, const Message &request);
    int64_t clockNow() const;
    // Hands the room's new thumbnails to the publisher (under m_mutex).
    void publishThumbnails(int64_t classId, ClassRoom &room);
    // The publisher's report, on its worker thread.
    void thumbnailsDone(const ThumbnailSet &set, bool ok);
    // A media player's report, on its thread.
    void mediaReport(int64_t classId, uint64_t serial, const MediaPlayer::Report &report);
    std::shared_ptr<MediaPlayer> makePlayer(int64_t classId,
                                            const MediaFolder &folder,
                                            const std::string &file,
                                            uint32_t startMs,
                                            int32_t repeat,
                                            uint64_t serial);
    // Every class's media players, stopped, for destruction without the lock (under m_mutex).
    MediaFileArea::Players takeAllPlayers();

    mutable std::mutex m_mutex;
    int64_t m_nextConnection = 1;
    std::map<int64_t, Connection> m_connections;
    std::map<int64_t, std::unique_ptr<ClassRoom>> m_rooms;
    std::function<int64_t()> m_clock; // under m_clockMutex as well: players read it
    mutable std::mutex m_clockMutex;
    std::shared_ptr<const MediaFolder> m_mediaFolder;
    std::atomic<bool> m_servedOnLine{false};
    std::atomic<bool> m_uploadsHeld{false};
    SiteSettings m_settings;
    std::mt19937 m_random;
    const std::unique_ptr<CodeSigner> m_signer;
    // Last: it goes first, and its worker with it, before what its reports reach.
    ThumbnailPublisher m_thumbnails;

    friend class InProcessLink;
};

} // namespace pramox
