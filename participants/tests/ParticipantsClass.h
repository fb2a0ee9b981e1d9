#pragma once

#include "bridge/MedalPraiseDelegate.h"
#include "bridge/RoomDelegate.h"
#include "bridge/testing/ClassOfThree.h"
#include "participants/UserListHost.h"
#include "roomstate/RoomAccess.h"
#include "roomstate/RoomDataKeys.h"
#include "roomstate/RoomState.h"
#include "roomstate/SeatList.h"

#include <QStringList>

#include <map>
#include <memory>
#include <string>
#include <vector>

// A member that writes down what it sees of the class, in order: presenter changes, seat lists,
// its own leave reason, others leaving; and the praise figures it asks for.
struct WatchingMember : ClassMember
{
    struct Watcher
        : roomDelegate
        , MedalPraiseDelegate
    {
        std::vector<std::string> seen;
        std::map<std::string, std::string> texts;
        std::map<int64_t, uint32_t> medals;
        int praiseAnswers = 0;

        void OnRoomDataKey(const std::string &key, const std::string &value) override
        {
            seen.push_back(key + "=" + value);
            texts[key] = value;
        }
        void OnRoomPresentorChanged(int64_t userId) override
        {
            seen.push_back("presenter=" + std::to_string(userId));
        }
        void OnRoomUserLeave(int64_t userId) override
        {
            seen.push_back("gone=" + std::to_string(userId));
        }
        void OnRoomLeave(int32_t reason) override
        {
            seen.push_back("leave=" + std::to_string(reason));
        }
        void OnGetPraiseInfo(int32_t result,
                             const std::string &type,
                             const CPraiseUserInfo &info) override
        {
            ++praiseAnswers;
            if (result == PraiseResult::Ok && type == PraiseType::Medal)
                medals[info.m_userId] = info.m_received;
        }
    };

    std::shared_ptr<Watcher> watcher = std::make_shared<Watcher>();
    ReceiverRegistration room;
    ReceiverRegistration praise;

    WatchingMember(int64_t id, const char *name, const char *role, int32_t classNo = 4242)
        : ClassMember(id, name, role, classNo)
    {
        room = facade->setRoomEvent(watcher);
        praise = facade->setMedalPraiseEvent(watcher);
    }
    const UserInfo *record(int64_t userId) const { return facade->getUserFromId(userId); }
    uint32_t status(int64_t userId) const
    {
        const UserInfo *user = record(userId);
        return user ? user->m_status : 0;
    }
};

// The teacher's room as the lists see it: the seat lists the class echoed to the teacher, my
// user, and the room's answers, each written down in order; seating and standing up go to the
// class as the room controller sends them.
class ListRoom
    : public RoomState
    , public UserListHost
{
public:
    explicit ListRoom(RoomManager *facade)
        : m_facade(facade)
    {}

    RoomAccess access() const { return RoomAccess(m_facade, this); }
    // Takes the seat lists as the class last echoed them to the teacher.
    void sync(const WatchingMember &teacher)
    {
        const auto &texts = teacher.watcher->texts;
        if (const auto it = texts.find(RoomDataKeys::TeacherVideoSeat); it != texts.end())
            m_rostrumIdStr = QString::fromStdString(it->second);
        if (const auto it = texts.find(RoomDataKeys::AttendeVideoSeat); it != texts.end()) {
            m_askerIdStr = QString::fromStdString(it->second);
            m_oneKeyAskIdStr = m_askerIdStr;
        }
        m_myUserId = teacher.facade->getMyUserInfo()->m_userId;
        m_myUser = teacher.facade->getMyUserInfo();
    }
    void setAttendeePrivate(bool allowed) { m_attendeePrivate = allowed; }
    // Seat lists as if the class had echoed them (the pending list follows the interactive one).
    void setSeats(const QString &rostrum, const QString &asker)
    {
        m_rostrumIdStr = rostrum;
        m_askerIdStr = asker;
        m_oneKeyAskIdStr = asker;
    }
    void setMine(int64_t userId, const UserInfo *user)
    {
        m_myUserId = userId;
        m_myUser = user;
    }

    std::vector<std::string> calls;
    bool previewShown = false;

    bool stageHasTile(int64_t, bool) const override { return false; }
    void getoffRostrum(int64_t userId) override { note("getoffRostrum", userId); }
    void getoffAsker(int64_t userId) override { note("getoffAsker", userId); }
    void resetPresentorEndAsBroswer() override { calls.push_back("resetPresentor"); }
    void stopStageTimer() override { calls.push_back("stopStageTimer"); }
    void userGoRostrumOrAskView(const UserInfo *user) override
    {
        note("seat", user->m_userId);
        const bool teacherSide = isTeacherSide(user->m_role);
        const QString list
            = SeatList::appending(teacherSide ? m_rostrumIdStr : m_oneKeyAskIdStr, user->m_userId);
        if (!teacherSide)
            m_oneKeyAskIdStr = list;
        m_facade->RoomSetDataKey(teacherSide ? RoomDataKeys::TeacherVideoSeat
                                             : RoomDataKeys::AttendeVideoSeat,
                                 list.toStdString());
    }
    void stuInUserListGoOnAkser(const UserInfo *user) override
    {
        note("allOn", user->m_userId);
        if (SeatList::seatCount(m_rostrumIdStr) + SeatList::seatCount(m_oneKeyAskIdStr)
            >= SeatCapacity)
            return;
        m_oneKeyAskIdStr = SeatList::appending(m_oneKeyAskIdStr, user->m_userId);
        m_facade->RoomSetDataKey(RoomDataKeys::AttendeVideoSeat, m_oneKeyAskIdStr.toStdString());
    }
    void userOffAskView(const QStringList &entries) override
    {
        QStringList kept;
        for (const QString &entry : entries) {
            if (!entry.isEmpty())
                kept.append(entry);
        }
        calls.push_back("offAskView=" + kept.join(',').toStdString());
        m_facade->RoomSetDataKey(RoomDataKeys::AttendeVideoSeat, kept.join(',').toStdString());
    }
    void privateChatWithUser(const UserInfo *user) override { note("privateChat", user->m_userId); }
    void hiddenVideoPreViewWindow(int64_t userId) override { note("hidePreview", userId); }
    bool videoPreviewShown() const override { return previewShown; }

private:
    void note(const char *what, int64_t userId)
    {
        calls.push_back(std::string(what) + "=" + std::to_string(userId));
    }

    RoomManager *m_facade;
};

// A class of three whose members watch the class, with the teacher's room.
class ParticipantsClass : public ClassOfThree<WatchingMember>
{
protected:
    void SetUp() override
    {
        ClassOfThree<WatchingMember>::SetUp();
        room = std::make_unique<ListRoom>(teacher->facade.get());
        room->sync(*teacher);
    }
    void TearDown() override
    {
        room.reset();
        ClassOfThree<WatchingMember>::TearDown();
    }
    // Every member's heart beats, then the teacher's room takes the echoed seat lists.
    void settle()
    {
        pump();
        room->sync(*teacher);
    }

    std::unique_ptr<ListRoom> room;
};
