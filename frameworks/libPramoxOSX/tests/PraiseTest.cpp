/*
 * Tests the giving of likes ("favour") and medals ("medal") in a class, where each participant's
 * event recorder shows what its client was told. A call's return value and its result are separate
 * things: a call may return true and still be answered with a nonzero code in an event. The tests
 * therefore call pump() before comparing the recorded lines.
 */
#include "frameworks/libPramoxOSX/tests/ClassroomFixture.h"

using PraiseTest = ClassroomTest;

// With no total set, asking and giving both return true but are answered with 10304, and Ann hears
// of no like. Bo's closing list holds one line: neither his refused second setting nor Ann's later
// change to 2 reaches his recorder.
TEST_F(PraiseTest, KindsAnswerNoTotalUntilOneIsSet)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    ASSERT_TRUE(bo->GetPraiseInfo("favour", 3001));
    ASSERT_TRUE(bo->SendPraise("favour", 2001, "Ann", ""));
    pump();
    EXPECT_EQ(bo.events.take(),
              (std::vector<std::string>{
                  "OnGetPraiseInfo 10304 favour user=3001 remaining=0 given=0 received=0",
                  "OnSendPraise 10304 favour user=3001 remaining=0 given=0 received=0"}));
    EXPECT_TRUE(ann.events.lines().empty());

    ASSERT_TRUE(bo->SetPraiseInfo("favour", 100));     // the first client to need it sets it
    EXPECT_FALSE(bo->SetPraiseInfo("favour", 100000)); // then it is the teacher side's
    ASSERT_TRUE(ann->SetPraiseInfo("favour", 2));
    EXPECT_FALSE(ann->SetPraiseInfo("stars", 2));
    pump();
    EXPECT_EQ(bo.events.take(),
              std::vector<std::string>{
                  "OnSetPraiseInfo 0 favour user=3001 remaining=100 given=0 received=0"});
}

// With a total of 2, Bo's three likes leave 1, then 0, then bring 10305 with the counts unchanged.
// Ann's own record still has 2 remaining, since receiving uses up nothing.
TEST_F(PraiseTest, LikesCountForTheReceiverAndRunOutForTheGiver)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    ASSERT_TRUE(ann->SetPraiseInfo("favour", 2));
    pump();
    ann.events.clear();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(bo->SendPraise("favour", 2001, "Ann", ""));
    ASSERT_TRUE(bo->GetPraiseInfo("favour", 2001));
    pump();
    EXPECT_EQ(bo.events.take(),
              (std::vector<std::string>{
                  "OnSendPraise 0 favour user=3001 remaining=1 given=1 received=0",
                  "OnSendPraiseNotify favour 3001->2001 action=1 received=1 comment=",
                  "OnSendPraise 0 favour user=3001 remaining=0 given=2 received=0",
                  "OnSendPraiseNotify favour 3001->2001 action=1 received=2 comment=",
                  "OnSendPraise 10305 favour user=3001 remaining=0 given=2 received=0",
                  "OnGetPraiseInfo 0 favour user=2001 remaining=2 given=0 received=2",
              }));
    EXPECT_EQ(ann.events.matching("OnSendPraiseNotify").size(), 2u);
}

// The batch count 0xFFFFFFFF acts as -1 and takes a medal back. Bo's count thus goes 1, 1 + 3 = 4,
// 4 - 1 = 3, and the last step is announced with action=2.
TEST_F(PraiseTest, TeachersGiveAndTakeBackMedalsForEveryoneToSee)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    Participant &cy = enter(3002, "Cy", "student");
    ASSERT_TRUE(ann->SetPraiseInfo("medal", 10000));
    ASSERT_TRUE(ann->SendPraise("medal", 3001, "Bo", "1,great"));
    ASSERT_TRUE(ann->SendPraiseBatch("medal", 3001, "Bo", "", 3));
    ASSERT_TRUE(ann->SendPraiseBatch("medal", 3001, "Bo", "", 0xFFFFFFFFu));
    ASSERT_TRUE(ann->SendPraise("medal", 3002, "Cy", ""));
    EXPECT_FALSE(bo->SendPraise("medal", 3002, "Cy", ""));      // students give no medals
    EXPECT_FALSE(ann->SendPraise("medal", 9999, "Nobody", "")); // not in the class
    EXPECT_FALSE(ann->SendPraise("medal", 2001, "Ann", ""));    // not to oneself
    EXPECT_FALSE(ann->SendPraiseBatch("medal", 3001, "Bo", "", 0));
    ASSERT_TRUE(ann->GetPraiseRecvList("medal", 1));
    pump();
    // Cy neither gave nor received Bo's medals, yet sees each change. The refused calls add no
    // line.
    EXPECT_EQ(cy.events.take(),
              (std::vector<std::string>{
                  "OnSendPraiseNotify medal 2001->3001 action=1 received=1 comment=1,great",
                  "OnSendPraiseNotify medal 2001->3001 action=1 received=4 comment=",
                  "OnSendPraiseNotify medal 2001->3001 action=2 received=3 comment=",
                  "OnSendPraiseNotify medal 2001->3002 action=1 received=1 comment="}));
    // For medals the answer describes the receiver, user=3001, whereas the answer to a like
    // describes the giver.
    EXPECT_TRUE(
        ann.events.has("OnSendPraiseBatch 0 medal user=3001 remaining=10000 given=0 received=3"));
    EXPECT_TRUE(ann.events.has("OnGetPraiseRecvList 0 medal 3001:3"));
}
