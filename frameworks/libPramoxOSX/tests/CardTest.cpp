/*
 * Follows an answer card through its life: the teacher publishes it, students submit, the result
 * goes out and the card ends. Calls change the class state at once, so return values and CardID()
 * can be checked straight away, whereas the events reach the participants only with pump(). The
 * tests therefore check refusals directly and then compare event logs to see who was told what.
 */
#include "frameworks/libPramoxOSX/tests/ClassroomFixture.h"

using CardTest = ClassroomTest;

namespace {
const CardItemList fourOptions = {{1, "A"}, {2, "B"}, {3, "C"}, {4, "D"}};
}

// The whole course of a multiple-choice card, with two on the teacher side and three students, so
// that each event can be checked for who receives it and who does not.
TEST_F(CardTest, CardRunsFromPublishThroughSubmissionsAndResultToItsEnd)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &cy = enter(2002, "Cy", "assistant");
    Participant &bo = enter(3001, "Bo", "student");
    Participant &di = enter(3002, "Di", "student");
    Participant &ed = enter(3003, "Ed", "student");
    EXPECT_EQ(ann->CardID(), "");
    ASSERT_TRUE(ann->CardPublish(2, fourOptions, 0));
    const std::string cardId = ann->CardID();
    EXPECT_FALSE(cardId.empty());
    // No pump() has run yet: the id is shared state and does not wait for the publish event.
    EXPECT_EQ(bo->CardID(), cardId);
    pump();
    const std::string published = "OnCardPublish 2 1:A,2:B,3:C,4:D timeout=0";
    EXPECT_TRUE(ann.events.lines().empty()); // the publisher runs its own window
    EXPECT_EQ(cy.events.take(), std::vector<std::string>{published});
    EXPECT_EQ(bo.events.take(), std::vector<std::string>{published});

    ASSERT_TRUE(bo->CardSubmit({1, 3}));
    ASSERT_TRUE(di->CardSubmit({2}));
    ASSERT_TRUE(di->CardSubmit({1, 3})); // a second answer replaces the first in the counts
    ASSERT_TRUE(ed->CardSubmit({}));
    pump();
    // Each accepted submission is reported as it came, including the one Di later replaces and
    // Ed's empty one, which leaves nothing after the id. Only the teacher side hears of them; Bo's
    // log stays empty.
    const std::vector<std::string> submissions = {"OnCardSubmit 3001 1,3",
                                                  "OnCardSubmit 3002 2",
                                                  "OnCardSubmit 3002 1,3",
                                                  "OnCardSubmit 3003 "};
    EXPECT_EQ(ann.events.take(), submissions);
    EXPECT_EQ(cy.events.take(), submissions);
    EXPECT_TRUE(bo.events.lines().empty());

    ASSERT_TRUE(ann->CardPublishResult({1, 3}));
    pump();
    // Total 3 counts Bo, Di and Ed, whose empty answer still counts as a submission. Options 1 and
    // 3 have two votes each, from Bo and Di; option 2 is back at 0 because Di's second answer
    // replaced the first. R marks the right options. Unlike the publishing, this event also goes
    // to the teacher who caused it.
    const std::string result = "OnCardResultPublish 2 total=3 2R,0,2R,0";
    for (Participant *p : {&ann, &cy, &bo, &di, &ed}) {
        EXPECT_EQ(p->events.matching("OnCardResultPublish"), std::vector<std::string>{result})
            << p->id;
        p->events.clear();
    }

    ASSERT_TRUE(ann->CardEnd());
    EXPECT_FALSE(bo->CardSubmit({1}));
    EXPECT_EQ(ann->CardID(), "");
    pump();
    EXPECT_EQ(di.events.take(), std::vector<std::string>{"OnCardEnd"});
}

TEST_F(CardTest, RefusalsAndBadCardsChangeNothing)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    EXPECT_FALSE(bo->CardPublish(1, fourOptions, 0));
    EXPECT_FALSE(bo->CardSubmit({1})); // no card runs
    // Each card breaks one rule: an unknown type, fewer than two options, a repeated option id,
    // text that is not UTF-8, an option of 100 bytes, a negative timeout. None of them stands in
    // the way of the valid card that follows.
    EXPECT_FALSE(ann->CardPublish(3, fourOptions, 0));
    EXPECT_FALSE(ann->CardPublish(1, {{1, "A"}}, 0));
    EXPECT_FALSE(ann->CardPublish(1, {{1, "A"}, {1, "B"}}, 0));
    EXPECT_FALSE(ann->CardPublish(1, {{1, "A"}, {2, "\xFF"}}, 0));
    EXPECT_FALSE(ann->CardPublish(1, {{1, "A"}, {2, std::string(100, 'b')}}, 0));
    EXPECT_FALSE(ann->CardPublish(1, {{1, "A"}, {2, "B"}}, -1));
    ASSERT_TRUE(ann->CardPublish(1, {{1, "√"}, {2, "x"}}, 0));
    EXPECT_FALSE(bo->CardSubmit({1, 2})); // one option on a single-choice card
    EXPECT_FALSE(bo->CardSubmit({5}));
    EXPECT_FALSE(ann->CardSubmit({1})); // the teacher side does not answer
    EXPECT_FALSE(bo->CardPublishResult({1}));
    EXPECT_FALSE(ann->CardPublishResult({7}));
    EXPECT_FALSE(bo->CardEnd());
    pump();
    // Refusals are told by the return value alone. Bo's log holds just the one valid card, so no
    // refused call reached the class.
    EXPECT_TRUE(ann.events.lines().empty());
    EXPECT_EQ(bo.events.take(), std::vector<std::string>{"OnCardPublish 1 1:√,2:x timeout=0"});
}

// Once the right options and counts are out, the card takes no submission: neither a second
// one, nor an empty one, nor a first one; the next card takes them again.
TEST_F(CardTest, NoSubmissionIsTakenOnceTheResultIsPublished)
{
    Participant &ann = enter(2001, "Ann", "teacher");
    Participant &bo = enter(3001, "Bo", "student");
    Participant &di = enter(3002, "Di", "student");
    ASSERT_TRUE(ann->CardPublish(1, fourOptions, 0));
    ASSERT_TRUE(bo->CardSubmit({2}));
    ASSERT_TRUE(ann->CardPublishResult({3}));
    pump();
    // Bo's accepted submission is already in this log and would otherwise be found by the check
    // for OnCardSubmit below.
    ann.events.clear();

    EXPECT_FALSE(bo->CardSubmit({3}));
    EXPECT_FALSE(bo->CardSubmit({}));
    EXPECT_FALSE(di->CardSubmit({3}));
    pump();
    EXPECT_TRUE(ann.events.matching("OnCardSubmit").empty());
    // The result published again still counts the one submission made while the card ran.
    ASSERT_TRUE(ann->CardPublishResult({3}));
    pump();
    // Bo's vote for option 2 is the 1 in second place; option 3 is marked right with no votes. Had
    // a late answer slipped in, the total or the third count would differ.
    EXPECT_EQ(ann.events.matching("OnCardResultPublish"),
              std::vector<std::string>{"OnCardResultPublish 1 total=1 0,1,0R,0"});

    // Di was refused on the last card and is accepted on the next, so the closing belongs to the
    // card and not to the student.
    ASSERT_TRUE(ann->CardEnd());
    ASSERT_TRUE(ann->CardPublish(1, fourOptions, 0));
    EXPECT_TRUE(di->CardSubmit({3}));
}
