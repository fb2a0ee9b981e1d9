#include "frameworks/libPramoxOSX/tests/ClassroomFixture.h"

// A whole class on one service without the program: a teacher, an assistant and two students,
// each a client with its own queue, from the first join to the end of class. Run once with the
// clients calling the service directly and once with every message going through its byte form,
// as it will over a socket.
class WholeClassTest
    : public ClassroomTest
    , public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        ClassroomTest::SetUp();
        serialised = GetParam();
    }

    // Every participant heard exactly these lines since the last check.
    void expectAll(const std::vector<std::string> &lines)
    {
        pump();
        for (auto &p : people)
            EXPECT_EQ(p->events.take(), lines) << p->id;
    }
};

TEST_P(WholeClassTest, RunsAClassFromJoinToEnd)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &cy = enter(2002, "Cy", "assistant");
    Participant &bo = enter(3001, "Bo", "student");
    Participant &di = enter(3002, "Di", "student");
    for (auto &p : people)
        EXPECT_EQ(p->client->getUserFromId(3002)->m_name, "Di") << p->id;

    // The first teacher publishes its settings and starts the class.
    ann->RoomSetData("class.config.auto.record", 1);
    ann->RoomNewEntranceBitSet(0);
    ann->RoomSetData("quorvel_status", 1);
    STATE recording = RecordState::Recording;
    ann->RoomRecord(recording);
    EXPECT_TRUE(ann->RoomGetBhvUploader()->Upload(new ClassTask(2001, 2001, 1)));
    expectAll({"OnRoomData class.config.auto.record=1",
               "OnRoomNewEntranceBitData 1",
               "OnRoomData quorvel_status=1",
               "OnRoomRecord 1"});

    // Seats: the teacher sits down, a student raises a hand and is seated by the assistant.
    ann->RoomSetDataKey("teacher_video_seat", "2001");
    bo->RoomHandup("");
    cy->RoomSetDataKey("attende_video_seat", "3001");
    bo->RoomHanddown(false);
    EXPECT_FALSE(di->RoomSetDataKey("attende_video_seat", "3002")); // not by taking Bo's seat
    expectAll({"OnRoomDataKey teacher_video_seat=2001",
               "OnRoomHandup 3001 ",
               "OnRoomUserUpdate 3001 Bo role=0 status=32771 flag=1",
               "OnRoomDataKey attende_video_seat=3001",
               "OnRoomHanddown 3001",
               "OnRoomUserUpdate 3001 Bo role=0 status=3 flag=1"});

    // Chat: public, private, recalled.
    di->ChatWithPublic("hello", "hello", "d1", "", "", "text");
    pump();
    EXPECT_TRUE(ann.events.has("OnChatMessage 3002 role=0 Di type=0 hello rich=hello id=d1"));
    EXPECT_TRUE(bo.events.has("OnChatMessage 3002 role=0 Di type=0 hello rich=hello id=d1"));
    ann->ChatWithPersion("see me", "see me", 3002, "a1", "text");
    ann->ChatSendCensorMsg(std::string("d1"));
    pump();
    EXPECT_TRUE(di.events.has("OnChatMessage 2001 role=1 Ann type=2 see me rich=see me id=a1"));
    EXPECT_FALSE(bo.events.has("OnChatMessage 2001 role=1 Ann type=2 see me rich=see me id=a1"));
    for (auto &p : people)
        EXPECT_TRUE(p->events.has("OnChatCensorStrmsgID d1")) << p->id;
    for (auto &p : people)
        p->events.clear();

    // A vote, published, answered, ended and its results published.
    CVoteGroup paper;
    paper.m_title = "Check";
    CVoteQuestion q;
    q.m_type = "single";
    q.m_answers.resize(2);
    q.m_answers[0].m_text = "yes";
    q.m_answers[0].m_correct = 1;
    q.m_answers[1].m_text = "no";
    paper.m_questions.push_back(q);
    ASSERT_TRUE(ann->VoteAdd(paper));
    pump();
    const CVoteGroup added = ann.events.lastPaper;
    ASSERT_TRUE(ann->VotePublish(added.m_id, true));
    bo->VoteSubmit(added.m_id,
                   {{added.m_questions[0].m_id, added.m_questions[0].m_answers[0].m_id, ""}});
    di->VoteSubmit(added.m_id,
                   {{added.m_questions[0].m_id, added.m_questions[0].m_answers[1].m_id, ""}});
    ann->VoteDeadline(added.m_id);
    ann->VotePublishResult(added.m_id);
    pump();
    for (auto &p : people) {
        EXPECT_EQ(p->events.lastPaper.m_resultPublished, 1) << p->id;
        EXPECT_EQ(p->events.lastPaper.m_questions[0].m_answers[0].m_userIds.size(), 1u) << p->id;
        EXPECT_EQ(p->events.lastPaper.m_questions[0].m_answers[1].m_userIds.size(), 1u) << p->id;
        EXPECT_EQ(p->events.matching("OnVoteSubmit").size(), p->id < 3000 ? 2u : 0u) << p->id;
        p->events.clear();
    }

    // An answer card.
    ann->CardPublish(1, {{1, "A"}, {2, "B"}, {3, "C"}}, 0);
    bo->CardSubmit({3});
    di->CardSubmit({1});
    ann->CardPublishResult({3});
    ann->CardEnd();
    pump();
    for (auto &p : people) {
        EXPECT_TRUE(p->events.has("OnCardResultPublish 1 total=2 1,0,1R")) << p->id;
        EXPECT_TRUE(p->events.has("OnCardEnd")) << p->id;
        EXPECT_EQ(p->events.has("OnCardPublish 1 1:A,2:B,3:C timeout=0"), p->id != 2001) << p->id;
        EXPECT_EQ(p->events.matching("OnCardSubmit").size(), p->id < 3000 ? 2u : 0u) << p->id;
        p->events.clear();
    }

    // A lottery drawn by the service, a roll call, praise.
    ASSERT_TRUE(ann->LotteryBegin("1"));
    ann->LotteryEnd("");
    ann->LotteryCancel();
    ASSERT_EQ(ann->RoomRollcall(20), 0);
    pump();
    di->RoomRollcallAck();
    ann->SetPraiseInfo("medal", 10000);
    ann->SendPraise("medal", 3002, "Di", "");
    pump();
    for (auto &p : people) {
        EXPECT_EQ(p->events.matching("OnLottery").size(), 3u) << p->id;
        EXPECT_EQ(p->events.has("OnRoomRollcall 20"), p->id > 3000) << p->id;
        EXPECT_EQ(p->events.has("OnRoomRollcallAck 3002"), p->id < 3000) << p->id;
        EXPECT_TRUE(
            p->events.has("OnSendPraiseNotify medal 2001->3002 action=1 received=1 comment="))
            << p->id;
        p->events.clear();
    }

    // Students are refused what is the teacher side's, and nobody hears of it.
    EXPECT_FALSE(bo->RoomSetData("quorvel_status", 2));
    EXPECT_FALSE(bo->VotePublish(added.m_id, true));
    EXPECT_FALSE(bo->CardPublish(1, {{1, "A"}, {2, "B"}}, 0));
    EXPECT_FALSE(bo->LotteryBegin("1"));
    EXPECT_NE(bo->RoomRollcall(10), 0);
    EXPECT_FALSE(bo->RoomEjectUser(3002, false));
    expectAll({});

    // The class ends: recording stops, the status goes to 2, the teacher ends the class.
    STATE stopped = RecordState::Stopped;
    ann->RoomRecord(stopped);
    ann->RoomSetData("quorvel_status", 2);
    EXPECT_TRUE(ann->RoomGetBhvUploader()->Upload(new ClassTask(2001, 2001, 2)));
    expectAll({"OnRoomRecord 2", "OnRoomData quorvel_status=2"});
    ASSERT_TRUE(bo->RoomGetBhvRequester()->Request(31, 3001, "3001"));
    pump();
    EXPECT_EQ(bo.events.take().back(), "OnRequestResult 3001 31 200");
    ASSERT_TRUE(ann->Leave(true));
    pump();
    EXPECT_EQ(ann.events.take(), std::vector<std::string>{"OnRoomLeave 0"});
    for (Participant *p : {&cy, &bo, &di})
        EXPECT_EQ(p->events.take(), std::vector<std::string>{"OnRoomLeave 3"}) << p->id;
}

INSTANTIATE_TEST_SUITE_P(Links,
                         WholeClassTest,
                         ::testing::Values(false, true),
                         [](const auto &info) {
                             return info.param ? std::string("Serialised") : std::string("Direct");
                         });
