/*
 * Runs the classes of one process: it keeps a table of connections and a table of rooms, finds the
 * room and member behind a connection id, and passes requests, pictures and sound to that room.
 * Clients come in through a link that turns calls into service calls and has its connection
 * replaced when the line is cut and let back. One lock, m_mutex, covers both tables, the rooms and
 * the settings; the clock has its own, taken second when both are needed. Media players report
 * back through m_mutex, so they are collected under it and destroyed after its release.
 */
#include "frameworks/libPramoxOSX/src/ClassService.h"

#include "frameworks/libPramoxOSX/src/Checks.h"
#include "frameworks/libPramoxOSX/src/Log.h"

#include <atomic>
#include <chrono>
#include <cstdlib>

namespace pramox {

namespace {

// Wall-clock milliseconds since the Unix epoch, used while no other clock is set; it can jump when
// the system time is changed.
int64_t systemNow()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace

// The in-process line: calls the service directly, optionally through the byte form. Cut, it
// disconnects from the service; let back, it connects again under a new connection id.
//
// A call takes no lock of the line's own: the service's lock covers the request, and the line's
// state is two atomics, which cut and letBack change under a lock of their own. The client calls,
// cuts and lets back from its own thread; should a cut from another thread meet a call, the call
// answers as a cut line does (refused), not with the service's answer for a connection it no
// longer has.
class InProcessLink : public ServiceLink
{
public:
    InProcessLink(ClassService &service,
                  std::shared_ptr<EventQueue> queue,
                  std::shared_ptr<FrameReceiver> frames,
                  int64_t connection,
                  bool serialised)
        : m_service(service)
        , m_queue(std::move(queue))
        , m_frames(std::move(frames))
        , m_connection(connection)
        , m_serialised(serialised)
    {}
    // After a cut, m_connection still holds the old id. Ids are not reused and disconnect ignores
    // an unknown one, so this second disconnect does nothing.
    ~InProcessLink() override { m_service.disconnect(m_connection); }

    void cut() override
    {
        std::lock_guard lock(m_stateMutex);
        // A line already down stays as it is, so each change of state posts one event however
        // often cut is called.
        if (!m_up.load(std::memory_order_relaxed))
            return;
        // The line goes down before the connection is removed: a call that was already under way
        // and then gets the service's cut-line answer finds m_up false at its second check.
        m_up.store(false, std::memory_order_release);
        m_service.disconnect(m_connection);
        m_queue->post(msg::EvLineLost{});
    }

    void letBack() override
    {
        std::lock_guard lock(m_stateMutex);
        if (m_up.load(std::memory_order_relaxed))
            return;
        // The new connection before the line is up: a call that sees it up uses that one.
        m_connection.store(m_service.connect(m_queue, m_frames), std::memory_order_relaxed);
        // This release store pairs with the acquire load in call. It makes the relaxed store of
        // the connection id visible to a thread that sees the line up.
        m_up.store(true, std::memory_order_release);
        m_queue->post(msg::EvLineBack{});
    }

    Message call(const Message &request) override
    {
        if (!m_up.load(std::memory_order_acquire))
            return reply(false);
        // The id is read once, so the whole call runs on one connection even if the line is cut
        // and let back meanwhile.
        const int64_t connection = m_connection.load(std::memory_order_relaxed);
        Message answer = m_serialised ? serialisedCall(connection, request)
                                      : m_service.handle(connection, request);
        // Both conditions are needed. A real answer obtained just before a cut is still handed on,
        // and a cut-line answer while the line is up, as after a reset of the service, reaches the
        // client unchanged.
        if (!m_up.load(std::memory_order_acquire) && isLineCut(answer))
            return reply(false);
        return answer;
    }

    // A picture thread never waits for a call. A cut line's connection is gone from the service,
    // which then drops the picture.
    bool sendFrame(FrameKind kind, const PicturePtr &picture) override
    {
        return m_service.relayFrame(m_connection.load(), kind, picture);
    }

    bool sendAudio(const AudioPacket &packet) override
    {
        return m_service.relayAudio(m_connection.load(), packet);
    }

private:
    // Sends the request and the answer through encode and decode, so that both sides see what the
    // byte form preserves. A message that fails to decode in either direction becomes a plain
    // refusal; if it was the answer, the service has already carried out the request.
    Message serialisedCall(int64_t connection, const Message &request)
    {
        Message sent;
        if (!decodeMessage(encodeMessage(request), sent))
            return reply(false);
        Message answer = m_service.handle(connection, sent);
        Message received;
        if (!decodeMessage(encodeMessage(answer), received))
            return reply(false);
        return received;
    }

    ClassService &m_service;
    const std::shared_ptr<EventQueue> m_queue;
    const std::shared_ptr<FrameReceiver> m_frames;
    std::mutex m_stateMutex; // cut and letBack, one at a time
    std::atomic<int64_t> m_connection;
    std::atomic<bool> m_up{true};
    const bool m_serialised;
};

// The signer may be null, which switches off the launch code check in vouchedFor. The thumbnail
// callback takes m_mutex itself, through thumbnailsDone.
ClassService::ClassService(std::unique_ptr<CodeSigner> signer)
    : m_random(std::random_device{}())
    , m_signer(std::move(signer))
    , m_thumbnails([this](const ThumbnailSet &set, bool ok) { thumbnailsDone(set, ok); })
{}

ClassService::~ClassService()
{
    // Declared outside the locked block so that the players are destroyed after the lock is
    // released but while the rooms and the mutex, which their reports use, still exist.
    MediaFileArea::Players players;
    {
        std::lock_guard lock(m_mutex);
        players = takeAllPlayers();
    }
}

// Empties every room of its players, including one that is playing. The caller holds m_mutex and
// must let the result outlive that lock.
MediaFileArea::Players ClassService::takeAllPlayers()
{
    MediaFileArea::Players players;
    for (auto &[id, room] : m_rooms)
        room->takePlayers(players, true);
    return players;
}

// An empty path removes the folder. The folder is opened before the lock is taken, and a failed
// open leaves the current one in place. A room receives the folder when it is created, so a change
// reaches only classes created afterwards.
bool ClassService::setMediaFolder(const std::string &path, std::string &why)
{
    std::shared_ptr<const MediaFolder> folder;
    if (!path.empty() && !(folder = MediaFolder::open(path, why)))
        return false;
    std::lock_guard lock(m_mutex);
    m_mediaFolder = std::move(folder);
    return true;
}

// Called by a room through the factory that join gives it. The report callback carries the class
// id and serial instead of a room pointer, so a report that arrives after the class has gone finds
// no room and is dropped. The player reads clockNow, not now, because now would also take m_mutex.
std::shared_ptr<MediaPlayer> ClassService::makePlayer(int64_t classId,
                                                      const MediaFolder &folder,
                                                      const std::string &file,
                                                      uint32_t startMs,
                                                      int32_t repeat,
                                                      uint64_t serial)
{
    return std::make_shared<MediaPlayer>(
        folder.fd(),
        file,
        startMs,
        repeat,
        [this] { return clockNow(); },
        [this, classId, serial](const MediaPlayer::Report &report) {
            mediaReport(classId, serial, report);
        },
        m_servedOnLine.load());
}

void ClassService::mediaReport(int64_t classId, uint64_t serial, const MediaPlayer::Report &report)
{
    std::lock_guard lock(m_mutex);
    const auto room = m_rooms.find(classId);
    if (room != m_rooms.end())
        room->second->mediaReport(serial, report);
}

// The first call creates the service and later calls return the same one. A media folder that
// cannot be opened is only logged, and the service then runs without one.
ClassService &ClassService::embedded()
{
    // Lives until the process ends, like every object the library hands out.
    static ClassService *service = [] {
        auto *made = new ClassService;
        // The demo's media files (scripts/run makes them).
        const char *folder = std::getenv("ORV_MEDIA_DIR");
        std::string why;
        if (folder && *folder && !made->setMediaFolder(folder, why))
            logLine("media folder not used: " + why);
        return made;
    }();
    return *service;
}

// The first entry is the one a new connection starts with, and IdcSet accepts only ids from this
// list.
std::vector<IDCInfo> ClassService::dataCentres()
{
    return {{"local", "本机线路"}, {"backup", "备用线路"}};
}

int64_t ClassService::connect(std::shared_ptr<EventQueue> queue,
                              std::shared_ptr<FrameReceiver> frames)
{
    std::lock_guard lock(m_mutex);
    // Ids only count up, even across reset, so a link holding an old id cannot reach a connection
    // made later.
    const int64_t id = m_nextConnection++;
    Connection connection;
    connection.queue = std::move(queue);
    connection.frames = std::move(frames);
    connection.idc = dataCentres().front().id;
    m_connections.emplace(id, std::move(connection));
    return id;
}

std::unique_ptr<ServiceLink> ClassService::openLink(std::shared_ptr<EventQueue> queue,
                                                    bool serialised,
                                                    std::shared_ptr<FrameReceiver> frames)
{
    // The pointers are copied here and moved only afterwards: the service's connection and the
    // link share the same queue and receiver, and letBack needs the link's copies to connect
    // again.
    const int64_t id = connect(queue, frames);
    return std::make_unique<InProcessLink>(
        *this, std::move(queue), std::move(frames), id, serialised);
}

// Gives an empty string when the service has no signer.
std::string ClassService::issueLaunchCode(const LaunchCode &identity,
                                          const std::string &address) const
{
    return m_signer ? m_signer->issue(identity, address) : std::string();
}

// Rebuilds the identity from the join's own fields and checks the request's mac against it, so the
// claimed role and names are covered as well as the ids. Without a signer every join passes.
bool ClassService::vouchedFor(const msg::Join &request) const
{
    if (!m_signer)
        return true;
    LaunchCode identity;
    identity.classId = request.classId;
    identity.userId = request.userId;
    identity.role = request.role;
    identity.clientType = request.clientType;
    identity.name = request.name;
    identity.className = request.className;
    return m_signer->verify(identity, request.mac);
}

// Takes only the clock's lock, so rooms can call it while m_mutex is held. A clock function runs
// under that lock, and often under m_mutex too, so it must not call back into the service.
int64_t ClassService::clockNow() const
{
    std::lock_guard lock(m_clockMutex);
    return m_clock ? m_clock() : systemNow();
}

int64_t ClassService::now() const
{
    std::lock_guard lock(m_mutex);
    return clockNow();
}

Message ClassService::handle(int64_t connectionId, const Message &request)
{
    // Destroyed last, after the lock is given back.
    MediaFileArea::Players retired;
    std::lock_guard lock(m_mutex);
    const auto it = m_connections.find(connectionId);
    if (it == m_connections.end())
        return lineCut();
    Connection &connection = it->second;
    // Join and the line requests come before the room lookup because they must work for a
    // connection that is in no class yet. Everything else needs a caller who is a member.
    switch (request.type()) {
    case msg::Join::Type:
        return join(connectionId, connection, request.as<msg::Join>());
    case msg::IdcList::Type:
    case msg::IdcGet::Type:
    case msg::IdcSet::Type:
        return serviceRequest(connection, request);
    default:
        break;
    }
    ClassRoom *room = connection.room;
    Member *caller = room ? room->memberByConnection(connectionId) : nullptr;
    if (!caller)
        return reply(false);
    Message answer = room->handle(*caller, request, m_settings);
    // Only a document request makes thumbnails.
    if (isDocMessage(request.type()))
        publishThumbnails(connection.classId, *room);
    // Normally this takes only players that no longer play; when the class has ended it also takes
    // the one playing, before the room is erased below.
    room->takePlayers(retired, room->ended());
    if (room->ended()) {
        // Connections hold plain pointers to the room, so each one that points to it is cleared
        // before the erase destroys it. Otherwise the next request of another member would use a
        // dangling pointer.
        for (auto &[id, other] : m_connections) {
            if (other.room == room)
                other.room = nullptr;
        }
        m_rooms.erase(connection.classId);
    }
    return answer;
}

// Called with m_mutex held. Taking the sets removes them from the room, so without a picture
// server they are logged and dropped, not kept for a later try.
void ClassService::publishThumbnails(int64_t classId, ClassRoom &room)
{
    std::vector<ThumbnailSet> sets = room.takeThumbnails();
    if (sets.empty())
        return;
    const auto server = m_settings.texts.find("pic.server.address");
    for (ThumbnailSet &set : sets) {
        if (server == m_settings.texts.end() || server->second.empty()) {
            logLine("documents: no picture server: the thumbnails of document "
                    + std::to_string(set.docId) + " are not published");
            continue;
        }
        // The class id is filled in here because thumbnailsDone uses it to find the room again
        // when publishing has finished.
        set.classId = classId;
        m_thumbnails.publish(server->second, std::move(set));
    }
}

// The class may have ended while its pictures were being published, so the room is looked up
// again. After a failure the document simply does not get its extra information.
void ClassService::thumbnailsDone(const ThumbnailSet &set, bool ok)
{
    if (!ok)
        return;
    std::lock_guard lock(m_mutex);
    const auto room = m_rooms.find(set.classId);
    if (room != m_rooms.end())
        room->second->thumbnailsPublished(set.docId, set.flag);
}

// The picture is checked before the lock is taken, so a bad one costs the other clients no
// waiting. False means it was malformed, its sender is in no class, or the room turned it down.
bool ClassService::relayFrame(int64_t connectionId, FrameKind kind, const PicturePtr &picture)
{
    const int64_t maxPixels
        = kind == FrameKind::Share ? frameLimits::MaxSharePixels : frameLimits::MaxCameraPixels;
    if (!picture) {
        logLine("frame dropped: no picture");
        return false;
    }
    const char *fault = pictureSizeFault(picture->width, picture->height, maxPixels);
    // An uncoded picture has exactly two bytes per pixel: 640 by 480 needs 614400. A VP8 picture
    // may have from 1 byte up to that same number. The cast makes the product a size_t, not an
    // int.
    const std::size_t pixelBytes = static_cast<size_t>(picture->width) * picture->height * 2;
    // A coded picture is passed on as it is: the service never decodes.
    if (!fault && picture->coding == PictureCoding::Vp8
        && (picture->bytes.empty() || picture->bytes.size() > pixelBytes))
        fault = "coded length outside what the size allows";
    else if (!fault && picture->coding != PictureCoding::Vp8 && picture->bytes.size() != pixelBytes)
        fault = "length does not match the size";
    if (fault) {
        logFormat("frame %dx%d dropped: %s", picture->width, picture->height, fault);
        return false;
    }
    std::lock_guard lock(m_mutex);
    const auto [room, sender] = senderOn(connectionId);
    return sender && room->relayFrame(*sender, kind, picture);
}

bool ClassService::relayAudio(int64_t connectionId, const AudioPacket &packet)
{
    std::lock_guard lock(m_mutex);
    const auto [room, sender] = senderOn(connectionId);
    return sender && room->relayAudio(*sender, packet);
}

// Passes on a viewer's wish for a key frame. The sender is looked up in the asker's own room, so
// nobody can ask across classes. The media file has no client to ask, so its request goes to the
// room; a request for an absent user is ignored.
void ClassService::requestKeyFrame(int64_t connectionId, int64_t userId, FrameKind kind)
{
    std::lock_guard lock(m_mutex);
    const auto [room, asker] = senderOn(connectionId);
    if (!asker)
        return;
    if (userId == AuxiliaryUserId && kind == FrameKind::MediaFile)
        room->mediaKeyFrameWanted();
    else if (Member *sender = room->member(userId); sender && sender->queue)
        sender->queue->post(msg::EvKeyFrameWanted{.kind = static_cast<uint8_t>(kind)});
}

// Finds the room and member behind a connection. Both pointers are set or both are null, so
// callers need to test only the member. They stay valid only while the caller holds m_mutex.
std::pair<ClassRoom *, Member *> ClassService::senderOn(int64_t connectionId)
{
    const auto it = m_connections.find(connectionId);
    if (it == m_connections.end())
        return {};
    const auto room = m_rooms.find(it->second.classId);
    if (room == m_rooms.end())
        return {};
    Member *sender = room->second->memberByConnection(connectionId);
    return sender ? std::pair{room->second.get(), sender} : std::pair<ClassRoom *, Member *>{};
}

// Runs under the lock taken by handle. Each refusal is both posted as an EvJoin and returned as
// the answer. The launch code is checked before anything changes, so a join refused there leaves
// the client in the class it was in.
Message ClassService::join(int64_t connectionId, Connection &connection, const msg::Join &request)
{
    const int64_t classId = request.classId;
    if (classId <= 0 || !vouchedFor(request)) {
        if (classId > 0)
            logLine("refused a join to class " + std::to_string(classId)
                    + ": its launch code was not issued by this service for that identity");
        connection.queue->post(msg::EvJoin{.result = JoinResult::Refused});
        return reply(false, JoinResult::Refused);
    }
    // A client is in one class at a time.
    if (connection.classId != 0 && connection.classId != classId) {
        const auto old = m_rooms.find(connection.classId);
        if (old != m_rooms.end()) {
            if (Member *m = old->second->memberByConnection(connectionId))
                old->second->drop(m->id());
            // Its players go when the next request of that class is handled.
        }
    }
    // The lookup inserts an empty entry for a new class, which is filled at once. Rooms share
    // m_random by reference, so they may use it only under m_mutex.
    auto &room = m_rooms[classId];
    if (!room) {
        room = std::make_unique<ClassRoom>(
            classId,
            [this] { return clockNow(); },
            m_random,
            m_mediaFolder,
            [this, classId](const MediaFolder &folder,
                            const std::string &file,
                            uint32_t startMs,
                            int32_t repeat,
                            uint64_t serial) {
                return makePlayer(classId, folder, file, startMs, repeat, serial);
            });
        if (m_uploadsHeld)
            room->holdUploads();
    }
    if (Member *m = room->memberByConnection(connectionId))
        room->drop(m->id()); // joining again from the same client starts afresh
    const int32_t result
        = room->join(connectionId, connection.queue, connection.frames, request, m_settings);
    // Only a successful join points the connection at the room; handle uses the room pointer,
    // while senderOn and disconnect go by the class id.
    if (result == JoinResult::Ok) {
        connection.classId = classId;
        connection.room = room.get();
        return reply(true, result);
    }
    connection.queue->post(msg::EvJoin{.result = result});
    return reply(false, result);
}

// Handle sends only the three line requests here, so what is neither a list nor a get is an
// IdcSet. An unknown id is refused and the earlier choice stays.
Message ClassService::serviceRequest(Connection &connection, const Message &request)
{
    const auto lines = dataCentres();
    if (request.type() == msg::IdcList::Type) {
        msg::IdcLines answer;
        for (const auto &line : lines)
            answer.lines.emplace_back(line.id, line.name);
        return answer;
    }
    if (request.type() == msg::IdcGet::Type)
        return msg::Reply{.ok = true, .text = connection.idc};
    for (const auto &line : lines) {
        if (line.id == request.as<msg::IdcSet>().id) {
            connection.idc = line.id;
            return reply(true);
        }
    }
    return reply(false);
}

void ClassService::disconnect(int64_t connectionId)
{
    // Declared before the lock, so it is destroyed after the lock is released.
    MediaFileArea::Players retired;
    std::lock_guard lock(m_mutex);
    const auto it = m_connections.find(connectionId);
    if (it == m_connections.end())
        return;
    const auto room = m_rooms.find(it->second.classId);
    if (room != m_rooms.end()) {
        // The member is marked as lost, not dropped, so that its next join counts as a failover. A
        // player still playing stays with the class.
        if (Member *m = room->second->memberByConnection(connectionId))
            room->second->lose(m->id());
        room->second->takePlayers(retired);
    }
    m_connections.erase(it);
}

// Returns the service to an empty state with the system clock and no settings or media folder; the
// signer stays. Links that are still open keep their old ids, and their next request gets the
// cut-line answer.
void ClassService::reset()
{
    MediaFileArea::Players players;
    std::lock_guard lock(m_mutex);
    players = takeAllPlayers();
    m_thumbnails.clear();
    m_rooms.clear();
    m_connections.clear();
    {
        std::lock_guard clockLock(m_clockMutex);
        m_clock = nullptr;
    }
    m_settings = SiteSettings();
    m_mediaFolder = nullptr;
}

// An empty function brings back the system clock. The locks are taken in the same order as in now
// and reset; the reverse order could deadlock.
void ClassService::setClock(std::function<int64_t()> nowMs)
{
    std::lock_guard lock(m_mutex);
    std::lock_guard clockLock(m_clockMutex);
    m_clock = std::move(nowMs);
}

// Rooms are given the settings with each request and join, so a new value counts from the next
// one. Nothing is sent from here to members who have already joined. Numbers and texts are kept
// apart, so one key can have both.
void ClassService::setSiteSetting(const std::string &key, int32_t value)
{
    std::lock_guard lock(m_mutex);
    m_settings.integers[key] = value;
}

void ClassService::setSiteSetting(const std::string &key, const std::string &value)
{
    std::lock_guard lock(m_mutex);
    m_settings.texts[key] = value;
}

// True means that the request was put in the member's queue, not that a log has arrived.
bool ClassService::requestLogs(int64_t classId, int64_t userId)
{
    std::lock_guard lock(m_mutex);
    const auto room = m_rooms.find(classId);
    if (room == m_rooms.end())
        return false;
    Member *m = room->second->member(userId);
    if (!m)
        return false;
    m->queue->post(msg::EvSendLog{});
    return true;
}

} // namespace pramox
