/*
 * Keeps the members of a class and posts events to their queues. The map owns the members, while
 * the connection index and the entry-order list hold pointers into it, so add and remove must
 * change the three together. The send methods differ in whom they pick; apart from sendTo, they
 * walk the members in order of entry.
 */
#include "frameworks/libPramoxOSX/src/RoomCore.h"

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
    const auto it = m_byConnection.find(connection);
    return it == m_byConnection.end() ? nullptr : it->second;
}

Member &RoomCore::add(Member member)
{
    // Both numbers are read before the member is moved into the map. The id must not be present
    // yet: emplace would keep the old entry, and m_order would list it twice.
    const int64_t id = member.id();
    const int64_t connection = member.connection;
    Member &added = m_members.emplace(id, std::move(member)).first->second;
    m_order.push_back(&added);
    m_byConnection[connection] = &added;
    return added;
}

void RoomCore::remove(int64_t userId)
{
    const auto it = m_members.find(userId);
    if (it == m_members.end())
        return;
    Member *gone = &it->second;
    const auto byConnection = m_byConnection.find(gone->connection);
    // The connection number may point at another member by now; that entry has to stay.
    if (byConnection != m_byConnection.end() && byConnection->second == gone)
        m_byConnection.erase(byConnection);
    // The pointers go before the map entry, whose erasure destroys the member.
    m_order.erase(std::remove(m_order.begin(), m_order.end(), gone), m_order.end());
    m_members.erase(it);
}

void RoomCore::sendTo(int64_t userId, Message event)
{
    // An id that is not in the class is passed over silently, so callers need not check first.
    if (Member *m = member(userId))
        m->queue->post(std::move(event));
}

void RoomCore::sendAll(Message event)
{
    // Every queue but the last takes a copy, which shares the body; the last takes the event.
    for (std::size_t i = 0; i < m_order.size(); ++i)
        m_order[i]->queue->post(i + 1 < m_order.size() ? Message(event) : std::move(event));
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
    sendAll(msg::EvUserUpdate{.user = member.user, .flags = updateFlag});
}

} // namespace pramox
