#include "frameworks/libPramoxOSX/src/ClassService.h"

#include "frameworks/libPramoxOSX/src/Checks.h"
#include "frameworks/libPramoxOSX/src/Log.h"

#include <chrono>

namespace pramox {

namespace {

int64_t systemNow()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace

// The in-process line: calls the service directly, optionally through the byte form.
class InProcessLink : public ServiceLink
{
public:
    InProcessLink(ClassService &service, int64_t connection, bool serialised)
        : m_service(service)
        , m_connection(connection)
        , m_serialised(serialised)
    {}
    ~InProcessLink() override { m_service.disconnect(m_connection); }

    Message call(const Message &request) override
    {
        if (!m_serialised)
            return m_service.handle(m_connection, request);
        Message sent;
        if (!decodeMessage(encodeMessage(request), sent))
            return reply(false);
        Message answer = m_service.handle(m_connection, sent);
        Message received;
        if (!decodeMessage(encodeMessage(answer), received))
            return reply(false);
        return received;
    }

    bool sendFrame(FrameKind kind, const PicturePtr &picture) override
    {
        return m_service.relayFrame(m_connection, kind, picture);
    }

private:
    ClassService &m_service;
    int64_t m_connection;
    bool m_serialised;
};

ClassService::ClassService()
    : m_random(std::random_device{}())
{}

ClassService::~ClassService() = default;

ClassService &ClassService::embedded()
{
    // Lives until the process ends, like every object the library hands out.
    static ClassService *service = new ClassService;
    return *service;
}

std::vector<IDCInfo> ClassService::dataCentres()
{
    return {{"local", "本机线路"}, {"backup", "备用线路"}};
}

int64_t ClassService::connect(std::shared_ptr<EventQueue> queue,
                              std::shared_ptr<FrameReceiver> frames)
{
    std::lock_guard lock(m_mutex);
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
    const int64_t id = connect(std::move(queue), std::move(frames));
    return std::make_unique<InProcessLink>(*this, id, serialised);
}

int64_t ClassService::clockNow() const
{
    return m_clock ? m_clock() : systemNow();
}

int64_t ClassService::now() const
{
    std::lock_guard lock(m_mutex);
    return clockNow();
}

Message ClassService::handle(int64_t connectionId, const Message &request)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_connections.find(connectionId);
    if (it == m_connections.end())
        return lineCut();
    Connection &connection = it->second;
    if (request.type == MsgType::Join)
        return join(connectionId, connection, request);
    if (request.type == MsgType::IdcList || request.type == MsgType::IdcGet
        || request.type == MsgType::IdcSet)
        return serviceRequest(connection, request);
    const auto room = m_rooms.find(connection.classId);
    if (room == m_rooms.end())
        return reply(false);
    Member *caller = room->second->memberByConnection(connectionId);
    if (!caller)
        return reply(false);
    Message answer = room->second->handle(*caller, request);
    if (room->second->ended())
        m_rooms.erase(room);
    return answer;
}

bool ClassService::relayFrame(int64_t connectionId, FrameKind kind, const PicturePtr &picture)
{
    const int64_t maxPixels
        = kind == FrameKind::Share ? frameLimits::MaxSharePixels : frameLimits::MaxCameraPixels;
    if (!picture) {
        logLine("frame dropped: no picture");
        return false;
    }
    const char *fault = pictureSizeFault(picture->width, picture->height, maxPixels);
    if (!fault
        && picture->bytes.size() != static_cast<size_t>(picture->width) * picture->height * 2)
        fault = "length does not match the size";
    if (fault) {
        logLine("frame %dx%d dropped: %s", picture->width, picture->height, fault);
        return false;
    }
    std::lock_guard lock(m_mutex);
    const auto it = m_connections.find(connectionId);
    if (it == m_connections.end())
        return false;
    const auto room = m_rooms.find(it->second.classId);
    if (room == m_rooms.end())
        return false;
    Member *sender = room->second->memberByConnection(connectionId);
    return sender && room->second->relayFrame(*sender, kind, picture);
}

Message ClassService::join(int64_t connectionId, Connection &connection, const Message &request)
{
    const int64_t classId = request.num[0];
    if (classId <= 0) {
        connection.queue->post(numberEvent(MsgType::EvJoin, JoinResult::Refused, 0));
        return reply(false, JoinResult::Refused);
    }
    // A client is in one class at a time.
    if (connection.classId != 0 && connection.classId != classId) {
        const auto old = m_rooms.find(connection.classId);
        if (old != m_rooms.end()) {
            if (Member *m = old->second->memberByConnection(connectionId))
                old->second->drop(m->id());
        }
    }
    auto &room = m_rooms[classId];
    if (!room) {
        room = std::make_unique<ClassRoom>(
            classId, [this] { return clockNow(); }, m_random);
    }
    if (Member *m = room->memberByConnection(connectionId))
        room->drop(m->id()); // joining again from the same client starts afresh
    const int32_t result
        = room->join(connectionId, connection.queue, connection.frames, request, m_settings);
    if (result == JoinResult::Ok) {
        connection.classId = classId;
        return reply(true, result);
    }
    Message refused = numberEvent(MsgType::EvJoin, result, 0);
    connection.queue->post(std::move(refused));
    return reply(false, result);
}

Message ClassService::serviceRequest(Connection &connection, const Message &request)
{
    const auto lines = dataCentres();
    if (request.type == MsgType::IdcList) {
        Message answer = reply(true);
        for (const auto &line : lines)
            answer.map.emplace_back(line.id, line.name);
        return answer;
    }
    if (request.type == MsgType::IdcGet) {
        Message answer = reply(true);
        answer.text[0] = connection.idc;
        return answer;
    }
    for (const auto &line : lines) {
        if (line.id == request.text[0]) {
            connection.idc = line.id;
            return reply(true);
        }
    }
    return reply(false);
}

void ClassService::disconnect(int64_t connectionId)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_connections.find(connectionId);
    if (it == m_connections.end())
        return;
    const auto room = m_rooms.find(it->second.classId);
    if (room != m_rooms.end()) {
        if (Member *m = room->second->memberByConnection(connectionId))
            room->second->drop(m->id());
    }
    m_connections.erase(it);
}

void ClassService::reset()
{
    std::lock_guard lock(m_mutex);
    m_rooms.clear();
    m_connections.clear();
    m_clock = nullptr;
    m_settings = SiteSettings();
}

void ClassService::setClock(std::function<int64_t()> nowMs)
{
    std::lock_guard lock(m_mutex);
    m_clock = std::move(nowMs);
}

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

bool ClassService::requestLogs(int64_t classId, int64_t userId)
{
    std::lock_guard lock(m_mutex);
    const auto room = m_rooms.find(classId);
    if (room == m_rooms.end())
        return false;
    Member *m = room->second->member(userId);
    if (!m)
        return false;
    m->queue->post(Message(MsgType::EvSendLog));
    return true;
}

} // namespace pramox
