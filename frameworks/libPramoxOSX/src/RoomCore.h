#pragma once

#include "frameworks/libPramoxOSX/include/UserInfo.h"
#include "frameworks/libPramoxOSX/src/BehaviourJournal.h"
#include "frameworks/libPramoxOSX/src/ClassMessages.h"
#include "frameworks/libPramoxOSX/src/EventQueue.h"
#include "frameworks/libPramoxOSX/src/FrameRelay.h"
#include "frameworks/libPramoxOSX/src/Message.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace pramox {

// One participant of a class as the service holds it.
struct Member
{
    int64_t connection = 0;
    std::shared_ptr<EventQueue> queue;
    std::shared_ptr<FrameReceiver> frames; // null for a client that takes no pictures
    UserInfo user;

    int64_t id() const { return user.m_userId; }
    bool teacherSide() const { return isTeacherSide(user.m_role); }
};

// What every area of a class shares: who is in it, the clock, and delivery of events to the
// members' queues. Members are kept in order of entry.
class RoomCore
{
public:
    RoomCore(int64_t classId, std::function<int64_t()> clock);

    int64_t classId() const { return m_classId; }
    int64_t now() const { return m_clock(); }

    Member *member(int64_t userId);
    Member *memberByConnection(int64_t connection);
    Member &add(Member member);
    void remove(int64_t userId);

    void sendTo(int64_t userId, Message event);
    void sendAll(Message event);
    void sendAllExcept(int64_t userId, const Message &event);
    void sendTeacherSide(const Message &event);
    void sendStudents(const Message &event);
    // Hands a picture to every member's frame receiver, except one user's (0: nobody's).
    void relay(const RoutedFrame &frame, int64_t exceptUserId = 0);
    // Tells everybody that this member's record changed.
    void announceUpdate(const Member &member, int32_t updateFlag);

    BehaviourJournal &journal() { return m_journal; }

    template<typename Function>
    void forEach(Function &&f)
    {
        for (Member *m : m_order)
            f(*m);
    }

private:
    int64_t m_classId;
    std::function<int64_t()> m_clock;
    // Members stay where they are in the map until they leave: the lists below point at them.
    std::map<int64_t, Member> m_members;
    std::map<int64_t, Member *> m_byConnection;
    std::vector<Member *> m_order; // in order of entry
    BehaviourJournal m_journal;
};

// Update flags of OnRoomUserUpdate: which part of the record changed.
namespace UpdateFlag {
constexpr int32_t Status = 0x1;
constexpr int32_t Role = 0x2;
constexpr int32_t Name = 0x4;
} // namespace UpdateFlag

} // namespace pramox
