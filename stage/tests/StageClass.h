#pragma once

#include "bridge/PramoxLibrary.h"
#include "bridge/RoomManager.h"
#include "frameworks/libPramoxOSX/include/PramoxStandIn.h"
#include "frameworks/libPramoxOSX/testing/EventRecorder.h"
#include "roomstate/RoomState.h"
#include "stage/TileOperationHost.h"

#include <QStringList>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// A class on the stand-in's embedded service, for the stage's operations: each member is a client
// of its own with a facade over it; the room events it hears are written down. The recorder and
// the facade outlive the client that holds their sinks.
struct ClassMember
{
    EventRecorder events;
    std::unique_ptr<RoomManager> facade;
    std::unique_ptr<pramox::Peer> client = pramox::openPeer();
    int64_t id = 0;

    ClassMember()
    {
        events.attach(*client);
        PramoxLibrary library = PramoxLibrary::linked();
        library.routine = client.get();
        facade = std::make_unique<RoomManager>(library);
    }
    // The values the room data item took, in order, as this member heard them.
    std::vector<std::string> heardSeats(const std::string &key) const
    {
        std::vector<std::string> values;
        for (const std::string &line : events.matching("OnRoomDataKey " + key + "="))
            values.push_back(line.substr(std::string("OnRoomDataKey " + key + "=").size()));
        return values;
    }
};

// The room's state as the stage reads it, set by the test.
struct TestRoomState : RoomState
{
    void setSeats(const QString &rostrum, const QString &asker)
    {
        m_rostrumIdStr = rostrum;
        m_askerIdStr = asker;
        m_oneKeyAskIdStr = asker;
    }
    void setMe(int64_t id) { m_myUserId = id; }
};

// The room as the stage reaches it: what it was told, in order, and the tiles it holds.
struct RecordingHost : TileOperationHost
{
    std::vector<std::string> calls;
    std::set<int64_t> rostrumTiles;
    std::set<int64_t> askTiles;
    bool media = false;
    QList<std::shared_ptr<RoomUserInfo>> users;

    bool stageHasTile(int64_t id, bool rostrum) const override
    {
        return (rostrum ? rostrumTiles : askTiles).count(id) > 0;
    }
    void getoffRostrum(int64_t id) override
    {
        calls.push_back("getoffRostrum " + std::to_string(id));
    }
    void getoffAsker(int64_t id) override { calls.push_back("getoffAsker " + std::to_string(id)); }
    void resetPresentorEndAsBroswer(int64_t) override { calls.push_back("resetPresentorEnd"); }
    void stopStageTimer() override { calls.push_back("stopStageTimer"); }
    bool mediaPlaying() const override { return media; }
    void showTipsView(const QString &text) override
    {
        calls.push_back("tips " + text.toStdString());
    }
    QList<std::shared_ptr<RoomUserInfo>> userListArray() const override { return users; }
};

class StageClassTest : public ::testing::Test
{
protected:
    static constexpr int64_t ClassId = 5151;
    static constexpr int64_t TeacherId = 1;
    static constexpr int64_t StudentId = 7;

    void SetUp() override
    {
        join(teacher, TeacherId, "王老师", "teacher");
        join(student, StudentId, "小明", "student");
        pump();
        teacherState.setMe(TeacherId);
        studentState.setMe(StudentId);
    }

    void join(ClassMember &member, int64_t id, const char *name, const char *role)
    {
        member.id = id;
        ASSERT_TRUE(member.facade->Init(pramox::makeLaunchCode(ClassId, id, name, role)));
        pump();
        ASSERT_TRUE(member.facade->Join());
        pump();
        ASSERT_EQ(member.client->myUserId(), id);
    }

    void pump()
    {
        for (int i = 0; i < 5; ++i) {
            for (ClassMember *member : {&teacher, &student, &other}) {
                if (member->id)
                    member->client->HeartBeat();
            }
        }
    }

    // Seats the users as the teacher would, and waits for the echo.
    void seat(const std::string &rostrum, const std::string &asker)
    {
        ASSERT_TRUE(teacher.facade->RoomSetDataKey("teacher_video_seat", rostrum));
        ASSERT_TRUE(teacher.facade->RoomSetDataKey("attende_video_seat", asker));
        pump();
        teacherState.setSeats(QString::fromStdString(rostrum), QString::fromStdString(asker));
        studentState.setSeats(QString::fromStdString(rostrum), QString::fromStdString(asker));
        for (ClassMember *member : {&teacher, &student, &other})
            member->events.clear();
    }

    // An empty service before the members' clients open (emptying it cuts existing clients off).
    struct FreshService
    {
        FreshService() { pramox::resetService(); }
    } fresh;
    ClassMember teacher;
    ClassMember student;
    ClassMember other; // joined by the tests that need a second student
    TestRoomState teacherState;
    TestRoomState studentState;
    RecordingHost host;
};
