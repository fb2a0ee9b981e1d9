#include "frameworks/libPramoxOSX/src/RoomCore.h"

#include "frameworks/libPramoxOSX/src/RecordCodec.h"

#include <algorithm>

namespace pramox {

RoomCore::RoomCore(int64_t classId, std::function<int64_t()> clock)
    : m_classId(classId)
    , m_clock(std::move(clock))
{}

Member *RoomCore::member(int64_t userId)
{
    const auto it = m_members.find(userId);
    return it == m_members.end() ? nullptr : &it->second;
}

Member *RoomCore::memberByConnection(int64_t connection)
{
    for (auto &[id, m] : m_members) {
        if (m.connection == connection)
            return &m;
    }
    return nullptr;
}

Member &RoomCore::add(Member member)
{
    const int64_t id = member.id();
    m_order.push_back(id);
    return m_members.emplace(id, std::move(member)).first->second;
}

void RoomCore::remove(int64_t userId)
{
    m_members.erase(userId);
    m_order.erase(std::remove(m_order.begin(), m_order.end(), userId), m_order.end());
}

void RoomCore::sendTo(int64_t userId, Message event)
{
    if (Member *m = member(userId))
        m->queue->post(std::move(event));
}

void RoomCore::sendAll(const Message &event)
{
    forEach([&](Member &m) { m.queue->post(Message(event)); });
}

void RoomCore::sendAllExcept(int64_t userId, const Message &event)
{
    forEach([&](Member &m) {
        if (m.id() != userId)
            m.queue->post(Message(event));
    });
}

void RoomCore::sendTeacherSide(const Message &event)
{
    forEach([&](Member &m) {
        if (m.teacherSide())
            m.queue->post(Message(event));
    });
}

void RoomCore::sendStudents(const Message &event)
{
    forEach([&](Member &m) {
        if (!m.teacherSide())
            m.queue->post(Message(event));
    });
}

void RoomCore::relay(const RoutedFrame &frame, int64_t exceptUserId)
{
    forEach([&](Member &m) {
        if (m.frames && m.id() != exceptUserId)
            m.frames->receive(frame);
    });
}

void RoomCore::announceUpdate(const Member &member, int32_t updateFlag)
{
    sendAll(userEvent(MsgType::EvUserUpdate, member.user, updateFlag));
}

Message userEvent(MsgType type, const UserInfo &user, int64_t number)
{
    Message event(type);
    event.record = encodeUser(user);
    event.num[0] = number;
    return event;
}

Message numberEvent(MsgType type, int64_t a, int64_t b, int64_t c)
{
    Message event(type);
    event.num[0] = a;
    event.num[1] = b;
    event.num[2] = c;
    return event;
}

Message textEvent(MsgType type, const std::string &text, int64_t a)
{
    Message event(type);
    event.text[0] = text;
    event.num[0] = a;
    return event;
}

} // namespace pramox
