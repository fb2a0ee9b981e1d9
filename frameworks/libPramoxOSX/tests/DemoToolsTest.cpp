#include "frameworks/libPramoxOSX/demo/DemoClass.h"
#include "frameworks/libPramoxOSX/include/PramoxOSX.h"
#include "frameworks/libPramoxOSX/src/LaunchCode.h"
#include "frameworks/libPramoxOSX/tests/ClassroomFixture.h"

namespace {

// The own client as the demo class's teacher (scripts/run's code), driven on the test's service
// clock; the demo students take part in its roll calls and buzzer turns.
class DemoToolsTest : public ClassroomTest
{
protected:
    void SetUp() override
    {
        ClassroomTest::SetUp();
        teacher.attach(*RoutineInstance(0));
        ASSERT_TRUE(RoutineInstance(0)->Init(pramox::makeLaunchCode(1001, 1, "王老师", "teacher")
                                             + "&demo=class"));
        ASSERT_TRUE(RoutineInstance(0)->Join());
        run(pramox::demo::DemoClass::JoinGapMs * 3 + 500);
        teacher.clear();
    }

    void TearDown() override
    {
        IRoutine *own = RoutineInstance(0);
        own->SetRoomEvent(nullptr);
        own->SetChatEvent(nullptr);
        own->SetVoteEvent(nullptr);
        own->SetMedalPraiseEvent(nullptr);
        own->RoomGetBhvRequester()->RegisterSink(nullptr);
        ClassroomTest::TearDown();
    }

    void run(int64_t ms)
    {
        for (int64_t t = 0; t < ms; t += 50) {
            now += 50;
            VxHeartBeat();
            pump();
        }
    }

    EventRecorder teacher;
};

} // namespace

// Every student but the last signs in to a roll call, one after the other, each once.
TEST_F(DemoToolsTest, TheStudentsButOneSignInToARollCall)
{
    ASSERT_EQ(RoutineInstance(0)->RoomRollcall(10), 0);
    run(1000);
    EXPECT_TRUE(teacher.matching("OnRoomRollcallAck").empty());
    run(4000);
    EXPECT_EQ(teacher.matching("OnRoomRollcallAck"),
              (std::vector<std::string>{"OnRoomRollcallAck 101", "OnRoomRollcallAck 102"}));
}

// One student buzzes in each published turn, after the 3 s ready count, in its own name; a turn
// closed before the press gets none.
TEST_F(DemoToolsTest, OneStudentBuzzesInEachTurn)
{
    const std::map<std::string, std::string> publish
        = {{"type", "Responder"}, {"ROwnerId", "1"}, {"ROperation", "publish"}};
    ASSERT_TRUE(RoutineInstance(0)->RoomBroadcastCmd(publish, true));
    run(3000);
    EXPECT_TRUE(teacher.matching("OnRoomBroadcastCmd RId=").empty());
    run(2000);
    EXPECT_EQ(teacher.matching("OnRoomBroadcastCmd RId="),
              std::vector<std::string>{
                  "OnRoomBroadcastCmd RId=102 ROperation=responder ROwnerId=1 type=Responder"});

    teacher.clear();
    ASSERT_TRUE(RoutineInstance(0)->RoomBroadcastCmd(publish, true));
    run(1000);
    ASSERT_TRUE(RoutineInstance(0)->RoomBroadcastCmd(
        {{"type", "Responder"}, {"ROwnerId", "1"}, {"ROperation", "close"}}, true));
    run(5000);
    EXPECT_TRUE(teacher.matching("OnRoomBroadcastCmd RId=").empty());
}
